// The knowledge-base file commands: New, Open with the editing password, Save
// and Save as, on editor and consultation windows, with the shared dialog.

#include "consult/frmplay.h"
#include "editor/carefulsave.h"
#include "editor/frmeditor.h"
#include "history/comparewindow.h"
#include "mainwindowtest.h"
#include "model/emmulator.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Calls the main window's menu and toolbar handlers in author mode and checks what reaches the
// child windows, the disk and the dialogs. Each test queues its dialog answers first, in the order
// they will be asked for, and then runs a command on the active child window. Where the state of
// menus, buttons or the status bar is read, Timer1_Timer is often called by hand in place of the
// window's periodic refresh. Files are compared byte by byte, so an unwanted write shows even when
// the window looks right.
const QString kFilter = u"База знаний (*.bz)|*.bz"_s;
const QString kEditPrompt = u"Введите пароль для редактирования базы знаний"_s;

class FileCommandsTest : public MainWindowTest {
 protected:
  FileCommandsTest() : MainWindowTest(mdlMain::Mode::Author) {}

  // Gives null both when no child window is active and when the active one is not an editor, such
  // as a consultation.
  frmEditor* activeEditor() const { return dynamic_cast<frmEditor*>(window->ActiveChild()); }
  // On a window named `path`: Save writes the file again without a dialog; Save
  // as, cancelled, changes nothing, and confirmed writes the same bytes to
  // `copy`, which the window is named after from then on.
  void expectSaveInPlaceThenACopy(ChildWindow& child, const QString& path, const QString& copy) {
    // The file is removed first, so finding it again after Save proves that it was really written
    // and not just left alone.
    QFile::remove(path);
    window->mnuSaveDB_Click();
    EXPECT_TRUE(QFile::exists(path));
    dialogs.expectSave(QString());
    window->mnuFileSaveAsDB_Click();
    // A cancelled Save as must keep the old name, or the next plain Save would go to the wrong
    // file.
    EXPECT_EQ(child.FileName, path);
    dialogs.expectSave(copy);
    window->mnuFileSaveAsDB_Click();
    EXPECT_EQ(child.FileName, copy);
    EXPECT_EQ(readBytes(copy), readBytes(path));
  }
  int children() const { return int(window->MdiArea()->subWindowList().size()); }
  // Writes a base of two nodes, the root and one child. The last field of the root's line is the
  // editing password, empty by default.
  QString base(const QString& name, const QString& password = QString()) {
    return tmp.write(
        name, cp1251(u"Тест||Пример|"_s + password + u"\r\nНачало|Тест|Есть температура?|\r\n"_s));
  }
  // `start`: where a dialog of a base with no folder of its own started.
  void expectKnowDialog(const QString& start = DialogStartFolder()) const {
    const auto& p = dialogs.last();
    EXPECT_EQ(p.file.initialDir, start);
    // Guards against a dialog that opens in the program's own folder.
    EXPECT_NE(p.file.initialDir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(p.file.filter, kFilter);
  }

  ScriptedDialogs dialogs;
};

TEST_F(FileCommandsTest, NewGivesAnEmptyEditorWithoutAFileOrADialog) {
  window->Toolbar1_ButtonClick(u"New"_s);
  frmEditor* editor = activeEditor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->parentWidget()->isMaximized());
  EXPECT_TRUE(editor->FileName.isEmpty());
  EXPECT_EQ(editor->Know.GetRootLink()->Name, u"Корневой элемент"_s);
  EXPECT_EQ(editor->Know.GetRootLink()->GetChildCount(), 0);
  // The tick refreshes the status bar, which shows the file name and so stays empty for a base
  // without one.
  window->Timer1_Timer();
  EXPECT_TRUE(window->StatusText().isEmpty());
  EXPECT_TRUE(window->Controls().mnuEdit->menuAction()->isVisible()) << "\"Правка\" with an editor";
}

