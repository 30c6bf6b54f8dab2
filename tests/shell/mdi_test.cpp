// The main window: upkeep of menus, toolbar and status bar, the command line,
// the toolbar dispatch, the modes, help and closing.

#include "shell/mdi.h"

#include "consult/frmplay.h"
#include "model/childwindow.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/helpviewer.h"
#include "shell/accesspassword.h"
#include "shell/mdlmain.h"
#include "shell/recentfiles.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// FakeChild asks with this text and the tests script their answers for it, so both sides have to
// share the constant.
const QString kUnsaved = u"База знаний не сохранена. Сохранить?"_s;
const QString kWrongPassword = u"Неверный пароль"_s;
const QString kExpertPrompt = u"Введите пароль доступа к нтерфейсу эксперта?"_s;
constexpr mdlMain::Mode User = mdlMain::Mode::User;
constexpr mdlMain::Mode Author = mdlMain::Mode::Author;

// A child window of any kind; with `askOnClose` it prompts like an editor with changes.
class FakeChild : public QWidget, public ChildWindow {
 public:
  // The name goes in through Doc and the tests read it back as ChildWindow::FileName. An empty one
  // stands for a new base that has no file yet.
  FakeChild(const QString& cls, const QString& file, bool askOnClose) : askOnClose_(askOnClose) {
    Class = cls;
    Doc.SetFileName(file);
  }
  // What a window of the kind answers.
  bool Edits() const override { return Class == u"Editor"; }
  // A class other than Editor or Play has no page of its own and answers with an empty string.
  QString HelpPage() const override {
    return Class == u"Editor" ? u"editor.html"_s
           : Class == u"Play" ? u"consulting.html"_s
                              : QString();
  }

 protected:
  // Only Cancel refuses the close; Yes and No both let the window go, and Yes saves nothing here.
  // The && skips the prompt when askOnClose_ is false, so such a child uses up no scripted answer.
  void closeEvent(QCloseEvent* event) override {
    if (askOnClose_ && MsgBox(kUnsaved, MsgButtons::YesNoCancel) == MsgResult::Cancel) {
      event->ignore();
      return;
    }
    event->accept();
  }

 private:
  bool askOnClose_;
};

// A child that offers "Схема дерева…" and only says what it would draw.
class DiagramChild : public FakeChild {
 public:
  DiagramChild() : FakeChild(u"Editor"_s, QString(), false) {}
  bool Has(Command id) const override { return id == Command::Diagram; }
  bool CanRun(Command id) const override { return Has(id); }
  void Run(Command) override { ++runs; }
  // Returning false with a null top and an empty list spares the test from building a tree; what
  // counts is that the call arrived.
  bool DiagramOf(const link*& top, std::vector<const link*>& highlighted) override {
    ++asked;
    top = nullptr;
    highlighted.clear();
    return false;  // nothing to draw
  }
  // The two counters tell the two routes apart: a command answered through DiagramOf leaves runs
  // at 0.
  int asked = 0;
  int runs = 0;
};

// Fixture with a fresh main window for each test. The password settings, the hash cost and the
// access mode are globals that outlive a window, so SetUp points them at test values and TearDown
// puts them back. Prompts are answered from dialogs, where a test scripts its answers before it
// triggers anything.
class MdiTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The settings file lies in the test's temporary folder, so a password changed or damaged by
    // one test is not met by the next.
    SetAccessPasswordSettingsFile(tmp.file(u"settings.ini"_s));
    SetAccessPasswordHashCost(PasswordHashCost::Minimal);
    mdlMain::AccessMode = mdlMain::Mode::User;
    window = std::make_unique<MDI>();
    window->show();
  }
  void TearDown() override {
    // The window goes first, while the settings and mode it worked with are still in force; only
    // then are the globals put back.
    window.reset();
    SetAccessPasswordSettingsFile(QString());
    SetAccessPasswordHashCost(PasswordHashCost::Interactive);
    mdlMain::AccessMode = mdlMain::Mode::User;
  }

  // Puts the child straight into the MDI area, past window->AddChild, so none of that method's
  // placing applies. The explicit activation makes it the child that the next Timer1_Timer call
  // looks at.
  QMdiSubWindow* addChild(const QString& cls, const QString& file, bool askOnClose = false) {
    QMdiSubWindow* sub = window->MdiArea()->addSubWindow(new FakeChild(cls, file, askOnClose));
    sub->show();
    window->MdiArea()->setActiveSubWindow(sub);
    return sub;
  }

  // A two-question knowledge base, as the program stores it.
  QString writeBase(const QString& name) {
    // Each line reads name|parent|text| and ends in CRLF. Начало hangs under Тест, and Да and Нет
    // hang under Начало. A new consultation on this base stands at Начало, which the session test
    // relies on.
    return tmp.write(name, cp1251(u"Тест||Пример|\r\n"
                                  u"Начало|Тест|Есть температура?|\r\n"
                                  u"Да|Начало|Это грипп|\r\n"
                                  u"Нет|Начало|Это простуда|\r\n"_s));
  }

  std::array<bool, 8> visibleButtons() const {
    std::array<bool, 8> v{};
    // Positions count from 1 and array elements from 0: the seventh button, whose key is Play,
    // lands in element 6.
    for (int pos = tbNew; pos <= tbSeparator3; ++pos)
      v[pos - 1] = window->ToolbarButton(ToolbarPosition(pos))->isVisible();
    return v;
  }

  // Members are destroyed in reverse order of declaration, so this has to stay above window to be
  // there for any prompt during its destruction.
  ScriptedDialogs dialogs;  // outlives the window
  std::unique_ptr<MDI> window;
};

