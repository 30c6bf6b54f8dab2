#pragma once
// The program's one settings store: the user's own, or an INI file that tests
// point it at so that no run sees another's.

#include <QSettings>
#include <QString>

#include <memory>

namespace brivel {

std::unique_ptr<QSettings> OpenSettings();
// An empty path restores the user's own store.
void SetSettingsFile(const QString& iniPath);

}  // namespace brivel
