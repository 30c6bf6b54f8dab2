// The node popup menu: its items, the four commands with their guards, the
// paste cases, and a paste that needs no recursion.

#include "editor/frmsubmenu.h"
#include "editor/nodecommands.h"
#include "editorkit.h"
#include "model/emmulator.h"
#include "model/treecopy.h"
#include "model/walk.h"
#include "platform/widgets/commands.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Drives the node popup's actions through the single frmSubMenu instance and checks the tree that
// results. A triggered action works on the node selected at that moment, so the tests click first;
// copying keeps that node in CopyLink, and a later paste adds copies of its children under the
// node then selected. The last test calls IerarchiCopy directly on a tree with no editor, where
// only depth matters.
frmSubMenu& menu() { return frmSubMenu::Instance(); }

TEST_F(EditorTest, PopupHoldsTheItemsInOrderAndIsNeverShownAsAWindow) {
  QStringList captions;
  for (QAction* a : menu().mnuLink->actions()) captions << (a->isSeparator() ? u"-"_s : a->text());
  EXPECT_EQ(captions, (QStringList{u"Добавить узел"_s,
                                   u"Добавить узел рядом"_s,
                                   u"-"_s,
                                   u"Вырезать узел"_s,
                                   u"Копировать узел"_s,
                                   u"Вставить узел"_s,
                                   u"Вставить узел рядом"_s,
                                   u"Дублировать узел"_s,
                                   u"-"_s,
                                   u"Удалить узел"_s,
                                   u"-"_s,
                                   u"Понизить уровень"_s,
                                   u"Повысить уровень"_s,
                                   u"-"_s,
                                   u"Отменить"_s,
                                   u"Повторить"_s,
                                   u"-"_s,
                                   u"Проверить базу"_s,
                                   u"Консультировать отсюда"_s,
                                   u"Схема дерева…"_s}));
  EXPECT_EQ(menu().mnuLink->title(), u"Узлы"_s);
  EXPECT_FALSE(menu().isVisible());
  EXPECT_EQ(&menu(), &frmSubMenu::Instance());
  // Without an active editor every command does nothing, silently.
  SetCommandHost([]() -> CommandTarget* { return nullptr; });
  for (QAction* a : menu().mnuLink->actions()) a->trigger();
}

TEST_F(EditorTest, AddNamesTheNodeByTheCountOfAllNodes) {
  open();
  menu().mnuNewLink->trigger();  // nothing selected: under the root
  // The number is the count of nodes before the add, root included: a lone root gives 1.
  EXPECT_EQ(childNames(root()), (QStringList{u"Узел  1"_s}));
  EXPECT_EQ(editor->SelectedLink(), at({1})) << "the new node is selected";
  click(root());
  menu().mnuNewLink->trigger();
  EXPECT_EQ(childNames(root()), (QStringList{u"Узел  1"_s, u"Узел  2"_s}));
  menu().mnuNewLink->trigger();  // under the node just added
  EXPECT_EQ(childNames(at({2})), (QStringList{u"Узел  3"_s}));
  EXPECT_TRUE(at({2, 1})->Question.isEmpty());
  // After a deletion the count falls: a name can repeat.
  menu().mnuDeleteLink->trigger();
  // Deleting clears the selection, so the next add goes under the root. Three nodes are left, the
  // root among them, and the number 3 is given a second time.
  EXPECT_TRUE(editor->SelNode.isNull());
  menu().mnuNewLink->trigger();
  EXPECT_EQ(childNames(root()).last(), u"Узел  3"_s);
}

TEST_F(EditorTest, CommandsWithoutASelectionOrACopyDoNothing) {
  open(sampleBase());
  // Saved bytes and undo stack are both checked at the end: a refused command may neither alter
  // the base nor leave an empty step behind.
  const QByteArray before = saved();
  menu().mnuCopy->trigger();
  menu().mnuInsert->trigger();
  menu().mnuDeleteLink->trigger();
  click(root());
  menu().mnuInsert->trigger();      // nothing copied yet
  menu().mnuDeleteLink->trigger();  // the root stays
  click(at({1, 1}));
  menu().mnuCopy->trigger();
  click(at({2}));
  menu().mnuInsert->trigger();  // a copied leaf adds nothing
  EXPECT_EQ(saved(), before);
  EXPECT_FALSE(editor->UndoStack().canUndo());
  EXPECT_EQ(editor->Nodes().CopyLink, at({1, 1}));
}

