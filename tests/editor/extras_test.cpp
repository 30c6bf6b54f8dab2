// The editor's extras panel: notes and explanations as undo steps, the note's
// mark on the row, pictures added and refused, and the extras carried through
// moves, renames, deletes and "Сохранить Базу Как…".

#include "editor/extraspanel.h"
#include "editorkit.h"
#include "model/companionfile.h"
#include "model/emmulator.h"
#include "platform/treemodel.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class ExtrasEditor : public EditorTest {
 protected:
  ExtrasPanel& panel() const { return *editor->Controls().ExtrasPanel; }
  const NodeExtras& extrasOf(const LinkPtr& node) const { return editor->Know.Extras.Of(*node); }
  // Asks the model for the tooltip as the view would on hovering, so no mouse or waiting is
  // needed.
  QString tipOf(const LinkPtr& node) const {
    TreeModel* model = editor->Controls().Links->treeModel();
    return model->data(model->indexOf(node->Node), Qt::ToolTipRole).toString();
  }
  // Encodes a real image in memory, so the picture is accepted for its content and not for its
  // file name.
  static QByteArray png(int w = 8, int h = 6) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  // Hands the panel a file URL as mime data, the form in which a dragged file arrives, and returns
  // whether the picture was taken.
  bool dropFile(const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    return panel().AddPicture(mime);
  }
};

TEST_F(ExtrasEditor, TypingANoteIsOneUndoStepAndMarksTheRow) {
  open(sampleBase());
  const LinkPtr a = at({1});
  click(a);
  editor->ShowExtras();
  ASSERT_TRUE(panel().isVisible());
  QTest::keyClicks(panel().Note, u"check"_s);
  QTest::keyClicks(panel().Why, u"so"_s);
  EXPECT_EQ(extrasOf(a).Note, u"check"_s);
  EXPECT_EQ(extrasOf(a).Why, u"so"_s);
  // Seven keystrokes give two steps, one for the note and one for the explanation: typing joins up
  // within a field but not across fields.
  EXPECT_EQ(editor->UndoStack().count(), 2);
  EXPECT_TRUE(tipOf(a).contains(u"Заметка: check"_s)) << tipOf(a).toStdString();
  // B is the control: the mark belongs to the row of the node with the note.
  EXPECT_FALSE(tipOf(at({2})).contains(u"Заметка"_s));

  // Steps come off newest first, so the explanation goes while the note is still there; the second
  // undo leaves A with no extras.
  editor->Undo();
  EXPECT_TRUE(extrasOf(a).Why.isEmpty());
  editor->Undo();
  EXPECT_TRUE(extrasOf(a).Empty());
  EXPECT_TRUE(panel().Note->toPlainText().isEmpty());
  EXPECT_FALSE(tipOf(a).contains(u"Заметка"_s));
  editor->Redo();
  // The panel must follow the redo by itself, as A is not clicked again.
  EXPECT_EQ(panel().Note->toPlainText(), u"check"_s);
}

TEST_F(ExtrasEditor, ExtrasFollowMovesDeletesAndSaveAs) {
  open(sampleBase());
  const LinkPtr a1 = at({1, 1});
  click(a1);
  editor->ShowExtras();
  QTest::keyClicks(panel().Why, u"because"_s);
  editor->MoveNode(+1);  // A1 after A2
  // Compares the node itself, so the move is known to have kept the object and changed its
  // position from 1 to 2.
  ASSERT_EQ(at({1, 2}), a1);
  click(a1);
  QTest::keyClicks(editor->Controls().Text1, u"X"_s);  // renamed
  editor->DeleteNode();
  editor->Undo();
  // Looks the node up by position again, so the check does not depend on the undo bringing back
  // the same object.
  ASSERT_EQ(extrasOf(at({1, 2})).Why, u"because"_s);

  const QString copy = tmp.file(u"copy.bz"_s);
  dialogs.expectSave(copy);
  ASSERT_TRUE(editor->SaveAs());
  // A new window holds nothing of the old one, so the explanation and the name A1X found below
  // must have come from the disk.
  open();
  editor->Load(copy);
  EXPECT_EQ(editor->Know.Extras.Of(*at({1, 2})).Why, u"because"_s);
  EXPECT_EQ(at({1, 2})->Name, u"A1X"_s);
}

