#include "platform/settings.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString& settingsFile() {
  // Constructed on first use, so it is ready even during static initialisation.
  static QString path;
  return path;
}

// Only a regular file of ours is changed; anything else is left for the sync
// to fail on.
std::unique_ptr<QSettings> ownerOnly(std::unique_ptr<QSettings> settings) {
  const QFileInfo info(settings->fileName());
  if (info.isFile() && !info.isSymLink())
    ::chmod(QFile::encodeName(info.filePath()).constData(), S_IRUSR | S_IWUSR);
  return settings;
}

}  // namespace

std::unique_ptr<QSettings> OpenSettingsAt(const QString& iniPath) {
  return ownerOnly(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
}

std::unique_ptr<QSettings> OpenSettings() {
  if (!settingsFile().isEmpty()) return OpenSettingsAt(settingsFile());
  return ownerOnly(std::make_unique<QSettings>(u"Brivel"_s, u"Brivel"_s));
}

void SetSettingsFile(const QString& iniPath) { settingsFile() = iniPath; }

}  // namespace brivel
