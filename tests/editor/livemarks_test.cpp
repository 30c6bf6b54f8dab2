// The editor's live check: the tree's marks, the open list and the name's hint
// follow every edit, and a refused save offers the fewest renames as one step.

#include "editor/fixprompt.h"
#include "editor/nodeicons.h"
#include "editorkit.h"
#include "model/basecheck.h"
#include "model/emmulator.h"
#include "model/livecheck.h"
#include "model/storablefix.h"
#include "model/walk.h"
#include "platform/treemodel.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QFile>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Answers named Да and Нет at every level; the author's rename of R\Да\Q to Да
// makes the trap: R\Да\Да before R\Да\Нет.
QByteArray answersBase() {
  // The tree is R{Да{Q{x,y},Нет},Нет{Да,Нет}}. A record gives its parent by name alone, so once Q
  // is called Да too, the parent in Нет|Да| fits both the outer node and the inner one written
  // just before it.
  return cp1251(
      u"R||Комментарий|\r\n"
      u"Да|R|Вопрос?|\r\n"
      u"Q|Да|Вопрос?|\r\n"
      u"x|Q|Вывод|\r\n"
      u"y|Q|Вывод|\r\n"
      u"Нет|Да|Вывод|\r\n"
      u"Нет|R|Вопрос?|\r\n"
      u"Да|Нет|Вывод|\r\n"
      u"Нет|Нет|Вывод|\r\n"_s);
}

// Cuts each problem down to its node's address and its kind, which compare directly. The order is
// kept, so two lists are equal only when they also run in the same order.
std::vector<std::pair<const link*, BaseProblemKind>> keyed(const std::vector<BaseProblem>& list) {
  std::vector<std::pair<const link*, BaseProblemKind>> out;
  for (const BaseProblem& p : list) out.emplace_back(p.Node.lock().get(), p.Kind);
  return out;
}

// The hint as the author reads it.
QString shown(const QLabel* label) {
  // The label holds HTML with no-break spaces; both are flattened so that the expected texts can
  // be written with plain spaces.
  return QTextDocumentFragment::fromHtml(label->text()).toPlainText().replace(QChar(0xA0), u' ');
}

// The root is put in by hand and the walk appends the nodes it visits. The pointers share
// ownership, so a node in the list outlives its removal from the tree.
std::vector<LinkPtr> nodesOf(const LinkPtr& root) {
  std::vector<LinkPtr> nodes{root};
  WalkSubtree(*root, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    nodes.push_back(n);
    return true;
  });
  return nodes;
}

// The check kept up to date edit by edit is held against one made from scratch on the same tree.
class LiveMarksTest : public EditorTest {
 protected:
  // The live list equals the whole check, and exactly its nodes' rows are
  // marked; what it knows spares a fix its walk and plans the same.
  void expectMarksAsChecked() {
    // Made anew from the nodes and owing nothing to the live list, so it can serve as the measure
    // for it.
    const std::vector<BaseProblem> checked = CheckBase(*root());
    ASSERT_EQ(keyed(editor->Live().Problems()), keyed(checked));
    const KnownFlaws known = editor->Live().Known();
    // Planned twice on the same tree, once by walking it and once from the flaws the live check
    // knows; the answer and the renames, in their order, have to agree.
    const StorablePlan walked = PlanStorableNames(*root()),
                       told = PlanStorableNames(*root(), {}, &known);
    EXPECT_EQ(told.storable, walked.storable);
    ASSERT_EQ(told.renames.size(), walked.renames.size());
    for (std::size_t i = 0; i < told.renames.size(); ++i) {
      EXPECT_EQ(told.renames[i].node, walked.renames[i].node);
      EXPECT_EQ(told.renames[i].name, walked.renames[i].name);
    }
    // A set, since one node can have several problems but has one row.
    std::set<const link*> listed;
    for (const BaseProblem& p : checked) listed.insert(p.Node.lock().get());
    const TreeModel* model = editor->Controls().Links->treeModel();
    for (const LinkPtr& n : nodesOf(root())) {
      const QModelIndex at = model->indexOf(n->Node);
      ASSERT_TRUE(at.isValid());
      // A row's tooltip is its question; a listed row's adds the reasons.
      const QString tip = at.data(Qt::ToolTipRole).toString();
      // Works both ways: a listed row without its reasons fails, and so does a row still carrying
      // reasons after its problem has gone.
      EXPECT_EQ(tip != QuestionTip(n->Question).toString(), listed.count(n.get()) > 0)
          << n->NamePath().toStdString();
    }
  }
  // Acts on the node selected, so click it first. Setting the text from code is not typing, so the
  // handler is called by hand.
  void rename(const QString& name) {
    editor->Controls().Text1->setText(name);
    editor->Text1_Change();
  }
  void openTrap() {
    open(answersBase());
    click(at({1, 1}));
    rename(u"Да"_s);
    // Without this an undo could take the trap itself back, and the counts of steps would not
    // start at zero.
    editor->UndoStack().clear();
  }
};

