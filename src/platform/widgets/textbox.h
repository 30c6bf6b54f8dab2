#pragma once
// A single-line text field whose Ctrl+Z and Ctrl+Y reach the window's undo
// stack rather than the field's own.

#include <QLineEdit>

namespace brivel {

class TextBox : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace brivel
