// Undo and redo of every change, the view kept item by item as a redraw would
// leave it, moves, the keyboard and find.

#include "editor/frmsubmenu.h"
#include "editor/nodecommands.h"
#include "editorkit.h"
#include "model/emmulator.h"
#include "model/livecheck.h"
#include "platform/treemodel.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"
#include "support/modelchecker.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Runs random and scripted edits on an open base and checks that undo and redo restore the texts,
// the shown items and the nodes themselves. Edits update the tree view item by item, so the tests
// compare it with what a full redraw would show. The helper here collects nodes level by level:
// the list is its own queue, read by index because push_back may move its elements. The sample
// base comes out as R, A, B, C, A1, A2, B1.
std::vector<LinkPtr> allNodes(const LinkPtr& root) {
  std::vector<LinkPtr> nodes{root};
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (const LinkPtr& c : nodes[i]->Childs) nodes.push_back(c);
  return nodes;
}

// Every node's texts and identity, in pre-order: also for trees no file can hold.
std::vector<QString> contents(const LinkPtr& root) {
  // The child count in each line lets the flat list tell the shape of the tree as well, and the
  // key makes a lookalike node with another identity compare unequal.
  std::vector<QString> lines;
  for (const LinkPtr& n : allNodes(root))
    lines.push_back(n->Key() + u'|' + n->Name + u'|' + n->Question + u'|' + n->Password + u'|' +
                    QString::number(n->GetChildCount()));
  return lines;
}

TEST_F(EditorTest, AnySequenceOfChangesUndoesToTheSameBytesAndRedoesAgain) {
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    open(sampleBase());
    ModelChecker checker(editor->Controls().Links->model());
    QRandomGenerator random(seed);
    const QByteArray start = saved();
    for (int step = 0; step < 40; ++step) {
      const std::vector<LinkPtr> nodes = allNodes(root());
      const LinkPtr pick = nodes[random.bounded(int(nodes.size()))];
      click(pick);
      switch (random.bounded(7)) {
        case 0:
          editor->AddNode();
          break;
        case 1:
          editor->DeleteNode();
          break;
        case 2:
          editor->CopyNode();
          break;
        case 3:
          editor->PasteNode();
          break;
        case 4:
          editor->MoveNode(random.bounded(2) ? 1 : -1);
          break;
        case 5: {
          // Drawn from all nodes, so the target can be the picked one or lie below it; such a drop
          // is refused and must leave the view as it was.
          const LinkPtr to = nodes[random.bounded(int(nodes.size()))];
          editor->Links_NodeDrop(pick->Node, to->Node, random.bounded(to->GetChildCount() + 1));
          break;
        }
        default: {
          TextBox* name = const_cast<TextBox*>(editor->Controls().Text1);
          name->setFocus();
          QTest::keyClicks(name, u"x"_s);
        }
      }
      // Checked after each step and fatal, so a failure names the step that broke the view, not a
      // later one.
      ASSERT_EQ(shownItems(editor->Links), redrawItems(editor->Know)) << "step " << step;
    }
    const std::vector<QString> end = contents(root());
    while (editor->UndoStack().canUndo()) {
      editor->Undo();
      ASSERT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
    }
    EXPECT_EQ(saved(), start);
    while (editor->UndoStack().canRedo()) editor->Redo();
    // The keys are part of these lines: redo must bring back nodes with the same identity, not new
    // ones with equal texts.
    EXPECT_EQ(contents(root()), end);
    EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
  }
}

TEST_F(EditorTest, AnUndoneDeleteBringsBackTheSameNodesWhereTheyStood) {
  open(sampleBase());
  const LinkPtr a = at({1});
  const LinkPtr a2 = at({1, 2});
  const QString key = a->Key();
  TreeWidget* tree = editor->Controls().Links;
  // Opened before the delete, so that finding it open afterwards shows the undo restored the
  // branch's state too.
  tree->expand(tree->treeModel()->indexOf(a->Node));
  click(a);
  editor->DeleteNode();
  EXPECT_EQ(root()->Childs.Item(1), at({1}));
  EXPECT_EQ(at({1})->Name, u"B"_s);
  editor->Undo();
  EXPECT_EQ(at({1}), a);
  EXPECT_EQ(at({1, 2}), a2);
  EXPECT_EQ(a->Key(), key);
  EXPECT_EQ(a->Node.Key(), u"root 0# 1#"_s);
  // The delete cleared the editor's selection and the undo leaves it so, though A becomes the
  // tree's current item.
  EXPECT_TRUE(editor->SelNode.isNull());
  EXPECT_TRUE(editor->Know.Change);
  // Revealed: its item is the tree's current one, its parent open, itself open again.
  EXPECT_TRUE(tree->isExpanded(tree->treeModel()->indexOf(a->Node)));
  EXPECT_EQ(tree->currentIndex(), tree->treeModel()->indexOf(a->Node));
  EXPECT_TRUE(tree->isExpanded(tree->treeModel()->indexOf(root()->Node)));
}

