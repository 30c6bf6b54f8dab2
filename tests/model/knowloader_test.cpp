// The loader in slices: whatever the slices, the tree, the view, the outcome
// and Change are those of a load in one go; its progress; a load cut short.

#include "model/knowloader.h"

#include "model/knowfile.h"
#include "modelsupport.h"
#include "support/testfiles.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace brivel {
namespace {

// `what` labels failures through SCOPED_TRACE. A `path` that is set wins over `bytes`, so the
// empty-file case leaves it unset and still gets a real file of zero bytes.
struct Input {
  const char* what;
  QByteArray bytes;  // empty with `path` set: that path instead of a written file
  QString path = {};
};

// Reads to the end in steps of `budget`; the number of steps taken.
int runToEnd(KnowLoader& loader, const KnowLoader::Budget& budget) {
  int steps = 0;
  // The cap ends the loop if a loader never reports Done(), so such a load shows up as a failed
  // check instead of a hung test. The largest base here has 501 records, far below it.
  while (!loader.Done() && steps < 1000000) {
    loader.Step(budget);
    ++steps;
  }
  return steps;
}

// Plain copies of what a load leaves behind, so a whole and a sliced load can be compared after
// their windows are gone. `appended` starts at -1, which no count of nodes can equal, so a load
// that never reports it stands out.
struct Outcome {
  std::vector<QString> tree;
  std::vector<QString> items;
  FileResult result;
  bool change = false;
  std::int64_t appended = -1;
};

Outcome loadWith(bool changeBefore,
                 const std::function<FileResult(Emmulator&, std::int64_t*)>& load) {
  TestWindow w;
  w.Know.CreateRootLink();
  // Set after CreateRootLink, so that whatever creating the root does to the flag cannot disturb
  // the starting value under test.
  w.Know.Change = changeBefore;
  Outcome o;
  o.result = load(w.Know, &o.appended);
  o.change = w.Know.Change;
  o.tree = outline(w.Know.Links.Item(1));
  o.items = itemsOf(w.Links);
  return o;
}

class KnowLoaderTest : public TempDirTest {};

TEST_F(KnowLoaderTest, SlicesLoadAsOneGo) {
  QByteArray many = "R||c|\r\nA|R|q|\r\n";
  // Makes 302 records with the two above. The 300 children all name A, which occurs once, so the
  // repeated names never make a parent ambiguous.
  for (int i = 0; i < 300; ++i) many += cp1251(i % 2 ? u"Да|A|x|\r\n"_s : u"Нет|A|y|\r\n"_s);
  // Some of these load fully and others stop early, so slices must also agree on where and why a
  // load ends. The base out of pre-order returns to earlier parents and gives R{A{B{E}, D}, C}.
  const std::vector<Input> inputs = {
      {"a small base", cp1251(u"Тест||Комментарий|пароль\r\nНачало|Тест|Вопрос?|\r\n"
                              u"Да|Начало|Так|\r\nНет|Начало|Иначе|\r\n"_s)},
      {"repeated names, more records than a clock interval", many},
      {"records not in pre-order", "R||c|\r\nA|R|a|\r\nB|A|b|\r\nC|R|c|\r\nD|A|d|\r\nE|B|e|\r\n"},
      {"three and five fields, escapes", "R||c\x0f\x13|\r\nA|R|q\r\nB|A|q\x10|p\x11|x|y\r\n"},
      {"no line end after the last record", "R||c|\r\nA|R|q|"},
      {"a bare LF", "R||c|\nA|R|q|\n"},
      {"an empty file", ""},
      {"first record with one field", "R\r\nA|R|q|\r\n"},
      {"a line without \"|\" in the middle", "R||c|\r\nA|R|q|\r\nB\r\nC|A|q|\r\n"},
      {"no node of the parent's name", "R||c|\r\nA|R|q|\r\nB|Z|q|\r\nC|A|q|\r\n"},
      {"a missing file", "", tmp.file(u"missing.bz"_s)},
      {"a folder", "", tmp.path()},
  };
  // Seven takes each small base in a single step, while the 302 records need 43 full steps and a
  // last one of a single record.
  const std::vector<std::pair<const char*, KnowLoader::Budget>> budgets = {
      {"one record a step", KnowLoader::Budget::Records(1)},
      {"seven records a step", KnowLoader::Budget::Records(7)},
      {"no time at all", KnowLoader::Budget::Time(0ns)},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.what);
    const QString path = in.path.isEmpty() ? tmp.write(u"in.bz"_s, in.bytes) : in.path;
    // Starting from true alone could not tell a load that sets Change from one that leaves it as
    // it was.
    for (const bool changeBefore : {false, true}) {
      const Outcome whole = loadWith(changeBefore, [&](Emmulator& know, std::int64_t* appended) {
        return LoadKnowFile(know, path, appended);
      });
      for (const auto& [name, budget] : budgets) {
        SCOPED_TRACE(name);
        const Outcome sliced = loadWith(changeBefore, [&](Emmulator& know, std::int64_t* appended) {
          KnowLoader loader(know, path);
          runToEnd(loader, budget);
          *appended = loader.Appended();
          // Runs before the result is taken and before loadWith copies the tree and view, so an
          // extra step that altered them would fail the comparisons below.
          EXPECT_FALSE(loader.Step(budget)) << "a finished load reads nothing more";
          return loader.Result();
        });
        EXPECT_EQ(sliced.tree, whole.tree);
        EXPECT_EQ(sliced.items, whole.items);
        EXPECT_EQ(sliced.result.ok, whole.result.ok);
        EXPECT_EQ(sliced.result.message, whole.result.message);
        EXPECT_EQ(sliced.change, whole.change);
        EXPECT_EQ(sliced.appended, whole.appended);
      }
    }
  }
}

