/*
 * Keeps the list of recent files in the settings: a change reads the list, edits the copy and
 * writes it back whole.
 */
#include "shell/recentfiles.h"

#include "platform/settings.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString key() { return u"RecentFiles"_s; }

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

void store(QStringList files) {
  // Keeps the first of equal entries, which is the newest.
  files.removeDuplicates();
  while (files.size() > kRecentFilesMax) files.removeLast();
  OpenSettings()->setValue(key(), files);
}

}  // namespace

QStringList RecentFiles() {
  QStringList files = OpenSettings()->value(key()).toStringList();
  files.removeAll(QString());
  files.removeDuplicates();
  return files.mid(0, kRecentFilesMax);
}

void AddRecentFile(const QString& path) {
  // An empty path would otherwise become the current directory.
  if (path.isEmpty()) return;
  QStringList files = RecentFiles();
  files.removeAll(absolute(path));
  files.prepend(absolute(path));
  store(files);
}

void RemoveRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  // Removes the path as written and its absolute form, since a stored entry may match either.
  files.removeAll(path);
  files.removeAll(absolute(path));
  store(files);
}

}  // namespace brivel
