// The outline commands: Enter, indent and outdent, cut and paste, paste beside
// and duplicate, each one undoable step; the named undo and its history; what
// the rows show.

#include "editor/frmsubmenu.h"
#include "editor/nodeicons.h"
#include "editorkit.h"
#include "model/emmulator.h"
#include "platform/treemodel.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QUndoStack>
#include <QUndoView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Keys go to the tree, but text goes to whatever has the focus, so typing a name right after a
// command also proves that the command moved the focus to the name field.
class OutlineTest : public EditorTest {
 protected:
  TreeWidget* tree() const { return editor->Controls().Links; }
  // A key on the tree, as the author gives it there.
  void press(QKeyCombination key) {
    // Takes the focus back from the name field, so Enter after a typed name reaches the tree and
    // adds a node.
    tree()->setFocus();
    QTest::keyClick(tree(), key.key(), key.keyboardModifiers());
  }
  // Typing where the focus is.
  void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
  void expectShownAsRedrawn() { EXPECT_EQ(shownItems(editor->Links), redrawItems(editor->Know)); }
  QString undoText() {
    // The action's text is brought up to date when the popup is about to show; the signal is sent
    // by hand, so no menu has to open.
    emit frmSubMenu::Instance().mnuLink->aboutToShow();  // the popup's enabling
    return CommandAction(Command::Undo)->text();
  }
};

TEST_F(OutlineTest, KeysAloneBuildAnOutlineAndEveryStepUndoes) {
  open();
  const QByteArray empty = saved();
  press(Qt::Key_Insert);  // a child of the root, its name ready
  type(u"Yes"_s);
  press(Qt::Key_Return);  // a sibling after it
  type(u"No"_s);
  press(Qt::Key_Return);
  type(u"Maybe"_s);
  EXPECT_EQ(childNames(root()), (QStringList{u"Yes"_s, u"No"_s, u"Maybe"_s}));
  // Held across the moves below, to tell that the same node travels and is not made anew.
  const LinkPtr maybe = at({3});
  EXPECT_EQ(editor->SelectedLink(), maybe);

  press(Qt::ALT | Qt::Key_Right);  // under the previous sibling
  EXPECT_EQ(childNames(at({2})), (QStringList{u"Maybe"_s}));
  EXPECT_EQ(editor->SelectedLink(), maybe) << "it stays selected";
  press(Qt::ALT | Qt::Key_Right);  // no previous sibling there: nothing
  EXPECT_EQ(maybe->Parent.lock(), at({2}));
  press(Qt::Key_Return);  // beside it, under No
  type(u"Unsure"_s);
  EXPECT_EQ(childNames(at({2})), (QStringList{u"Maybe"_s, u"Unsure"_s}));
  click(maybe);
  press(Qt::ALT | Qt::Key_Left);  // after its parent
  EXPECT_EQ(childNames(root()), (QStringList{u"Yes"_s, u"No"_s, u"Maybe"_s}));
  press(Qt::ALT | Qt::Key_Left);  // at the first level already: nothing
  EXPECT_EQ(maybe->Parent.lock(), root());
  click(root());
  press(Qt::Key_Return);  // on the root: a child, as Insert adds
  EXPECT_EQ(root()->GetChildCount(), 4);
  expectShownAsRedrawn();

  // Nothing was typed for this node, so the step shows the name it was given when added.
  EXPECT_EQ(undoText(), u"Отменить: добавление узла «Узел  5»"_s);
  editor->Undo();
  // The Alt+Left that did nothing came after this step, yet this is the next one named: a refused
  // key leaves no step.
  EXPECT_EQ(undoText(), u"Отменить: повышение уровня «Maybe»"_s);
  editor->Undo();
  EXPECT_EQ(maybe->Parent.lock(), at({2}));
  while (editor->UndoStack().canUndo()) editor->Undo();
  // Equal bytes show that the undos restored the whole base and not just the names.
  EXPECT_EQ(saved(), empty);
  expectShownAsRedrawn();
  EXPECT_EQ(undoText(), u"Отменить"_s) << "nothing to name";
}

