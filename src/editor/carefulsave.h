#pragma once
// Saves that do not replace a file with part of itself.

#include <QString>

namespace brivel {

class Emmulator;

// Asks, when `path` is a file that the last load into `know` read only in
// part, whether to replace it with what was read. True to go on.
bool MayOverwrite(Emmulator& know, const QString& path);

// SaveKnowToFile, after asking first when `path` is a file that the last load
// into `know` read only in part: the save would leave only that part in it.
// Returns whether the file was written.
bool SaveKnowCarefully(Emmulator& know, const QString& path);

// The question asked then.
QString PartlyLoadedPrompt(const QString& path);

}  // namespace brivel