// Runs no Timer1_Timer call, so what it checks has to come from building and showing the window
// alone.
TEST_F(MdiTest, StartsInUserModeWithItsMenusAndToolbar) {
  EXPECT_EQ(window->windowTitle(), u"Brivel"_s);

  QStringList bar;
  for (QAction* a : window->menuBar()->actions())
    if (a->isVisible()) bar << a->text();  // "Правка" shows only for an active editor
  EXPECT_EQ(bar,
            (QStringList{u"&Файл"_s, u"&Консультация"_s, u"&Режим"_s, u"&Окно"_s, u"&Справка"_s}));
  // Справка has no drop-down. Triggering the entry itself opens the help, which is how the help
  // tests use it.
  EXPECT_EQ(window->Controls().mnuHelp->menu(), nullptr);

  QStringList file;
  // Separators are recorded as "-", so the expected list fixes their places as well as the order
  // of the items.
  for (QAction* a : window->Controls().mnuFile->actions())
    file << (a->isSeparator() ? u"-"_s : a->text());
  EXPECT_EQ(file,
            (QStringList{u"&Новая База Знаний"_s, u"-"_s, u"&Открыть Базу Знаний"_s,
                         u"&Сохранить Базу"_s, u"Сохранить Базу Как…"_s, u"Версии…"_s, u"&Импорт"_s,
                         u"&Экспорт"_s, u"Последние файлы"_s, u"-"_s, u"&Выход"_s}));
  EXPECT_EQ(window->Controls().mnuRechim->actions().at(0)->text(), u"Пользователя"_s);
  EXPECT_EQ(window->Controls().mnuRechim->actions().at(1)->text(), u"Эксперта"_s);

  // The key at each position is the text that Toolbar1_ButtonClick acts on. Four positions have an
  // empty key but only three are separators, so an empty key does not mark a separator and
  // isSeparator() is checked apart.
  const QStringList keys{u"New"_s,  QString(), u"Open"_s, u"Save"_s,
                         QString(), QString(), u"Play"_s, QString()};
  for (int pos = tbNew; pos <= tbSeparator3; ++pos) {
    SCOPED_TRACE(pos);
    QAction* button = window->ToolbarButton(ToolbarPosition(pos));
    EXPECT_EQ(button->data().toString(), keys[pos - 1]);
    EXPECT_EQ(button->isSeparator(),
              pos == tbSeparator1 || pos == tbSeparator2 || pos == tbSeparator3);
    EXPECT_TRUE(button->text().isEmpty());
  }
  ASSERT_NE(window->PlayButton(), nullptr);
  EXPECT_EQ(window->PlayButton()->popupMode(), QToolButton::MenuButtonPopup);
  const QList<QAction*> drop = window->Controls().Toolbar1PlayMenu->actions();
  // A wrong size has to end the test here, since the lines below index up to drop[3].
  ASSERT_EQ(drop.size(), 4);  // and, after a separator, "Последние файлы"
  EXPECT_EQ(drop[3]->menu(), window->Controls().PlayRecent);
  EXPECT_EQ(drop[0]->text(), u"&Новая сессия"_s);
  // The first item carries the same key as the button itself, while Session belongs to the
  // drop-down alone.
  EXPECT_EQ(drop[0]->data().toString(), u"Play"_s);
  EXPECT_EQ(drop[1]->text(), u"&Восстановить сессию"_s);
  EXPECT_EQ(drop[1]->data().toString(), u"Session"_s);

  // The start-up state is there before the first tick.
  EXPECT_TRUE(window->Controls().mnuUser->isChecked());
  EXPECT_FALSE(window->Controls().mnuExpert->isChecked());
  EXPECT_FALSE(window->Controls().mnuFile->menuAction()->isEnabled());
  EXPECT_FALSE(window->Controls().mnuChangePassword->isEnabled());
  EXPECT_EQ(visibleButtons(),
            (std::array<bool, 8>{false, false, false, false, false, false, true, false}));
  EXPECT_TRUE(window->StatusText().isEmpty());
}