TEST_F(EditorTest, PasteCopiesTheChildrenWithTheirSubtrees) {
  struct Case {
    const char* name;
    std::initializer_list<int> target;  // below the root; {} the root
    QStringList targetChildren;
  };
  const Case cases[] = {
      {"into itself: the copies follow the originals", {1}, {u"A1"_s, u"A2"_s, u"A1"_s, u"A2"_s}},
      {"into a sibling", {2}, {u"B1"_s, u"A1"_s, u"A2"_s}},
      {"into the parent", {}, {u"A"_s, u"B"_s, u"C"_s, u"A1"_s, u"A2"_s}},
      {"into its own child: the subtree as it stood", {1, 2}, {u"A1"_s, u"A2"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(sampleBase());
    const LinkPtr a = at({1});
    // Set on the original before copying, so that an empty password on the copy shows it was
    // dropped.
    a->Childs.Item(1)->Password = u"secret"_s;
    click(a);
    menu().mnuCopy->trigger();
    const LinkPtr target = c.target.size() ? at(c.target) : root();
    click(target);
    menu().mnuInsert->trigger();
    EXPECT_EQ(childNames(target), c.targetChildren);
    // Items count from 1 and the two copies come last, so the first of them is next to last: B
    // ends up with B1, A1, A2, and Item(3 - 1) is A1.
    const LinkPtr copy = target->Childs.Item(target->GetChildCount() - 1);
    EXPECT_EQ(editor->SelectedLink(), copy) << "the first copy is selected";
    EXPECT_EQ(copy->Name, u"A1"_s);
    EXPECT_EQ(copy->Question, u"Вывод A1"_s);
    EXPECT_TRUE(copy->Password.isEmpty()) << "passwords are not copied";
    EXPECT_NE(copy->Key(), a->Childs.Item(1)->Key());
    EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
  }
}

// The copy command keeps the node itself, not its place in the tree, so its children can still be
// read after the delete has taken it out.
TEST_F(EditorTest, PasteAfterTheCopiedNodeWasDeletedStillCopies) {
  open(sampleBase());
  click(at({1}));
  menu().mnuCopy->trigger();
  menu().mnuDeleteLink->trigger();
  click(at({2}));  // C, now second
  menu().mnuInsert->trigger();
  EXPECT_EQ(childNames(at({2})), (QStringList{u"A1"_s, u"A2"_s}));
}

// A copy that called itself once per level would need a million nested frames, more than an
// ordinary thread stack holds.
TEST(IerarchiCopy, AChainAMillionDeepPastesWithoutRecursion) {
  constexpr int kDepth = 1'000'000;
  Emmulator know;  // unbound: nothing to draw
  know.CreateRootLink();
  const LinkPtr root = know.GetRootLink();
  const LinkPtr from = know.CreateSubLink(root, u"from"_s);
  LinkPtr end = from;
  for (int i = 0; i < kDepth; ++i) end = know.CreateSubLink(end, u"n"_s);
  const LinkPtr to = know.CreateSubLink(root, u"to"_s);
  frmSubMenu::Instance().IerarchiCopy(from, to);
  // GetAllChildCount counts the node it is called on too: the million copies plus the target
  // itself.
  EXPECT_EQ(to->GetAllChildCount(), kDepth + 1);
  // Pasting below itself copies the chain as it stood.
  frmSubMenu::Instance().IerarchiCopy(from, end);
  // The original chain and its copy now hang in one line, 2,000,000 nodes, and the starting node
  // makes one more. A copy that followed the nodes it was adding would never end.
  EXPECT_EQ(from->GetAllChildCount(), 2 * kDepth + 1);
}

}  // namespace
}  // namespace brivel
