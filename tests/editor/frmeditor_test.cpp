// The editor window: its design, the property panel, the caption, the layout,
// closing, and that clicking through a tree changes nothing.

#include "editor/frmsubmenu.h"
#include "editorkit.h"
#include "model/emmulator.h"
#include "platform/treemodel.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QString kUnsaved = u"База знаний не сохранена. Сохранить?"_s;

TEST_F(EditorTest, ControlsStandAsDesigned) {
  open();
  const frmEditorControls& ui = editor->Controls();
  EXPECT_EQ(editor->windowTitle(), u"Новая база знаний"_s);
  EXPECT_EQ(editor->Class, u"Editor"_s);
  EXPECT_TRUE(ui.Timer1->isActive());
  EXPECT_EQ(ui.Timer1->interval(), 100);
  struct Row {
    QWidget* control;
    const char* name;
    QRect geometry;
    QString tip;
  };
  // Geometry counts from a widget's parent, which is why Text1 and Text2 can both stand at 0, 0,
  // each inside its own frame.
  const Row rows[] = {
      {ui.Label2, "Label2", {13, 5, 57, 17}, {}},
      {ui.Picture1, "Picture1", {70, 5, 167, 20}, {}},
      {ui.Text1, "Text1", {0, 0, 167, 19}, u"Название узла"_s},
      {ui.Label3, "Label3", {13, 34, 57, 17}, {}},
      {ui.Picture3, "Picture3", {70, 34, 167, 20}, {}},
      {ui.Text2, "Text2", {0, 0, 167, 19}, u"Пароль для редактирования базы"_s},
      {ui.Label1, "Label1", {248, 7, 41, 17}, {}},
      {ui.Picture2, "Picture2", {293, 7, 353, 83}, {}},
      {ui.RichTextBox1,
       "RichTextBox1",
       {1, 1, 351, 81},
       u"Вопрос в виде форматированного текста RTF"_s},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.control->objectName(), QString::fromLatin1(r.name));
    EXPECT_EQ(r.control->geometry(), r.geometry);
    EXPECT_EQ(r.control->toolTip(), r.tip);
  }
  EXPECT_EQ(ui.Links->toolTip(), u"Дерево узлов"_s);
  EXPECT_EQ(ui.Label2->text(), u"Имя узла:"_s);
  EXPECT_EQ(ui.Label3->text(), u"Пароль:"_s);
  EXPECT_EQ(ui.Label1->text(), u"Вопрос:"_s);
  EXPECT_EQ(ui.Text2->echoMode(), QLineEdit::Password);
  EXPECT_EQ(ui.Picture1->palette().color(QPalette::Window), QColor(192, 192, 192));
  EXPECT_EQ(ui.Text1->font().family(), u"MS Sans Serif"_s);
  EXPECT_EQ(ui.RichTextBox1->font().family(), u"Tahoma"_s);
  EXPECT_DOUBLE_EQ(ui.RichTextBox1->font().pointSizeF(), 8.25);
  // The focus order: tree, name, question, password.
  auto next = [](QWidget* w) {
    // The focus chain also holds widgets that Tab passes over, so the walk goes on until one is
    // visible and takes Tab. The chain is a ring, so it comes back to the start at the latest, as
    // long as the start itself qualifies.
    do w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible());
    return w;
  };
  EXPECT_EQ(next(ui.Links), ui.Text1);
  EXPECT_EQ(next(ui.Text1), ui.RichTextBox1);
  EXPECT_EQ(next(ui.RichTextBox1), ui.Text2);
}

