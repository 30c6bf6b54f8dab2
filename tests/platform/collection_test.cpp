/*
 * Checks a container that counts from 1 and can also find items by a text key, using plain ints,
 * shared pointers and a struct that carries its own key. Positions close up after a removal while
 * keys stay with their items, so a number may then mean another item. Each test builds its own
 * container, and no state passes between them.
 */
#include "platform/collection.h"

#include <gtest/gtest.h>

#include <memory>

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

std::vector<int> items(const Collection<int>& c) { return {c.begin(), c.end()}; }

TEST(Collection, KeepsInsertionOrderAndCountsFromOne) {
  Collection<int> c;
  EXPECT_TRUE(c.isEmpty());
  c.Add(10, u"a"_s);
  c.Add(20);
  c.Add(30, u"c"_s);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(1), 10);
  EXPECT_EQ(c.Item(3), 30);
  EXPECT_EQ(items(c), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(c.Item(u"c"_s), 30);
  EXPECT_TRUE(c.Contains(u"a"_s));
  EXPECT_FALSE(c.Contains(u"b"_s));
  EXPECT_FALSE(c.Contains(QString()));  // an item added without a key has none
}

TEST(Collection, RemoveClosesTheGapAndKeepsKeysInStep) {
  Collection<int> c;
  c.Add(1, u"one"_s);
  c.Add(2, u"two"_s);
  c.Add(3, u"three"_s);
  c.Add(4, u"four"_s);
  c.Remove(2);
  EXPECT_EQ(items(c), (std::vector<int>{1, 3, 4}));
  EXPECT_FALSE(c.Contains(u"two"_s));
  EXPECT_EQ(c.Item(u"three"_s), 3);  // keys moved with their items
  c.Remove(u"one"_s);
  EXPECT_EQ(items(c), (std::vector<int>{3, 4}));
  EXPECT_EQ(c.Item(1), 3);
  EXPECT_EQ(c.Item(u"four"_s), 4);
  c.Add(5, u"two"_s);  // a removed key is free again
  EXPECT_EQ(c.Item(u"two"_s), 5);
}

TEST(Collection, TruncateClearAndTakeAll) {
  Collection<std::shared_ptr<int>> c;
  for (int i = 1; i <= 5; ++i) c.Add(std::make_shared<int>(i), QString::number(i));
  c.Truncate(2);
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(*c.Item(2), 2);
  EXPECT_FALSE(c.Contains(u"3"_s));
  const auto taken = c.TakeAll();
  // These are the two items Truncate left. TakeAll drops their keys as well, which is why "1" can
  // be added again below.
  EXPECT_EQ(taken.size(), 2u);
  EXPECT_TRUE(c.isEmpty());
  EXPECT_FALSE(c.Contains(u"1"_s));
  c.Add(std::make_shared<int>(9), u"1"_s);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_FALSE(c.Contains(u"1"_s));
}

struct Named {
  QString name;
  int value = 0;
};
// The comparison reads the name inside the item, so the key given to Add has to repeat that name.
struct NameIsKey {
  static bool matches(const Named& n, const QString& key) { return n.name == key; }
};

TEST(Collection, ItemsThatCarryTheirOwnKeys) {
  Collection<Named, ItemKeys<Named, NameIsKey>> c;
  c.Add({u"a"_s, 1}, u"a"_s);
  c.Add({u"b"_s, 2}, u"b"_s);
  c.Add({u"c"_s, 3}, u"c"_s);
  c.Remove(u"b"_s);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Item(u"c"_s).value, 3);
  EXPECT_EQ(c.Item(2).name, u"c"_s);
}

#ifdef QT_NO_DEBUG
// A position outside 1 to Count or an unknown key yields 0 here, not the stored 7. The test is
// compiled only with QT_NO_DEBUG and so says nothing about debug builds.
TEST(Collection, MisuseIsHarmlessInRelease) {
  Collection<int> c;
  c.Add(7, u"k"_s);
  EXPECT_EQ(c.Item(0), 0);
  EXPECT_EQ(c.Item(2), 0);
  EXPECT_EQ(c.Item(-5), 0);
  EXPECT_EQ(c.Item(u"missing"_s), 0);
  c.Remove(0);
  c.Remove(2);
  c.Remove(u"missing"_s);
  c.Truncate(-1);  // keeps nothing, does not crash
  EXPECT_EQ(c.Count(), 0);
}
#endif

}  // namespace
}  // namespace brivel