// Timer1_Timer is the upkeep step that brings menus, toolbar and status into line with the mode
// and the active child. The test calls it by hand and so need not wait for a tick.
TEST_F(MdiTest, UpkeepFollowsModeAndActiveChild) {
  struct Case {
    const char* name;
    mdlMain::Mode mode;
    QString childClass;  // empty: no child
    // The save button's state once it is visible. It depends on the kind of child and not on the
    // mode: of the classes used here only Editor edits.
    bool saveEnabled;
    QString status;
  };
  const QString kb = u"C:/Базы/диагностика.bz"_s;
  const Case cases[] = {
      {"user, no child", User, QString(), false, QString()},
      {"user, consultation", User, u"Play"_s, false, kb},
      {"user, editor", User, u"Editor"_s, true, kb},
      {"author, no child", Author, QString(), false, QString()},
      {"author, consultation", Author, u"Play"_s, false, kb},
      {"author, editor", Author, u"Editor"_s, true, kb},
      {"author, a kind that edits nothing", Author, u"Other"_s, false, kb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new window because status text and save button keep their last values when
    // no child is active. With a reused window a "no child" row could show what an earlier row
    // left.
    window = std::make_unique<MDI>();
    window->show();
    // The mode changes only after the window is built, so the controls still show User mode until
    // the upkeep call below brings them over.
    mdlMain::AccessMode = c.mode;
    if (!c.childClass.isEmpty()) addChild(c.childClass, kb);
    window->Timer1_Timer();

    const bool author = c.mode == Author;
    EXPECT_EQ(window->Controls().mnuExpert->isChecked(), author);
    EXPECT_EQ(window->Controls().mnuUser->isChecked(), !author);
    EXPECT_EQ(window->Controls().mnuFile->menuAction()->isEnabled(), author);
    // Without a window there is nothing to save.
    EXPECT_EQ(window->Controls().mnuSaveDB->isEnabled(), !c.childClass.isEmpty());
    // Any child is enough for the two save items in the menu, a consultation too, whereas the save
    // button on the toolbar needs an editor.
    EXPECT_EQ(window->Controls().mnuFileSaveAsDB->isEnabled(), !c.childClass.isEmpty());
    // User mode shows the Play button alone. Author mode adds the first five positions; the sixth
    // and the last stay hidden in both modes.
    EXPECT_EQ(visibleButtons(),
              (std::array<bool, 8>{author, author, author, author, author, false, true, false}));
    // A hidden action reads as disabled; its own state comes back when it is shown.
    EXPECT_EQ(window->ToolbarButton(tbSave)->isEnabled(), author && c.saveEnabled);
    EXPECT_EQ(window->ToolbarButton(tbNew)->isEnabled(), author);
    EXPECT_EQ(window->ToolbarButton(tbOpen)->isEnabled(), author);
    EXPECT_TRUE(window->ToolbarButton(tbPlay)->isEnabled());
    EXPECT_EQ(window->StatusText(), c.status);

    // In the row "user, editor" the save button reads as disabled above because it is hidden.
    // After the switch to Author and one more upkeep call it reads as enabled, without the child
    // having been touched.
    if (!author) {
      // The kind of child set the save button while it was hidden.
      mdlMain::AccessMode = mdlMain::Mode::Author;
      window->Timer1_Timer();
      EXPECT_EQ(window->ToolbarButton(tbSave)->isEnabled(), c.saveEnabled);
    }
  }
}

// With no active child the upkeep leaves status text and save button alone. The consultation is
// the last child seen by an upkeep call, so its path and its disabled save button are what has to
// remain after both windows are closed.
TEST_F(MdiTest, LastClosedChildLeavesStatusAndButtonsAsTheyWere) {
  mdlMain::AccessMode = mdlMain::Mode::Author;
  QMdiSubWindow* play = addChild(u"Play"_s, u"/kb/one.bz"_s);
  window->Timer1_Timer();
  QMdiSubWindow* editor = addChild(u"Editor"_s, QString());
  window->Timer1_Timer();
  // A new knowledge base has no file yet: the status shows that, not the older file.
  EXPECT_EQ(window->StatusText(), QString());
  EXPECT_TRUE(window->ToolbarButton(tbSave)->isEnabled());

  window->MdiArea()->setActiveSubWindow(play);
  window->Timer1_Timer();
  EXPECT_EQ(window->StatusText(), u"/kb/one.bz"_s);
  EXPECT_FALSE(window->ToolbarButton(tbSave)->isEnabled());

  ASSERT_TRUE(editor->close());
  window->MdiArea()->setActiveSubWindow(play);
  ASSERT_TRUE(play->close());
  // A closed sub-window is only scheduled for deletion. No event loop runs here, so the deferred
  // deletions are delivered by hand; before that the area could still hold the closed windows.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->ActiveChild(), nullptr);
  window->Timer1_Timer();
  EXPECT_EQ(window->StatusText(), u"/kb/one.bz"_s);
  EXPECT_FALSE(window->ToolbarButton(tbSave)->isEnabled());
  // No child: every command on it is a silent no-op.
  window->Toolbar1_ButtonClick(u"Save"_s);
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(MdiTest, ActiveChildStaysWhileMainWindowIsNotFocused) {
  QMdiSubWindow* sub = addChild(u"Editor"_s, u"/kb/a.bz"_s);
  // What the window system sends when another program takes the focus.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(sub, &deactivate);
  ASSERT_EQ(window->MdiArea()->activeSubWindow(), nullptr);

  // This is the first upkeep call in the test, so the path in the status text can only come from
  // it. Had it gone by activeSubWindow(), which is null here, it would have found no child and
  // left the status empty.
  window->Timer1_Timer();
  ASSERT_NE(window->ActiveChild(), nullptr);
  EXPECT_EQ(window->ActiveChild()->FileName, u"/kb/a.bz"_s);
  EXPECT_EQ(window->StatusText(), u"/kb/a.bz"_s);
}

TEST_F(MdiTest, CommandLineStartsAConsultation) {
  const QString path = writeBase(u"моя база.bz"_s);
  // ".bz" takes three characters, so a cut four from the end puts the quote before the last letter
  // of the name: баз"а.bz. The program has to drop a quote wherever it stands to arrive at the
  // real path.
  const int cut = int(path.size()) - 4;
  struct Case {
    const char* name;
    QString commandLine;
  };
  const Case cases[] = {
      {"quoted", u'"' + path + u'"'},
      {"unquoted with spaces", path},
      {"a quote inside", path.left(cut) + u'"' + path.mid(cut)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = std::make_unique<MDI>();
    // Form_Load gets the command line before the window is shown, so the consultation is opened in
    // a window that is not visible yet.
    window->Form_Load(c.commandLine);
    window->show();
    const ChildWindow* child = window->ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Class, u"Play"_s);
    EXPECT_EQ(child->FileName, path);
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);
    window->Timer1_Timer();
    EXPECT_EQ(window->StatusText(), path);
  }
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(MdiTest, CommandLineSessionFileRestoresItsConsultation) {
  // The base has .ses in the middle of its name and .bz at the end, so the third case fails if the
  // program looks for .ses anywhere but at the end.
  const QString base = writeBase(u"база.ses.bz"_s);
  // The session begins with the full path of its base, which is why the base is written first. It
  // was saved at Да, whereas opening the base directly starts at Начало, so NowLink shows which of
  // the two ways was taken.
  const QByteArray session = cp1251(base + u"\r\nДа\r\n2\r\nНачало\r\nДа\r\n"_s);
  struct Case {
    const char* name;
    QString commandLine;
    QString current;  // the node the consultation stands at
  };
  const Case cases[] = {
      {"quoted session", u'"' + tmp.write(u"моя сессия.ses"_s, session) + u'"', u"Да"_s},
      {"any letter case", tmp.write(u"S.SeS"_s, session), u"Да"_s},
      {"a base whose name holds .ses", u'"' + base + u'"', u"Начало"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = std::make_unique<MDI>();
    window->Form_Load(c.commandLine);
    // The cast gives null both when no child was opened and when it is of another class, so the
    // assertion below covers both.
    auto* play = dynamic_cast<frmPlay*>(window->ActiveChild());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->FileName, base);
    ASSERT_NE(play->NowLink, nullptr);
    EXPECT_EQ(play->NowLink->Name, c.current);
    play->SaveSession = true;  // closes without asking
  }
  EXPECT_TRUE(dialogs.prompts().empty());
}

// An empty command line opens nothing and asks nothing. A pair of quotes with nothing between them
// is not the same: it brings up the dialog for a base.
TEST_F(MdiTest, CommandLineOfQuotesAloneAsksForAFile) {
  window->Form_Load(QString());
  EXPECT_TRUE(dialogs.prompts().empty());

  // An empty answer stands for a cancelled dialog, so no window may appear afterwards.
  dialogs.expectOpen(QString());
  window->Form_Load(u"\"\""_s);
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  const FileRequest asked = dialogs.last().file;
  EXPECT_EQ(asked.filter, u"База знаний (*.bz)|*.bz"_s);
  EXPECT_EQ(asked.initialDir, DialogStartFolder());  // never the program's folder
  EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
}

TEST_F(MdiTest, PlayButtonAndDropDownAskThroughTheSharedDialog) {
  const QString path = writeBase(u"a.bz"_s);

  dialogs.expectOpen(path);
  window->ToolbarButton(tbPlay)->trigger();
  ASSERT_EQ(window->MdiArea()->subWindowList().size(), 1);
  EXPECT_EQ(window->ActiveChild()->FileName, path);

  // The dialog still holds the earlier name; cancelling it is no choice.
  dialogs.expectOpen(QString());
  window->Controls().Toolbar1PlayMenu->actions().at(0)->trigger();
  // The request carries the path chosen the first time. A program that looked only at the held
  // name, and not at whether the user cancelled, would open a second consultation here.
  EXPECT_EQ(dialogs.last().file.fileName, path);
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);

  dialogs.expectOpen(QString());
  window->Controls().Toolbar1PlayMenu->actions().at(1)->trigger();
  EXPECT_EQ(dialogs.last().file.filter, u"Сессия (*.ses)|*.ses"_s);
  EXPECT_EQ(dialogs.last().file.initialDir, DialogStartFolder());
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);

  // Keys are exact; anything else, or none, does nothing.
  dialogs.clearPrompts();
  // Session is a key of the drop-down only and New a key of the button only, so each handler is
  // also given a key that belongs to the other. No answers are scripted, and a dialog opened by
  // mistake would show up in prompts().
  for (const QString& key : {QString(), u"play"_s, u"Session"_s, u"Other"_s})
    window->Toolbar1_ButtonClick(key);
  for (const QString& key : {QString(), u"session"_s, u"New"_s})
    window->Toolbar1_ButtonMenuClick(key);
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(MdiTest, AddChildPlacesAChildMaximizedAndDeletesItOnClose) {
  // QPointer turns null when the widget is destroyed, which is how the end of the test sees that
  // closing deleted the child.
  QPointer<QWidget> child = new FakeChild(u"Editor"_s, QString(), false);
  // The size before AddChild is the one showNormal() has to bring back, although the window first
  // appears maximized.
  child->resize(321, 123);
  window->AddChild(child);
  ASSERT_EQ(window->MdiArea()->subWindowList().size(), 1);
  QMdiSubWindow* sub = window->MdiArea()->subWindowList().front();
  EXPECT_EQ(sub->widget(), child.data());
  EXPECT_TRUE(sub->isVisible());
  EXPECT_TRUE(sub->isMaximized());
  sub->showNormal();
  EXPECT_EQ(child->size(), QSize(321, 123)) << "restored at its design size";
  ASSERT_TRUE(sub->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(child.isNull());
  EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
}

TEST_F(MdiTest, ANewWindowFillsTheAreaWhileWindowsAreMaximized) {
  window->resize(900, 700);
  // The area wraps the child in a QMdiSubWindow, which then is the child's parent; AddChild's
  // result is not used to reach it.
  auto add = [this] {
    auto* child = new FakeChild(u"Editor"_s, QString(), false);
    child->resize(730, 550);
    window->AddChild(child);
    return qobject_cast<QMdiSubWindow*>(child->parentWidget());
  };
  // Checks the geometry as well as the flag: a window can report itself maximized and still have
  // its design size, here 730 by 550.
  auto fills = [this](QMdiSubWindow* sub) {
    return sub->isMaximized() && sub->geometry() == window->MdiArea()->viewport()->rect();
  };
  QMdiSubWindow* first = add();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(fills(first));
  // Restored and maximized again, as a user does with the title bar's buttons.
  first->showNormal();
  first->showMaximized();
  // Lets the pending resize and state events run, so the second window is added to an area that
  // has settled.
  QCoreApplication::processEvents();
  QMdiSubWindow* second = add();
  EXPECT_TRUE(fills(second)) << "at " << second->geometry().width() << "x"
                             << second->geometry().height();
  // A main window made larger takes its maximized windows along.
  window->resize(1000, 760);
  QCoreApplication::processEvents();
  EXPECT_TRUE(fills(window->MdiArea()->currentSubWindow()));
  QMdiSubWindow* third = add();
  EXPECT_TRUE(fills(third));
}

TEST_F(MdiTest, ACancelledCloseKeepsTheConsultation) {
  const QString kPrompt = u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s;
  QString path = writeBase(u"a.bz"_s);
  window->Play(path);
  ASSERT_EQ(window->MdiArea()->subWindowList().size(), 1);
  QPointer<QWidget> play = window->MdiArea()->subWindowList().front()->widget();
  dialogs.expectMessage(kPrompt, MsgResult::Cancel);
  window->MdiArea()->closeAllSubWindows();
  // Delivering the deferred deletions after a refused close shows that none was due: had the
  // consultation been scheduled for deletion, play would be null below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->MdiArea()->subWindowList().size(), 1);
  EXPECT_FALSE(play.isNull());
  dialogs.expectMessage(kPrompt, MsgResult::No);
  window->MdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
  EXPECT_TRUE(play.isNull());
}

TEST_F(MdiTest, ExpertModeNeedsTheExactAccessPassword) {
  struct Case {
    const char* name;
    mdlMain::Mode mode;
    QString entry;  // empty: Cancel
    mdlMain::Mode after;
  };
  const Case cases[] = {
      {"right password", User, u"marlok"_s, Author},
      {"wrong password", User, u"marl0k"_s, User},
      {"cancel", User, QString(), User},
      {"other letter case", User, u"Marlok"_s, User},
      {"wrong in author mode keeps author mode", Author, u"nope"_s, Author},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mdlMain::AccessMode = c.mode;
    dialogs.clearPrompts();
    // The answers have to be in place before the trigger, since the prompts run inside it and
    // trigger() returns only after the last one.
    dialogs.expectInput(c.entry, kExpertPrompt);
    const bool right = c.entry == u"marlok"_s;
    // Cancel arrives as an empty entry and is answered like a wrong password, so its row expects
    // the message too.
    if (!right) dialogs.expectMessage(kWrongPassword, MsgResult::OK);
    window->Controls().mnuExpert->trigger();
    dialogs.verify();

    // The prompts were cleared at the start of the row, so the front one is this row's password
    // prompt. After a wrong entry last() is the message that followed it.
    const ScriptedDialogs::Prompt asked = dialogs.prompts().front();
    EXPECT_EQ(asked.title, u"Пароль"_s);
    EXPECT_TRUE(asked.masked);
    EXPECT_TRUE(asked.defaultText.isEmpty());
    if (!right) {
      EXPECT_EQ(dialogs.last().title, u"Brivel"_s);
      EXPECT_EQ(dialogs.last().buttons, MsgButtons::OK);
    }
    EXPECT_EQ(mdlMain::AccessMode, c.after);
    // Triggering a checkable action toggles its mark by itself. After a refusal the handler has to
    // set both marks back to the unchanged mode, and it does so without an upkeep call.
    EXPECT_EQ(window->Controls().mnuExpert->isChecked(), c.after == Author);
    EXPECT_EQ(window->Controls().mnuUser->isChecked(), c.after == User);
  }

  dialogs.clearPrompts();
  window->Controls().mnuUser->trigger();
  EXPECT_EQ(mdlMain::AccessMode, User);
  EXPECT_TRUE(window->Controls().mnuUser->isChecked());
  EXPECT_TRUE(dialogs.prompts().empty());
}

// The dialog asks for the current password, the new one and the new one again, and stops at the
// first step that fails. Three refused attempts have to leave marlok in force before the fourth
// changes it.
TEST_F(MdiTest, AuthorChangesTheAccessPassword) {
  const QString title = u"Смена пароля доступа"_s;
  mdlMain::AccessMode = mdlMain::Mode::Author;
  // The upkeep call enables the menu item. A disabled action ignores trigger(), so without it none
  // of the prompts below would come.
  window->Timer1_Timer();
  ASSERT_TRUE(window->Controls().mnuChangePassword->isEnabled());

  // Wrong current password.
  dialogs.expectInput(u"MARLOK"_s).expectMessage(kWrongPassword, MsgResult::OK);
  window->Controls().mnuChangePassword->trigger();
  // The two entries differ.
  dialogs.expectInput(u"marlok"_s)
      .expectInput(u"Лес-42"_s)
      .expectInput(u"Лес-43"_s)
      .expectMessage(u"Пароли не совпадают. Пароль доступа не изменён."_s, MsgResult::OK);
  window->Controls().mnuChangePassword->trigger();
  // Cancel at the new password.
  dialogs.expectInput(u"marlok"_s)
      .expectInput(QString())
      .expectMessage(u"Пароль доступа не может быть пустым. Пароль доступа не изменён."_s,
                     MsgResult::OK);
  // Cancel gives an empty new password, which is refused at once: the script has no answer for a
  // repeated entry.
  window->Controls().mnuChangePassword->trigger();
  dialogs.verify();
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Right);
  // Covers the prompts of all three refused attempts, so the current password and both new entries
  // are checked for masking.
  for (const ScriptedDialogs::Prompt& p : dialogs.prompts()) {
    if (p.kind == ScriptedDialogs::Kind::Input) {
      EXPECT_TRUE(p.masked) << p.text.toStdString();
    }
  }

  dialogs.expectInput(u"marlok"_s)
      .expectInput(u"Лес-42"_s)
      .expectInput(u"Лес-42"_s)
      .expectMessage(u"Пароль доступа изменён."_s, MsgResult::OK);
  window->Controls().mnuChangePassword->trigger();
  dialogs.verify();
  EXPECT_EQ(CheckAccessPassword(u"Лес-42"_s), AccessCheck::Right);
  EXPECT_EQ(CheckAccessPassword(u"marlok"_s), AccessCheck::Wrong);

  // Back in User mode, the new password opens Author mode.
  window->Controls().mnuUser->trigger();
  EXPECT_FALSE(window->Controls().mnuChangePassword->isEnabled());
  dialogs.expectInput(u"Лес-42"_s, kExpertPrompt);
  window->Controls().mnuExpert->trigger();
  EXPECT_EQ(mdlMain::AccessMode, Author);
}

TEST_F(MdiTest, ChangingThePasswordNeedsAuthorMode) {
  // Calls the handler directly because the menu item is disabled in User mode and would swallow a
  // trigger. The handler itself has to refuse, before it asks for anything.
  window->mnuChangePassword_Click();
  EXPECT_TRUE(dialogs.prompts().empty());
}

// After telling of the reset, the same entry is checked against the default now in force.
TEST_F(MdiTest, DamagedAccessPasswordIsResetAfterTellingTheUser) {
  const QString reset =
      u"Сохранённый пароль доступа был повреждён и сброшен. "
      u"Снова действует пароль доступа по умолчанию."_s;
  // The round with the default comes last because it ends in Author mode; the other one leaves the
  // mode at User, where the second round has to start.
  for (const bool typedDefault : {false, true}) {
    SCOPED_TRACE(typedDefault ? "the default typed" : "another typed");
    // The temporary QSettings writes its value to the file when it is destroyed at the end of this
    // statement, before the program reads it. Each round damages the password again, since the
    // reset has replaced the value of the round before.
    QSettings(tmp.file(u"settings.ini"_s), QSettings::IniFormat)
        .setValue(u"AccessPassword"_s, u"sha256:damaged"_s);
    dialogs.expectInput(typedDefault ? u"marlok"_s : u"other"_s, kExpertPrompt)
        .expectMessage(reset, MsgResult::OK);
    if (!typedDefault) dialogs.expectMessage(kWrongPassword, MsgResult::OK);
    window->Controls().mnuExpert->trigger();
    dialogs.verify();
    EXPECT_EQ(mdlMain::AccessMode, typedDefault ? Author : User);
  }
}

TEST_F(MdiTest, UnreadableAccessPasswordSettingOpensNothing) {
  const QString ini = tmp.file(u"unreadable.ini"_s);
  ASSERT_TRUE(QDir().mkpath(ini));  // a folder where the file should be
  SetAccessPasswordSettingsFile(ini);
  dialogs.expectInput(u"marlok"_s, kExpertPrompt)
      .expectMessage(
          u"Настройку пароля доступа не удалось прочитать или исправить. "
          u"Пароль доступа не проверен."_s,
          MsgResult::OK);
  window->Controls().mnuExpert->trigger();
  // The default password was typed, yet a password that could not be checked counts as a refusal
  // and the mode stays User.
  EXPECT_EQ(mdlMain::AccessMode, User);
}

// Help looks for brivel.chm beside the program, which is the test's own folder.
class HelpFileBesideTheProgram {
 public:
  // Removes a leftover file first, so both variants start from the same state. With present set,
  // the file holds only the four letters ITSF: it exists and begins like a help file but has no
  // content to open.
  explicit HelpFileBesideTheProgram(bool present)
      : path_(QCoreApplication::applicationDirPath() + u"/brivel.chm"_s) {
    QFile::remove(path_);
    if (present) {
      EXPECT_TRUE(writeBytes(path_, "ITSF"));
    }
  }
  // Runs also when an assertion ends the test early, so the file does not reach the next help
  // test.
  ~HelpFileBesideTheProgram() { QFile::remove(path_); }

 private:
  QString path_;
};

TEST_F(MdiTest, HelpFileMissingIsReported) {
  HelpFileBesideTheProgram help(false);
  dialogs.expectMessage(u"Файл справки brivel.chm ненайден!"_s, MsgResult::OK);
  window->Controls().mnuHelp->trigger();
  EXPECT_EQ(dialogs.last().title, u"Brivel"_s);
}

TEST_F(MdiTest, HelpFileThatIsNoHelpFileIsReported) {
  // The file is there this time, but one that cannot be opened is reported with the same message
  // as a missing one.
  HelpFileBesideTheProgram help(true);
  dialogs.expectMessage(u"Файл справки brivel.chm ненайден!"_s, MsgResult::OK);
  window->Controls().mnuHelp->trigger();
  EXPECT_EQ(dialogs.last().title, u"Brivel"_s);
}

TEST_F(MdiTest, HelpFileIsFoundWhereAnInstalledProgramKeepsIt) {
  // Makes sure no file lies beside the program, so that only the installed place can supply the
  // help.
  HelpFileBesideTheProgram beside(false);
  // <prefix>/bin/brivel reads <prefix>/share/brivel/brivel.chm.
  const QString folder = QCoreApplication::applicationDirPath() + u"/../share/brivel"_s;
  ASSERT_TRUE(QDir().mkpath(folder));
  // FileName() is compared as text, so the ".." in the folder has to be resolved here to match the
  // path the viewer reports.
  const QString installed = QDir::cleanPath(folder + u"/brivel.chm"_s);
  // QFile::copy does not overwrite, so a file left by an earlier run would make the copy fail.
  QFile::remove(installed);
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(BRIVEL_HELP_FILE), installed));

  window->Controls().mnuHelp->trigger();  // no message
  ASSERT_NE(HelpViewer::Instance(), nullptr);
  EXPECT_EQ(HelpViewer::Instance()->FileName(), installed);
  // The viewer is a single shared instance that outlives the main window. It is deleted before its
  // file is removed, and so that the next test starts without one.
  delete HelpViewer::Instance();
  QFile::remove(installed);
  // rmpath removes the folder and then its parents only as long as they are empty, so a share
  // folder with other content stays.
  QDir().rmpath(folder);
}