TEST_F(FileCommandsTest, OpenWithThePasswordCases) {
  struct Case {
    const char* name;
    QString password;  // in the file
    QString typed;     // "" is Cancel too
    bool asks, stays;
  };
  // Columns: the password in the file, what is typed, whether a question comes, and whether the
  // window stays open. A cancelled prompt ends like a wrong password, with the same message.
  const Case cases[] = {
      {"no password: no question", {}, {}, false, true},
      {"right password", u"Secret"_s, u"Secret"_s, true, true},
      {"wrong password", u"Secret"_s, u"nope"_s, true, false},
      {"other letter case", u"Secret"_s, u"secret"_s, true, false},
      {"cancelled", u"Secret"_s, {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is written anew each round with that round's password.
    const QString path = base(u"b.bz"_s, c.password);
    const QByteArray before = readBytes(path);
    dialogs.expectOpen(path);
    if (c.asks) dialogs.expectInput(c.typed, kEditPrompt);
    if (!c.stays) dialogs.expectMessage(u"Неверный пароль"_s, MsgResult::OK);
    // Windows from successful rounds stay open, so each round is measured against its own starting
    // count.
    const int was = children();
    // Behind the password prompt the window shows nothing of the base.
    bool hiddenAtPrompt = false;
    // Called while a prompt is up, the only moment at which the hidden state can be seen. The file
    // dialog comes through here too and is skipped.
    dialogs.onPrompt = [&](const ScriptedDialogs::Prompt& p) {
      if (p.kind != ScriptedDialogs::Kind::Input) return;
      const frmEditor* editor = activeEditor();
      hiddenAtPrompt = editor && !editor->Controls().Links->isVisible() &&
                       !editor->Controls().Frame1->isVisible() && !editor->CanRun(Command::Diagram);
    };
    window->mnuOpenDB_Click();
    // The handler refers to a local of this round, so it is taken off before that local goes out
    // of scope.
    dialogs.onPrompt = nullptr;
    // With no password there is no input prompt, so the flag keeps its initial false.
    EXPECT_EQ(hiddenAtPrompt, c.asks);
    if (c.asks) {
      // Prompt 0 is the file dialog and prompt 1 the password question; clearPrompts() at the end
      // of the round keeps these positions right.
      const auto& input = dialogs.prompts()[1];
      EXPECT_EQ(input.title, u"Доступ"_s);
      EXPECT_TRUE(input.masked);
      EXPECT_TRUE(input.defaultText.isEmpty());
    }
    if (!c.stays) {
      EXPECT_EQ(dialogs.last().title, u"Brivel"_s);
    }
    // A refused window is deleted later through the event loop. Handling those events now takes it
    // out of the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(children(), was + (c.stays ? 1 : 0)) << "closed without a save prompt";
    if (c.stays) {
      frmEditor* editor = activeEditor();
      ASSERT_TRUE(editor);
      EXPECT_EQ(editor->FileName, path);
      EXPECT_EQ(editor->Controls().Text2->text(), c.password);
      EXPECT_EQ(editor->Know.GetRootLink()->Childs.Item(1)->Name, u"Начало"_s);
      // Loading is not an edit: there is no step back to the empty base that the window began
      // with.
      EXPECT_FALSE(editor->UndoStack().canUndo());
      EXPECT_TRUE(editor->Controls().Links->isVisible()) << "shown once the password is right";
      EXPECT_TRUE(editor->CanRun(Command::Diagram));
    }
    EXPECT_EQ(readBytes(path), before);
    dialogs.verify();
    dialogs.clearPrompts();
  }
}

TEST_F(FileCommandsTest, OpenCancelledLeavesAnEmptyEditor) {
  dialogs.expectOpen(QString());
  window->Toolbar1_ButtonClick(u"Open"_s);
  expectKnowDialog();
  frmEditor* editor = activeEditor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->FileName.isEmpty());
  // GetAllChildCount counts the node itself, so 1 means a root with no children.
  EXPECT_EQ(editor->Know.GetRootLink()->GetAllChildCount(), 1);
}

TEST_F(FileCommandsTest, OpenOfAMissingFileThenSaveWritesThereWithoutAsking) {
  const QString path = tmp.file(u"missing.bz"_s);
  dialogs.expectOpen(path).expectMessage(QString(), MsgResult::OK);
  window->mnuOpenDB_Click();
  frmEditor* editor = activeEditor();
  ASSERT_TRUE(editor);
  // The window takes the name although nothing could be read, which is why the Save below needs no
  // dialog.
  EXPECT_EQ(editor->FileName, path);
  window->mnuSaveDB_Click();
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FileCommandsTest, APartlyReadFileIsNotReplacedWithoutAsking) {
  // The third line has no separators. Reading keeps the root and "А" before it but not "Б" after
  // it, which gives the count of 2 below.
  const QByteArray bytes = cp1251(u"Тест||Пример|\r\nА|Тест|x|\r\nсломано\r\nБ|Тест|y|\r\n"_s);
  const QString path = tmp.write(u"part.bz"_s, bytes);
  dialogs.expectOpen(path).expectMessage(QString(), MsgResult::OK);
  window->mnuOpenDB_Click();
  frmEditor* editor = activeEditor();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->Know.GetRootLink()->GetAllChildCount(), 2) << "what was read is shown";
  dialogs.expectMessage(PartlyLoadedPrompt(path), MsgResult::No);
  window->mnuSaveDB_Click();
  // No is the default button, so simply confirming the question cannot replace a file whose tail
  // was never read.
  EXPECT_EQ(dialogs.last().defaultButton, MsgResult::No);
  EXPECT_EQ(readBytes(path), bytes);
  // Changed, the close prompt's save asks as well; No there keeps the window.
  editor->AddNode();
  // Three answers in a row: yes to saving, the same path again in the file dialog, then no to
  // replacing. The last one cancels the close as well.
  dialogs.expectMessage(u"База знаний не сохранена. Сохранить?"_s, MsgResult::Yes)
      .expectSave(path)
      .expectMessage(PartlyLoadedPrompt(path), MsgResult::No);
  EXPECT_FALSE(editor->close());
  EXPECT_EQ(readBytes(path), bytes);
  // Saved elsewhere the author is not asked; a yes writes the file.
  window->CommonDialog.FileName.clear();
  dialogs.expectSave(tmp.file(u"copy.bz"_s));
  window->mnuFileSaveAsDB_Click();
  EXPECT_EQ(editor->FileName, tmp.file(u"copy.bz"_s));
  // Names the window after the damaged file again. Saving the copy did not settle the question for
  // this path, so Save asks once more.
  editor->Doc.SetFileName(path);
  dialogs.expectMessage(PartlyLoadedPrompt(path), MsgResult::Yes);
  window->mnuSaveDB_Click();
  EXPECT_NE(readBytes(path), bytes);
  window->mnuSaveDB_Click();  // the file now holds the tree: no question
}

