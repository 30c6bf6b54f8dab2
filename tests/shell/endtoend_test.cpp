// The author's whole road through the real program's main path: Author mode,
// a new base built from the keyboard, saved, and consulted.

#include "consult/frmplay.h"
#include "editor/frmeditor.h"
#include "model/childwindow.h"
#include "platform/widgets/treewidget.h"
#include "runguarded.h"
#include "shell/accesspassword.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Keys go where the focus is, as a user's do.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // With no focused widget the assertion leaves only this helper, so the calling test goes on to
  // its next key after the recorded failure.
  QWidget* to = QApplication::focusWidget();
  ASSERT_NE(to, nullptr) << "nothing has the focus";
  QTest::keyClick(to, key, modifiers);
}

void type(const QString& text) {
  QWidget* to = QApplication::focusWidget();
  ASSERT_NE(to, nullptr) << "nothing has the focus";
  QTest::keyClicks(to, text);
}

// A new node's name, typed over the default the name field holds selected,
// its question, then back to the tree.
void fill(const QString& name, const QString& question) {
  type(name);
  press(Qt::Key_Tab);
  type(question);
  // One Backtab undoes the Tab above, the second leaves the name field for the tree. The next
  // Insert, Return or Up needs the tree to have the focus.
  press(Qt::Key_Backtab);
  press(Qt::Key_Backtab);
}

class EndToEndTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetAccessPasswordSettingsFile(tmp.file(u"settings.ini"_s));
  }
  void TearDown() override {
    SetAccessPasswordSettingsFile(QString());
    // The mode is a static that the test switches through the menu, so it is put back for the
    // tests that follow.
    mdlMain::AccessMode = mdlMain::Mode::User;
  }
  ScriptedDialogs dialogs;
};

TEST_F(EndToEndTest, BuildFromTheKeyboardSaveAndConsult) {
  const QString path = tmp.file(u"flu.bz"_s);
  bool done = false;
  // Queued before RunGuarded is entered, so the body runs inside the program's own event loop. The
  // captured locals live until RunGuarded returns. A failed ASSERT leaves only this lambda, and
  // done then stays false.
  QTimer::singleShot(0, qApp, [&] {
    MDI* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* mdi = qobject_cast<MDI*>(w); mdi && mdi->isVisible()) window = mdi;
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The answer is scripted before the trigger, because the prompt opens and closes inside that
    // call.
    dialogs.expectInput(u"marlok"_s, u"Введите пароль доступа к нтерфейсу эксперта?"_s);
    window->Controls().mnuExpert->trigger();
    ASSERT_EQ(mdlMain::AccessMode, mdlMain::Mode::Author);

    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    auto* editor = dynamic_cast<frmEditor*>(window->ActiveChild());
    ASSERT_NE(editor, nullptr);
    editor->Controls().Links->setFocus();  // where a click on the tree puts it
    // Start under the root, Yes and No under Start.
    press(Qt::Key_Insert);
    fill(u"Start"_s, u"Fever?"_s);
    press(Qt::Key_Insert);
    fill(u"Yes"_s, u"It is flu."_s);
    // Insert adds a child and Return a sibling: Yes is selected here, so No also lands under
    // Start.
    press(Qt::Key_Return);
    fill(u"No"_s, u"It is a cold."_s);
    // Three steps up the tree: No to Yes, Yes to Start, Start to the root, which F2 then opens for
    // renaming.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_F2);
    press(Qt::Key_A, Qt::ControlModifier);
    type(u"Flu"_s);
    press(Qt::Key_Tab);
    type(u"Example"_s);

    dialogs.expectSave(path);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // Each line is name, parent's name and text; the root has no parent, so its second field is
    // empty.
    EXPECT_EQ(readBytes(path), QByteArray("Flu||Example|\r\n"
                                          "Start|Flu|Fever?|\r\n"
                                          "Yes|Start|It is flu.|\r\n"
                                          "No|Start|It is a cold.|\r\n"));

    dialogs.expectOpen(path);
    window->ToolbarButton(tbPlay)->trigger();
    auto* play = dynamic_cast<frmPlay*>(window->ActiveChild());
    ASSERT_NE(play, nullptr);
    // The timer's handler is called by hand, so the label is current without waiting.
    play->Timer3_Timer();
    EXPECT_EQ(play->Controls().Label1->text(), u"Fever?"_s);
    // The first button takes the first answer, Yes, whose text is shown next.
    QTest::mouseClick(play->Controls().Command1, Qt::LeftButton);
    play->Timer3_Timer();
    EXPECT_EQ(play->Controls().Label1->text(), u"It is flu."_s);

    editor->Timer1_Timer();
    EXPECT_FALSE(editor->windowTitle().endsWith(u" *"_s)) << "saved";
    // Only the consultation asks on closing, about its session; the editor's base was saved above.
    dialogs.expectMessage(u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s,
                          MsgResult::No);
    done = true;
    window->close();
  });
  EXPECT_EQ(RunGuarded({}), 0);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace brivel
