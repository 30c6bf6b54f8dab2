#pragma once
// The access password of Author mode. Until an author changes it, it is the
// documented default, which is never written to the settings; a changed one is
// kept only as an Argon2id hash string (libsodium's crypto_pwhash_str).

#include <QString>

namespace brivel {

enum class AccessCheck {
  Right,  // the entry is the access password
  Wrong,  // it is not
  // The stored setting was damaged and has been removed: the default password
  // is in force again. The entry was not checked.
  Reset,
  // The settings could not be read, or a damaged setting could not be removed.
  Unreadable,
};

// Exact and case-sensitive. A right entry against a hash in an older form, or
// made with other costs, rewrites it in the current form.
AccessCheck CheckAccessPassword(const QString& entry);
// Stores a fresh hash of `password`; false when it could not be made or written.
bool SetAccessPassword(const QString& password);

// For tests: points the setting at an INI file (an empty path restores the
// program's own store), and makes new hashes at the smallest cost.
void SetAccessPasswordSettingsFile(const QString& iniPath);
enum class PasswordHashCost { Interactive, Minimal };
void SetAccessPasswordHashCost(PasswordHashCost cost);

}  // namespace brivel
