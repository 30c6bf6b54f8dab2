// The real dialogs behind the seam, driven by keys and the close button.

#include "platform/widgets/qtdialogs.h"

#include "modal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Opens the real message, input and save dialogs through QtDialogs and answers them from a timer.
// Each dialog call blocks in an event loop of its own, so the reaction is registered with
// whenModal first and runs once the dialog is the active modal widget. It reads what the dialog
// shows, then ends it with a key, a close or a button click. Captured locals carry title, text and
// echo mode out, to be checked after the blocking call has returned.
enum class Act { Escape, CloseButton, Enter };

// Keys go to the dialog itself and not to a child, so Return ends at the dialog's default button
// whichever child has the focus.
void perform(QWidget* modal, Act act) {
  switch (act) {
    case Act::Escape:
      QTest::keyClick(modal, Qt::Key_Escape);
      break;
    case Act::CloseButton:
      modal->close();  // what the window's close button asks for
      break;
    case Act::Enter:
      QTest::keyClick(modal, Qt::Key_Return);
      break;
  }
}

TEST(QtDialogs, MessageBoxAnswers) {
  struct Case {
    const char* name;
    MsgButtons buttons;
    MsgResult byDefault;
    Act act;
    MsgResult expected;
  };
  // Esc and the close button must agree: they give OK when that is the only button, No for Yes/No
  // although Yes is the default there, and Cancel where it exists. Enter follows byDefault, so its
  // rows vary that value.
  const Case cases[] = {
      {"OK, Esc", MsgButtons::OK, MsgResult::OK, Act::Escape, MsgResult::OK},
      {"OK, close", MsgButtons::OK, MsgResult::OK, Act::CloseButton, MsgResult::OK},
      {"Yes/No, Esc", MsgButtons::YesNo, MsgResult::Yes, Act::Escape, MsgResult::No},
      {"Yes/No, close", MsgButtons::YesNo, MsgResult::Yes, Act::CloseButton, MsgResult::No},
      {"Yes/No, Enter", MsgButtons::YesNo, MsgResult::Yes, Act::Enter, MsgResult::Yes},
      {"Yes/No, Enter on No", MsgButtons::YesNo, MsgResult::No, Act::Enter, MsgResult::No},
      {"Yes/No/Cancel, Esc", MsgButtons::YesNoCancel, MsgResult::Yes, Act::Escape,
       MsgResult::Cancel},
      {"Yes/No/Cancel, close", MsgButtons::YesNoCancel, MsgResult::Yes, Act::CloseButton,
       MsgResult::Cancel},
      {"Yes/No/Cancel, Enter", MsgButtons::YesNoCancel, MsgResult::Yes, Act::Enter, MsgResult::Yes},
      {"Yes/No/Cancel, Enter on No", MsgButtons::YesNoCancel, MsgResult::No, Act::Enter,
       MsgResult::No},
      {"Yes/No/Cancel, Enter on Cancel", MsgButtons::YesNoCancel, MsgResult::Cancel, Act::Enter,
       MsgResult::Cancel},
  };
  QtDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRequest request;
    request.prompt = u"Сохранить?"_s;
    request.buttons = c.buttons;
    request.defaultButton = c.byDefault;
    QString title;
    // Capturing by reference works because MsgBox below does not return until this has closed the
    // dialog, so title and c are still alive when it runs.
    whenModal([&](QWidget* modal) {
      title = modal->windowTitle();
      perform(modal, c.act);
    });
    EXPECT_EQ(dialogs.MsgBox(request), c.expected);
    EXPECT_EQ(title, u"Brivel"_s);  // no title given: the program's
  }
}

