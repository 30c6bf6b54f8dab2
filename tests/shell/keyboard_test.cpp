// The keyboard user of the main window: where the focus goes as windows open,
// the consultation's commands in a menu of both modes, and what they save.

#include "consult/frmplay.h"
#include "editor/frmeditor.h"
#include "mainwindowtest.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"
#include "shell/accesspassword.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "shell/recentfiles.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class KeyboardTest : public MainWindowTest {
 protected:
  KeyboardTest() : MainWindowTest(mdlMain::Mode::Author) {}
  void SetUp() override {
    SetAccessPasswordSettingsFile(tmp.file(u"settings.ini"_s));
    MainWindowTest::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetAccessPasswordSettingsFile(QString());
  }

  QString base(const QString& name, const QString& password = QString()) {
    return tmp.write(name, cp1251(u"Тест||Пример|"_s + password +
                                  u"\r\nНачало|Тест|Есть температура?|\r\n"
                                  u"Да|Начало|Это грипп|\r\nНет|Начало|Это простуда|\r\n"_s));
  }
  // Letters typed wherever the focus is, as a keyboard gives them.
  static void typeHere(const QString& text) {
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
  }

  ScriptedDialogs dialogs;  // outlives the window
};

// Ctrl+N twice, Insert, a name: the second editor's tree takes the keys, and
// the password stays empty; so after an open, with or without a password.
TEST_F(KeyboardTest, ANewOrOpenedEditorGivesItsTreeTheFocus) {
  frmEditor* first = window->NewEditor();
  frmEditor* second = window->NewEditor();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), second->Controls().Links);
  typeHere(u"abc"_s);
  EXPECT_TRUE(second->Controls().Text2->text().isEmpty());
  EXPECT_TRUE(second->Know.GetRootLink()->Password.isEmpty());
  EXPECT_TRUE(first->Know.GetRootLink()->Password.isEmpty());

  for (const QString& password : {QString(), u"секрет"_s}) {
    SCOPED_TRACE(password.toStdString());
    const QString path = base(u"b"_s + password + u".bz"_s, password);
    dialogs.expectOpen(path);
    if (!password.isEmpty()) dialogs.expectInput(password);
    window->mnuOpenDB_Click();
    auto* opened = dynamic_cast<frmEditor*>(window->ActiveChild());
    ASSERT_NE(opened, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), opened->Controls().Links);
    typeHere(u"xyz"_s);
    EXPECT_EQ(opened->Know.GetRootLink()->Password, password);
  }
}

// «Консультация» shows in both modes, each command with its access letter and
// a key; the sessions save without closing, and every file joins the recent ones.
TEST_F(KeyboardTest, TheConsultationMenuStartsSavesAndRestoresSessionsInBothModes) {
  const MDIControls& ui = window->Controls();
  for (mdlMain::Mode mode : {mdlMain::Mode::User, mdlMain::Mode::Author}) {
    mdlMain::AccessMode = mode;
    window->Timer1_Timer();
    EXPECT_TRUE(ui.mnuConsult->menuAction()->isVisible());
    EXPECT_TRUE(ui.mnuConsult->menuAction()->isEnabled());
  }
  for (Command id : kConsultMenu) {
    if (id == Command::Separator) continue;
    SCOPED_TRACE(int(id));
    EXPECT_TRUE(CommandAction(id)->text().contains(u'&'));
    EXPECT_FALSE(CommandAction(id)->shortcut().isEmpty());
  }
  EXPECT_FALSE(CommandAction(Command::SaveSession)->isEnabled()) << "no consultation";

  const QString know = base(u"a.bz"_s);
  dialogs.expectOpen(know);
  CommandAction(Command::Play)->trigger();
  auto* play = dynamic_cast<frmPlay*>(window->ActiveChild());
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(CommandAction(Command::SaveSession)->isEnabled());
  play->Yes();

  // The first save asks where; the next writes there, and the window stays.
  const QString first = tmp.file(u"one.ses"_s);
  dialogs.expectSave(first);
  CommandAction(Command::SaveSession)->trigger();
  ASSERT_TRUE(QFile::exists(first));
  QFile::remove(first);
  CommandAction(Command::SaveSession)->trigger();
  EXPECT_TRUE(QFile::exists(first));
  const QString second = tmp.file(u"two.ses"_s);
  dialogs.expectSave(second);
  CommandAction(Command::SaveSessionAs)->trigger();
  EXPECT_TRUE(QFile::exists(second));
  EXPECT_EQ(window->ActiveChild(), play);
  EXPECT_EQ(RecentFiles().mid(0, 3),
            (QStringList{QFileInfo(second).absoluteFilePath(), QFileInfo(first).absoluteFilePath(),
                         QFileInfo(know).absoluteFilePath()}));

  // Answered on after the save, the close asks again: the answers are not lost.
  play->Back();
  dialogs.expectMessage(u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s,
                        MsgResult::No);
  ASSERT_TRUE(window->MdiArea()->currentSubWindow()->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Restored, the window saves back to its file without asking.
  dialogs.expectOpen(first);
  CommandAction(Command::PlaySession)->trigger();
  auto* restored = dynamic_cast<frmPlay*>(window->ActiveChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->SessionFile, first);
  QFile::remove(first);
  CommandAction(Command::SaveSession)->trigger();
  EXPECT_TRUE(QFile::exists(first));
  EXPECT_EQ(RecentFiles().first(), QFileInfo(first).absoluteFilePath());
}

// With no window open the save commands and the Save button are off; they come
// back with a window.
TEST_F(KeyboardTest, SaveIsOffWithNoWindow) {
  auto saves = [this] {
    return CommandAction(Command::Save)->isEnabled() ||
           CommandAction(Command::SaveAs)->isEnabled() ||
           window->ToolbarButton(tbSave)->isEnabled();
  };
  window->Timer1_Timer();
  EXPECT_FALSE(saves());
  frmEditor* editor = window->NewEditor();
  window->Timer1_Timer();
  EXPECT_TRUE(saves());
  editor->Doc.SetModified(false);
  editor->Doc.SetFileName(u"x"_s);
  ASSERT_TRUE(window->MdiArea()->currentSubWindow()->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  window->Timer1_Timer();
  EXPECT_FALSE(saves());
}

}  // namespace
}  // namespace brivel
