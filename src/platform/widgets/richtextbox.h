#pragma once
// A multi-line text field used for its plain text only: no formatting is
// accepted, line ends come out as "\n", and `Change` is raised for what the
// user types, never for SetText. Undo and redo are left to the window.

#include <QTextEdit>

namespace brivel {

class RichTextBox : public QTextEdit {
  Q_OBJECT

 public:
  explicit RichTextBox(QWidget* parent = nullptr);

  // The plain text, every line end "\n"; non-breaking spaces stay as they are.
  QString Text() const;
  // Shows `text`; CR LF and a lone CR become line breaks.
  void SetText(const QString& text);

 signals:
  void Change();

 protected:
  bool event(QEvent* event) override;

 private:
  bool setting_ = false;
};

// Whether a key event asks for undo or redo, which the window's stack answers.
bool IsUndoRedo(const QKeyEvent* event);

}  // namespace brivel
