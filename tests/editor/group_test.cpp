// Several nodes selected at once: each node command on them all is one undo
// step, a node inside a selected subtree goes with its top, and a move or a
// change of level that some cannot take is refused whole.

#include "editor/extraspanel.h"
#include "editorkit.h"
#include "model/emmulator.h"
#include "platform/treemodel.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

using Path = std::vector<int>;

// R{A{A1,A2,A3},B{B1},C,D}
QByteArray groupBase() {
  // In each record the second field names the parent, so A1|A|q1| puts A1 under A, and the root's
  // is empty. The names differ, so an outline tells exactly which node went where.
  return QByteArrayLiteral(
      "R||note|\r\nA|R|qa|\r\nA1|A|q1|\r\nA2|A|q2|\r\nA3|A|q3|\r\nB|R|qb|\r\nB1|B|qb1|\r\n"
      "C|R|qc|\r\nD|R|qd|\r\n");
}

// The tree as names, children in braces: R{A{A1},B}.
QString outline(const LinkPtr& top) {
  // The walk keeps its own stack, each entry a node with the number of its children already
  // written. For R{A,B} it writes R, then {A, then ,B, and closes the brace when R's count reaches
  // two.
  QString out;
  std::vector<std::pair<LinkPtr, std::int32_t>> stack{{top, 0}};
  out += top->Name;
  while (!stack.empty()) {
    // A reference into the vector, which emplace_back below may leave dangling; so the count is
    // raised and the child copied out before the push.
    auto& [node, next] = stack.back();
    // A leaf gets here with a count of zero and writes no brace.
    if (next == node->GetChildCount()) {
      if (next > 0) out += u'}';
      stack.pop_back();
      continue;
    }
    out += next == 0 ? u'{' : u',';
    // Item counts from one, so the increment comes first: a count of 0 fetches child 1.
    const LinkPtr child = node->Childs.Item(++next);
    out += child->Name;
    stack.emplace_back(child, 0);
  }
  return out;
}

// Paths are child positions counted from one, starting below the root: {1,3} is A3, and {} is the
// root itself.
class GroupTest : public EditorTest {
 protected:
  TreeWidget* tree() const { return editor->Controls().Links; }
  // The path is followed in the tree as it stands now, so after a move or a delete the same path
  // can give another node.
  LinkPtr node(const Path& path) const {
    LinkPtr n = root();
    for (int i : path) n = n->Childs.Item(i);
    return n;
  }
  // A click on the node's row, as the author gives it, with `modifiers`.
  void clickRow(const LinkPtr& n, Qt::KeyboardModifiers modifiers = {}) {
    // The row is scrolled into view before its rectangle is taken, because the rectangle is in
    // viewport coordinates and a click outside the viewport would miss it.
    const QModelIndex at = tree()->treeModel()->indexOf(n->Node);
    tree()->scrollTo(at);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers,
                      tree()->visualRect(at).center());
  }
  // The first node clicked, the others added with Ctrl and a click.
  void select(const std::vector<Path>& paths) {
    // A row under a collapsed parent has no rectangle to click, so the whole tree is opened first.
    tree()->expandAll();
    clickRow(node(paths.front()));
    // Ctrl with a click toggles a row, so a path listed twice would drop out again. The last path
    // ends as the current node.
    for (std::size_t i = 1; i < paths.size(); ++i) clickRow(node(paths[i]), Qt::ControlModifier);
  }
  void press(QKeyCombination key) {
    tree()->setFocus();
    QTest::keyClick(tree(), key.key(), key.keyboardModifiers());
  }
  QString tree_() const { return outline(root()); }
};

// One row of the table. The second key is pressed only when the target is not empty, so a paste on
// the root, whose path is {}, cannot be written here.
struct Case {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::vector<Path> selected;
  QKeyCombination key;
  Path target;              // clicked before `paste`, when set
  QKeyCombination paste{};  // pressed on the target
  const char* after;        // the outline after; empty: refused, no step
};

