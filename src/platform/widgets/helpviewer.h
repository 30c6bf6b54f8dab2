#pragma once
// Opens a help file in the platform's viewer for its type.

#include <QString>

#include <functional>

class QObject;

namespace brivel {

enum class HelpOutcome {
  Shown,     // the viewer took the file
  Missing,   // there is no such file
  NotShown,  // no viewer could be started, or the one started could not show it
};

// Returns at once. `done` gets the outcome on the event thread: Missing before
// this returns, the others when the platform's opener has answered. The opener
// belongs to `context`; nothing is reported once that is gone.
void ShowHelpFile(const QString& path, QObject* context, std::function<void(HelpOutcome)> done);

}  // namespace brivel
