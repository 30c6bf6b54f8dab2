#pragma once
// The real dialogs: QMessageBox, QInputDialog and QFileDialog, modal over the
// active window. Their button texts come from Qt's translations.

#include "platform/dialogs.h"

namespace brivel {

class QtDialogs : public Dialogs {
 public:
  MsgResult MsgBox(const MessageRequest& request) override;
  QString InputBox(const InputRequest& request) override;
  QString GetOpenFileName(const FileRequest& request) override;
  QString GetSaveFileName(const FileRequest& request) override;
};

}  // namespace brivel