// The two pastes differ in place: kPaste puts the nodes last among the target's children, kBeside
// puts them right after the target.
const QKeyCombination kDelete(Qt::Key_Delete), kUp(Qt::ALT | Qt::Key_Up),
    kDown(Qt::ALT | Qt::Key_Down), kIndent(Qt::ALT | Qt::Key_Right),
    kOutdent(Qt::ALT | Qt::Key_Left), kCopy(Qt::CTRL | Qt::Key_C), kCut(Qt::CTRL | Qt::Key_X),
    kPaste(Qt::CTRL | Qt::Key_V), kBeside(Qt::CTRL | Qt::SHIFT | Qt::Key_V);

// A refused row mixes a node that cannot take the command with one that could, as B could move up
// in MoveUpRefusedWhenOneIsFirst but A could not; a half-done command would show. A run keeps its
// order: in OutdentARunKeepsItsOrder A1 and A2 both land after A, and A2 does not slip in before
// A1. In IndentApart each node goes under its own previous sibling, A2 under A1 and C under B.
const Case kCases[] = {
    {"DeleteSiblingsApart", {{1, 1}, {1, 3}}, kDelete, {}, {}, "R{A{A2},B{B1},C,D}"},
    {"DeleteAcrossParents", {{1, 2}, {2, 1}, {4}}, kDelete, {}, {}, "R{A{A1,A3},B,C}"},
    {"DeleteNestedActsOnceWithItsTop", {{1}, {1, 2}, {2, 1}}, kDelete, {}, {}, "R{B,C,D}"},
    {"DeleteWithTheRootRefused", {{}, {3}}, kDelete, {}, {}, ""},
    {"MoveUpARun", {{3}, {4}}, kUp, {}, {}, "R{A{A1,A2,A3},C,D,B{B1}}"},
    {"MoveUpInTwoParents", {{1, 2}, {1, 3}, {4}}, kUp, {}, {}, "R{A{A2,A3,A1},B{B1},D,C}"},
    {"MoveUpRefusedWhenOneIsFirst", {{1}, {3}}, kUp, {}, {}, ""},
    {"MoveDownARun", {{1, 1}, {1, 2}}, kDown, {}, {}, "R{A{A3,A1,A2},B{B1},C,D}"},
    {"MoveDownRefusedWhenOneIsLast", {{1, 1}, {4}}, kDown, {}, {}, ""},
    {"IndentARunUnderTheOneBefore", {{3}, {4}}, kIndent, {}, {}, "R{A{A1,A2,A3},B{B1,C,D}}"},
    {"IndentApart", {{1, 2}, {3}}, kIndent, {}, {}, "R{A{A1{A2},A3},B{B1,C},D}"},
    {"IndentRefusedWhenOneIsFirst", {{1, 1}, {1, 2}}, kIndent, {}, {}, ""},
    {"OutdentARunKeepsItsOrder", {{1, 1}, {1, 2}}, kOutdent, {}, {}, "R{A{A3},A1,A2,B{B1},C,D}"},
    {"OutdentInTwoParents", {{1, 3}, {2, 1}}, kOutdent, {}, {}, "R{A{A1,A2},A3,B,B1,C,D}"},
    {"OutdentRefusedAtTheFirstLevel", {{1, 1}, {3}}, kOutdent, {}, {}, ""},
    {"CopyPastesThemAllUnder",
     {{1, 1}, {2}},
     kCopy,
     {3},
     kPaste,
     "R{A{A1,A2,A3},B{B1},C{A1,B{B1}},D}"},
    {"CopyNestedHoldsItsTopOnce",
     {{1}, {1, 1}, {4}},
     kCopy,
     {3},
     kBeside,
     "R{A{A1,A2,A3},B{B1},C,A{A1,A2,A3},D,D}"},
    {"CutPastesThemAllUnder", {{1, 1}, {2}}, kCut, {4}, kPaste, "R{A{A2,A3},C,D{A1,B{B1}}}"},
    {"CutPastesThemBeside", {{1, 2}, {1, 3}}, kCut, {3}, kBeside, "R{A{A1},B{B1},C,A2,A3,D}"},
    {"CutIntoItsOwnSubtreeRefused", {{1}, {2}}, kCut, {1, 1}, kPaste, ""},
};

