// One command table: wherever a command shows (a menu, the toolbar, the node
// popup, a window's keys) it is the table's one action, with the table's text
// and keys, and a key reaches the child window that has the focus.

#include "platform/widgets/commands.h"

#include "consult/frmplay.h"
#include "editor/frmeditor.h"
#include "editor/frmsubmenu.h"
#include "platform/widgets/treewidget.h"
#include "shell/accesspassword.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMultiHash>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class CommandsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetAccessPasswordSettingsFile(tmp.file(u"settings.ini"_s));
    window = std::make_unique<MDI>();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window.reset();
    SetAccessPasswordSettingsFile(QString());
    mdlMain::AccessMode = mdlMain::Mode::User;
  }

  frmPlay* play() {
    QString path = tmp.write(u"a.bz"_s, cp1251(u"Тест||Пример|\r\n"
                                               u"Начало|Тест|Есть температура?|\r\n"
                                               u"Да|Начало|Это грипп|\r\n"
                                               u"Нет|Начало|Это простуда|\r\n"_s));
    window->Play(path);
    return dynamic_cast<frmPlay*>(window->ActiveChild());
  }

  // A key as the user gives it, to the tree of `editor` with the focus.
  void pressOnTree(frmEditor* editor, QKeyCombination key) {
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    TreeWidget* tree = editor->Controls().Links;
    tree->setFocus(Qt::OtherFocusReason);
    window->Timer1_Timer();
    QTest::keyClick(tree, key.key(), key.keyboardModifiers());
  }

  ScriptedDialogs dialogs;  // outlives the window
  std::unique_ptr<MDI> window;
};

TEST_F(CommandsTest, EveryPlaceShowsTheTablesOneActionWithItsTextAndKeys) {
  window->mnuNewBD_Click();
  ASSERT_NE(play(), nullptr);
  frmSubMenu::Instance();

  // Every action of every widget: the menus, the toolbar's drop-down, the popup, the keys.
  QMultiHash<QString, QAction*> byText;
  QMultiHash<QString, QAction*> byKey;
  for (QWidget* w : QApplication::allWidgets()) {
    for (QAction* a : w->actions()) {
      if (a->isSeparator() || a->menu()) continue;
      // A sub-window's system menu has a "Close" of its own; its keys are what counts.
      const bool systemMenu =
          qobject_cast<QMenu*>(a->parent()) && qobject_cast<QMdiSubWindow*>(a->parent()->parent());
      if (!a->text().isEmpty() && !systemMenu) byText.insert(a->text(), a);
      for (const QKeySequence& key : a->shortcuts()) byKey.insert(key.toString(), a);
    }
  }
  for (const CommandRow& row : kCommandRows) {
    SCOPED_TRACE(int(row.id));
    QAction* action = CommandAction(row.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), row.text.toString());
    EXPECT_EQ(action->shortcuts(), row.keys.Sequences());
    // A text two rows share ("JSON…" to export and to import) stands in two submenus.
    const auto sameText = std::count_if(std::begin(kCommandRows), std::end(kCommandRows),
                                        [&](const CommandRow& r) { return r.text == row.text; });
    if (!row.text.isEmpty() && sameText == 1) {
      for (QAction* a : byText.values(row.text.toString())) EXPECT_EQ(a, action) << "a copy";
    }
    for (const QKeySequence& key : row.keys.Sequences()) {
      EXPECT_TRUE(byKey.contains(key.toString())) << "no window takes the key";
      for (QAction* a : byKey.values(key.toString()))
        EXPECT_EQ(a, action) << "a second action on " << key.toString().toStdString();
    }
  }

  // Each menu holds the actions its list names, in that order.
  struct Place {
    const char* name;
    const QMenu* menu;
    const QList<Command>& layout;
  };
  const MDIControls& ui = window->Controls();
  const Place places[] = {
      {"Файл", ui.mnuFile, kFileMenu},
      {"Импорт", ui.mnuImport, kImportMenu},
      {"Экспорт", ui.mnuExport, kExportMenu},
      {"Правка", ui.mnuEdit, kEditMenu},
      {"Сервис", ui.mnuTools, kToolsMenu},
      {"Консультация", ui.mnuConsult, kConsultMenu},
      {"Режим", ui.mnuRechim, kModeMenu},
      {"Окно", ui.mnuWindow, kWindowMenu},
      {"drop-down", ui.Toolbar1PlayMenu, kPlayMenu},
      {"popup", frmSubMenu::Instance().mnuLink, kNodePopup},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    QList<QAction*> expected;
    for (Command id : p.layout) expected << CommandAction(id);
    // "Последние файлы" is a list of files, no command.
    QList<QAction*> shown;
    for (QAction* a : p.menu->actions())
      if (!a->menu()) shown << (a->isSeparator() ? nullptr : a);
    if (!shown.isEmpty() && !shown.back()) shown.removeLast();
    EXPECT_EQ(shown, expected);
  }
  EXPECT_TRUE(window->menuBar()->actions().contains(CommandAction(Command::Help)));
  // The toolbar's buttons have states of their own, and the commands' icons.
  const std::pair<ToolbarPosition, Command> buttons[] = {{tbNew, Command::New},
                                                         {tbOpen, Command::Open},
                                                         {tbSave, Command::Save},
                                                         {tbPlay, Command::Play}};
  for (const auto& [position, id] : buttons)
    EXPECT_EQ(window->ToolbarButton(position)->icon().cacheKey(),
              CommandAction(id)->icon().cacheKey());
}