TEST_F(EditorTest, PanelLoadsTheClickedNodeAndTheNameFollowsEveryKeystroke) {
  open(sampleBase());
  const frmEditorControls& ui = editor->Controls();
  click(at({1}));
  EXPECT_EQ(ui.Text1->text(), u"A"_s);
  // The question's CR LF shows as a single line break in the field.
  EXPECT_EQ(ui.RichTextBox1->toPlainText(), u"Вопрос A?\nпояснение"_s);

  ui.Text1->setFocus();
  // Moves the cursor to the end without selecting, so X is added to the name and does not replace
  // it.
  ui.Text1->end(false);
  QTest::keyClicks(ui.Text1, u"X"_s);
  EXPECT_EQ(at({1})->Name, u"AX"_s);
  // The node and its row in the tree are both checked between keystrokes: A becomes AX, then AXY,
  // with no need to leave the field.
  EXPECT_EQ(at({1})->Node.Text(), u"AX"_s);
  QTest::keyClicks(ui.Text1, u"Y"_s);
  EXPECT_EQ(at({1})->Node.Text(), u"AXY"_s);

  // The password field edits the root, whatever node is selected.
  ui.Text2->setFocus();
  QTest::keyClicks(ui.Text2, u"pw"_s);
  EXPECT_EQ(root()->Password, u"pw"_s);

  // With nothing selected the fields are empty and take no typing.
  click(at({1, 1}));
  // The popup's command finds this window through the host that SetUp installed. It deletes A1,
  // and no neighbour is selected in its place.
  frmSubMenu::Instance().mnuDeleteLink->trigger();
  EXPECT_TRUE(editor->SelNode.isNull());
  EXPECT_TRUE(ui.Text1->text().isEmpty());
  EXPECT_TRUE(ui.RichTextBox1->toPlainText().isEmpty());
  EXPECT_FALSE(ui.Text1->isEnabled());
  EXPECT_FALSE(ui.RichTextBox1->isEnabled());
  EXPECT_TRUE(ui.Text2->isEnabled()) << "the password is the base's, not the node's";
  click(at({2}));
  EXPECT_EQ(ui.Text1->text(), u"B"_s);
  EXPECT_TRUE(ui.Text1->isEnabled());
}