class GroupCases : public GroupTest, public ::testing::WithParamInterface<Case> {};

TEST_P(GroupCases, OneStepThatUndoesAndRedoes) {
  const Case& c = GetParam();
  open(groupBase());
  // The bytes also hold the questions, which the outline leaves out.
  const QByteArray before = saved();
  const QString shape = tree_();
  select(c.selected);
  // With fewer than two rows selected the case would quietly test the command for a single node.
  ASSERT_TRUE(tree()->selectionModel()->selectedIndexes().size() >= 2);
  press(c.key);
  // The plain click drops the selection, so the paste has to work from what the copy or cut
  // remembered. The target's path is read before the paste, while cut nodes are still in place:
  // {4} is D even with B cut.
  if (!c.target.empty()) {
    tree()->expandAll();
    clickRow(node(c.target));
    press(c.paste);
  }
  QUndoStack& undo = editor->UndoStack();
  // A refusal must leave no step at all, not even one that changes nothing.
  if (!*c.after) {
    EXPECT_EQ(tree_(), shape);
    EXPECT_EQ(undo.count(), 0);
    return;
  }
  EXPECT_EQ(tree_(), QString::fromLatin1(c.after));
  // For the paste cases this also shows that the copy or cut added no step of its own.
  ASSERT_EQ(undo.count(), 1) << "one step";
  // The outline reads the nodes, not the rows, so the rows are compared apart, here and again
  // after undo and redo.
  EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
  editor->Undo();
  EXPECT_EQ(tree_(), shape);
  EXPECT_EQ(saved(), before) << "undone, the base is as it was";
  EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
  editor->Redo();
  EXPECT_EQ(tree_(), QString::fromLatin1(c.after));
  EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
}

INSTANTIATE_TEST_SUITE_P(Selections, GroupCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupTest, ShiftArrowsSelectAndThePanelShowsNoNodeWhileSeveral) {
  open(groupBase());
  tree()->expandAll();
  clickRow(node({1, 1}));
  QLineEdit* name = editor->Controls().Text1;
  QTest::keyClicks(name, u"|"_s);  // a name that would not save: the hint under it says so
  EXPECT_FALSE(editor->Controls().NameHint->isHidden());
  // Shift extends from the row clicked: A1, then A2, then A3, which becomes the current one.
  press(Qt::SHIFT | Qt::Key_Down);
  press(Qt::SHIFT | Qt::Key_Down);
  EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 3);
  EXPECT_EQ(editor->SelectedLink(), node({1, 3})) << "the current node stays SelNode";
  EXPECT_TRUE(name->text().isEmpty());
  EXPECT_FALSE(name->isEnabled());
  EXPECT_TRUE(editor->Controls().NameHint->isHidden()) << "no node's hint";
  EXPECT_FALSE(editor->Controls().ExtrasPanel->Note->isEnabled()) << "nor its note";
  // Back towards A1, where the run began, until it alone is selected. Its typed name returns
  // below, so emptying the field wrote nothing to the node.
  press(Qt::SHIFT | Qt::Key_Up);
  press(Qt::SHIFT | Qt::Key_Up);
  EXPECT_EQ(name->text(), u"A1|"_s) << "one again: its fields";
  EXPECT_TRUE(name->isEnabled());
  // Takes back the typed name; the step stays in the stack as one to redo, until the delete
  // replaces it. That is why the count below is 1 and not 2.
  editor->Undo();
  press(Qt::SHIFT | Qt::Key_Down);
  press(Qt::SHIFT | Qt::Key_Down);
  press(Qt::Key_Delete);
  EXPECT_EQ(tree_(), u"R{A,B{B1},C,D}"_s);
  EXPECT_EQ(editor->UndoStack().count(), 1);
  EXPECT_EQ(editor->UndoStack().undoText(), u"удаление узлов: 3"_s);
  editor->Undo();
  EXPECT_EQ(tree_(), u"R{A{A1,A2,A3},B{B1},C,D}"_s);
  EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 3) << "back, and selected";

  clickRow(node({1, 1}));
  clickRow(node({2}), Qt::ShiftModifier);  // A1 down to B: a run of rows
  // A1, A2, A3 and B; B1 lies below the row clicked and stays out.
  EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 4);
  EXPECT_EQ(editor->SelectedLink(), node({2}));

  clickRow(node({3}));
  press(Qt::CTRL | Qt::Key_Down);  // the cursor alone moves
  EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 1);
  // Toggles the row under the cursor, D, and leaves C selected.
  press(Qt::CTRL | Qt::Key_Space);
  EXPECT_EQ(tree()->selectionModel()->selectedIndexes().size(), 2);
  EXPECT_EQ(editor->SelectedLink(), node({4}));
}

