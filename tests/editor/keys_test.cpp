// The keyboard author: the fields hand the keys back to the tree, the levels
// work from the fields, the popup opens by its keys, and the find bar says
// which match it shows; the history names the node of each step.

#include "editor/editorkit.h"
#include "editor/findpanel.h"
#include "editor/frmsubmenu.h"
#include "editor/propertypanel.h"
#include "platform/treemodel.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class EditorKeysTest : public EditorTest {
 protected:
  QWidget* focus() const { return QApplication::focusWidget(); }
  void focusOn(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  }
};

// Enter in the name or password and Esc in any field give the tree the keys;
// the name typed stays, and a tree key then works on the tree.
TEST_F(EditorKeysTest, EnterAndEscInAFieldReturnToTheTree) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  struct Case {
    const char* name;
    QWidget* field;
    Qt::Key key;
  };
  const Case cases[] = {
      {"Enter in the name", ui.Text1, Qt::Key_Return},
      {"Esc in the name", ui.Text1, Qt::Key_Escape},
      {"Esc in the question", ui.RichTextBox1, Qt::Key_Escape},
      {"Enter in the password", ui.Text2, Qt::Key_Return},
      {"Esc in the password", ui.Text2, Qt::Key_Escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    click(at({2}));
    focusOn(c.field);
    ASSERT_EQ(focus(), c.field);
    QTest::keyClick(c.field, c.key);
    EXPECT_EQ(focus(), ui.Links);
  }
  click(at({2}));
  focusOn(ui.Text1);
  ui.Text1->selectAll();
  QTest::keyClicks(ui.Text1, u"Gorky"_s);
  QTest::keyClick(ui.Text1, Qt::Key_Return);
  EXPECT_EQ(at({2})->Name, u"Gorky"_s);
  EXPECT_EQ(focus(), ui.Links);
  EXPECT_TRUE(ui.RichTextBox1->Text().contains(u"Вопрос B?"_s)) << "Enter adds no line";
  EXPECT_TRUE(root()->Password.isEmpty());
}