TEST_F(MdiTest, WindowMenuArrangesSwitchesAndClosesTheWindows) {
  const MDIControls& ui = window->Controls();
  auto enabled = [](Command id) { return CommandAction(id)->isEnabled(); };
  // Keyboard shortcuts act only in the active window, so the key presses further down need the
  // activation to have taken effect.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The table also holds separators, which are no commands and are left out of the check.
  for (Command id : kWindowMenu) {
    if (id != Command::Separator) {
      EXPECT_FALSE(enabled(id)) << "no window yet";
    }
  }

  auto child = [this](const QString& title, bool askOnClose) {
    auto* c = new FakeChild(u"Editor"_s, QString(), askOnClose);
    c->setWindowTitle(title);
    window->AddChild(c);
    return qobject_cast<QMdiSubWindow*>(c->parentWidget());
  };
  QMdiSubWindow* first = child(u"Первая & база"_s, true);
  QMdiSubWindow* second = child(u"Вторая"_s, false);
  for (Command id : kWindowMenu) {
    if (id != Command::Separator) {
      EXPECT_TRUE(enabled(id));
    }
  }

  // The list follows the fixed items, the active window checked.
  auto listed = [&] {
    // The list is made when the menu is about to open; emitting the signal does that without
    // showing the menu.
    emit ui.mnuWindow->aboutToShow();
    QStringList items;
    // The entries for windows are told from the fixed items by their data. A separator can carry
    // the same mark, so it is left out explicitly.
    for (QAction* a : ui.mnuWindow->actions())
      if (a->data().toString() == u"window"_s && !a->isSeparator())
        items << (a->isChecked() ? u"* "_s : u"  "_s) + a->text();
    return items;
  };
  // An & in a title is doubled so that it shows as a character, while the single & before the
  // number makes the digit the access key. The window added last is the active one.
  EXPECT_EQ(listed(), (QStringList{u"  &1 Первая && база"_s, u"* &2 Вторая"_s}));
  EXPECT_EQ(listed().size(), 2) << "made anew, not added to";
  for (QAction* a : ui.mnuWindow->actions())
    if (a->text() == u"&1 Первая && база"_s) a->trigger();
  EXPECT_EQ(window->MdiArea()->currentSubWindow(), first);

  // The keys, as the user presses them.
  QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(window->MdiArea()->currentSubWindow(), second);
  // Shift+Tab reaches a program as Key_Backtab, not as Key_Tab with Shift, so the shortcut is
  // tried with that key.
  QTest::keyClick(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->MdiArea()->currentSubWindow(), first);

  CommandAction(Command::Tile)->trigger();
  EXPECT_FALSE(first->isMaximized());
  // Tiled windows must not overlap at all, whereas cascaded ones do and are only checked for
  // different positions.
  EXPECT_FALSE(first->geometry().intersects(second->geometry()));
  CommandAction(Command::Cascade)->trigger();
  EXPECT_NE(first->pos(), second->pos());

  // Close asks as the window would; Cancel keeps it.
  dialogs.expectMessage(kUnsaved, MsgResult::Cancel);
  QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
  dialogs.verify();
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 2);
  // Close all stops at the first Cancel, the second window still there too.
  dialogs.expectMessage(kUnsaved, MsgResult::Cancel);
  // The second window closes without asking, so it would be gone if the command had gone on after
  // the refusal. That both are left shows where it stopped.
  CommandAction(Command::CloseAllWindows)->trigger();
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 2);
  window->MdiArea()->setActiveSubWindow(second);
  // Ctrl+F4 closes the active window just as Ctrl+W does. This one does not ask, so no answer is
  // scripted.
  QTest::keyClick(window.get(), Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->MdiArea()->subWindowList(), QList<QMdiSubWindow*>{first});
  dialogs.expectMessage(kUnsaved, MsgResult::No);
  CommandAction(Command::CloseAllWindows)->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
  EXPECT_FALSE(enabled(Command::CloseWindow));
  EXPECT_TRUE(listed().isEmpty());
}

