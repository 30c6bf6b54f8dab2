// A child window's document: its load, at once or in slices on the event loop,
// cut short or failed, always ending in one signal; its file name; its modified
// state from the container or a source plugged in; its save.

#include "model/document.h"

#include "model/slicedpace.h"
#include "modelsupport.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Writes leaves + 2 records, one for the base, one for the question and one for each leaf, so 20
// leaves make 22 nodes.
QString writeBase(const TempDir& dir, int leaves) {
  QString text = u"База||Комментарий|\r\nНачало|База|Вопрос?|\r\n"_s;
  for (int i = 0; i < leaves; ++i) text += u"Лист %1|Начало|Ответ.|\r\n"_s.arg(i);
  return dir.write(u"base.bz"_s, cp1251(text));
}

class DocumentTest : public TempDirTest {
 protected:
  // Counts and records the signals from the start, so a test can tell a signal sent twice from one
  // sent once.
  DocumentTest() {
    w.Know.CreateRootLink();
    QObject::connect(&w.Doc, &Document::LoadEnded, [this] { ++ended; });
    QObject::connect(&w.Doc, &Document::FileNameChanged,
                     [this](const QString& path) { named << path; });
  }
  // Turns of the event loop until the load ends; false when it does not.
  bool readToEnd() {
    // The limit of 1000 turns makes a load that never ends fail the test instead of hanging it.
    for (int i = 0; i < 1000 && w.Doc.Loading(); ++i) QCoreApplication::processEvents();
    return !w.Doc.Loading();
  }

  // Declared before the window, so it is constructed first and destroyed last.
  SlicedPace pace;
  TestWindow w;
  int ended = 0;
  QStringList named;  // each FileNameChanged
};

TEST_F(DocumentTest, ALoadInSlicesEndsAsALoadInOneGo) {
  const QString path = writeBase(tmp, 20);
  w.Doc.Load(path);
  ASSERT_TRUE(w.Doc.Loading());
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(w.FileName, path) << "the file it reads, named while it is read";
  EXPECT_EQ(w.Know.PartlyLoaded, path) << "a save onto the file asks while it is read";
  // One turn of the event loop must raise this count, with nobody but the loop asking for the next
  // slice.
  const std::int64_t first = w.Doc.Loading()->Records();
  QCoreApplication::processEvents();
  ASSERT_TRUE(w.Doc.Loading());
  EXPECT_GT(w.Doc.Loading()->Records(), first) << "the load goes on by itself";

  ASSERT_TRUE(readToEnd());
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(w.Doc.LoadResult().ok);
  EXPECT_FALSE(w.Doc.LoadCancelled());
  EXPECT_TRUE(w.Know.PartlyLoaded.isEmpty());
  EXPECT_EQ(w.Links.Nodes.Count(), 22);
  EXPECT_EQ(named, QStringList{path});
}

TEST_F(DocumentTest, ACancelledLoadKeepsWhatWasReadAndTheFileGuarded) {
  const QString path = writeBase(tmp, 20);
  w.Doc.Load(path);
  ASSERT_TRUE(w.Doc.Loading());
  // Three turns must leave the load unfinished, because the next line reads from the loader. A
  // shorter file or larger slices could end it sooner.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  // Taken before the cancel, after which Loading() is null. Each record read has made one node, so
  // the same number is checked against the view.
  const std::int64_t read = w.Doc.Loading()->Records();
  w.Doc.CancelLoad();
  EXPECT_EQ(ended, 1) << "at once";
  EXPECT_FALSE(w.Doc.Loading());
  EXPECT_TRUE(w.Doc.LoadCancelled());
  EXPECT_FALSE(w.Doc.LoadResult().ok);
  EXPECT_EQ(w.Doc.LoadedRecords(), read);
  EXPECT_EQ(w.Links.Nodes.Count(), read) << "the view shows what was read";
  EXPECT_EQ(w.Know.PartlyLoaded, path);
  w.Doc.CancelLoad();  // nothing left to stop
  EXPECT_EQ(ended, 1);
}

TEST_F(DocumentTest, ALoadDoneAtOnceEndsWithinLoadAsALongOneDoes) {
  struct Case {
    const char* name;
    QString path;
    bool ok;
  };
  const Case cases[] = {
      {"a base of one record", tmp.write(u"one.bz"_s, cp1251(u"База||Комментарий|\r\n"_s)), true},
      {"a missing file", tmp.file(u"missing.bz"_s), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so the count of 1 belongs to this load alone.
    ended = 0;
    w.Doc.Load(c.path);
    EXPECT_EQ(ended, 1) << "within Load";
    EXPECT_FALSE(w.Doc.Loading());
    EXPECT_EQ(w.Doc.LoadResult().ok, c.ok);
    // Only a complete load lifts the guard; after a failed one the path stays in PartlyLoaded.
    EXPECT_EQ(w.Know.PartlyLoaded.isEmpty(), c.ok);
    EXPECT_EQ(w.FileName, c.path) << "named even when it could not be read";
  }
  // One more turn would bring out an end signal that had been queued as well as sent within Load.
  QCoreApplication::processEvents();
  EXPECT_EQ(ended, 1) << "and only then";
  EXPECT_EQ(named, (QStringList{cases[0].path, cases[1].path}));
}

TEST_F(DocumentTest, TheModifiedStateComesFromThePluggedSource) {
  w.Know.Change = true;
  EXPECT_TRUE(w.Doc.Modified());
  w.Doc.SetModified(false);

  bool clean = false;
  // With clean false the source reports a modified document. The save must call the second
  // function with false, which turns clean true, and Modified() then answers false.
  w.Doc.SetModifiedSource({[&] { return !clean; }, [&](bool modified) { clean = !modified; }});
  w.Know.Change = true;
  EXPECT_TRUE(w.Doc.Modified());
  const QString path = tmp.file(u"saved.bz"_s);
  EXPECT_TRUE(w.Doc.SaveAs(path));
  EXPECT_TRUE(clean) << "a save marks the plugged state saved";
  EXPECT_FALSE(w.Doc.Modified());
  EXPECT_EQ(w.FileName, path);
}

TEST_F(DocumentTest, AFailedSaveKeepsTheFileNameAndTheChange) {
  const QString path = tmp.file(u"saved.bz"_s);
  // A first good save gives the document a name and the list its single entry, which the failed
  // save must leave alone.
  ASSERT_TRUE(w.Doc.SaveAs(path));
  w.Know.Change = true;
  ScriptedDialogs dialogs;
  // The failure has to reach the user as one message; verify() below checks that it was shown.
  dialogs.expectMessage(QString(), MsgResult::OK);
  // The folder does not exist, so the file cannot be created.
  EXPECT_FALSE(w.Doc.SaveAs(tmp.file(u"no such folder/x.bz"_s)));
  dialogs.verify();
  EXPECT_EQ(w.FileName, path);
  EXPECT_EQ(named, QStringList{path}) << "said once, as the first save named it";
  EXPECT_TRUE(w.Doc.Modified());
}

}  // namespace
}  // namespace brivel
