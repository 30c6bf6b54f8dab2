/*
 * Diffs two bases into a list of changes, then replays that list on a copy of the first and
 * compares the written bytes with the second. A fixed table pins the kind reported for one edit at
 * a time, and random scripts check that the list stays short and still rebuilds the result on
 * large trees. Bases come from text lines or from the random generator, and comparing bytes covers
 * names, order and nesting in one check.
 */
#include "history/engine/treediff.h"

#include "historykit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// The direction matters: the changes lead from a to b. Item counts from 1, so Item(1) is the root
// of each tree.
std::vector<NodeChange> diffOf(Emmulator& a, Emmulator& b) {
  return DiffTrees(FlatTree(*a.Links.Item(1)), FlatTree(*b.Links.Item(1)));
}

// The changes applied to a copy of `a` give `b`'s bytes.
void expectRebuilds(Emmulator& a, Emmulator& b, const std::vector<NodeChange>& changes) {
  // Copying through the bytes leaves a untouched, which the table test relies on as it compares
  // the same a with every case.
  const auto copy = baseFrom(baseBytes(a));
  ASSERT_TRUE(copy);
  ASSERT_TRUE(ApplyChanges(*copy, changes));
  EXPECT_EQ(baseBytes(*copy), baseBytes(b));
}

const QString kSmall =
    u"Тест||Пример|\n"
    "Начало|Тест|Есть температура?|\n"
    "Да|Начало|Это грипп|\n"
    "Нет|Начало|Болит горло?|\n"
    "Да|Нет|Ангина|\n"
    "Нет|Нет|Здоров|\n"
    "Конец|Тест|Всё|\n"_s;

// In the line format a child names its parent, so a rename has to rewrite the parent field of the
// children too, or they would lose their node. In the "subtree added" case the replaces bind to
// the appended literal before the plus, so kSmall stays as it is and the new lines become
// "Ещё|Конец|Точно|" and "Да|Ещё|Нет|".
TEST(TreeDiff, EachKindOfEditIsOneChange) {
  struct Case {
    const char* name;
    QString b;
    ChangeKind kind;
  };
  const Case cases[] = {
      {"renamed",
       QString(kSmall)
           .replace(u"Начало|Тест"_s, u"Старт|Тест"_s)
           .replace(u"|Начало|"_s, u"|Старт|"_s),
       ChangeKind::Renamed},
      {"question", QString(kSmall).replace(u"Ангина"_s, u"Фарингит"_s), ChangeKind::Question},
      {"password", QString(kSmall).replace(u"Здоров|"_s, u"Здоров|секрет"_s), ChangeKind::Password},
      {"swap of Да and Нет",
       u"Тест||Пример|\nНачало|Тест|Есть температура?|\nНет|Начало|Болит горло?|\n"
       "Да|Нет|Ангина|\nНет|Нет|Здоров|\nДа|Начало|Это грипп|\nКонец|Тест|Всё|\n"_s,
       ChangeKind::Moved},
      {"subtree moved",
       u"Тест||Пример|\nНачало|Тест|Есть температура?|\nДа|Начало|Это грипп|\n"
       "Конец|Тест|Всё|\nНет|Конец|Болит горло?|\nДа|Нет|Ангина|\nНет|Нет|Здоров|\n"_s,
       ChangeKind::Moved},
      {"subtree removed",
       u"Тест||Пример|\nНачало|Тест|Есть температура?|\nДа|Начало|Это грипп|\nКонец|Тест|Всё|\n"_s,
       ChangeKind::Removed},
      {"subtree added",
       kSmall + u"Да|Конец|Точно|\nНет|Конец|Нет|\n"_s.replace(u"Да|Конец"_s, u"Ещё|Конец"_s)
                    .replace(u"Нет|Конец"_s, u"Да|Ещё"_s),
       ChangeKind::Added},
      {"base renamed",
       QString(kSmall).replace(u"Тест||"_s, u"Проба||"_s).replace(u"|Тест|"_s, u"|Проба|"_s),
       ChangeKind::Renamed},
  };
  const auto a = baseOf(kSmall);
  ASSERT_TRUE(a);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = baseOf(c.b);
    ASSERT_TRUE(b);
    const auto changes = diffOf(*a, *b);
    // Stops here on a wrong count, because front() needs a non-empty list.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front().kind, c.kind);
    expectRebuilds(*a, *b, changes);
  }
}

TEST(TreeDiff, SameBasesHaveNoChanges) {
  const auto a = baseOf(kSmall), b = baseOf(kSmall);
  EXPECT_TRUE(diffOf(*a, *b).empty());
}

TEST(TreeDiff, RemovedAndAddedSubtreesCountTheirNodes) {
  const auto a = baseOf(kSmall);
  const auto b = baseOf(u"Тест||Пример|\nКонец|Тест|Всё|\n"_s);
  const auto changes = diffOf(*a, *b);
  ASSERT_EQ(changes.size(), 1u);
  // Five is Начало, its Да and Нет, and the two answers under that Нет: a removed subtree is one
  // change that carries its size.
  EXPECT_EQ(changes.front().count, 5);
  expectRebuilds(*a, *b, changes);
  const auto back = diffOf(*b, *a);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.front().kind, ChangeKind::Added);
  EXPECT_EQ(back.front().nodes.size(), 5u);
  expectRebuilds(*b, *a, back);
}

// Random scripts of k edits on trees of 5,000 nodes: no more changes than edits,
// and the changes rebuild the edited base byte for byte.
TEST(TreeDiff, RandomEditScriptsAreFoundAndRebuilt) {
  for (const int k : {1, 3, 10, 30, 50, 100}) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "k " << k << ", seed " << seed);
      // The factor 7919 is larger than the largest k, so no two pairs of k and seed start the
      // generator alike: seed 1 with k 3 gives 7922.
      Rng rng(seed * 7919 + unsigned(k));
      const auto a = randomBase(rng, 5000);
      auto b = baseFrom(baseBytes(*a));
      ASSERT_TRUE(b);
      randomEdits(*b, rng, k);
      const auto changes = diffOf(*a, *b);
      // An upper bound, not an equality: an edit that would make the base unstorable is dropped,
      // and two edits can fall on one node, such as a second rename.
      EXPECT_LE(changes.size(), std::size_t(k));
      expectRebuilds(*a, *b, changes);
    }
  }
}

}  // namespace
}  // namespace brivel