TEST_F(MdiTest, F1OpensTheHelpPageOfTheActiveWindowsKind) {
  const QString beside = QCoreApplication::applicationDirPath() + u"/brivel.chm"_s;
  QFile::remove(beside);
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(BRIVEL_HELP_FILE), beside));
  struct Case {
    const char* name;
    QString childClass;  // empty: no child
    QString page;
  };
  const Case cases[] = {
      {"editor", u"Editor"_s, u"editor.html"_s},
      {"consultation", u"Play"_s, u"consulting.html"_s},
      {"no window: the first page", QString(), u"index.html"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.reset();  // the old one would unset the new one's commands as it goes
    window = std::make_unique<MDI>();
    window->show();
    if (!c.childClass.isEmpty()) addChild(c.childClass, QString());
    CommandAction(Command::HelpTopic)->trigger();
    ASSERT_NE(HelpViewer::Instance(), nullptr);
    // Takes the part after the last slash, so only the page name is compared and not where the
    // viewer keeps the page.
    EXPECT_EQ(HelpViewer::Instance()->Browser()->source().path().section(u'/', -1), c.page);
    // The next row needs a new viewer, so that the page it checks cannot be the one shown for this
    // row.
    delete HelpViewer::Instance();
  }
  QFile::remove(beside);
}