TEST_F(FileCommandsTest, SaveAndSaveAsFollowTheTableOfCases) {
  window->mnuNewBD_Click();
  frmEditor* editor = activeEditor();
  // The dialog object is shared by the commands and keeps its last file name. That name may be
  // suggested, but after a cancel it must not be taken as the answer.
  window->CommonDialog.FileName = tmp.file(u"earlier.bz"_s);
  // Save, cancelled: nothing written, even with a name held from before.
  dialogs.expectSave(QString());
  window->mnuSaveDB_Click();
  EXPECT_EQ(dialogs.last().file.fileName, tmp.file(u"earlier.bz"_s));
  EXPECT_FALSE(QFile::exists(tmp.file(u"earlier.bz"_s)));
  EXPECT_TRUE(editor->FileName.isEmpty());
  // Save, confirmed: written, named; a second Save asks nothing.
  const QString first = tmp.file(u"new.bz"_s);
  dialogs.expectSave(first);
  // Read before the click, so the comparison uses the start folder as it stood when the dialog
  // opened.
  const QString start = DialogStartFolder();
  window->Toolbar1_ButtonClick(u"Save"_s);
  expectKnowDialog(start);
  EXPECT_EQ(editor->FileName, first);
  EXPECT_TRUE(QFile::exists(first));
  EXPECT_FALSE(editor->Doc.Modified());
  window->Timer1_Timer();
  EXPECT_EQ(window->StatusText(), first);
  expectSaveInPlaceThenACopy(*editor, first, tmp.file(u"second.bz"_s));
}

TEST_F(FileCommandsTest, SavesWorkOnAConsultationToo) {
  QString path = base(u"play.bz"_s);
  window->Play(path);
  auto* play = dynamic_cast<frmPlay*>(window->ActiveChild());
  ASSERT_TRUE(play);
  window->Timer1_Timer();
  // A consultation greys the toolbar button only; the menu commands still save its base, as the
  // shared steps below show.
  EXPECT_FALSE(window->ToolbarButton(tbSave)->isEnabled()) << "the button, not the menu";
  EXPECT_TRUE(window->Controls().mnuSaveDB->isEnabled());
  EXPECT_FALSE(window->Controls().mnuEdit->menuAction()->isVisible());
  expectSaveInPlaceThenACopy(*play, path, tmp.file(u"copy.bz"_s));
}

