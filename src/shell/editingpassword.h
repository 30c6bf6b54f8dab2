#pragma once
// The editing password of a base opened in an editor.

#include <QPointer>

namespace brivel {

class frmEditor;

// Asks for the editing password of the base in `editor` when it has one, the
// base hidden meanwhile. False when it was not given: the author is told
// «Неверный пароль» and the window closes without asking to save.
bool PassEditingPassword(const QPointer<frmEditor>& editor);

}  // namespace brivel
