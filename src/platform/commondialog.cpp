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

// The folder chosen last for any kind of file.
const QString kAnyKind = u"LastFolder/*"_s;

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

// A folder to start in: one that is there, and not the program's own (an
// installed program's folder takes no files, a built one should not).
bool usable(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
  return QFileInfo(folder).canonicalFilePath() != program;
}

QString remembered(const QString& key) {
  const QString folder = OpenSettings()->value(key).toString();
  return usable(folder) ? folder : QString();
}

}  // namespace

QString DialogStartFolder() {
  if (QString any = remembered(kAnyKind); !any.isEmpty()) return any;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // A home without a documents folder still has itself.
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString BaseFolder(const QString& path) {
  return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

bool CommonDialog::ShowOpen() { return show(false); }

bool CommonDialog::ShowSave() { return show(true); }

QString CommonDialog::StartFolder() const {
  const QStringList patterns = filterPatterns(Filter);
  if (!patterns.isEmpty())
    if (QString own = remembered(folderKey(patterns)); !own.isEmpty()) return own;
  return usable(InitDir) ? InitDir : DialogStartFolder();
}

QString CommonDialog::ProposedPath(const QString& defaultName) const {
  const QString kept = QFileInfo(FileName).fileName();
  const bool ofKind = !kept.isEmpty() && QDir::match(filterPatterns(Filter), kept);
  return QDir(StartFolder()).filePath(ofKind ? kept : defaultName);
}

void CommonDialog::Chosen(const QString& path) {
  FileName = path;
  const QString folder = QFileInfo(path).absolutePath();
  const QStringList patterns = filterPatterns(Filter);
  if (!patterns.isEmpty()) OpenSettings()->setValue(folderKey(patterns), folder);
  OpenSettings()->setValue(kAnyKind, folder);
}

bool CommonDialog::show(bool save) {
  FileRequest request;
  request.initialDir = StartFolder();
  request.filter = Filter;
  request.title = DialogTitle;
  // A session's name in the dialog of a knowledge base would be saved as one.
  if (QDir::match(filterPatterns(Filter), QFileInfo(FileName).fileName()))
    request.fileName = FileName;
  const QString path =
      save ? CurrentDialogs().GetSaveFileName(request) : CurrentDialogs().GetOpenFileName(request);
  if (path.isEmpty()) return false;  // cancelled: the old name stays
  Chosen(path);
  return true;
}

}  // namespace brivel
