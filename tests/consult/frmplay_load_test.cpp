// A consultation whose base is read in slices: the window comes at once and
// ends as a start read in one go; a session is restored after the load; a load
// cut short; a window closed or deleted while its base is read.

#include "consultkit.h"
#include "model/slicedpace.h"
#include "support/scripteddialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Returns at once when no load is running, because a signal already sent would not come again and
// the wait would last its full ten seconds. Otherwise the wait runs the event loop, and Loading()
// is asked again so that a Loaded sent while the load still counts as running fails.
bool awaitLoaded(frmPlay& w) {
  if (!w.Loading()) return true;
  QSignalSpy loaded(&w, &frmPlay::Loaded);
  return loaded.wait(10000) && !w.Loading();
}

// What a start leaves for the user to see.
struct Started {
  QStringList path;
  std::int32_t curl = 0;
  QString now, selNode, question, fileName;
  int items = 0;
  bool visible = false, maximized = false, yesShown = false;
};

// Calls the handlers of Timer2 and Timer3 by hand, so the path list and the question are filled
// without waiting for ticks. A null NowLink or SelNode becomes an empty string, so a window with
// nothing to ask can be captured too.
Started startedOf(frmPlay& w) {
  w.Timer2_Timer();
  w.Timer3_Timer();
  const frmPlayControls& ui = w.Controls();
  // The values follow the field order of Started. Four QString fields stand side by side, so
  // swapping two of them would still compile and mix up the comparison.
  return {pathNames(w),
          w.Curl,
          w.NowLink ? w.NowLink->Name : QString(),
          w.SelNode ? w.SelNode.Text() : QString(),
          ui.Label1->text(),
          w.FileName,
          w.Links.Nodes.Count(),
          w.isVisible(),
          w.isMaximized(),
          ui.Command1->isVisible()};
}

// A field added to Started needs its line here, or a difference in it goes unnoticed.
void expectSame(const Started& a, const Started& b) {
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.curl, b.curl);
  EXPECT_EQ(a.now, b.now);
  EXPECT_EQ(a.selNode, b.selNode);
  EXPECT_EQ(a.question, b.question);
  EXPECT_EQ(a.fileName, b.fileName);
  EXPECT_EQ(a.items, b.items);
  EXPECT_EQ(a.visible, b.visible);
  EXPECT_EQ(a.maximized, b.maximized);
  EXPECT_EQ(a.yesShown, b.yesShown);
}

class PlayLoad : public TempDirTest {};

TEST_F(PlayLoad, SlicedStartShowsTheWindowAtOnceAndEndsAsOneGo) {
  const QString base = writeKnow(tmp, u"fever.bz"_s, feverBase());
  const QString session = tmp.file(u"fever.ses"_s);
  // The current node, Высокая, is not the last on the path, so the restore must also keep Два, the
  // entry ahead of it.
  ASSERT_TRUE(
      SaveSessionFile({base, u"Высокая"_s, {u"Начало"_s, u"Высокая"_s, u"Два"_s}}, session).ok);
  ScriptedDialogs dialogs;
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "a session" : "a base");
    auto start = [&] { return restore ? restorePlay(session) : startPlay(base); };
    // Has to run before pace exists, since pace is what makes the second start read in slices. It
    // dies at the end of the pass, so the next pass gets a one-go start again. The temporary
    // window lives until startedOf has returned.
    const Started oneGo = startedOf(*start());

    SlicedPace pace;
    const auto w = start();
    ASSERT_TRUE(w->Loading());
    EXPECT_TRUE(w->isVisible()) << "the window comes before its base";
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->FileName, base);
    EXPECT_FALSE(w->NowLink);
    EXPECT_TRUE(w->Col.Count() == 0);
    EXPECT_EQ(w->Controls().Label1->text(), frmPlay::LoadingText());
    EXPECT_FALSE(w->Controls().Command1->isVisible()) << "nothing to answer yet";
    EXPECT_FALSE(w->Controls().Timer3->isActive()) << "its tick would say there is nothing to ask";
    ASSERT_TRUE(awaitLoaded(*w));
    expectSame(startedOf(*w), oneGo);
    // Checked against the names themselves, since two starts that lose the same entry would still
    // equal each other.
    if (restore) {
      EXPECT_EQ(pathNames(*w), (QStringList{u"Начало"_s, u"Высокая"_s, u"Два"_s}));
    }
  }
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(PlayLoad, StoppedLoadIsReportedWhenItEnds) {
  QStringList records = feverBase();
  // Index 4 is right after Один: four good records come first, and Нормальная comes after the
  // broken one. That is why Начало ends with one child, Высокая, instead of two.
  records.insert(4, u"сломанная строка"_s);
  const QString base = writeKnow(tmp, u"bad.bz"_s, records);
  SlicedPace pace;
  ScriptedDialogs dialogs;
  const auto w = startPlay(base);
  ASSERT_TRUE(w->Loading());
  EXPECT_TRUE(dialogs.prompts().empty()) << "nothing is told before the load ends";
  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  ASSERT_TRUE(awaitLoaded(*w));
  EXPECT_EQ(pathNames(*w), QStringList{u"Начало"_s});
  EXPECT_EQ(w->NowLink->GetChildCount(), 1) << "the nodes read before the bad record";
}