TEST_F(EditorTest, TypingMergesIntoOneStepPerFieldAndNode) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  click(at({1}));
  TextBox* name = ui.Text1;
  name->setFocus();
  QTest::keyClicks(name, u"bc"_s);
  RichTextBox* question = ui.RichTextBox1;
  question->setFocus();
  QTest::keyClicks(question, u"q"_s);
  EXPECT_EQ(editor->UndoStack().count(), 2);
  click(at({2}));  // another node: a new chain
  name->setFocus();
  QTest::keyClicks(name, u"z"_s);
  EXPECT_EQ(editor->UndoStack().count(), 3);
  // Ctrl+Z in a field reaches the stack, and the field shows the undone name.
  EXPECT_EQ(name->text(), u"Bz"_s);
  editor->Undo();
  EXPECT_EQ(at({2})->Name, u"B"_s);
  EXPECT_EQ(at({2})->Node.Text(), u"B"_s);
  EXPECT_EQ(name->text(), u"B"_s);
  editor->Undo();
  editor->Undo();
  EXPECT_EQ(at({1})->Name, u"A"_s);
  EXPECT_EQ(at({1})->Question, u"Вопрос A?\r\nпояснение"_s);
  // Typed back to where it started, a chain leaves no step.
  click(at({3}));
  name->setFocus();
  // The index is compared, not the count: the three undone steps are still on the stack, at index
  // 0, and a new edit drops them, so the count changes even though the chain leaves no step.
  const int before = editor->UndoStack().index();
  QTest::keyClicks(name, u"x"_s);
  QTest::keyClick(name, Qt::Key_Backspace);
  EXPECT_EQ(editor->UndoStack().index(), before);
  EXPECT_EQ(at({3})->Name, u"C"_s);
}

