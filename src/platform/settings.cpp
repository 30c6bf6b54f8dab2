/*
 * Builds a new QSettings on each call, so a changed path affects only stores opened afterwards.
 */
#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString& settingsFile() {
  // Constructed on first use, so it is ready even during static initialisation.
  static QString path;
  return path;
}

}  // namespace

std::unique_ptr<QSettings> OpenSettings() {
  if (!settingsFile().isEmpty())
    return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
  return std::make_unique<QSettings>(u"Brivel"_s, u"Brivel"_s);
}

void SetSettingsFile(const QString& iniPath) { settingsFile() = iniPath; }

}  // namespace brivel