TEST_F(PlayLoad, CancelStartsOnWhatWasRead) {
  const QString base = writeKnow(tmp, u"fever.bz"_s, feverBase());
  const QString session = tmp.file(u"fever.ses"_s);
  ASSERT_TRUE(SaveSessionFile({base, u"Два"_s, {u"Начало"_s, u"Высокая"_s, u"Два"_s}}, session).ok);
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "a session" : "a base");
    SlicedPace pace(3);  // the root, Начало and Высокая before the window comes
    ScriptedDialogs dialogs;
    const auto w = restore ? restorePlay(session) : startPlay(base);
    ASSERT_TRUE(w->Loading());
    QSignalSpy loaded(w.get(), &frmPlay::Loaded);
    dialogs.expectMessage(KnowLoader::CancelledMessage(3), MsgResult::OK);
    if (restore) dialogs.expectMessage(QString(), MsgResult::OK);  // what of the session is missing
    w->CancelLoad();
    // No event loop runs between the cancel and these checks, so CancelLoad itself must show the
    // messages, send Loaded and end the load before it returns. In the session pass Два was not
    // read yet, so the restored path stops at Высокая.
    dialogs.verify();
    EXPECT_FALSE(w->Loading());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(w->Links.Nodes.Count(), 3) << "the view shows what was read";
    ASSERT_TRUE(w->NowLink);
    EXPECT_EQ(pathNames(*w),
              restore ? (QStringList{u"Начало"_s, u"Высокая"_s}) : QStringList{u"Начало"_s});
    // Gives a slice that was still queued the chance to run and add nodes.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Links.Nodes.Count(), 3) << "nothing is read after the cancel";
    w->CancelLoad();  // nothing left to stop
  }
}

TEST_F(PlayLoad, WindowClosedOrDeletedWhileReading) {
  QStringList records = feverBase();
  // Brings the base to 58 records, so that one turn of the event loop leaves the load unfinished,
  // as the second block needs.
  for (int i = 0; i < 50; ++i) records << u"Лист %1|Начало|Ответ.|"_s.arg(i);
  const QString base = writeKnow(tmp, u"long.bz"_s, records);
  SlicedPace pace;
  ScriptedDialogs dialogs;  // no prompt: there is no consultation to save yet
  {
    const auto w = startPlay(base);
    ASSERT_TRUE(w->Loading());
    EXPECT_TRUE(w->close());
    // Closing does not delete the window: w still owns it, and its load is still there to be asked
    // for its count.
    const std::int64_t read = w->Loading()->Records();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(w->Loading()->Records(), read) << "a closed window reads no further";
  }
  {
    const auto w = startPlay(base);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->Loading());
  }  // deleted halfway
  // Lets events still queued after the deletion run now, so that one reaching for the deleted
  // window shows up in this test.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(dialogs.prompts().empty());
}

}  // namespace
}  // namespace brivel
