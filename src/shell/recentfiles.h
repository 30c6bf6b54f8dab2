#pragma once
// The files last opened or saved, knowledge bases and sessions, newest first;
// kept in the settings, at most nine.

#include <QString>
#include <QStringList>

namespace brivel {

constexpr int kRecentFilesMax = 9;

QStringList RecentFiles();
// Puts `path` first; an older entry of it goes.
void AddRecentFile(const QString& path);
void RemoveRecentFile(const QString& path);

}  // namespace brivel
