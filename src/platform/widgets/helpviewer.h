#pragma once
// Opens a help file in the platform's viewer for its type.

#include <QString>

namespace brivel {

// False when the file does not exist or no viewer could be started.
bool ShowHelpFile(const QString& path);

}  // namespace brivel
