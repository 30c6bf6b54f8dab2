/*
 * Merges two edited versions of a base against their common ancestor and checks both the merged
 * bytes and the list of conflicts. The tables write each version as text lines, and a helper reads
 * them, runs the merge and returns bytes that can be compared with those of an expected text.
 * Clean cases must combine both sides, while conflict cases must report one conflict and leave our
 * side's result. The last test does the same at scale, with random edits kept to separate
 * subtrees.
 */
#include "history/engine/treemerge.h"

#include "historykit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QString kBase =
    u"Тест||Пример|\n"
    "Начало|Тест|Есть температура?|\n"
    "Да|Начало|Это грипп|\n"
    "Нет|Начало|Болит горло?|\n"
    "Да|Нет|Ангина|\n"
    "Нет|Нет|Здоров|\n"
    "Конец|Тест|Всё|\n"_s;

// Takes the text by value, so the shared constant is not changed. Every occurrence of from is
// replaced, which is why callers add bars to pin a name to one field.
QString edited(QString text, const QString& from, const QString& to) {
  return text.replace(from, to);
}

struct Merged {
  QByteArray bytes;
  std::vector<QString> conflicts;
};

// Uses EXPECT with an early return, since the ASSERT macros cannot be used in a function that
// returns a value. On failure the result is empty and the test is already marked failed.
Merged merge(const QString& base, const QString& ours, const QString& theirs) {
  const auto b = baseOf(base), o = baseOf(ours), t = baseOf(theirs);
  EXPECT_TRUE(b && o && t);
  if (!b || !o || !t) return {};
  MergeOutcome outcome = MergeBases(*b, *o, *t);
  EXPECT_TRUE(outcome.merged);
  if (!outcome.merged) return {};
  return {baseBytes(*outcome.merged), outcome.conflicts};
}

// Sends the expected text through the same reader and writer as the merge result, so both sides of
// a comparison have the writer's form.
QByteArray bytesOf(const QString& lines) {
  const auto know = baseOf(lines);
  return know ? baseBytes(*know) : QByteArray();
}

