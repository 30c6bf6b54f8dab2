// The main window's status bar while a consultation's or an editor's base is
// read: the active child's progress, its cancel by button and by Esc, two loads
// at once, and the main window closed halfway.

#include "consult/frmplay.h"
#include "editor/carefulsave.h"
#include "editor/frmeditor.h"
#include "model/slicedpace.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"
#include "shell/mdi.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

QString writeBase(const TempDir& dir, const QString& name, int leaves,
                  const QString& password = QString()) {
  QString text = u"База||Комментарий|"_s + password + u"\r\nНачало|База|Вопрос?|\r\n"_s;
  for (int i = 0; i < leaves; ++i) text += u"Лист %1|Начало|Ответ.|\r\n"_s.arg(i);
  return dir.write(name, cp1251(text));
}

QString recordsText(const ChildWindow* child) {
  return u"Загрузка: прочитано записей: %1"_s.arg(child->Loading()->Records());
}

void turns(int n) {
  for (int i = 0; i < n; ++i) QCoreApplication::processEvents();
}

class LoadProgress : public TempDirTest {
 protected:
  bool barShown() const {
    return !mdi.Controls().LoadProgress->isHidden() && !mdi.Controls().LoadCancel->isHidden();
  }
  ChildWindow* play(const QString& path) {
    QString FileName = path;
    mdi.Play(FileName);
    mdi.Timer1_Timer();
    return mdi.ActiveChild();
  }

  frmEditor* open(const QString& path) {
    dialogs.expectOpen(path);
    mdi.mnuOpenDB_Click();
    mdi.Timer1_Timer();
    return dynamic_cast<frmEditor*>(mdi.ActiveChild());
  }
  // Turns of the event loop until `child` has read its base.
  static bool readToEnd(const ChildWindow* child) {
    for (int i = 0; i < 10000 && child->Loading(); ++i) QCoreApplication::processEvents();
    return !child->Loading();
  }

  SlicedPace pace;
  ScriptedDialogs dialogs;  // nothing asks while a base is read
  MDI mdi;
};

TEST_F(LoadProgress, ShowsTheActiveChildsLoadAndItsCancel) {
  const QString bigger = writeBase(tmp, u"bigger.bz"_s, 400);
  const QString smaller = writeBase(tmp, u"smaller.bz"_s, 200);

  mdi.ProgressDelayMs = 60 * 1000;
  ChildWindow* first = play(bigger);
  ASSERT_TRUE(first && first->Loading());
  EXPECT_FALSE(barShown()) << "a short load shows no progress";
  EXPECT_EQ(mdi.StatusText(), bigger) << "the path shows while the base is read";

  mdi.ProgressDelayMs = 0;
  mdi.Timer1_Timer();
  ASSERT_TRUE(barShown());
  EXPECT_EQ(mdi.Controls().LoadProgress->text(), recordsText(first));
  turns(50);
  mdi.Timer1_Timer();
  EXPECT_EQ(mdi.Controls().LoadProgress->text(), recordsText(first));
  EXPECT_GT(mdi.Controls().LoadProgress->value(), 0);
  EXPECT_LT(mdi.Controls().LoadProgress->value(), mdi.Controls().LoadProgress->maximum());

  // Two loads at once: the bar follows the active window.
  ChildWindow* second = play(smaller);
  ASSERT_TRUE(second && second != first && second->Loading());
  turns(20);
  mdi.Timer1_Timer();
  EXPECT_EQ(mdi.Controls().LoadProgress->text(), recordsText(second));
  EXPECT_EQ(mdi.StatusText(), smaller);
  QMdiSubWindow* firstSub = mdi.MdiArea()->subWindowList().front();
  mdi.MdiArea()->setActiveSubWindow(firstSub);
  mdi.Timer1_Timer();
  ASSERT_EQ(mdi.ActiveChild(), first);
  EXPECT_EQ(mdi.Controls().LoadProgress->text(), recordsText(first));

  // The button stops the active window's load only.
  const std::int64_t read = first->Loading()->Records();
  dialogs.expectMessage(KnowLoader::CancelledMessage(read), MsgResult::OK);
  mdi.Controls().LoadCancel->click();
  dialogs.verify();
  EXPECT_FALSE(first->Loading());
  EXPECT_FALSE(barShown());
  EXPECT_TRUE(second->Loading());
  EXPECT_EQ(static_cast<frmPlay*>(first)->Links.Nodes.Count(), read);
  mdi.MdiArea()->setActiveSubWindow(mdi.MdiArea()->subWindowList().back());
  mdi.Timer1_Timer();
  EXPECT_TRUE(barShown());

  // Esc does the same, while the bar shows.
  mdi.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
  dialogs.expectMessage(QString(), MsgResult::OK);
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &mdi, Qt::Key_Escape);
  dialogs.verify();
  EXPECT_FALSE(second->Loading());
  EXPECT_FALSE(barShown());

  // Both now consult what was read; they ask before they close.
  dialogs.expectMessage(QString(), MsgResult::No).expectMessage(QString(), MsgResult::No);
  EXPECT_TRUE(mdi.close());
}

