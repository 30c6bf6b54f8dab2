#include "platform/commondialog.h"

#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brivel {

namespace {

FileRequest requestOf(const CommonDialog& d) {
  FileRequest request;
  request.initialDir = d.InitDir;
  request.filter = d.Filter;
  request.fileName = d.FileName;
  request.title = d.DialogTitle;
  return request;
}

bool confirm(QString path, QString& fileName) {
  if (path.isEmpty()) return false;  // cancelled: the old name stays
  fileName = std::move(path);
  return true;
}

}  // namespace

QString DialogStartFolder() { return DialogStartFolder(QCoreApplication::applicationDirPath()); }

QString DialogStartFolder(const QString& programFolder) {
  const QFileInfo program(programFolder);
  if (program.isDir() && program.isWritable()) return programFolder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // A home without a documents folder still has itself.
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool CommonDialog::ShowOpen() {
  return confirm(CurrentDialogs().GetOpenFileName(requestOf(*this)), FileName);
}

bool CommonDialog::ShowSave() {
  return confirm(CurrentDialogs().GetSaveFileName(requestOf(*this)), FileName);
}

}  // namespace brivel