// Wherever the focus is after a command, what is typed next lands in the node
// the panel shows, or in no field at all; never in the password.
TEST_F(EditorTest, NoKeystrokeIsStoredNowhere) {
  struct Step {
    const char* name;
    std::function<void()> run;
    bool names;  // the typing names a new node
  };
  // Captured by reference and set again in the loop: the steps are built before there is a window,
  // and each turn opens a new one.
  TreeWidget* tree = nullptr;
  auto onTree = [&](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    tree->setFocus();
    QTest::keyClick(tree, key, mods);
  };
  const Step steps[] = {
      {"Insert on the tree", [&] { onTree(Qt::Key_Insert); }, true},
      {"Enter on the tree", [&] { onTree(Qt::Key_Return); }, true},
      {"duplicate", [&] { onTree(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); }, true},
      {"paste beside",
       [&] {
         // Copies A, which the loop has selected, and then moves to B, so the paste happens away
         // from the copied node.
         editor->CopyNode();
         click(at({2}));
         onTree(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
       },
       false},  // pasted nodes keep their names: the tree has the keys
      {"indent",
       [&] {
         click(at({2}));
         onTree(Qt::Key_Right, Qt::AltModifier);
       },
       false},
      {"add from the popup", [&] { frmSubMenu::Instance().mnuNewLink->trigger(); }, true},
      {"paste",
       [&] {
         editor->CopyNode();
         click(at({2}));
         editor->PasteNode();
       },
       false},
      {"Delete on the tree", [&] { onTree(Qt::Key_Delete); }, false},
      {"undo an add from the name field",
       [&] {
         editor->AddNode();
         // Types into whatever has the focus and not into a named field, so the step also relies
         // on AddNode having moved the focus to the name.
         QTest::keyClicks(QApplication::focusWidget(), u"x"_s);
         editor->Undo();  // the name
         editor->Undo();  // the add: the focused field has nothing to show
       },
       false},
      {"undo a delete",
       [&] {
         editor->DeleteNode();
         editor->Undo();
       },
       false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Each step gets its own window and base, and starts with A selected and the focus in the name
    // field, the place from which a stray key would do harm.
    open(sampleBase());
    const frmEditorControls& ui = editor->Controls();
    tree = ui.Links;
    click(at({1}));
    ui.Text1->setFocus();
    step.run();
    // Taken after the step and before the typing, so the comparison below shows what the one
    // keystroke did and not what the step did.
    const QByteArray before = saved();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The name and question fields take typing exactly when a node is selected.
    EXPECT_EQ(ui.Text1->isEnabled(), editor->SelectedLink() != nullptr);
    EXPECT_EQ(ui.RichTextBox1->isEnabled(), editor->SelectedLink() != nullptr);
    // Goes to the widget that really has the focus, as a user's key would. The sample base has no
    // Q in it, so one found later must come from here.
    QTest::keyClicks(focus, u"Q"_s);
    EXPECT_TRUE(root()->Password.isEmpty()) << "typed into the password";
    if (step.names) {
      ASSERT_NE(editor->SelectedLink(), nullptr);
      // The name is exactly Q, so the default name must have been selected whole when the field
      // got the focus.
      EXPECT_EQ(editor->SelectedLink()->Name, u"Q"_s) << "the new name replaces the default";
      EXPECT_EQ(ui.Text1->text(), u"Q"_s);
    } else {
      EXPECT_EQ(saved(), before);
      // The bytes alone would miss a letter that a field shows without passing it on to the node,
      // so the fields are looked at too.
      for (const QString& shown : {ui.Text1->text(), ui.RichTextBox1->toPlainText()})
        EXPECT_FALSE(shown.contains(u'Q')) << "shown but stored nowhere";
    }
  }
}

TEST_F(EditorTest, AQuestionEditKeepsTheQuestionsOwnLineEnds) {
  open(sampleBase());
  click(at({1}));
  RichTextBox* question = editor->Controls().RichTextBox1;
  question->setFocus();
  // The cursor has to be at the end, so that Return opens a third line and does not split the
  // first.
  question->moveCursor(QTextCursor::End);
  QTest::keyClick(question, Qt::Key_Return);
  QTest::keyClicks(question, u"more"_s);
  // The field works with single line breaks, so the edit must turn them back: the old line end
  // stays CR LF and the new one becomes CR LF as well.
  EXPECT_EQ(at({1})->Question, u"Вопрос A?\r\nпояснение\r\nmore"_s);
}

TEST_F(EditorTest, ClickingThroughEveryExampleChangesNoByte) {
  const QString examples = QStringLiteral(BRIVEL_EXAMPLES);
  QStringList files = QDir(examples).entryList({u"*.bz"_s});
  // Without this a wrong folder would give no files, and the test would pass on the mixed base
  // alone.
  ASSERT_FALSE(files.isEmpty());
  // Line ends of every kind in questions: CR LF, a lone CR, a lone LF.
  const QByteArray mixed = cp1251(
      u"M||a\x13\x0f"
      u"b\x13"
      u"c\x0f"
      u"d|\r\nN|M|x\x13y|\r\nO|M|\x0f|\r\n"_s);
  std::vector<std::pair<QString, QByteArray>> bases{{u"mixed"_s, mixed}};
  for (const QString& f : files) bases.emplace_back(f, readBytes(examples + u'/' + f));
  for (const auto& [name, bytes] : bases) {
    SCOPED_TRACE(name.toStdString());
    open(bytes);
    // Loading and saving must give the same bytes before any click; otherwise a difference found
    // later would say nothing about clicking. The check stops the test, as the rest depends on it.
    ASSERT_EQ(saved(), bytes) << "the base reads back as it is";
    std::vector<LinkPtr> nodes{root()};
    // Goes by index because the list grows during the loop, and an iterator would not survive the
    // growth. Children are added behind their parents until the whole tree is listed.
    for (std::size_t i = 0; i < nodes.size(); ++i)
      for (const LinkPtr& c : nodes[i]->Childs) nodes.push_back(c);
    for (const LinkPtr& n : nodes) click(n);
    // One more click, so that the last node is left as well: a change made on leaving a node would
    // show for it too.
    click(root());
    EXPECT_EQ(saved(), bytes);
    EXPECT_FALSE(editor->UndoStack().canUndo()) << "no change was recorded";
  }
}

TEST_F(EditorTest, CaptionShowsTheBaseOnceItHasAComment) {
  open();
  // A new name alone does not alter the caption; it takes the root's question, which is the base's
  // comment, to bring the name in.
  root()->Name = u"Другое"_s;
  // Calls the tick directly, so the test does not wait for the 100 ms timer.
  editor->Timer1_Timer();
  EXPECT_EQ(editor->windowTitle(), u"Новая база знаний"_s);
  root()->Question = u"Комментарий"_s;
  editor->Timer1_Timer();
  // Both values were set on the node without an undo step, so the caption carries no " *".
  EXPECT_EQ(editor->windowTitle(), u"База знаний - Другое"_s) << "the tick marks nothing changed";
}

// The caption's " *" and the close prompt say what the undo stack says: a save,
// or undoing back to it, clears them; clicking through a base sets nothing.
TEST_F(EditorTest, TheMarkAndThePromptFollowRealChanges) {
  open(sampleBase());
  // A base without a file name asks on closing even when unchanged, so it gets one here; from then
  // on the prompt depends on changes alone.
  editor->Doc.SetFileName(tmp.write(u"base.bz"_s, sampleBase()));
  // The caption is brought up to date by the timer's tick, so a tick has to come before the look
  // at it.
  auto marked = [&] {
    editor->Timer1_Timer();
    return editor->windowTitle().endsWith(u" *"_s);
  };
  auto type = [&](const QString& text) {
    TextBox* name = editor->Controls().Text1;
    name->setFocus();
    QTest::keyClicks(name, text);
  };
  click(at({1}));
  click(at({2, 1}));
  click(root());
  EXPECT_FALSE(marked()) << "clicked through";
  EXPECT_TRUE(editor->close()) << "closes without a prompt";
  // Closing hid the window but did not destroy it; it is shown again so that the name field can
  // take the focus.
  editor->show();

  click(at({1}));
  type(u"x"_s);
  EXPECT_TRUE(marked());
  EXPECT_TRUE(editor->Doc.SaveAs(editor->FileName));
  EXPECT_FALSE(marked()) << "saved";
  // The save must end the step that x began. The name goes A, Ax (saved), Axy: the first undo
  // returns to Ax and clears the mark, the second to A and sets it, and the redo reaches Ax again.
  type(u"y"_s);  // the same chain of typing, but after the save
  EXPECT_TRUE(marked());
  editor->Undo();
  EXPECT_FALSE(marked()) << "undone back to the saved state";
  EXPECT_EQ(at({1})->Name, u"Ax"_s);
  editor->Undo();
  EXPECT_TRUE(marked()) << "undone past the saved state";
  editor->Redo();
  EXPECT_FALSE(marked());
  editor->AddNode();
  EXPECT_TRUE(marked());
  dialogs.expectMessage(kUnsaved, MsgResult::Cancel);
  EXPECT_FALSE(editor->close());
  dialogs.verify();
  // Taking back the added node returns to the saved state, so the next close asks nothing.
  editor->Undo();
  EXPECT_FALSE(marked());
  EXPECT_TRUE(editor->close());
}

// At the design size the panel stands as designed; a larger window gives the
// question field the width beyond it and a quarter of the height; a small one
// cuts nothing off; a tiny one skips what cannot apply and comes back.
TEST_F(EditorTest, LayoutGivesTheQuestionFieldTheRoomAndSkipsWhatCannotApply) {
  open();
  const frmEditorControls& ui = editor->Controls();
  struct Case {
    QSize window;
    QRect tree, panel, holder;
  };
  // The second window is 170 wider and 150 higher than the design. The holder takes all the width,
  // 353 + 170 = 523, and a quarter of the height, 83 + 37 = 120. The panel grows by the same 37 to
  // 147 and starts at 700 - 147 = 553; the tree gets the other 113, 422 + 113 = 535.
  const Case cases[] = {
      {{730, 550}, {8, 8, 714, 422}, {4, 440, 658, 110}, {293, 7, 353, 83}},
      {{900, 700}, {8, 8, 884, 535}, {4, 553, 828, 147}, {293, 7, 523, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.width());
    editor->resize(c.window);
    // Lays the controls out at once, without waiting for the resize event to be delivered.
    editor->Form_Resize();
    EXPECT_EQ(ui.Links->geometry(), c.tree);
    EXPECT_EQ(ui.Frame1->geometry(), c.panel);
    EXPECT_EQ(ui.Picture2->geometry(), c.holder);
    // The field leaves a border of one pixel on each side of its holder: 523 x 120 gives 521 x
    // 118.
    EXPECT_EQ(ui.RichTextBox1->geometry(), QRect(QPoint(1, 1), c.holder.size() - QSize(2, 2)));
  }
  // Too small for the tree: its height is skipped, the panel still follows the bottom.
  editor->resize(40, 30);
  editor->Form_Resize();
  // Measured from the height the window really has, and not from the 30 asked for, which a minimum
  // size may overrule.
  EXPECT_EQ(ui.Frame1->y(), editor->height() - 110);
  // 535 is left over from the 900 x 700 case, the last height that could be applied; another order
  // of the cases would change this number.
  EXPECT_EQ(ui.Links->height(), 535);
  editor->resize(730, 550);
  editor->Form_Resize();
  // Back at the design size the first case's rectangles return, so the skipped steps left nothing
  // behind.
  EXPECT_EQ(ui.Links->geometry(), cases[0].tree);
  EXPECT_EQ(ui.Picture2->geometry(), cases[0].holder);
  // At 420 x 320 every control shows whole.
  editor->resize(420, 320);
  editor->Form_Resize();
  for (QWidget* w : {static_cast<QWidget*>(ui.Links), static_cast<QWidget*>(ui.Text1),
                     static_cast<QWidget*>(ui.Text2), static_cast<QWidget*>(ui.RichTextBox1),
                     static_cast<QWidget*>(ui.Label1)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    // The fields sit inside frames, so their place is converted to the window's coordinates before
    // it is compared with the window.
    const QRect shown(w->mapTo(editor.get(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(editor->rect().contains(shown)) << "cut off";
    // A field squeezed to a sliver would still lie inside the window, so a least width is asked
    // for as well.
    EXPECT_GE(w->width(), 40);
  }
}

TEST_F(EditorTest, RightButtonOpensThePopupAndSelectsNothing) {
  open(sampleBase());
  click(at({2}));
  const TreeItem selected = editor->SelNode;
  // Calls the handler itself first; the press below goes through the widget, where the tree's own
  // mouse handling could move the selection.
  editor->Links_MouseDown(2, 0, 5, 5);
  QMenu* popup = frmSubMenu::Instance().mnuLink;
  EXPECT_TRUE(popup->isVisible());
  popup->hide();
  EXPECT_EQ(editor->SelNode, selected);
  // The same through the widget: a right press on another item.
  TreeWidget* tree = editor->Controls().Links;
  // The root's row is used because B is selected: a press on the selected row could not show a
  // wrong change. The rectangle is in the viewport's coordinates, so the click goes to the
  // viewport.
  const QRect other = tree->visualRect(tree->treeModel()->indexOf(root()->Node));
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, other.center());
  popup->hide();
  EXPECT_EQ(editor->SelNode, selected);
}

struct CloseCase {
  const char* name;
  bool named;    // FileName set
  bool changed;  // Change after the last tick
  MsgResult answer;
  QString savePath;  // "" cancels the dialog; "bad" a file that cannot be written
  bool staysOpen;
  // Whether out.bz exists afterwards; the other targets are not meant by it.
  bool written;
};

TEST_F(EditorTest, ClosingAsksWhenUnsavedAndKeepsWhatASaveCouldNotWrite) {
  const CloseCase cases[] = {
      {"unchanged with a file: no prompt", true, false, MsgResult::OK, {}, false, false},
      {"new base: asks, Cancel keeps", false, false, MsgResult::Cancel, {}, true, false},
      {"No closes unwritten", true, true, MsgResult::No, {}, false, false},
      {"Yes, dialog cancelled, closes", true, true, MsgResult::Yes, {}, false, false},
      {"Yes writes and closes", false, true, MsgResult::Yes, u"out.bz"_s, false, true},
      {"Yes, write fails, stays", false, true, MsgResult::Yes, u"bad"_s, true, false},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    open(sampleBase());
    editor->Doc.SetModified(c.changed);
    if (c.named) editor->Doc.SetFileName(tmp.file(u"base.bz"_s));
    // A missing file name is enough for the prompt, even with nothing changed. In the first case
    // neither holds, so its answer is not used.
    const bool asks = c.changed || !c.named;
    // The bad target lies in a folder that does not exist, so opening the file for writing fails.
    const QString target = c.savePath == u"bad"
                               ? tmp.file(u"missing/x.bz"_s)
                               : (c.savePath.isEmpty() ? QString() : tmp.file(c.savePath));
    if (asks) dialogs.expectMessage(kUnsaved, c.answer);
    // Yes leads to the save dialog even when the base has a file name, as in the fourth case. The
    // dialogs are queued in the order they come up: the prompt, the file, then the message of a
    // failed write.
    if (c.answer == MsgResult::Yes) dialogs.expectSave(target);
    if (c.savePath == u"bad") dialogs.expectMessage(QString(), MsgResult::OK);
    EXPECT_EQ(editor->close(), !c.staysOpen);
    if (asks) {
      // Takes the first prompt and not the last, because a failed write puts its own message after
      // it.
      const auto& prompt = dialogs.prompts().front();
      EXPECT_EQ(prompt.title, u"Предупреждение"_s);
      EXPECT_EQ(prompt.buttons, MsgButtons::YesNoCancel);
      EXPECT_EQ(prompt.defaultButton, MsgResult::Yes);
      EXPECT_EQ(prompt.icon, MsgIcon::None);
    }
    EXPECT_EQ(QFile::exists(tmp.file(u"out.bz"_s)), c.written);
    if (c.staysOpen) {
      // The sample has six nodes below the root, so a count of 7 includes the root itself.
      EXPECT_EQ(root()->GetAllChildCount(), 7) << "the tree is all there";
    }
    // Removed so that the next case does not find the file this one wrote.
    QFile::remove(tmp.file(u"out.bz"_s));
    dialogs.verify();
    dialogs.clearPrompts();
    // Unchanged and with a name, the window is in the state that closes without a prompt when the
    // next open() or the end of the test does away with it.
    editor->Doc.SetModified(false);
    editor->Doc.SetFileName(u"x"_s);
  }
}

}  // namespace
}  // namespace brivel