TEST_F(GroupTest, MovedNodesStaySelectedForTheNextStep) {
  open(groupBase());
  select({{3}, {4}});
  // From A,B,C,D the first press gives A,C,D,B and the second C,D,A,B. The second works without a
  // new selection, and the two presses stay separate steps.
  press(Qt::ALT | Qt::Key_Up);
  press(Qt::ALT | Qt::Key_Up);
  EXPECT_EQ(tree_(), u"R{C,D,A{A1,A2,A3},B{B1}}"_s);
  EXPECT_EQ(editor->UndoStack().count(), 2);
  press(Qt::ALT | Qt::Key_Up);  // C is first now: the group stays together
  EXPECT_EQ(tree_(), u"R{C,D,A{A1,A2,A3},B{B1}}"_s);
  EXPECT_EQ(editor->UndoStack().count(), 2);
}

TEST_F(GroupTest, ACopyOfSeveralPastesAnewEachTimeAndACutOnce) {
  open(groupBase());
  select({{3}, {4}});
  press(Qt::CTRL | Qt::Key_C);
  clickRow(node({2}));
  press(Qt::CTRL | Qt::Key_V);
  // B is clicked again so that both pastes have the same target.
  clickRow(node({2}));
  press(Qt::CTRL | Qt::Key_V);
  EXPECT_EQ(tree_(), u"R{A{A1,A2,A3},B{B1,C,D,C,D},C,D}"_s);
  EXPECT_NE(node({2, 2}), node({3})) << "copies, not the nodes";
  select({{1, 1}, {1, 2}});
  // The cut takes the place of the copied C and D. Otherwise the last paste would put them under
  // D, which has to stay a leaf.
  press(Qt::CTRL | Qt::Key_X);
  clickRow(node({3}));
  press(Qt::CTRL | Qt::Key_V);
  clickRow(node({4}));
  press(Qt::CTRL | Qt::Key_V);  // the cut went with the first paste
  EXPECT_EQ(tree_(), u"R{A{A3},B{B1,C,D,C,D},C{A1,A2},D}"_s);
}

TEST_F(GroupTest, ADragMovesTheWholeSelectionInItsOrder) {
  open(groupBase());
  select({{1, 1}, {1, 3}, {4}});
  // Only D is named as dragged, but it belongs to the selection, so A1 and A3 go with it. Position
  // 0 is before B1, and the three land in tree order.
  editor->Links_NodeDrop(node({4})->Node, node({2})->Node, 0);  // first under B
  EXPECT_EQ(tree_(), u"R{A{A2},B{A1,A3,D,B1},C}"_s);
  EXPECT_EQ(editor->UndoStack().count(), 1);
  select({{2, 1}, {2, 2}});
  editor->Links_NodeDrop(node({2, 1})->Node, node({2, 2})->Node, 0);  // into itself
  EXPECT_EQ(tree_(), u"R{A{A2},B{A1,A3,D,B1},C}"_s);
  // One undo brings back the first shape, so the refused drop left no step on top of the first
  // one.
  editor->Undo();
  EXPECT_EQ(tree_(), u"R{A{A1,A2,A3},B{B1},C,D}"_s);
}

}  // namespace
}  // namespace brivel
