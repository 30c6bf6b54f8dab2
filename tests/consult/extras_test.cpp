// A consultation of a base with extras: «Почему?» where the author explained
// the node (button and key), pictures under the question that open full size,
// a damaged picture as a placeholder, the report with both, and no notes.

#include "consult/engine/report.h"
#include "consult/extrasview.h"
#include "consult/reportprint.h"
#include "consultkit.h"
#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "platform/widgets/commands.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Encodes a plain picture of the given size in memory, so that the tests need no image files.
QByteArray png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ConsultExtras : public TempDirTest {
 protected:
  // Writes the plain base, loads it, adds the extras to its nodes and saves it over the same path.
  // The tests then open that file in a window, so the extras reach them through the disk.
  void SetUp() override {
    TempDirTest::SetUp();
    path = writeKnow(tmp, u"fever.bz"_s, feverBase());
    Emmulator know;
    know.CreateRootLink();
    ASSERT_TRUE(LoadKnowFile(know, path).ok);
    const LinkPtr start = know.Links.Item(1)->Childs.Item(1);
    // The values are the notes, the explanation and the pictures, in that order. The second
    // picture begins like a PNG but cannot be decoded, which makes it the damaged one.
    know.Extras.Set(*start, {u"секрет автора"_s,
                             u"Температура — первый признак."_s,
                             {{u"big.png"_s, png(1600, 900)}, {u"bad.png"_s, "\x89PNG broken"}}});
    // The second child, Нормальная, gets an explanation alone.
    know.Extras.Set(*start->Childs.Item(2), {{}, u"Кашель бывает и без жара."_s, {}});
    ASSERT_TRUE(SaveKnowFile(know, path).ok);
  }
  QString path;
  ScriptedDialogs dialogs;
};

// Geometry is compared in the panel's coordinates, so the label's own right edge is shifted by the
// position of the view that holds it.
TEST_F(ConsultExtras, PicturesStandUnderTheQuestionAndOpenFullSize) {
  auto w = startPlay(path);
  ASSERT_TRUE(w->NowLink);
  const frmPlayControls& ui = w->Controls();
  ExtrasView* view = ui.Extras;
  ASSERT_TRUE(view->isVisible());
  ASSERT_EQ(view->Pictures.size(), 2u);
  // Lays the panel out at once, so that the positions read below are settled.
  w->Form_Resize();
  // Scaled to the panel, under the question, above the answers.
  auto* first = static_cast<QLabel*>(view->Pictures[0]);
  EXPECT_LE(view->x() + first->geometry().right(), ui.Frame2->viewport()->width());
  EXPECT_GE(view->y(), ui.Label1->geometry().top());
  EXPECT_GE(ui.Frame1->y(), view->geometry().bottom());
  EXPECT_FALSE(first->pixmap().isNull());
  // The damaged one draws the placeholder.
  EXPECT_FALSE(static_cast<QLabel*>(view->Pictures[1])->pixmap().isNull());

  // Opens the picture from the keyboard, for which the label must have the focus.
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Return);
  auto* full = w->findChild<QDialog*>(u"PictureWindow"_s);
  ASSERT_NE(full, nullptr);
  // The window shows the picture at its stored size, not the copy scaled down for the panel.
  EXPECT_EQ(full->findChild<QLabel*>()->pixmap().size(), QSize(1600, 900));
  full->close();

  // Notes are the authors' own.
  for (const QLabel* label : w->findChildren<QLabel*>())
    EXPECT_FALSE(label->text().contains(u"секрет"_s));
}

TEST_F(ConsultExtras, WhyOpensTheExplanationByButtonAndKey) {
  auto w = startPlay(path);
  ExtrasView* view = w->Controls().Extras;
  ASSERT_TRUE(view->WhyButton->isVisible());
  EXPECT_TRUE(w->CanRun(Command::Why));
  // The expected message is queued before the click, because the dialog is answered while the
  // click is being handled.
  dialogs.expectMessage(u"Температура — первый признак."_s, MsgResult::OK);
  view->WhyButton->click();
  EXPECT_EQ(dialogs.last().title, u"Почему?"_s);
  dialogs.expectMessage(u"Кашель бывает и без жара."_s, MsgResult::OK);
  // No leads to Нормальная, whose explanation was queued just above and is shown by the command
  // instead of the button.
  w->No();
  EXPECT_TRUE(w->CanRun(Command::Why));
  w->Run(Command::Why);
  w->Yes();  // Кашель: no explanation, no pictures
  EXPECT_FALSE(view->isVisible());
  EXPECT_FALSE(w->CanRun(Command::Why));
}

// The path is Начало, Нормальная, Кашель. The last is a leaf where nothing was answered, so the
// report has two answers.
TEST_F(ConsultExtras, TheReportPrintsExplanationsAndPicturesButNoNotes) {
  auto w = startPlay(path);
  w->No();
  w->Yes();
  const ConsultationReport report = MakeReport(w->Engine, QDateTime::currentDateTime());
  ASSERT_EQ(report.Answers.size(), 2u);
  EXPECT_EQ(report.Answers[0].Why, u"Температура — первый признак."_s);
  // The damaged picture is counted too; it is printed as a placeholder.
  EXPECT_EQ(report.Answers[0].Pictures.size(), 2);
  const QString html = ReportHtml(report);
  EXPECT_TRUE(html.contains(u"Почему:</i> Температура — первый признак."_s));
  EXPECT_TRUE(html.contains(u"Почему:</i> Кашель бывает и без жара."_s));
  EXPECT_FALSE(html.contains(u"секрет"_s));
  const auto document = ReportDocument(report);
  const QImage picture =
      document->resource(QTextDocument::ImageResource, QUrl(u"brivel-picture:0"_s)).value<QImage>();
  // The picture is 1600 pixels wide in the base and is reduced to 400 for the report.
  EXPECT_EQ(picture.width(), 400);
  EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl(u"brivel-picture:1"_s))
                   .value<QImage>()
                   .isNull());
}

}  // namespace
}  // namespace brivel
