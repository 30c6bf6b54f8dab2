/*
 * A plain-text QTextEdit that speaks "\n" line ends and leaves undo to its window. Change is
 * emitted for edits but not while SetText runs, which setting_ marks.
 */
#include "platform/widgets/richtextbox.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace brivel {

bool IsUndoRedo(const QKeyEvent* event) {
  return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
         QKeySequence(event->keyCombination()) == QKeySequence(Qt::CTRL | Qt::Key_Y);
}

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  setTabChangesFocus(true);
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (!setting_) emit Change();
  });
}

QString RichTextBox::Text() const {
  QString text = document()->toRawText();
  // The raw text separates paragraphs with U+2029 and soft line breaks with U+2028.
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  return text;
}

void RichTextBox::SetText(const QString& text) {
  QString shown = text;
  // Pairs go first; otherwise "a\r\nb" would become two line breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(u'\r', u'\n');
  // An equal text is left alone, since setPlainText would reset the cursor.
  if (shown == Text()) return;
  setting_ = true;
  setPlainText(shown);
  setting_ = false;
}

bool RichTextBox::event(QEvent* event) {
  // Ctrl+Z and its kin go on to the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride && IsUndoRedo(static_cast<QKeyEvent*>(event))) {
    // Left unaccepted, the key is offered to the shortcuts; accepted, it would come back as an
    // ordinary key press.
    event->ignore();
    return true;
  }
  return QTextEdit::event(event);
}

}  // namespace brivel