TEST_F(EditorTest, MovesStayAmongTheTreeAndRefuseTheirOwnSubtree) {
  open(sampleBase());
  const LinkPtr a = at({1}), b = at({2});
  click(b);
  editor->MoveNode(-1);
  EXPECT_EQ(root()->Childs.Item(1), b);
  EXPECT_EQ(editor->SelectedLink(), b) << "the moved node stays selected";
  editor->MoveNode(-1);  // already first
  EXPECT_EQ(root()->Childs.Item(1), b);
  // Dropped into its own subtree: refused, nothing recorded.
  const int steps = editor->UndoStack().count();
  // The order is B, A, C by now, so the path {2, 1} is A1, a child of the dragged node.
  editor->Links_NodeDrop(a->Node, at({2, 1})->Node, 0);
  editor->Links_NodeDrop(a->Node, a->Node, 0);
  EXPECT_EQ(editor->UndoStack().count(), steps);
  // Dropped onto another node: its last child.
  editor->Links_NodeDrop(a->Node, root()->Childs.Item(3)->Node, 0);
  EXPECT_EQ(root()->Childs.Item(2)->Name, u"C"_s);
  EXPECT_EQ(at({2, 1}), a);
  EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
  // Two undos take back the drop and the first move. Had the second MoveNode, with B already
  // first, recorded a step, the order here would still be B, A, C.
  editor->Undo();
  editor->Undo();
  EXPECT_EQ(childNames(root()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
}

TEST_F(EditorTest, KeysOnTheTreeWorkTheNodes) {
  open(sampleBase());
  TreeWidget* tree = editor->Controls().Links;
  tree->setFocus();
  click(at({2}));
  tree->setCurrentIndex(tree->treeModel()->indexOf(at({2})->Node));
  QTest::keyClick(tree, Qt::Key_Insert);
  ASSERT_EQ(at({2})->GetChildCount(), 2);
  // The sample base has seven nodes with its root, and the new name takes that count.
  EXPECT_EQ(at({2, 2})->Name, u"Узел  7"_s);
  EXPECT_EQ(editor->SelectedLink(), at({2, 2}));
  EXPECT_EQ(QApplication::focusWidget(), editor->Controls().Text1) << "its name ready to type";
  tree->setFocus();
  // An arrow selects the next node as a click does.
  tree->setCurrentIndex(tree->treeModel()->indexOf(at({1})->Node));
  QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_FALSE(editor->SelNode.isNull());
  // Where the arrow lands depends on which branches are open, so the test keeps the node reached
  // instead of naming one.
  const LinkPtr selected = editor->SelectedLink();
  QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(editor->Nodes().CopyLink, selected);
  QTest::keyClick(tree, Qt::Key_Delete);
  EXPECT_TRUE(editor->SelNode.isNull());
  editor->Undo();
  EXPECT_EQ(editor->SelectedLink(), nullptr);
  EXPECT_TRUE(selected->IsWithin(root().get()));
}

TEST_F(EditorTest, FindWalksNamesAndQuestionsRoundTheTree) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  editor->ShowFind();
  EXPECT_TRUE(ui.FindBar->isVisible());
  ui.FindText->setText(u"вывод"_s);  // case-insensitive, in questions
  ASSERT_TRUE(editor->FindAgain(true));
  EXPECT_EQ(editor->SelectedLink(), at({1, 1}));
  EXPECT_EQ(ui.FindStatus->text(), u"1 из 4"_s) << "which of how many";
  EXPECT_TRUE(editor->FindAgain(true));
  EXPECT_EQ(editor->SelectedLink(), at({1, 2}));
  EXPECT_TRUE(editor->FindAgain(false));
  EXPECT_EQ(editor->SelectedLink(), at({1, 1}));
  EXPECT_TRUE(editor->FindAgain(false));
  // The four matches run in tree order from A1 to C, so a step back from the first wraps to the
  // fourth, and the status text notes the wrap.
  EXPECT_EQ(editor->SelectedLink(), at({3})) << "round from the first to the last";
  EXPECT_EQ(ui.FindStatus->text(), u"4 из 4, с начала"_s);
  ui.FindText->setText(u"нет такого"_s);
  EXPECT_FALSE(editor->FindAgain(true));
  EXPECT_EQ(ui.FindStatus->text(), u"Не найдено"_s);
}

// Resident memory, in bytes.
qint64 residentBytes() {
  QFile statm(u"/proc/self/statm"_s);
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  // The second field is the resident set in pages, hence the page size. An unreadable or short
  // file gives -1.
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// Add, undo, redo, undo, over and over: the view and the memory stay as they were.
TEST_F(EditorTest, AddUndoRedoCyclesDoNotGrowMemory) {
  open(sampleBase());
  const QByteArray start = saved();
  auto cycles = [this](int n) {
    for (int i = 0; i < n; ++i) {
      // AddNode selects what it adds, so each round first returns to the root to repeat the same
      // edit.
      click(root());
      editor->AddNode();
      editor->Undo();
      editor->Redo();
      // The round ends with the add undone but still redoable. The next round's add discards that
      // step, so memory stays level only if the nodes of dropped steps are released.
      editor->Undo();
    }
  };
  cycles(1000);  // caches and pools reach their working size
  const std::size_t places = editor->Links.Nodes.Places();
  [[maybe_unused]] const qint64 before = residentBytes();  // unread under AddressSanitizer
  cycles(10000);
  // Must match exactly: a single place left behind per round would show as 10,000 more.
  EXPECT_EQ(editor->Links.Nodes.Places(), places);
  // Each added node is marked (it has no conclusion); the marks of those gone go too.
  EXPECT_LT(editor->Live().MarksHeld(), 1000u);
  EXPECT_EQ(saved(), start);
  EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know));
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer holds freed memory back on purpose
  // The bound is 262,144 bytes, about 26 per round: 32 bytes of growth each time, 320,000 in all,
  // would exceed it.
  EXPECT_LT(residentBytes() - before, 256 << 10) << "bytes grown over 10,000 cycles";
#endif
}

}  // namespace
}  // namespace brivel