TEST_F(FileCommandsTest, NoActiveChildSavesNothing) {
  window->mnuSaveDB_Click();
  window->mnuFileSaveAsDB_Click();
  // Without a child window both commands return before any dialog, so not a single prompt is
  // recorded.
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(FileCommandsTest, EditMenuUndoesInTheActiveEditor) {
  window->mnuNewBD_Click();
  frmEditor* editor = activeEditor();
  editor->AddNode();
  window->Timer1_Timer();
  EXPECT_TRUE(window->Controls().mnuUndo->isEnabled());
  window->mnuUndo_Click();
  EXPECT_EQ(editor->Know.GetRootLink()->GetChildCount(), 0);
  // No tick is called between the undo and these checks: the menu items have to follow the undo
  // stack by themselves.
  EXPECT_FALSE(window->Controls().mnuUndo->isEnabled());
  EXPECT_TRUE(window->Controls().mnuRedo->isEnabled());
  window->mnuRedo_Click();
  EXPECT_EQ(editor->Know.GetRootLink()->GetChildCount(), 1);
  EXPECT_EQ(window->Controls().mnuUndo->shortcut(), QKeySequence(u"Ctrl+Z"_s));
  EXPECT_EQ(window->Controls().mnuRedo->shortcuts().size(), 2);
}

// A save that fails leaves the window with the file it had.
TEST_F(FileCommandsTest, AFailedSaveKeepsTheWindowsFileName) {
  QString path = base(u"play.bz"_s);
  window->Play(path);
  ChildWindow* play = window->ActiveChild();
  ASSERT_TRUE(play);
  // The folder "missing" does not exist, so the write fails after the user has already confirmed a
  // name.
  const QString nowhere = tmp.file(u"missing/copy.bz"_s);
  dialogs.expectSave(nowhere).expectMessage(QString(), MsgResult::OK);
  window->mnuFileSaveAsDB_Click();
  // The name changes only after a successful write; otherwise the window would claim a file that
  // is not there.
  EXPECT_EQ(play->FileName, path);

  window->mnuNewBD_Click();
  dialogs.expectSave(nowhere).expectMessage(QString(), MsgResult::OK);
  window->mnuSaveDB_Click();
  // The new base stays unnamed after the failure, so no path that was never written sticks to it.
  EXPECT_TRUE(activeEditor()->FileName.isEmpty());
}

// "Сервис" holds each kind of window's own tools and reaches the active one.
TEST_F(FileCommandsTest, ToolsMenuFollowsTheActiveChild) {
  window->mnuNewBD_Click();
  window->Timer1_Timer();
  EXPECT_TRUE(window->Controls().mnuTools->menuAction()->isVisible());
  EXPECT_TRUE(window->Controls().mnuCheck->isVisible());
  EXPECT_TRUE(window->Controls().mnuConsultHere->isVisible());
  EXPECT_TRUE(window->Controls().mnuDiagram->isVisible());
  EXPECT_FALSE(window->Controls().mnuReport->isVisible());

  QString path = base(u"play.bz"_s);
  // Makes the consultation the active child. The editor stays open behind it, and its tools must
  // still leave the menu.
  window->Play(path);
  auto* play = dynamic_cast<frmPlay*>(window->ActiveChild());
  ASSERT_TRUE(play);
  window->Timer1_Timer();
  EXPECT_TRUE(window->Controls().mnuTools->menuAction()->isVisible());
  EXPECT_FALSE(window->Controls().mnuCheck->isVisible());
  EXPECT_FALSE(window->Controls().mnuConsultHere->isVisible());
  EXPECT_TRUE(window->Controls().mnuReport->isVisible());
  EXPECT_TRUE(window->Controls().mnuReport->isEnabled());
  // There is no report window before the command, so finding one afterwards shows that the menu
  // reached this consultation.
  EXPECT_FALSE(play->ReportWindow());
  window->Controls().mnuReport->trigger();
  EXPECT_TRUE(play->ReportWindow());
}

// "Сервис" → "Сравнить с…" compares the active window's base with a file.
TEST_F(FileCommandsTest, CompareWithAFile) {
  const QString path = base(u"a.bz"_s);
  dialogs.expectOpen(path);
  window->mnuOpenDB_Click();
  ASSERT_TRUE(activeEditor());
  window->Timer1_Timer();
  QAction* compare = CommandAction(Command::CompareWith);
  EXPECT_TRUE(compare->isVisible());
  EXPECT_TRUE(compare->isEnabled());

  // Differs from a.bz in one node's name only, "Старт" for "Начало". The list must show that as a
  // single change, not as a removal and an addition.
  const QString other =
      tmp.write(u"b.bz"_s, cp1251(u"Тест||Пример|\r\nСтарт|Тест|Есть температура?|\r\n"_s));
  dialogs.expectOpen(other);
  compare->trigger();
  CompareWindow* shown = nullptr;
  // The command returns nothing, so the comparison is looked up among the visible top-level
  // windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = qobject_cast<CompareWindow*>(w); c && c->isVisible()) shown = c;
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->windowTitle(), u"Сравнение: a.bz и b.bz"_s);
  EXPECT_EQ(shown->Controls().ChangeList->count(), 1);
  // The base now has a folder of its own, so the dialog starts there and not in the general start
  // folder.
  expectKnowDialog(tmp.path());
  shown->close();

  // An empty file is no base: the command reports the error in one message.
  dialogs.expectOpen(tmp.write(u"bad.bz"_s, "")).expectMessage(QString(), MsgResult::OK);
  compare->trigger();
  EXPECT_TRUE(dialogs.messages().back().contains(u"Ошибка при открытии файла"_s));
  dialogs.verify();
}

}  // namespace
}  // namespace brivel