TEST_F(KnowLoaderTest, ProgressCountsRecordsAndBytes) {
  QByteArray bytes = "R||c|\r\n";
  for (int i = 0; i < 500; ++i) bytes += "N" + QByteArray::number(i) + "|R|q|\r\n";
  const QString path = tmp.write(u"in.bz"_s, bytes);
  TestWindow w;
  w.Know.CreateRootLink();
  KnowLoader loader(w.Know, path);
  EXPECT_EQ(loader.BytesTotal(), bytes.size());
  EXPECT_EQ(loader.Records(), 0);
  std::int64_t lastBytes = 0;
  std::int64_t steps = 0;
  for (bool more = true; more;) {
    more = loader.Step(KnowLoader::Budget::Records(1));
    ++steps;
    // An ASSERT, because a step that returned true without reading anything would otherwise keep
    // this loop going forever.
    ASSERT_EQ(loader.Records(), steps) << "one record a step";
    // One behind the records: the root's record fills the node CreateRootLink already made, so
    // only the 500 others add nodes.
    EXPECT_EQ(loader.Appended(), steps - 1);
    // Must grow at every step, so it has to follow the records consumed, not the blocks fetched
    // from the file.
    EXPECT_GT(loader.BytesDone(), lastBytes);
    lastBytes = loader.BytesDone();
    // The view is drawn once, at the end, not per slice.
    if (more) {
      // The single item is the root's, drawn when CreateRootLink made it.
      EXPECT_EQ(w.Links.Nodes.Count(), 1);
    }
  }
  EXPECT_EQ(steps, 501) << "the step that reads the last record ends the load";
  EXPECT_TRUE(loader.Done());
  EXPECT_TRUE(loader.Result().ok);
  EXPECT_EQ(loader.Records(), 501);
  EXPECT_EQ(loader.BytesDone(), bytes.size());
  EXPECT_EQ(w.Links.Nodes.Count(), 501);

  // A time budget that is used up at once still reads: a load always moves on.
  TestWindow again;
  again.Know.CreateRootLink();
  KnowLoader timed(again.Know, path);
  // Only an upper bound, since a step may read several records before it looks at the clock. At
  // one record or more a step, 501 records take at most 501 steps.
  EXPECT_LE(runToEnd(timed, KnowLoader::Budget::Time(0ns)), 501);
  EXPECT_EQ(timed.Appended(), 500);
}

TEST_F(KnowLoaderTest, CancelKeepsAndShowsWhatWasRead) {
  const QString path = tmp.write(u"in.bz"_s, "R||c|\r\nA|R|a|\r\nB|A|b|\r\nC|R|c|\r\n");
  TestWindow w;
  w.Know.CreateRootLink();
  w.Know.Change = false;
  KnowLoader loader(w.Know, path);
  // Reads R, A and B and leaves C. The step must return true, because a cancel only counts while
  // the load is unfinished.
  ASSERT_TRUE(loader.Step(KnowLoader::Budget::Records(3)));
  loader.Cancel();
  EXPECT_TRUE(loader.Done());
  EXPECT_TRUE(loader.Cancelled());
  EXPECT_FALSE(loader.Result().ok);
  // The 3 counts records, root included, not the two nodes appended below it.
  EXPECT_EQ(loader.Result().message, KnowLoader::CancelledMessage(3));
  // Spelled out as well, since the check above would pass with any wording CancelledMessage
  // returned.
  EXPECT_EQ(loader.Result().message,
            u"Загрузка базы знаний прервана. Прочитано записей: 3; консультация пойдёт только по "
            u"прочитанной части базы."_s);
  EXPECT_EQ(outline(w.Know.GetRootLink()),
            (std::vector<QString>{u"0 R | c | "_s, u"1 A | a | "_s, u"2 B | b | "_s}));
  EXPECT_EQ(w.Links.Nodes.Count(), 3) << "the view shows what was read";
  EXPECT_TRUE(w.Know.Change);
  EXPECT_FALSE(loader.Step(KnowLoader::Budget::Unlimited()));
  EXPECT_EQ(outline(w.Know.GetRootLink()).size(), 3u) << "nothing read after the cancel";

  // Once done, a cancel changes nothing.
  TestWindow whole;
  whole.Know.CreateRootLink();
  KnowLoader done(whole.Know, path);
  done.Step(KnowLoader::Budget::Unlimited());
  done.Cancel();
  EXPECT_TRUE(done.Result().ok);
  EXPECT_FALSE(done.Cancelled());

  // A loader dropped halfway leaves a sound tree behind.
  TestWindow dropped;
  dropped.Know.CreateRootLink();
  {
    // The scope destroys the loader after two of the four records with no Cancel() call. The tree
    // is inspected only afterwards, so it must not depend on the loader being alive.
    KnowLoader halfway(dropped.Know, path);
    halfway.Step(KnowLoader::Budget::Records(2));
  }
  EXPECT_EQ(outline(dropped.Know.GetRootLink()),
            (std::vector<QString>{u"0 R | c | "_s, u"1 A | a | "_s}));
}

}  // namespace
}  // namespace brivel
