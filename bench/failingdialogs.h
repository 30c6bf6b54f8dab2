#pragma once
// Dialogs for a benchmark run: any dialog at all is a fault of the run, so each
// one prints what it was asked and ends the program.

#include "platform/dialogs.h"

namespace brivel::bench {

class FailingDialogs : public Dialogs {
 public:
  MsgResult MsgBox(const MessageRequest& request) override;
  QString InputBox(const InputRequest& request) override;
  QString GetOpenFileName(const FileRequest& request) override;
  QString GetSaveFileName(const FileRequest& request) override;
};

}  // namespace brivel::bench
