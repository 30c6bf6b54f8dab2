#pragma once
// Where the program keeps what outlives one sitting, and how much: the
// recovery of unsaved edits (the user's state folder) and the versions a save
// replaces (the user's data folder). Each is a setting with a default.

#include <QString>

#include <cstdint>

namespace brivel {

struct HistorySettings {
  int recoveryIntervalMs = 10000;  // unsaved edits are kept at most this far behind; 0: not kept
  QString recoveryFolder;          // absolute
  int versionCount = 50;           // versions kept a base
  std::int64_t versionBytes = std::int64_t(1) << 30;  // and their bytes at most
  QString versionsFolder;                             // absolute
};

// The settings in force, defaults where none is set: $XDG_STATE_HOME/brivel/recovery
// (~/.local/state without it) and $XDG_DATA_HOME/brivel/versions (the data folder).
HistorySettings ReadHistorySettings();

// Makes `path` a folder, creating what is missing, each folder made
// owner-only (0700); one already there keeps its mode. False when it is not
// a folder afterwards.
bool MakeOwnerOnlyFolder(const QString& path);

}  // namespace brivel
