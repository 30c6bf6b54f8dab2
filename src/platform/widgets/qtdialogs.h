#pragma once
// The real dialogs: QMessageBox, QInputDialog and QFileDialog, modal over a
// parent window. Their button texts come from Qt's translations.

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace brivel {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  void setParentWidget(QWidget* parent) { parent_ = parent; }
  QWidget* parentWidget() const { return parent_; }

  MsgResult MsgBox(const MessageRequest& request) override;
  QString InputBox(const InputRequest& request) override;
  QString GetOpenFileName(const FileRequest& request) override;
  QString GetSaveFileName(const FileRequest& request) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace brivel