TEST_F(OutlineTest, ACutNodeMovesWithItsSubtreeAtThePasteAsOneStep) {
  open(sampleBase());
  const LinkPtr a = at({1}), a1 = at({1, 1}), c = at({3});
  click(a);
  // The platform's own key for the command, taken from its standard sequence.
  press(QKeySequence(QKeySequence::Cut)[0]);
  EXPECT_TRUE(editor->CutMarked());
  EXPECT_EQ(root()->GetChildCount(), 3) << "a cut node stays until the paste";
  auto greyed = [&](const LinkPtr& node) {
    const TreeModel* model = tree()->treeModel();
    // A row that is not cut gives no colour of its own, so a valid value alone marks the grey.
    return model->data(model->indexOf(node->Node), Qt::ForegroundRole).isValid();
  };
  EXPECT_TRUE(greyed(a));
  EXPECT_FALSE(greyed(c));
  click(a1);
  // Counted after the cut, so the checks below measure the pastes alone.
  const int steps = editor->UndoStack().count();
  editor->PasteNode();  // into its own subtree: refused
  EXPECT_EQ(editor->UndoStack().count(), steps);
  click(c);
  press(QKeySequence(QKeySequence::Paste)[0]);
  EXPECT_EQ(childNames(root()), (QStringList{u"B"_s, u"C"_s}));
  // C was third; with A gone from before it, it is second, and A is its first child.
  EXPECT_EQ(at({2, 1}), a) << "the same node";
  EXPECT_EQ(at({2, 1, 1}), a1);
  EXPECT_EQ(editor->SelectedLink(), a);
  EXPECT_FALSE(greyed(a)) << "the cut is used up";
  EXPECT_EQ(editor->UndoStack().count(), steps + 1);
  EXPECT_EQ(undoText(), u"Отменить: перенос узла «A»"_s);
  editor->PasteNode();  // the cut is used up
  EXPECT_EQ(editor->UndoStack().count(), steps + 1);
  expectShownAsRedrawn();
  editor->Undo();
  // Undo puts the node back in its old place among its siblings, not at the end, and its children
  // come with it.
  EXPECT_EQ(at({1}), a);
  EXPECT_EQ(childNames(a), (QStringList{u"A1"_s, u"A2"_s}));

  // Beside a node; a cut node deleted meanwhile moves nowhere.
  click(c);
  editor->CutNode();
  click(a);
  editor->PasteSibling();
  // C moves from the end to right after A, which pushes B to third place.
  EXPECT_EQ(childNames(root()), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
  click(at({3}));
  editor->CutNode();
  // The marked node leaves the tree before any paste, so both pastes below find nothing to move
  // and B does not come back.
  editor->DeleteNode();
  click(a);
  editor->PasteNode();
  editor->PasteSibling();
  EXPECT_EQ(childNames(root()), (QStringList{u"A"_s, u"C"_s}));
  expectShownAsRedrawn();
}

TEST_F(OutlineTest, PasteBesideAndDuplicatePutACopyOfTheNodeItselfAfterTheSelected) {
  open(sampleBase());
  const LinkPtr a = at({1});
  click(a);
  editor->CopyNode();
  click(at({2}));
  press(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
  EXPECT_EQ(childNames(root()), (QStringList{u"A"_s, u"B"_s, u"A"_s, u"C"_s}));
  const LinkPtr copy = at({3});
  EXPECT_NE(copy, a);
  // The copy has a key of its own, while its question and its children are taken over.
  EXPECT_NE(copy->Key(), a->Key());
  EXPECT_EQ(copy->Question, a->Question);
  EXPECT_EQ(childNames(copy), (QStringList{u"A1"_s, u"A2"_s}));
  EXPECT_EQ(editor->SelectedLink(), copy);
  // A node added new waits for its name in the field; a pasted one leaves the keys with the tree.
  EXPECT_EQ(QApplication::focusWidget(), editor->Controls().Links) << "a copy has its name";
  EXPECT_EQ(undoText(), u"Отменить: вставка узла «A»"_s);

  click(at({2}));
  // Duplicating works on the selected B, though A is still the node copied before.
  press(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
  EXPECT_EQ(childNames(root()), (QStringList{u"A"_s, u"B"_s, u"B"_s, u"A"_s, u"C"_s}));
  EXPECT_EQ(childNames(at({3})), (QStringList{u"B1"_s}));
  EXPECT_EQ(undoText(), u"Отменить: дублирование узла «B»"_s);
  expectShownAsRedrawn();

  // The root has no place beside it.
  click(root());
  // A is still held as a copy here, so it is the root that stops the paste, not the want of
  // something to paste.
  const int steps = editor->UndoStack().count();
  editor->DuplicateNode();
  editor->PasteSibling();
  EXPECT_EQ(editor->UndoStack().count(), steps);

  // One for the duplicate and one for the paste; the refused commands on the root lie between them
  // and take no undo.
  editor->Undo();
  editor->Undo();
  EXPECT_EQ(childNames(root()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
  expectShownAsRedrawn();
}

TEST_F(OutlineTest, MenusOfferOnlyWhatCanRunAndTheHistoryJumpsBack) {
  open(sampleBase());
  auto enabled = [&](Command id) {
    // Enabling is worked out when the popup is about to show, so each question asks for it afresh.
    emit frmSubMenu::Instance().mnuLink->aboutToShow();
    return CommandAction(id)->isEnabled();
  };
  click(root());
  for (Command id : {Command::CutNode, Command::DuplicateNode, Command::Indent, Command::Outdent,
                     Command::PasteSibling})
    EXPECT_FALSE(enabled(id)) << int(id) << " on the root";
  click(at({1}));
  EXPECT_FALSE(enabled(Command::Indent)) << "the first child";
  EXPECT_FALSE(enabled(Command::Outdent)) << "at the first level";
  EXPECT_FALSE(enabled(Command::PasteSibling)) << "nothing copied";
  // A2 has A1 before it to go under and A above it to rise from, so both changes of level are
  // open.
  click(at({1, 2}));
  EXPECT_TRUE(enabled(Command::Indent));
  EXPECT_TRUE(enabled(Command::Outdent));

  const QByteArray start = saved();
  editor->AddNode();
  type(u"x"_s);
  editor->DuplicateNode();
  // Adding the node, typing its name and duplicating it are three steps; the name does not merge
  // into the add.
  ASSERT_EQ(editor->UndoStack().count(), 3);
  editor->Run(Command::History);
  const frmEditorControls& ui = editor->Controls();
  ASSERT_TRUE(ui.HistoryPanel->isVisible());
  EXPECT_EQ(ui.HistoryPanel->x(), ui.Links->geometry().right() + 5) << "beside the tree";
  EXPECT_EQ(ui.HistoryList->model()->rowCount(), 4) << "the start and three steps";
  // Row 0 is the state before any step, so row 2 is the second step, the typed name.
  EXPECT_EQ(ui.HistoryList->model()->index(2, 0).data().toString(),
            u"изменение имени: «Узел  7» → «x»"_s);
  // Choosing the first row undoes all three steps at once.
  ui.HistoryList->setCurrentIndex(ui.HistoryList->model()->index(0, 0));
  EXPECT_EQ(saved(), start);
  // The count includes undone steps, so an unchanged 3 means they can all be redone.
  EXPECT_EQ(editor->UndoStack().count(), 3) << "and forward again from there";
  // The same command closes the panel again, and the tree takes its width back.
  editor->Run(Command::History);
  EXPECT_FALSE(ui.HistoryPanel->isVisible());
  EXPECT_EQ(ui.Links->width(), editor->width() - 16);
}

TEST_F(OutlineTest, RowsShowWhatEachNodeIsWithTheQuestionAsTheTooltip) {
  // The kind goes by the number of children: A has two, B one, C none and D three.
  const QString path = tmp.write(
      u"kinds.bz"_s, cp1251(u"R||О базе|\r\n"
                            u"A|R|Два <ответа>?|\r\n"
                            u"A1|A|Итог|\r\nA2|A|Итог|\r\n"
                            u"B|R|Дальше|\r\nB1|B|Итог|\r\n"
                            u"C|R|Вывод|\r\n"
                            u"D|R|Выбор|\r\nD1|D|Итог|\r\nD2|D|Итог|\r\nD3|D|Итог|\r\n"_s));
  open();
  editor->Load(path);
  ASSERT_FALSE(editor->Loading()) << "read at once";
  tree()->treeModel()->setMarks({}, {});  // the kinds alone, without the check's marks on them
  const TreeModel* model = tree()->treeModel();
  auto row = [&](const LinkPtr& node, int role) {
    return model->data(model->indexOf(node->Node), role);
  };
  auto icon = [&](const LinkPtr& node) {
    // Icons have no comparison of their own; copies of one icon share this key, so equal keys mean
    // the same icon.
    return row(node, Qt::DecorationRole).value<QIcon>().cacheKey();
  };
  const std::pair<LinkPtr, NodeKind> kinds[] = {{root(), NodeKind::Base},
                                                {at({1}), NodeKind::YesNo},
                                                {at({2}), NodeKind::Single},
                                                {at({3}), NodeKind::Conclusion},
                                                {at({4}), NodeKind::Choice}};
  QSet<qint64> distinct;
  for (const auto& [node, kind] : kinds) {
    SCOPED_TRACE(node->Name.toStdString());
    EXPECT_EQ(icon(node), NodeKindIcon(kind).cacheKey());
    distinct.insert(icon(node));
  }
  // Guards against two kinds drawn with one icon, which the comparisons in the loop would let
  // through.
  EXPECT_EQ(distinct.size(), 5);
  // The tooltip is read as rich text, so the angle brackets have to be escaped or the word inside
  // would vanish as a tag.
  EXPECT_TRUE(row(at({1}), Qt::ToolTipRole).toString().contains(u"Два &lt;ответа&gt;?"_s))
      << "the question, as plain text";
  EXPECT_TRUE(row(root(), Qt::ToolTipRole).toString().contains(u"О базе"_s));
  EXPECT_FALSE(QuestionTip(QString()).isValid()) << "no question, no tip";
  // A node's kind follows its children.
  click(at({3}));
  editor->AddNode();
  // C was a conclusion while it had no children; its first child changes its icon at once, without
  // a reload.
  EXPECT_EQ(icon(at({3})), NodeKindIcon(NodeKind::Single).cacheKey());
  // Opened with its first level in view, and no deeper.
  EXPECT_TRUE(tree()->isExpanded(model->indexOf(root()->Node)));
  // The root is open, so A can be seen, but A itself stays closed.
  EXPECT_FALSE(tree()->isExpanded(model->indexOf(at({1})->Node)));
}

}  // namespace
}  // namespace brivel
