// The knowledge-base file commands of the main window. They come with the editor;
// until then the menu items and buttons are in place and do nothing.

#include "shell/mdi.h"

namespace brivel {

void MDI::mnuNewBD_Click() {}
void MDI::mnuOpenDB_Click() {}
void MDI::mnuSaveDB_Click() {}
void MDI::mnuFileSaveAsDB_Click() {}

}  // namespace brivel