// Alt+Right and Alt+Left from each field indent and outdent the node shown,
// and the tree has the keys after the move.
TEST_F(EditorKeysTest, TheLevelsWorkFromTheFields) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  for (QWidget* field : {static_cast<QWidget*>(ui.Text1), static_cast<QWidget*>(ui.RichTextBox1),
                         static_cast<QWidget*>(ui.Text2)}) {
    SCOPED_TRACE(field->objectName().toStdString());
    const LinkPtr b = at({2});
    click(b);
    focusOn(field);
    QTest::keyClick(field, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(b->Parent.lock(), at({1})) << "under the sibling before it";
    EXPECT_EQ(focus(), ui.Links);
    focusOn(field);
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(b->Parent.lock(), root());
    EXPECT_EQ(childNames(root()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
  }
  EXPECT_TRUE(root()->Password.isEmpty());
}

// The Menu key and Shift+F10 open the node popup under the current row.
TEST_F(EditorKeysTest, TheMenuKeyAndShiftF10OpenTheNodePopup) {
  open(sampleBase());
  TreeWidget* tree = editor->Controls().Links;
  QMenu* popup = frmSubMenu::Instance().mnuLink;
  for (QKeyCombination key : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    tree->setCurrentIndex(tree->treeModel()->indexOf(at({2})->Node));
    focusOn(tree);
    QTest::keyClick(tree, key.key(), key.keyboardModifiers());
    EXPECT_TRUE(popup->isVisible());
    const QRect row = tree->visualRect(tree->currentIndex());
    EXPECT_TRUE(popup->geometry().top() >= tree->viewport()->mapToGlobal(row.topLeft()).y());
    popup->hide();
    editor->activateWindow();  // as the closed popup leaves it
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
  }
}

// The bar says which match of how many it shows, and marks that row until it closes.
TEST_F(EditorKeysTest, FindSaysWhichOfHowManyAndMarksTheRow) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  auto marked = [&](const LinkPtr& node) {
    const QModelIndex index = ui.Links->treeModel()->indexOf(node->Node);
    return index.data(Qt::BackgroundRole).value<QBrush>() == FindMatchBrush();
  };
  editor->ShowFind();
  QTest::keyClicks(ui.FindText, u"b"_s);  // B and B1
  EXPECT_EQ(editor->SelectedLink(), at({2}));
  EXPECT_EQ(ui.FindStatus->text(), u"1 из 2"_s);
  EXPECT_TRUE(marked(at({2})));
  ASSERT_TRUE(editor->FindAgain(true));
  EXPECT_EQ(ui.FindStatus->text(), u"2 из 2"_s);
  EXPECT_TRUE(marked(at({2, 1})));
  EXPECT_FALSE(marked(at({2})));
  ASSERT_TRUE(editor->FindAgain(true));
  EXPECT_EQ(ui.FindStatus->text(), u"1 из 2, с начала"_s);
  QTest::keyClick(ui.FindText, Qt::Key_Escape);
  EXPECT_FALSE(marked(at({2}))) << "no mark once the bar has gone";
  EXPECT_EQ(focus(), ui.Links);
}

// Each step of the history names its node; the password is never shown.
TEST_F(EditorKeysTest, HistoryRowsNameTheirNode) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  click(at({1}));
  focusOn(ui.Text1);
  ui.Text1->selectAll();
  QTest::keyClicks(ui.Text1, u"Gorky"_s);
  QTest::keyClick(ui.Text1, Qt::Key_Return);
  click(at({2}));
  focusOn(ui.Text2);
  QTest::keyClicks(ui.Text2, u"secret"_s);
  click(at({3}));
  editor->DeleteNode();
  const QUndoStack& stack = editor->UndoStack();
  ASSERT_EQ(stack.count(), 3);
  EXPECT_EQ(stack.text(0), u"изменение имени: «A» → «Gorky»"_s);
  EXPECT_EQ(stack.text(1), u"изменение пароля"_s);
  EXPECT_EQ(stack.text(2), u"удаление узла «C»"_s);
  // A long name is cut; a name is one line.
  click(at({1}));
  focusOn(ui.Text1);
  ui.Text1->selectAll();
  QTest::keyClicks(ui.Text1, QString(60, u'z'));
  const QString row = stack.text(stack.count() - 1);
  EXPECT_LT(row.size(), 100);
  EXPECT_TRUE(row.endsWith(u"…»"_s));
}

// A name that keeps the base from saving: the warning stands below the password
// row in the form's font, and the name field's line turns red until it is mended.
TEST_F(EditorKeysTest, TheNameWarningSitsBelowThePasswordAndTheLineTurnsRed) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  auto line = [&] { return ui.Picture1->palette().color(QPalette::Window); };
  click(at({2}));
  EXPECT_EQ(line(), NameLine());
  focusOn(ui.Text1);
  ui.Text1->selectAll();
  QTest::keyClicks(ui.Text1, u"B|"_s);
  EXPECT_TRUE(ui.NameHint->isVisibleTo(editor.get()));
  EXPECT_EQ(line(), NameLineWarning());
  EXPECT_GE(ui.NameHint->geometry().top(), ui.Picture3->geometry().bottom());
  EXPECT_EQ(ui.NameHint->font().pointSizeF(), ui.Text1->font().pointSizeF());
  EXPECT_LE(ui.NameHint->heightForWidth(ui.NameHint->width()), ui.NameHint->height())
      << "the whole warning shows";
  QTest::keyClick(ui.Text1, Qt::Key_Backspace);
  EXPECT_FALSE(ui.NameHint->isVisibleTo(editor.get()));
  EXPECT_EQ(line(), NameLine());
}

}  // namespace
}  // namespace brivel
