#pragma once
// Names a file just written in the status bar of the program's main window, so
// that a save from a dialog or a window of its own says where the file went.

#include <QString>

class QWidget;

namespace brivel {

// The text shown: «Файл сохранён: PATH».
QString FileWrittenText(const QString& path);
// Shows it in the status bar of the main window that `near` belongs to (the
// program's main window when `near` has none, or is null); nothing without one.
void ShowFileWritten(const QString& path, const QWidget* near = nullptr);

}  // namespace brivel
