#pragma once
// The access password of Author mode. Until an author changes it, it is the
// documented default; a changed one is kept as a salted SHA-256 hash only.

#include <QString>

namespace brivel {

// Exact and case-sensitive.
bool CheckAccessPassword(const QString& entry);
// Stores a fresh salt and the hash of `password`; false when the setting could not be written.
bool SetAccessPassword(const QString& password);

// Points the setting at an INI file (tests); an empty path restores the program's own store.
void SetAccessPasswordSettingsFile(const QString& iniPath);

}  // namespace brivel