TEST_F(LiveMarksTest, MarksEqualTheCheckAfterEveryStepOfRandomEdits) {
  openTrap();
  // Да stands twice, so it is drawn twice as often and equal names meet more often along a branch.
  // The last two hold the characters that separate fields and path parts.
  const QString names[] = {u"Да"_s, u"Нет"_s, u"Да"_s, u"R"_s, u"A"_s, u"B|"_s, u"C\\D"_s};
  // The seed is fixed and the draws are reduced with a plain remainder, so a failing step comes
  // back at the same number on the next run.
  std::mt19937 random(20261220);
  // The check runs first, then the counter is read, so rebuilds made while opening are not held
  // against the edits.
  const std::int64_t rebuilds = (expectMarksAsChecked(), editor->Live().Rebuilds());
  for (int step = 0; step < 400; ++step) {
    // Gathered again at each step, as the last one may have added, removed or replaced nodes.
    const std::vector<LinkPtr> nodes = nodesOf(root());
    const LinkPtr node = nodes[random() % nodes.size()];
    click(node);
    const int op = int(random() % 10);
    SCOPED_TRACE("step " + std::to_string(step) + ", op " + std::to_string(op) + " on " +
                 node->NamePath().toStdString());
    switch (op) {
      case 0:
        editor->AddNode();
        break;
      case 1:
        // Keeps the tree from dying out. The count is taken before the delete, which can still
        // remove a whole subtree.
        if (nodes.size() > 4) editor->DeleteNode();
        break;
      case 2:
        editor->MoveNode(random() % 2 ? 1 : -1);
        break;
      case 3: {
        const LinkPtr to = nodes[random() % nodes.size()];
        // With two children the positions are 0, 1 and 2, the last one after both. Adding one also
        // avoids a remainder by zero on a leaf. The target may be the node itself or lie inside
        // it.
        editor->Links_NodeDrop(node->Node, to->Node,
                               std::int32_t(random() % (to->GetChildCount() + 1)));
        break;
      }
      case 4:
      case 5:
        rename(names[random() % std::size(names)]);
        break;
      case 6:
        editor->CopyNode();
        click(nodes[random() % nodes.size()]);
        // Bounds the growth, as a paste can bring a whole subtree; the tree may pass 60 by the
        // last one pasted.
        if (nodes.size() < 60) editor->PasteNode();
        break;
      case 7:
        editor->Controls().RichTextBox1->SetText(random() % 2 ? QString() : u"Текст"_s);
        editor->RichTextBox1_Change();
        break;
      case 8:
        editor->Undo();
        break;
      default:
        editor->Redo();
        break;
    }
    expectMarksAsChecked();
    // A fatal failure in the helper leaves only the helper, so the loop is ended here, at the
    // first bad step.
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(editor->Live().Rebuilds(), rebuilds) << "every step followed the change alone";
}

TEST_F(LiveMarksTest, ARowTellsItsProblemsAndTheListFollows) {
  openTrap();
  const TreeModel* model = editor->Controls().Links->treeModel();
  const QModelIndex inner = model->indexOf(at({1, 2})->Node);  // R\Да\Нет
  EXPECT_TRUE(inner.data(Qt::ToolTipRole)
                  .toString()
                  .contains(BaseProblemText(BaseProblemKind::ReadsElsewhere)));
  EXPECT_FALSE(inner.data(Qt::DecorationRole).isNull());
  editor->ShowProblems();
  EXPECT_EQ(editor->Controls().CheckTitle->text(), u"Проблем найдено: 1"_s);
  click(at({1, 1}));
  // Outer and inner no longer share a name, so R\Да\Нет has one possible parent again. The list is
  // open and nobody asks it to refresh.
  rename(u"Да (2)"_s);
  // The index is looked up again, because one taken before an edit is not meant to be kept across
  // it.
  EXPECT_FALSE(model->indexOf(at({1, 2})->Node)
                   .data(Qt::ToolTipRole)
                   .toString()
                   .contains(BaseProblemText(BaseProblemKind::ReadsElsewhere)));
  EXPECT_EQ(editor->Controls().CheckTitle->text(), u"Проблем не найдено."_s);
}

TEST_F(LiveMarksTest, TheNameFieldSaysWhenANameWouldNotSave) {
  openTrap();
  const QLabel* hint = editor->Controls().NameHint;
  click(at({2, 1}));  // R\Нет\Да
  EXPECT_FALSE(hint->isVisibleTo(editor.get()));
  rename(u"Нет"_s);  // under Нет, before its Нет
  EXPECT_TRUE(hint->isVisibleTo(editor.get()));
  EXPECT_TRUE(shown(hint).contains(u"Выше уже есть узел «Нет»"_s)) << shown(hint).toStdString();
  EXPECT_TRUE(shown(hint).contains(u"«Нет (2)»"_s)) << shown(hint).toStdString();
  // Stands for a click on the link inside the hint.
  emit editor->Controls().NameHint->linkActivated(u"name"_s);  // takes the name offered
  EXPECT_EQ(at({2, 1})->Name, u"Нет (2)"_s);
  EXPECT_FALSE(hint->isVisibleTo(editor.get()));
  rename(u"Да|"_s);
  EXPECT_TRUE(shown(hint).contains(u"символ «|»"_s)) << shown(hint).toStdString();
  EXPECT_TRUE(shown(hint).contains(u"«Да/»"_s)) << shown(hint).toStdString();
  // The node whose own children would read elsewhere.
  click(at({1}));
  // This node's own name is unchanged; the hint comes from the Да below it, which would draw its
  // later children away.
  EXPECT_TRUE(shown(hint).contains(u"Ниже уже есть узел «Да»"_s)) << shown(hint).toStdString();
}

TEST_F(LiveMarksTest, ARefusedSaveFixesTheNamesAsOneUndoStepAndSaves) {
  openTrap();
  const QByteArray before = answersBase();
  const QString path = tmp.path() + u"/out.bz"_s;
  // One question, Yes or No: Yes fixes and saves, No opens the list instead.
  dialogs.expectSave(path).expectMessage({}, MsgResult::No);
  EXPECT_FALSE(editor->SaveAs());
  EXPECT_TRUE(editor->Controls().CheckPanel->isVisible());
  EXPECT_EQ(at({1, 1})->Name, u"Да"_s);
  dialogs.expectSave(path).expectMessage({}, MsgResult::Yes);
  EXPECT_TRUE(editor->SaveAs());
  const ScriptedDialogs::Prompt offer = dialogs.last();
  EXPECT_EQ(offer.buttons, MsgButtons::YesNo);
  EXPECT_EQ(offer.defaultButton, MsgResult::Yes);
  EXPECT_TRUE(offer.action.isEmpty()) << "no button beside the question's";
  EXPECT_TRUE(offer.text.contains(u"«R → Да → Да» станет «Да (2)»"_s)) << offer.text.toStdString();
  EXPECT_TRUE(offer.text.endsWith(u"?"_s + u" Если нет, откроется список проблем базы."_s));
  EXPECT_FALSE(offer.text.contains(u'\\'));
  EXPECT_TRUE(offer.text.contains(u"(1)"_s)) << offer.text.toStdString();
  EXPECT_EQ(at({1, 1})->Name, u"Да (2)"_s);
  EXPECT_TRUE(QFile::exists(path));
  // The rename counted as a change, but the save came after it, so nothing is left unsaved.
  EXPECT_FALSE(editor->Know.Change);

  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), saved());

  editor->Undo();  // the renames, at once
  EXPECT_EQ(at({1, 1})->Name, u"Да"_s);
  // The trap's own rename was cleared from the stack, so it is turned back directly on the node.
  // The bytes then match the first base, which shows that the fix touched nothing else.
  at({1, 1})->Name = u"Q"_s;
  EXPECT_EQ(saved(), before);
  // The one undo above used up the stack, so fixing and saving had added a single step.
  EXPECT_FALSE(editor->UndoStack().canUndo());
}

}  // namespace
}  // namespace brivel