TEST_F(MdiTest, RecentFilesAreTheNewestNineWithoutRepeats) {
  EXPECT_TRUE(RecentFiles().isEmpty());
  // Eleven files go into a list of nine, so 1 and 2 drop off the end and 11 down to 3 remain,
  // newest first.
  for (int i = 1; i <= 11; ++i) AddRecentFile(u"/kb/%1.bz"_s.arg(i));
  // File 5 is already in the list: it moves to the front instead of being added again, so nothing
  // else drops off and 3 stays last.
  AddRecentFile(u"/kb/5.bz"_s);
  const QStringList expected{u"/kb/5.bz"_s, u"/kb/11.bz"_s, u"/kb/10.bz"_s,
                             u"/kb/9.bz"_s, u"/kb/8.bz"_s,  u"/kb/7.bz"_s,
                             u"/kb/6.bz"_s, u"/kb/4.bz"_s,  u"/kb/3.bz"_s};
  EXPECT_EQ(RecentFiles(), expected);
  RemoveRecentFile(u"/kb/9.bz"_s);
  // Removing one entry leaves eight; a file that dropped off earlier does not come back to fill
  // the place.
  EXPECT_EQ(RecentFiles().size(), 8);
  EXPECT_FALSE(RecentFiles().contains(u"/kb/9.bz"_s));
}

