#include "platform/commondialog.h"

#include "platform/dialogs.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// "*.svg *.png" -> "LastFolder/svg png": one setting per kind of file.
QString folderKey(const QStringList& patterns) {
  QString kind = patterns.join(u' ');
  kind.remove(u"*."_s);
  kind.replace(u'/', u'_').replace(u'\\', u'_');
  return u"LastFolder/"_s + kind;
}

// The patterns of "Описание (*.ext)|*.ext[|…]": {"*.ext", …}.
QStringList filterPatterns(const QString& filter) {
  QStringList patterns;
  const QStringList parts = filter.split(u'|');
  for (qsizetype i = 1; i < parts.size(); i += 2)
    for (const QString& p : parts.at(i).split(u';', Qt::SkipEmptyParts))
      if (!p.trimmed().isEmpty()) patterns << p.trimmed();
  return patterns;
}

// The folder last chosen for files of `filter`; empty when none is kept or it is gone.
QString rememberedFolder(const QString& filter) {
  const QStringList patterns = filterPatterns(filter);
  if (patterns.isEmpty()) return QString();
  const QString folder = OpenSettings()->value(folderKey(patterns)).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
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

bool CommonDialog::ShowOpen() { return show(false); }

bool CommonDialog::ShowSave() { return show(true); }

bool CommonDialog::show(bool save) {
  const QStringList patterns = filterPatterns(Filter);
  FileRequest request;
  const QString remembered = rememberedFolder(Filter);
  request.initialDir = remembered.isEmpty() ? InitDir : remembered;
  request.filter = Filter;
  request.title = DialogTitle;
  // A session's name in the dialog of a knowledge base would be saved as one.
  if (QDir::match(patterns, QFileInfo(FileName).fileName())) request.fileName = FileName;
  QString path =
      save ? CurrentDialogs().GetSaveFileName(request) : CurrentDialogs().GetOpenFileName(request);
  if (path.isEmpty()) return false;  // cancelled: the old name stays
  FileName = std::move(path);
  if (!patterns.isEmpty())
    OpenSettings()->setValue(folderKey(patterns), QFileInfo(FileName).absolutePath());
  return true;
}

}  // namespace brivel
