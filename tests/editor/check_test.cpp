// The editor's tools: the list of a base's problems and the offer of a refused save.

#include "editor/frmsubmenu.h"
#include "editor/problemlist.h"
#include "editorkit.h"
#include "model/emmulator.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Reads the text back from the list's own model, so the checks compare what the user sees, in row
// order.
QStringList rows(const frmEditor& editor) {
  QStringList out;
  const QAbstractItemModel* m = editor.Controls().CheckList->model();
  for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
  return out;
}

TEST_F(EditorTest, CheckListsProblemsByPathAndARowRevealsItsNode) {
  open(sampleBase());  // B has one child
  // Set on the node directly and not typed; the bar is what separates the fields of a line in the
  // base's file.
  at({3})->Name = u"C|"_s;
  editor->ShowProblems();
  const frmEditorControls& ui = editor->Controls();
  EXPECT_TRUE(ui.CheckPanel->isVisible());
  EXPECT_EQ(rows(*editor), (QStringList{u"R → B: "_s + BaseProblemText(BaseProblemKind::OneChild),
                                        u"R → C|: "_s + BaseProblemText(BaseProblemKind::Bar)}));
  EXPECT_EQ(ui.CheckTitle->text(), u"Проблем найдено: 2"_s);
  // The tree leaves the list its place.
  EXPECT_LE(ui.Links->geometry().bottom(), ui.CheckPanel->geometry().top());

  // Model rows count from 0, so row 1 is "C|", the second problem; Return on it must move the
  // selection and fill the name field.
  ui.CheckList->setCurrentIndex(ui.CheckList->model()->index(1, 0));
  QTest::keyClick(ui.CheckList, Qt::Key_Return);
  EXPECT_EQ(editor->SelNode, at({3})->Node);
  EXPECT_EQ(ui.Text1->text(), u"C|"_s);
  // ShowProblem also counts from 0, while at() counts from 1: problem 0 is B, the root's child 2.
  // It leaves B selected, so the delete below takes B and its one-child problem goes with it.
  editor->ShowProblem(0);
  EXPECT_EQ(editor->SelNode, at({2})->Node);
  EXPECT_EQ(ui.Links->currentIndex().data().toString(), u"B"_s);

  // The open list follows the edits: a deleted node's row goes, an undo brings it back.
  editor->DeleteNode();
  EXPECT_EQ(rows(*editor), (QStringList{u"R → C|: "_s + BaseProblemText(BaseProblemKind::Bar)}));
  EXPECT_EQ(ui.CheckTitle->text(), u"Проблем найдено: 1"_s);
  editor->Undo();
  EXPECT_EQ(rows(*editor).size(), 2);
  // Deletes B once more, so the list reopened from the menu below must show one row.
  editor->Redo();

  QTest::keyClick(ui.CheckList, Qt::Key_Escape);
  EXPECT_FALSE(ui.CheckPanel->isVisible());
  frmSubMenu::Instance().mnuCheck->trigger();
  EXPECT_TRUE(ui.CheckPanel->isVisible());
  EXPECT_EQ(rows(*editor).size(), 1);
}

TEST(ProblemRows, ADeepPathShowsItsEndAsMessagesNameNodes) {
  Emmulator know;
  know.CreateRootLink();
  LinkPtr n = know.Links.Item(1);
  // Each turn makes the new node the parent of the next, which gives a chain of 45 nodes below the
  // root.
  for (int i = 0; i < 45; ++i) n = know.CreateSubLink(n, u"n"_s);
  const QString text = ProblemList::RowText(*n, BaseProblemKind::EmptyConclusion);
  // The depth leaves out the root: 45 nodes were added below it. The row keeps the last four names
  // and puts an ellipsis for the rest.
  EXPECT_EQ(text, u"… → n → n → n → n (глубина 45): "_s +
                      BaseProblemText(BaseProblemKind::EmptyConclusion));
  EXPECT_FALSE(text.contains(u'\\'));
}

TEST_F(EditorTest, ARefusedSaveOffersTheList) {
  open(sampleBase());
  at({1, 1})->Question = u"A|1"_s;  // no rename mends a question
  const QString path = tmp.path() + u"/out.bz"_s;
  const QString refusal =
      u"Невозможно сохранить базу знаний: узел «R → A → A1» содержит символ «|»: уберите или "
      u"замените его."_s;
  // No comes first because Yes opens the panel, and an open panel would spoil the check that No
  // leaves it hidden.
  for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    // Both answers are queued before SaveAs runs: the path for the save dialog, then the reply to
    // the refusal.
    dialogs.expectSave(path).expectMessage(refusal + u"\n\n"_s + frmEditor::ShowProblemsPrompt(),
                                           answer);
    EXPECT_FALSE(editor->SaveAs());
    EXPECT_EQ(dialogs.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(editor->Controls().CheckPanel->isVisible(), answer == MsgResult::Yes);
  }
  // Looks for one row and not the whole list, since B's single child is a problem of this base
  // too.
  EXPECT_TRUE(rows(*editor).contains(u"R → A → A1: "_s + BaseProblemText(BaseProblemKind::Bar)));
  EXPECT_TRUE(dialogs.last().action.isEmpty());
  EXPECT_TRUE(editor->Know.Change);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace brivel