// The menus follow what the active editor can run as it changes, with no tick
// of the main window's timer: an edit, a selection, the veil.
TEST_F(CommandsTest, TheMenusFollowTheActiveEditorAsItChanges) {
  frmEditor* editor = window->NewEditor();
  window->Controls().Timer1->stop();
  auto enabled = [](Command id) { return CommandAction(id)->isEnabled(); };
  EXPECT_FALSE(enabled(Command::Undo));
  editor->AddNode();
  EXPECT_TRUE(enabled(Command::Undo));
  EXPECT_EQ(CommandAction(Command::Undo)->text(), u"Отменить: "_s + editor->UndoStack().undoText());
  EXPECT_FALSE(enabled(Command::Indent)) << "the first child has no sibling before it";
  editor->AddSibling();
  EXPECT_TRUE(enabled(Command::Indent));
  EXPECT_FALSE(enabled(Command::PasteSibling));
  editor->CopyNode();
  EXPECT_TRUE(enabled(Command::PasteSibling)) << "a mark to paste";
  editor->Veil(true);
  EXPECT_FALSE(enabled(Command::AddNode));
  editor->Veil(false);
  EXPECT_TRUE(enabled(Command::AddNode));
  editor->Doc.SetModified(false);
}

// A key means one command wherever it is live: in each mode, on the main window
// alone and on each kind of child window (whose keys are those it has).
TEST_F(CommandsTest, NoKeyIsTakenTwiceInAnyModeOrWindowKind) {
  frmEditor* editor = window->NewEditor();
  frmPlay* consultation = play();
  ASSERT_NE(consultation, nullptr);
  struct Kind {
    const char* name;
    const CommandTarget* child;
  };
  const Kind kinds[] = {{"no window", nullptr}, {"editor", editor}, {"consultation", consultation}};
  for (Modes mode : {Modes::User, Modes::Author}) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(kind.name) + (mode == Modes::User ? ", user" : ", author"));
      QHash<QString, Command> taken;
      for (const CommandRow& row : kCommandRows) {
        if (row.modes != Modes::Both && row.modes != mode) continue;
        const bool live = (row.scope == KeyScope::Main && window->CommandTarget::Has(row.id)) ||
                          (kind.child && kind.child->Has(row.id));
        if (!live) continue;
        for (const QKeySequence& key : row.keys.Sequences()) {
          const QString text = key.toString();
          if (taken.contains(text))
            ADD_FAILURE() << text.toStdString() << " runs " << int(taken.value(text)) << " and "
                          << int(row.id);
          else
            taken.insert(text, row.id);
        }
      }
      EXPECT_FALSE(taken.isEmpty());
    }
  }
}

TEST_F(CommandsTest, AKeyRunsOnTheChildWindowThatHasTheFocus) {
  frmEditor* first = window->NewEditor();
  frmEditor* second = window->NewEditor();
  auto nodes = [](const frmEditor* e) { return e->Know.Links.Item(1)->GetAllChildCount() - 1; };

  pressOnTree(second, Qt::Key_Insert);
  EXPECT_EQ(nodes(second), 1);
  EXPECT_EQ(nodes(first), 0);
  pressOnTree(first, Qt::Key_Insert);
  pressOnTree(first, Qt::Key_Insert);
  EXPECT_EQ(nodes(first), 2);
  EXPECT_EQ(nodes(second), 1);

  // A window-wide key and the main window's own.
  pressOnTree(first, Qt::Key_F7);
  EXPECT_TRUE(first->Controls().CheckPanel->isVisible());
  EXPECT_FALSE(second->Controls().CheckPanel->isVisible());
  window->Timer1_Timer();
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(nodes(first), 1);
  EXPECT_EQ(nodes(second), 1);

  // A consultation's key, in a window of the other kind.
  frmPlay* consultation = play();
  ASSERT_NE(consultation, nullptr);
  QWidget* inside = consultation->Controls().Command1;
  inside->setFocus(Qt::OtherFocusReason);
  window->Timer1_Timer();
  QTest::keyClick(inside, Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(consultation->ReportWindow());
}

// "Файл → Экспорт" writes the active window's base; "Файл → Импорт" opens a new
// editor on what was read. Without a window there is nothing to export.
TEST_F(CommandsTest, TheFileMenuExportsTheActiveBaseAndImportsIntoANewEditor) {
  EXPECT_FALSE(window->CanRun(Command::ExportJson));
  frmPlay* consultation = play();
  ASSERT_NE(consultation, nullptr);
  ASSERT_TRUE(window->CanRun(Command::ExportJson));
  const QString out = tmp.file(u"a.json"_s);
  dialogs.expectSave(out);
  CommandAction(Command::ExportJson)->trigger();
  dialogs.verify();
  ASSERT_TRUE(QFileInfo::exists(out));

  dialogs.expectOpen(out);
  CommandAction(Command::ImportJson)->trigger();
  dialogs.verify();
  auto* editor = dynamic_cast<frmEditor*>(window->ActiveChild());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Know.GetDBName(), u"Тест"_s);
  EXPECT_EQ(editor->Links.Nodes.Count(), 4);
  editor->Know.Change = false;
  editor->Doc.SetFileName(out);  // closes without asking
}

}  // namespace
}  // namespace brivel