TEST_F(MdiTest, RecentFilesReopenWhatWasOpenedAndForgetAFileThatHasGone) {
  mdlMain::AccessMode = mdlMain::Mode::Author;
  const QString a = writeBase(u"a.bz"_s);
  const QString b = writeBase(u"b.bz"_s);
  const QString session = tmp.write(u"s.ses"_s, cp1251(a + u"\r\nДа\r\n2\r\nНачало\r\nДа\r\n"_s));
  QString path = a;
  window->Play(path);
  dialogs.expectOpen(b);
  window->mnuOpenDB_Click();
  path = session;
  window->PlaySession(path);
  ASSERT_EQ(window->MdiArea()->subWindowList().size(), 3);
  // The session is listed itself. Restoring it also opens its base a, but that does not move a to
  // the front.
  EXPECT_EQ(RecentFiles(), (QStringList{session, b, a}));

  const MDIControls& ui = window->Controls();
  // Both lists are made anew when their menu is about to open. An index into actions() is
  // therefore valid only after a fresh call of this helper, which is why it is repeated before
  // later triggers.
  auto items = [](QMenu* menu) {
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    return texts;
  };
  // Entries count from 1 and show the path with the platform's own separators, whereas
  // RecentFiles() keeps forward slashes.
  auto entry = [](const QString& file, int n) {
    return u"&%1 "_s.arg(n) + QDir::toNativeSeparators(file);
  };
  // The editor's list has no sessions.
  EXPECT_EQ(items(ui.mnuRecent), (QStringList{entry(b, 1), entry(a, 2)}));
  EXPECT_EQ(items(ui.PlayRecent), (QStringList{entry(session, 1), entry(b, 2), entry(a, 3)}));

  // From Файл an editor, from the drop-down a consultation.
  ui.mnuRecent->actions().at(1)->trigger();
  ASSERT_NE(window->ActiveChild(), nullptr);
  EXPECT_EQ(window->ActiveChild()->Class, u"Editor"_s);
  EXPECT_EQ(window->ActiveChild()->FileName, a);
  EXPECT_EQ(RecentFiles().front(), a);
  // Opening a has moved it to the front, so the order is now a, session, b and index 2 is b.
  items(ui.PlayRecent);
  ui.PlayRecent->actions().at(2)->trigger();  // b
  EXPECT_EQ(window->ActiveChild()->Class, u"Play"_s);
  EXPECT_EQ(window->ActiveChild()->FileName, b);

  // A file that has gone says so and leaves both lists.
  ASSERT_TRUE(QFile::remove(b));
  items(ui.PlayRecent);
  // Taken before the trigger, so that the check afterwards shows that the missing file opened no
  // window.
  const int windows = int(window->MdiArea()->subWindowList().size());
  dialogs.expectMessage(u"Файл "_s + QDir::toNativeSeparators(b) +
                            u" не найден. Он убран из списка последних файлов."_s,
                        MsgResult::OK);
  ui.PlayRecent->actions().at(0)->trigger();  // b, the newest
  dialogs.verify();
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), windows);
  EXPECT_EQ(RecentFiles(), (QStringList{a, session}));
  // The list for editors leaves out the session, so with b gone a is its only entry.
  EXPECT_EQ(items(ui.mnuRecent), QStringList{entry(a, 1)});
}

