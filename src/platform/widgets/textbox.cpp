/*
 * Ignores undo and redo keys both as a shortcut override and as a key press, and passes other
 * events to QLineEdit.
 */
#include "platform/widgets/textbox.h"

#include "platform/widgets/richtextbox.h"

#include <QKeyEvent>

namespace brivel {

bool TextBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && IsUndoRedo(static_cast<QKeyEvent*>(event))) {
    // An accepted override would claim the key for the field and keep the window's shortcut from
    // firing.
    event->ignore();
    return true;
  }
  return QLineEdit::event(event);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
  if (IsUndoRedo(event)) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace brivel