// The part read so far must not replace the file: no save while the base is
// read, and after a cancel a save onto the same file asks first.
TEST_F(LoadProgress, APartlyReadBaseIsNotSavedOverItsFile) {
  const QString path = writeBase(tmp, u"big.bz"_s, 400);
  const QByteArray bytes = readBytes(path);
  ChildWindow* child = play(path);
  ASSERT_TRUE(child && child->Loading());
  const QString loading = u"Невозможно сохранить базу знаний: она ещё загружается."_s;
  dialogs.expectMessage(loading, MsgResult::OK).expectMessage(loading, MsgResult::OK);
  mdi.mnuSaveDB_Click();
  mdi.mnuFileSaveAsDB_Click();
  dialogs.verify();

  dialogs.expectMessage(QString(), MsgResult::OK);  // the cancel's report
  child->CancelLoad();
  ASSERT_FALSE(child->Loading());
  dialogs.expectMessage(PartlyLoadedPrompt(path), MsgResult::No);
  mdi.mnuSaveDB_Click();
  dialogs.verify();
  EXPECT_EQ(readBytes(path), bytes);

  dialogs.expectMessage(QString(), MsgResult::No);  // the session prompt
  EXPECT_TRUE(mdi.close());
}

TEST_F(LoadProgress, MainWindowClosesWhileBasesAreRead) {
  const QString path = writeBase(tmp, u"big.bz"_s, 400);
  ASSERT_TRUE(play(path)->Loading());
  ASSERT_TRUE(play(path)->Loading());
  EXPECT_TRUE(mdi.close());
  turns(5);  // the windows go with the next turns
  EXPECT_TRUE(mdi.MdiArea()->subWindowList().isEmpty());
}

TEST_F(LoadProgress, AnEditorShowsALargeBaseComingInAndAsksItsPasswordAfter) {
  const QString path = writeBase(tmp, u"big.bz"_s, 400, u"Secret"_s);
  mdi.ProgressDelayMs = 0;
  frmEditor* editor = open(path);
  ASSERT_TRUE(editor && editor->Loading());
  EXPECT_TRUE(editor->isVisibleTo(&mdi));
  EXPECT_FALSE(editor->Controls().Links->isVisibleTo(editor)) << "hidden until the password";
  EXPECT_TRUE(barShown());
  EXPECT_EQ(mdi.Controls().LoadProgress->text(), recordsText(editor));
  EXPECT_EQ(mdi.StatusText(), path);
  dialogs.verify();

  // Nothing is edited into a base being read.
  EXPECT_FALSE(editor->isEnabled());
  editor->AddNode();
  EXPECT_EQ(editor->UndoStack().count(), 0);

  dialogs.expectInput(u"Secret"_s, u"Введите пароль для редактирования базы знаний"_s);
  ASSERT_TRUE(readToEnd(editor));
  dialogs.verify();
  mdi.Timer1_Timer();
  EXPECT_FALSE(barShown());
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_EQ(editor->Links.Nodes.Count(), 402);
  EXPECT_EQ(editor->FileName, path);
  EXPECT_EQ(editor->Controls().Text2->text(), u"Secret"_s);
  EXPECT_FALSE(editor->UndoStack().canUndo());
  EXPECT_TRUE(editor->Know.PartlyLoaded.isEmpty());
  EXPECT_TRUE(editor->Controls().Links->isVisibleTo(editor));

  EXPECT_TRUE(mdi.close()) << "nothing changed: no prompt";
}

TEST_F(LoadProgress, AnEditorsCancelledLoadKeepsThePartReadAndTheFileGuarded) {
  const QString path = writeBase(tmp, u"big.bz"_s, 400);
  const QByteArray bytes = readBytes(path);
  mdi.ProgressDelayMs = 0;
  frmEditor* editor = open(path);
  ASSERT_TRUE(editor && editor->Loading());
  turns(20);
  const std::int64_t read = editor->Loading()->Records();
  dialogs.expectMessage(frmEditor::LoadCancelledText(read), MsgResult::OK);
  mdi.Controls().LoadCancel->click();
  dialogs.verify();
  EXPECT_FALSE(editor->Loading());
  EXPECT_FALSE(barShown());
  EXPECT_TRUE(editor->isEnabled());
  EXPECT_EQ(editor->Links.Nodes.Count(), read);
  EXPECT_EQ(editor->FileName, path);

  dialogs.expectMessage(PartlyLoadedPrompt(path), MsgResult::No);
  mdi.mnuSaveDB_Click();
  dialogs.verify();
  EXPECT_EQ(readBytes(path), bytes);

  // A second editor still reading closes without asking; the first, changed, asks.
  EXPECT_TRUE(editor->Controls().Links->isVisibleTo(editor)) << "no password: shown coming in";
  editor->AddNode();
  ASSERT_TRUE(open(path)->Loading());
  dialogs.expectMessage(u"База знаний не сохранена. Сохранить?"_s, MsgResult::No);
  EXPECT_TRUE(mdi.close());
  dialogs.verify();
  turns(5);
  EXPECT_TRUE(mdi.MdiArea()->subWindowList().isEmpty());
}

// What the menus offer follows a load as it ends, on the window's word and not
// on a tick of the main window's timer: an export needs the whole base.
TEST_F(LoadProgress, TheMenusFollowALoadAsItEnds) {
  const QString path = writeBase(tmp, u"big.bz"_s, 200);
  mdi.Controls().Timer1->stop();
  auto enabled = [](Command id) { return CommandAction(id)->isEnabled(); };
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "an editor" : "a consultation");
    ChildWindow* child = editing ? static_cast<ChildWindow*>(open(path)) : play(path);
    mdi.Controls().Timer1->stop();
    ASSERT_TRUE(child && child->Loading());
    EXPECT_FALSE(enabled(Command::ExportJson));
    EXPECT_FALSE(enabled(Command::Report));
    ASSERT_TRUE(readToEnd(child));
    EXPECT_TRUE(enabled(Command::ExportJson));
    EXPECT_EQ(enabled(Command::Report), !editing) << "a consultation's, once it is read";
  }
  dialogs.expectMessage(QString(), MsgResult::No);  // the consultation's session
  EXPECT_TRUE(mdi.close());
}
}  // namespace
}  // namespace brivel
