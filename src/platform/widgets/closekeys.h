#pragma once
// Esc and Ctrl+W close a window of its own (the diagram, the help), as they
// close a dialog and a child window.

class QWidget;

namespace brivel {

void AddCloseKeys(QWidget* window);

}  // namespace brivel
