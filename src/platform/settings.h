#pragma once
// The program's one settings store: the user's own, or an INI file that tests
// point it at so that no run sees another's.

#include <QSettings>
#include <QString>

#include <memory>

namespace brivel {

// Every opening makes an existing file owner-only: it may hold the access
// password's hash, and a file written by an older version may still be 0644.
std::unique_ptr<QSettings> OpenSettings();
// The same for a store at `iniPath`, in INI format.
std::unique_ptr<QSettings> OpenSettingsAt(const QString& iniPath);
// An empty path restores the user's own store.
void SetSettingsFile(const QString& iniPath);

}  // namespace brivel