// The main window draws the diagram; the window only says what to draw.
TEST_F(MdiTest, TheDiagramCommandAsksTheActiveChildWhatToDraw) {
  // The sub-window owns the child and stays open to the end of the test, so the plain pointer
  // remains valid for the counters.
  auto* child = new DiagramChild;
  QMdiSubWindow* sub = window->MdiArea()->addSubWindow(child);
  sub->show();
  window->MdiArea()->setActiveSubWindow(sub);
  CommandAction(Command::Diagram)->trigger();
  EXPECT_EQ(child->asked, 1);
  EXPECT_EQ(child->runs, 0);
}

TEST_F(MdiTest, ExitClosesChildrenAndStopsAtTheFirstCancel) {
  addChild(u"Editor"_s, QString(), /*askOnClose=*/true);
  addChild(u"Editor"_s, QString(), /*askOnClose=*/true);

  // Cancel in the first prompt: nothing else is asked, everything stays.
  dialogs.expectMessage(kUnsaved, MsgResult::Cancel);
  window->Controls().mnuFileExit->trigger();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 2);

  // The first closes, the second refuses: the program keeps running with it.
  dialogs.expectMessage(kUnsaved, MsgResult::No).expectMessage(kUnsaved, MsgResult::Cancel);
  window->Controls().mnuFileExit->trigger();
  // The first window was closed but is still waiting for its deletion; the count below is right
  // only after that has been delivered.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);

  dialogs.expectMessage(kUnsaved, MsgResult::No);
  window->Controls().mnuFileExit->trigger();
  EXPECT_FALSE(window->isVisible());
  // The last answer was used up, so the remaining window did ask before the program closed.
  EXPECT_EQ(dialogs.pending(), 0);
}

}  // namespace
}  // namespace brivel
