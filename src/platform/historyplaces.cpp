#include "platform/historyplaces.h"

#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// An XDG base folder: the variable when it holds an absolute path (XDG's
// rules ignore relative ones), else `fallback`.
QString xdgFolder(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

}  // namespace

HistorySettings ReadHistorySettings() {
  HistorySettings s;
  const auto settings = OpenSettings();
  const QString state = xdgFolder("XDG_STATE_HOME", QDir::homePath() + u"/.local/state"_s);
  const QString data = xdgFolder(
      "XDG_DATA_HOME", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  s.recoveryFolder =
      settings->value(u"History/RecoveryFolder"_s, state + u"/brivel/recovery"_s).toString();
  s.versionsFolder =
      settings->value(u"History/VersionsFolder"_s, data + u"/brivel/versions"_s).toString();
  // A value that makes no sense keeps the default: nothing is kept too rarely or never.
  bool ok = false;
  const int interval = settings->value(u"History/RecoveryIntervalMs"_s).toInt(&ok);
  if (ok && interval >= 0) s.recoveryIntervalMs = interval;
  const int count = settings->value(u"History/VersionCount"_s).toInt(&ok);
  if (ok && count >= 0) s.versionCount = count;
  const qlonglong bytes = settings->value(u"History/VersionBytes"_s).toLongLong(&ok);
  if (ok && bytes >= 0) s.versionBytes = bytes;
  return s;
}

bool MakeOwnerOnlyFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  // The missing folders from the top down, each made 0700 as it is made.
  QStringList missing;
  for (QString at = clean; !QFileInfo::exists(at); at = QFileInfo(at).path()) {
    missing.prepend(at);
    if (QFileInfo(at).path() == at) break;
  }
  for (const QString& folder : missing) {
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0) {
      if (!QFileInfo(folder).isDir()) return false;
      continue;  // made meanwhile by another
    }
    ::chmod(name.constData(), 0700);  // whatever the umask
  }
  // A folder that was there is the user's: its mode stays theirs (the files
  // written into it are owner-only themselves).
  return QFileInfo(clean).isDir();
}

}  // namespace brivel