TEST_F(ExtrasEditor, PicturesAreAddedRemovedAndRefusedWithAReason) {
  open(sampleBase());
  const LinkPtr b = at({2});
  click(b);
  editor->ShowExtras();
  ASSERT_TRUE(dropFile(tmp.write(u"cable.png"_s, png())));
  ASSERT_EQ(extrasOf(b).Pictures.size(), 1);
  // The picture keeps the file's name without its folder.
  EXPECT_EQ(extrasOf(b).Pictures[0].Name, u"cable.png"_s);
  EXPECT_EQ(panel().Pictures->count(), 1);

  struct Refused {
    const char* what;
    QByteArray bytes;
    // A part of the message is enough; the loop looks for it in the text of the last dialog.
    QString reason;
  };
  const QByteArray outside =
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      "<image xlink:href='file:///etc/passwd' width='10' height='10'/></svg>";
  const QByteArray network =
      "<svg xmlns='http://www.w3.org/2000/svg'><rect width='5' height='5' "
      "style='fill:url(http://example.org/x.svg#p)'/></svg>";
  const QByteArray entity =
      "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY e SYSTEM 'file:///etc/hostname'>]>"
      "<svg xmlns='http://www.w3.org/2000/svg'><text>&e;</text></svg>";
  // The three SVGs reach outside in different ways, by a link attribute, a style and a document
  // entity, and share one reason. The last file has 20971521 bytes, one more than 20 * 1024 *
  // 1024, so it tests the limit itself.
  const std::vector<Refused> refused = {
      {"a file that is no image", "hello, world", u"Файл не является картинкой."_s},
      {"an SVG naming a file", outside, u"ссылается на другие файлы"_s},
      {"an SVG naming a network address", network, u"ссылается на другие файлы"_s},
      {"an SVG with an entity", entity, u"ссылается на другие файлы"_s},
      {"a file over 20 MB", QByteArray(20 * 1024 * 1024 + 1, 'x'), u"Файл больше 20 МБ."_s},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    dialogs.expectMessage({}, MsgResult::OK);
    EXPECT_FALSE(dropFile(tmp.write(u"bad.svg"_s, r.bytes)));
    EXPECT_TRUE(dialogs.last().text.contains(r.reason)) << dialogs.last().text.toStdString();
    // The one picture is still cable.png: a refusal neither adds a picture nor drops those already
    // there.
    EXPECT_EQ(extrasOf(b).Pictures.size(), 1);
  }
  panel().RemovePicture();
  // With its only picture gone and no note or explanation, the node has no extras at all, and one
  // undo brings the picture back.
  EXPECT_TRUE(extrasOf(b).Empty());
  editor->Undo();
  EXPECT_EQ(extrasOf(b).Pictures.size(), 1);
}

TEST_F(ExtrasEditor, ExtrasOfANodeNotFoundAreListedKeptAndDeletedAsAStep) {
  open(sampleBase());
  editor->Know.Extras.Set(*at({2, 1}), {u"о B1"_s, {}, {}});
  const QString path = tmp.file(u"kb.bz"_s);
  dialogs.expectSave(path);
  ASSERT_TRUE(editor->SaveAs());
  // B1 renamed by another program.
  QByteArray bz = readBytes(path);
  // Changes the name in the written base alone. The extras saved with it still belong to R\B\B1,
  // so the load finds no node for them. The pattern holds the name and the parent, so it fits the
  // line of B1 and no other.
  bz.replace("B1|B|", "B9|B|");
  ASSERT_TRUE(writeBytes(path, bz));

  open();
  // Queued before the load, because the message about the lost node comes up while Load runs.
  dialogs.expectMessage({}, MsgResult::OK);
  editor->Load(path);
  EXPECT_TRUE(dialogs.last().text.startsWith(u"Не найден узел для дополнений \"R\\B\\B1\""_s))
      << dialogs.last().text.toStdString();
  // Nobody called ShowExtras in this window: the load itself opens the panel when extras are left
  // over.
  ASSERT_TRUE(panel().isVisible());
  ASSERT_EQ(panel().Unfound->count(), 1);
  // The button works on the chosen row, so a row has to be current before the click.
  panel().Unfound->setCurrentRow(0);
  panel().DropUnfoundButton->click();
  EXPECT_TRUE(editor->Know.Extras.Unfounds().empty());
  EXPECT_EQ(panel().Unfound->count(), 0);
  editor->Undo();
  ASSERT_EQ(editor->Know.Extras.Unfounds().size(), 1u);
  EXPECT_EQ(editor->Know.Extras.Unfounds()[0].Extras.Note, u"о B1"_s);
}

TEST_F(ExtrasEditor, ACopiedNodeTakesItsOwnCopyOfTheExtras) {
  open(sampleBase());
  const LinkPtr a = at({1});
  click(a);
  editor->ShowExtras();
  QTest::keyClicks(panel().Why, u"why"_s);
  editor->DuplicateNode();
  // The duplicate stands right after A, at position 2, which moves B to 3.
  const LinkPtr copy = at({2});
  ASSERT_NE(copy, a);
  EXPECT_EQ(extrasOf(copy).Why, u"why"_s);
  click(copy);
  // Typing goes on after the copied text, so the copy reads "why not"; A still reading "why" shows
  // that the two share no storage.
  QTest::keyClicks(panel().Why, u" not"_s);
  EXPECT_EQ(extrasOf(a).Why, u"why"_s);
  EXPECT_EQ(extrasOf(copy).Why, u"why not"_s);
}

TEST_F(ExtrasEditor, AConsultationFromHereTakesTheExtrasOfItsCopy) {
  open(sampleBase());
  const LinkPtr a2 = at({1, 2});
  editor->Know.Extras.Set(*a2, {u"заметка"_s, u"пояснение"_s, {}});
  Emmulator copy;
  copy.CreateRootLink();
  const LinkPtr top = copy.Links.Item(1);
  // The copy has other names on purpose: extras are matched by position. A2 is the second child of
  // the first child, so its explanation must land on z, in the same place.
  for (int i = 0; i < 2; ++i) copy.CreateSubLink(top, u"x"_s);
  copy.CreateSubLink(top->Childs.Item(1), u"y"_s);
  copy.CreateSubLink(top->Childs.Item(1), u"z"_s);
  CopyExtras(editor->Know.Extras, *root(), copy.Extras, *top);
  EXPECT_EQ(copy.Extras.Of(*top->Childs.Item(1)->Childs.Item(2)).Why, u"пояснение"_s);
  // A node taken out of the tree is no part of the copy.
  editor->Know.Detach(a2);
  Emmulator again;
  again.CreateRootLink();
  CopyExtras(editor->Know.Extras, *root(), again.Extras, *again.Links.Item(1));
  EXPECT_TRUE(again.Extras.Empty());
}

}  // namespace
}  // namespace brivel