TEST(QtDialogs, MessageIsPlainText) {
  const QString prompt = u"Узел <b>жирный</b> & <i>x</i><br>конец"_s;
  QString shown;
  // Starts at a value the check below rejects, so a label that is not found fails the test. The
  // text alone would prove little: QLabel::text() gives back the string with its tags even when
  // they are rendered as markup.
  Qt::TextFormat format = Qt::AutoText;
  whenModal([&](QWidget* modal) {
    // The object name Qt gives the text label inside its own QMessageBox.
    if (auto* label = modal->findChild<QLabel*>(u"qt_msgbox_label"_s)) {
      shown = label->text();
      format = label->textFormat();
    }
    // Outside the if, so that the box closes and MsgBox returns even when no label was found.
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  MessageRequest request;
  request.prompt = prompt;
  request.title = u"Предупреждение"_s;
  QtDialogs().MsgBox(request);
  EXPECT_EQ(shown, prompt);
  EXPECT_EQ(format, Qt::PlainText);
}

TEST(QtDialogs, InputBox) {
  struct Case {
    const char* name;
    bool masked;
    QString typed;
    Act act;
    QString expected;
  };
  // Cancelling discards what was typed. A null QString compares equal to an empty one, so these
  // rows do not tell the two apart. In the plain row the typed " 2" lands behind the default text,
  // which gives "по умолчанию 2".
  const Case cases[] = {
      {"masked, Enter", true, u"Secret 1"_s, Act::Enter, u"Secret 1"_s},
      {"masked, Esc", true, u"Secret 1"_s, Act::Escape, QString()},
      {"masked, close", true, u"Secret 1"_s, Act::CloseButton, QString()},
      {"plain, Enter", false, u" 2"_s, Act::Enter, u"по умолчанию 2"_s},
  };
  QtDialogs dialogs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString title;
    whenModal([&](QWidget* modal) {
      title = modal->windowTitle();
      auto* edit = modal->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      echo = edit->echoMode();
      // Typing replaces selected text. Moving the cursor to the end drops any selection, so the
      // keys add to the default text.
      edit->setCursorPosition(int(edit->text().size()));
      QTest::keyClicks(edit, c.typed);  // keys: ASCII only
      perform(modal, c.act);
    });
    InputRequest request;
    request.prompt = u"Введите пароль"_s;
    request.title = u"Пароль"_s;
    request.masked = c.masked;
    request.defaultText = c.masked ? QString() : u"по умолчанию"_s;
    EXPECT_EQ(dialogs.InputBox(request), c.expected);
    EXPECT_EQ(echo, c.masked ? QLineEdit::Password : QLineEdit::Normal);
    EXPECT_EQ(title, u"Пароль"_s);
  }
}

// The save dialog as a user meets it: a filter picked in its list, a name typed
// without an extension, Enter.
TEST(QtDialogs, SaveDialogAddsTheChosenFiltersExtensionAndAsksBeforeReplacing) {
  QTemporaryDir dir;
  QFile existing(dir.filePath(u"tree.png"_s));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  FileRequest request;
  request.initialDir = dir.path();
  // Pairs of description and pattern, all separated by bars: SVG is entry 0 of the filter list and
  // PNG entry 1, which is what downs counts.
  request.filter = u"Рисунок SVG (*.svg)|*.svg|Рисунок PNG (*.png)|*.png"_s;
  QtDialogs dialogs;

  struct Case {
    const char* name;
    int downs;  // presses of Down in the filter list
    QString typed;
    QString expected;
  };
  // One Down selects PNG, so "scheme" becomes "scheme.png", while "scheme.pdf" keeps its ending
  // under SVG. None of the three results exists in the folder (only tree.png does), so no question
  // about replacing interrupts these rows.
  const Case cases[] = {
      {"first filter", 0, u"tree"_s, u"tree.svg"_s},
      {"the filter chosen", 1, u"scheme"_s, u"scheme.png"_s},
      {"an extension typed stays", 0, u"scheme.pdf"_s, u"scheme.pdf"_s},
  };
  // `beforeEnter` sets up what answers the dialog's own question.
  auto type = [](QWidget* modal, int downs, const QString& name,
                 const std::function<void()>& beforeEnter = {}) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Both names belong to Qt's own file dialog. A native one has no such children, so this test
    // depends on the widget version being shown.
    auto* filters = dialog->findChild<QComboBox*>(u"fileTypeCombo"_s);
    auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_TRUE(filters && edit);
    for (int i = 0; i < downs; ++i) QTest::keyClick(filters, Qt::Key_Down);
    edit->clear();
    QTest::keyClicks(edit, name);
    // The Return below may open the question about replacing, which blocks inside that key press.
    // Whatever answers it has to be waiting already.
    if (beforeEnter) beforeEnter();
    QTest::keyClick(edit, Qt::Key_Return);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    whenModal([&](QWidget* modal) { type(modal, c.downs, c.typed); });
    EXPECT_EQ(dialogs.GetSaveFileName(request), dir.filePath(c.expected));
  }

  // "tree" under PNG is the file that exists: No keeps the dialog open, Yes replaces.
  int asked = 0;
  auto answer = [&asked](QMessageBox::StandardButton button) {
    // Holds button by value, because the callback runs after answer() has returned; asked lives in
    // the test and is counted through the reference.
    return [&asked, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      ++asked;
      box->button(button)->click();
    };
  };
  // Four steps, nested so that each is registered only when the dialog before it is up: type
  // "tree" under PNG, answer No, press Return again in the file dialog that stayed open, answer
  // Yes. Registered all at once, the timers would act on whichever dialog came first.
  whenModal([&](QWidget* modal) {
    type(modal, 1, u"tree"_s, [&] {
      whenModal([&](QWidget* box) {
        answer(QMessageBox::No)(box);
        // The click on No has closed the box, so by the time this timer fires the active modal
        // widget is the file dialog again.
        whenModal([&](QWidget* again) {
          auto* edit = again->findChild<QLineEdit*>(u"fileNameEdit"_s);
          ASSERT_NE(edit, nullptr);
          whenModal(answer(QMessageBox::Yes));
          QTest::keyClick(edit, Qt::Key_Return);
        });
      });
    });
  });
  EXPECT_EQ(dialogs.GetSaveFileName(request), dir.filePath(u"tree.png"_s));
  // Two questions prove that No led back to the dialog and that the second Return asked afresh.
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace brivel