TEST(TreeMerge, CleanMergesTakeBothSides) {
  // Two steps: first the node's own name, then the parent field of its children, which would
  // otherwise still point to Начало.
  const QString renamed =
      edited(edited(kBase, u"Начало|Тест"_s, u"Старт|Тест"_s), u"|Начало|"_s, u"|Старт|"_s);
  struct Case {
    const char* name;
    QString ours, theirs, expected;
  };
  // The rename case shows that nodes are matched as nodes and not by their current names: theirs
  // adds Позже under Начало, and it must land under Старт, the name ours gave that node. The case
  // with children on both sides fixes the order, Наш before Их, so that a merge has one definite
  // result.
  const Case cases[] = {
      {"one side only", kBase, edited(kBase, u"Ангина"_s, u"Фарингит"_s),
       edited(kBase, u"Ангина"_s, u"Фарингит"_s)},
      {"both sides alike", edited(kBase, u"Здоров"_s, u"Всё хорошо"_s),
       edited(kBase, u"Здоров"_s, u"Всё хорошо"_s), edited(kBase, u"Здоров"_s, u"Всё хорошо"_s)},
      {"rename on one side, a child under the old name on the other", renamed,
       kBase + u"Позже|Начало|Сходите к врачу|\n"_s, renamed + u"Позже|Старт|Сходите к врачу|\n"_s},
      {"children added on both sides: ours first, then theirs", kBase + u"Наш|Конец|А|\n"_s,
       kBase + u"Их|Конец|Б|\n"_s, kBase + u"Наш|Конец|А|\nИх|Конец|Б|\n"_s},
      {"edits in different places", edited(kBase, u"Это грипп"_s, u"Грипп"_s),
       edited(kBase, u"Конец|Тест|Всё|"_s, u"Конец|Тест|Всё.|"_s),
       edited(edited(kBase, u"Это грипп"_s, u"Грипп"_s), u"Конец|Тест|Всё|"_s,
              u"Конец|Тест|Всё.|"_s)},
      {"a removal on one side",
       u"Тест||Пример|\nНачало|Тест|Есть температура?|\nДа|Начало|Это грипп|\n"
       "Нет|Начало|Болит горло?|\nДа|Нет|Ангина|\nНет|Нет|Здоров|\n"_s,
       edited(kBase, u"Это грипп"_s, u"Грипп"_s),
       u"Тест||Пример|\nНачало|Тест|Есть температура?|\nДа|Начало|Грипп|\n"
       "Нет|Начало|Болит горло?|\nДа|Нет|Ангина|\nНет|Нет|Здоров|\n"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Merged m = merge(kBase, c.ours, c.theirs);
    EXPECT_TRUE(m.conflicts.empty())
        << (m.conflicts.empty() ? "" : qPrintable(m.conflicts.front()));
    EXPECT_EQ(m.bytes, bytesOf(c.expected));
  }
}

TEST(TreeMerge, ConflictsKeepOursAndAreListed) {
  const QString noSecond =
      u"Тест||Пример|\nНачало|Тест|Есть температура?|\nДа|Начало|Это грипп|\n"
      "Конец|Тест|Всё|\n"_s;
  // Gives Конец a single child. Each side then adds one more, which makes two on either side but
  // three when merged: Один, А and Б.
  const QString oneChild = kBase + u"Один|Конец|Первый|\n"_s;
  struct Case {
    const char* name;
    QString base, ours, theirs;
    const char* says;
  };
  // In the last case ours renames the inner Нет to Начало, so one Начало sits inside another.
  // Theirs adds Позже to the outer one, at the end. A record's parent is the last node read with
  // that name, so Позже would come back under the inner Начало, and the merge has to report it
  // instead.
  const Case cases[] = {
      {"changed differently", kBase, edited(kBase, u"Ангина"_s, u"А"_s),
       edited(kBase, u"Ангина"_s, u"Б"_s), "изменён по-разному"},
      {"edited on our side, deleted on theirs", kBase, edited(kBase, u"Ангина"_s, u"А"_s), noSecond,
       "удалён"},
      {"deleted on our side, edited on theirs", kBase, noSecond, edited(kBase, u"Ангина"_s, u"А"_s),
       "удалён"},
      {"moved to two places", kBase,
       u"Тест||Пример|\nНачало|Тест|Есть температура?|\nДа|Начало|Это грипп|\nКонец|Тест|Всё|\n"
       "Нет|Конец|Болит горло?|\nДа|Нет|Ангина|\nНет|Нет|Здоров|\n"_s,
       u"Тест||Пример|\nНачало|Тест|Есть температура?|\nДа|Начало|Это грипп|\n"
       "Нет|Да|Болит горло?|\nДа|Нет|Ангина|\nНет|Нет|Здоров|\nКонец|Тест|Всё|\n"_s,
       "два разных места"},
      {"two answers that together make three", oneChild, oneChild + u"А|Конец|Второй|\n"_s,
       oneChild + u"Б|Конец|Третий|\n"_s, "выбором из трёх"},
      {"a merge the file could not hold", kBase,
       edited(edited(kBase, u"Нет|Начало|"_s, u"Начало|Начало|"_s), u"|Нет|"_s, u"|Начало|"_s),
       kBase + u"Позже|Начало|Сходите к врачу|\n"_s, "не сохранилось бы"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Merged m = merge(c.base, c.ours, c.theirs);
    ASSERT_EQ(m.conflicts.size(), 1u);
    EXPECT_TRUE(m.conflicts.front().contains(QString::fromUtf8(c.says)))
        << qPrintable(m.conflicts.front());
    // Holds for the whole table: the side that loses a conflict leaves no trace in the bytes, even
    // when ours deleted the node that theirs edited.
    EXPECT_EQ(m.bytes, bytesOf(c.ours));
  }
}

// Two random edit scripts on disjoint subtrees of one random base merge to the
// base with both applied, with no conflict.
TEST(TreeMerge, DisjointRandomScriptsMergeToBoth) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Rng make(seed);
    const auto base = randomBase(make, 5000);
    const QByteArray bytes = baseBytes(*base);
    auto ours = baseFrom(bytes), theirs = baseFrom(bytes), both = baseFrom(bytes);
    ASSERT_TRUE(ours && theirs && both);
    Rng oursRng(seed * 31), theirsRng(seed * 37);
    randomEdits(*ours, oursRng, 10, 1);
    randomEdits(*theirs, theirsRng, 10, 2);
    // Fresh generators with the same seeds, because the first pair has moved on. The script on
    // branch 1 leaves the subtree of branch 2 as it was, so each script repeats the edits it made
    // on its own copy.
    Rng oursAgain(seed * 31), theirsAgain(seed * 37);
    randomEdits(*both, oursAgain, 10, 1);
    randomEdits(*both, theirsAgain, 10, 2);
    const MergeOutcome m = MergeBases(*base, *ours, *theirs);
    ASSERT_TRUE(m.merged);
    EXPECT_TRUE(m.conflicts.empty())
        << (m.conflicts.empty() ? "" : qPrintable(m.conflicts.front()));
    // Equal bytes show that the merge placed both scripts' edits exactly where running them one
    // after the other does.
    EXPECT_EQ(baseBytes(*m.merged), baseBytes(*both));
  }
}

}  // namespace
}  // namespace brivel
