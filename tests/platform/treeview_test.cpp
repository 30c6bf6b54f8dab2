#include "platform/treeview.h"

#include <gtest/gtest.h>

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

QStringList childTexts(const TreeItem& item) {
  QStringList texts;
  for (std::int32_t r = 0; r < item.ChildCount(); ++r) texts << item.Child(r).Text();
  return texts;
}

TEST(TreeView, AddWithRelativeKeysBuildsTheTree) {
  TreeView view;
  const TreeItem root = view.Nodes.Add(QString(), tvwLast, u"r"_s, u"Корень"_s, 1);
  view.Nodes.Add(u"r"_s, tvwChild, u"a"_s, u"A"_s, 2);
  view.Nodes.Add(u"r"_s, tvwChild, u"b"_s, u"B"_s, 2);
  const TreeItem a1 = view.Nodes.Add(u"a"_s, tvwChild, u"a1"_s, u"A1"_s, 3);

  EXPECT_EQ(view.TopLevelCount(), 1);
  EXPECT_EQ(view.Nodes.Count(), 4);
  EXPECT_EQ(view.Nodes(1), root);
  EXPECT_EQ(childTexts(root), (QStringList{u"A"_s, u"B"_s}));
  EXPECT_EQ(a1.Parent().Key(), u"a"_s);
  EXPECT_EQ(a1.Parent().Parent(), root);
  EXPECT_TRUE(root.Parent().isNull());
  EXPECT_EQ(a1.Image(), 3);
  EXPECT_EQ(view.Nodes.Item(u"b"_s).Row(), 1);
  EXPECT_EQ(view.Nodes.Add(u"nobody"_s, tvwChild, u"x"_s, u"X"_s).isNull(), true);
  EXPECT_EQ(view.Nodes.Count(), 4);
}

TEST(TreeView, RelationshipsPlaceAmongSiblings) {
  TreeView view;
  view.Nodes.Add(QString(), tvwLast, u"p"_s, u"P"_s);
  view.Nodes.Add(u"p"_s, tvwChild, u"m"_s, u"M"_s);
  view.Nodes.Add(u"m"_s, tvwFirst, u"f"_s, u"F"_s);
  view.Nodes.Add(u"m"_s, tvwNext, u"n"_s, u"N"_s);
  view.Nodes.Add(u"m"_s, tvwPrevious, u"v"_s, u"V"_s);
  view.Nodes.Add(u"f"_s, tvwLast, u"l"_s, u"L"_s);
  const TreeItem p = view.Nodes.Item(u"p"_s);
  EXPECT_EQ(childTexts(p), (QStringList{u"F"_s, u"V"_s, u"M"_s, u"N"_s, u"L"_s}));
  for (std::int32_t r = 0; r < p.ChildCount(); ++r) EXPECT_EQ(p.Child(r).Row(), r);
  // Nodes() keeps the order of adding, not the order shown.
  EXPECT_EQ(view.Nodes(3).Text(), u"F"_s);
}

TEST(TreeView, FullPathJoinsTextsWithBackslash) {
  TreeView view;
  const TreeItem root = view.Nodes.Add(QString(), tvwLast, u"r"_s, u"База"_s);
  const TreeItem child = view.Nodes.Add(root, tvwChild, u"c"_s, u"Вопрос"_s);
  const TreeItem odd = view.Nodes.Add(child, tvwChild, u"o"_s, u"a\\b"_s);
  EXPECT_EQ(root.FullPath(), u"База"_s);
  EXPECT_EQ(child.FullPath(), u"База\\Вопрос"_s);
  // A backslash in a name adds a piece when the path is split.
  EXPECT_EQ(odd.FullPath().split(u'\\'), (QStringList{u"База"_s, u"Вопрос"_s, u"a"_s, u"b"_s}));
  child.View()->Nodes(2).SetText(u"Новый"_s);
  EXPECT_EQ(odd.FullPath(), u"База\\Новый\\a\\b"_s);
}

TEST(TreeView, NumberedKeysAreSpelledAndFound) {
  TreeView view;
  auto tag = std::make_shared<int>(42);
  const TreeItem root = view.Nodes.AddNumbered({}, tvwLast, u"root"_s, 0, u"R"_s, 1, tag);
  const TreeItem c1 = view.Nodes.AddNumbered(root, tvwChild, QString(), 1, u"C1"_s, 2);
  const TreeItem c2 = view.Nodes.AddNumbered(root, tvwChild, QString(), 2, u"C2"_s, 2);
  const TreeItem g = view.Nodes.AddNumbered(c2, tvwChild, QString(), 7, u"G"_s, 3);
  EXPECT_EQ(root.Key(), u"root 0#"_s);
  EXPECT_EQ(c1.Key(), u"root 0# 1#"_s);
  EXPECT_EQ(g.Key(), u"root 0# 2# 7#"_s);
  for (const TreeItem& item : {root, c1, c2, g}) {
    SCOPED_TRACE(item.Key().toStdString());
    EXPECT_EQ(view.Nodes.Item(item.Key()), item);
  }
  for (const QString& missing : {u"root"_s, u"root 1#"_s, u"root 0# 3#"_s, u"root 0# 1# 1#"_s,
                                 u"root 0#x"_s, u"root 0# #"_s, u"other 0#"_s}) {
    SCOPED_TRACE(missing.toStdString());
    EXPECT_TRUE(view.Nodes.Item(missing).isNull());
  }
  EXPECT_EQ(root.TagAs<int>(), tag);
  EXPECT_EQ(c1.Tag(), nullptr);
}

TEST(TreeView, ClearRemovesEverythingAndNullsHandles) {
  TreeView view;
  const TreeItem root = view.Nodes.Add(QString(), tvwLast, u"r"_s, u"R"_s);
  TreeItem child = view.Nodes.Add(root, tvwChild, u"c"_s, u"C"_s);
  view.Nodes.Clear();
  EXPECT_EQ(view.Nodes.Count(), 0);
  EXPECT_EQ(view.TopLevelCount(), 0);
  EXPECT_TRUE(view.Nodes(1).isNull());
  EXPECT_TRUE(root.isNull());
  EXPECT_TRUE(child.isNull());
  EXPECT_TRUE(child.Text().isEmpty());
  EXPECT_TRUE(view.Nodes.Item(u"r"_s).isNull());
  child.SetText(u"ignored"_s);  // a stale handle writes nothing
  // A stale handle is no relative, even once its index is in use again.
  view.Nodes.Add(QString(), tvwLast, u"r2"_s, u"R2"_s);
  view.Nodes.Add(QString(), tvwLast, u"r3"_s, u"R3"_s);
  EXPECT_TRUE(view.Nodes.Add(child, tvwChild, u"x"_s, u"X"_s).isNull());
  EXPECT_EQ(view.Nodes(2).Text(), u"R3"_s);
  EXPECT_EQ(view.Nodes.Item(u"r"_s).isNull(), true);
}

TEST(TreeView, DeepChainNeedsNoRecursion) {
  const int depth = 200000;
  auto view = std::make_unique<TreeView>();
  view->Nodes.Reserve(depth);
  TreeItem at = view->Nodes.AddNumbered({}, tvwLast, u"root"_s, 0, u"n"_s, 1);
  for (int i = 1; i < depth; ++i)
    at = view->Nodes.AddNumbered(at, tvwChild, QString(), 1, u"n"_s, 1);
  EXPECT_EQ(at.FullPath().size(), qsizetype(depth) * 2 - 1);
  EXPECT_EQ(view->Nodes.Item(at.Key()), at);
  view.reset();  // teardown of the whole chain
}

}  // namespace
}  // namespace brivel

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

// P{A, B{B1}, C} with numbered keys, as a redraw draws it.
// Labels that come from the tags: each item shows its tag's text as it stands,
// and a label set apart from it is kept, moved with SetTag, and dropped again.
TEST(TreeView, TextsComeFromTagsUnlessSetApart) {
  TreeView view;
  view.SetTextOfTag(
      [](const void* tag) -> const QString& { return *static_cast<const QString*>(tag); });
  auto rootName = std::make_shared<QString>(u"Корень"_s);
  auto childName = std::make_shared<QString>(u"Лист"_s);
  const TreeItem root = view.Nodes.AddNumbered({}, tvwChild, u"root"_s, 0, *rootName, 4, rootName);
  TreeItem child = view.Nodes.AddNumbered(root, tvwChild, {}, 1, u"Иное"_s, 4, childName);
  const TreeItem plain = view.Nodes.AddNumbered(root, tvwChild, {}, 2, u"Без метки"_s, 4);

  EXPECT_EQ(root.Text(), u"Корень"_s);
  EXPECT_EQ(child.Text(), u"Иное"_s);  // added with a label of its own
  EXPECT_EQ(plain.Text(), u"Без метки"_s);

  *rootName = u"Новое имя"_s;  // the label follows its tag
  EXPECT_EQ(root.Text(), u"Новое имя"_s);
  EXPECT_EQ(child.FullPath(), u"Новое имя\\Иное"_s);

  child.SetText(u"Лист"_s);  // equal to the tag's text again: follows it from now on
  *childName = u"Лист 2"_s;
  EXPECT_EQ(child.Text(), u"Лист 2"_s);
  child.SetText(QString());
  EXPECT_EQ(child.Text(), QString());

  view.Nodes.SetTag(root, childName);  // a new tag does not change the label
  EXPECT_EQ(root.Text(), u"Новое имя"_s);
  view.Nodes.SetTag(plain, rootName);
  EXPECT_EQ(plain.Text(), u"Без метки"_s);

  view.Nodes.Remove(child);
  const TreeItem again = view.Nodes.AddNumbered(root, tvwChild, {}, 2, *childName, 4, childName);
  EXPECT_EQ(again.Text(), u"Лист 2"_s);
}

// Borrowed tags: the items hold none of them, yet Tag() hands back an owning
// reference, through SetTag too; a view that owns its tags keeps them alive.
TEST(TreeView, BorrowedTagsAreNotHeldByTheItems) {
  struct Thing : std::enable_shared_from_this<Thing> {};
  const auto first = std::make_shared<Thing>();
  const auto second = std::make_shared<Thing>();
  TreeView view;
  view.SetTagsBorrowed([](void* tag) -> std::shared_ptr<void> {
    return static_cast<Thing*>(tag)->shared_from_this();
  });
  const TreeItem item = view.Nodes.AddNumbered({}, tvwChild, u"root"_s, 0, u"T"_s, 4, first);
  const TreeItem bare = view.Nodes.AddNumbered(item, tvwChild, {}, 1, u"U"_s, 4);
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(item.TagAs<Thing>(), first);
  EXPECT_EQ(item.Tag().use_count(), 2);  // an owning reference, not a bare address
  EXPECT_EQ(bare.Tag(), nullptr);
  view.Nodes.SetTag(bare, second);
  EXPECT_EQ(second.use_count(), 1);
  EXPECT_EQ(bare.TagAs<Thing>(), second);

  TreeView owning;
  auto tag = std::make_shared<Thing>();
  const std::weak_ptr<Thing> held = tag;
  owning.Nodes.AddNumbered({}, tvwChild, u"root"_s, 0, u"T"_s, 4, std::move(tag));
  EXPECT_FALSE(held.expired());
  owning.Nodes.Clear();
  EXPECT_TRUE(held.expired());
}

struct Numbered {
  TreeView view;
  TreeItem p, a, b, b1, c;
  Numbered() {
    p = view.Nodes.AddNumbered(TreeItem(), tvwChild, u"root"_s, 0, u"P"_s, 4);
    a = view.Nodes.AddNumbered(p, tvwChild, QString(), 1, u"A"_s, 4);
    b = view.Nodes.AddNumbered(p, tvwChild, QString(), 2, u"B"_s, 4);
    b1 = view.Nodes.AddNumbered(b, tvwChild, QString(), 1, u"B1"_s, 4);
    c = view.Nodes.AddNumbered(p, tvwChild, QString(), 3, u"C"_s, 4);
  }
};

TEST(TreeViewEdits, InsertRemoveAndMoveKeepKeysAsARedrawSpellsThem) {
  Numbered t;
  ASSERT_EQ(t.c.Key(), u"root 0# 3#"_s);
  // Inserted in the middle: later siblings move down a row and a number.
  const TreeItem x = t.view.Nodes.InsertNumbered(t.p, 1, 2, u"X"_s, 4);
  EXPECT_EQ(x.Key(), u"root 0# 2#"_s);
  EXPECT_EQ(t.b.Key(), u"root 0# 3#"_s);
  EXPECT_EQ(t.b1.Key(), u"root 0# 3# 1#"_s);
  EXPECT_EQ(t.view.Nodes.Item(u"root 0# 4#"_s), t.c);
  // Removed with its subtree: handles go null, keys close the gap.
  t.view.Nodes.Remove(t.b);
  EXPECT_TRUE(t.b.isNull());
  EXPECT_TRUE(t.b1.isNull());
  EXPECT_EQ(t.c.Key(), u"root 0# 3#"_s);
  EXPECT_EQ(t.view.Nodes.Count(), 4);
  QStringList order;
  for (std::int32_t i = 1; i <= t.view.Nodes.Count(); ++i) order << t.view.Nodes(i).Text();
  EXPECT_EQ(order, (QStringList{u"P"_s, u"A"_s, u"C"_s, u"X"_s})) << "removed ones skipped";
  // Moved under a sibling and back; into its own subtree it cannot go.
  EXPECT_TRUE(t.view.Nodes.Move(t.a, t.c, 0));
  EXPECT_EQ(t.a.Key(), u"root 0# 2# 1#"_s);
  EXPECT_EQ(x.Key(), u"root 0# 1#"_s);
  EXPECT_FALSE(t.view.Nodes.Move(t.c, t.a, 0));
  EXPECT_FALSE(t.view.Nodes.Move(t.p, t.c, 0)) << "the top-level item stays";
  EXPECT_TRUE(t.view.Nodes.Move(t.a, t.p, 0));
  EXPECT_EQ(t.a.Key(), u"root 0# 1#"_s);
  EXPECT_EQ(t.c.Key(), u"root 0# 3#"_s);
  EXPECT_EQ(t.p.ChildCount(), 3);
  EXPECT_EQ(t.a.Parent(), t.p);
}

TEST(TreeViewEdits, ManyEditsStayRightAcrossARebuildOfTheLists) {
  TreeView view;
  const TreeItem top = view.Nodes.AddNumbered(TreeItem(), tvwChild, u"root"_s, 0, u"T"_s, 4);
  std::vector<TreeItem> items;
  for (int i = 0; i < 6000; ++i)
    items.push_back(view.Nodes.InsertNumbered(top, 0, 1, QString::number(i), 4));
  for (int i = 0; i < 6000; i += 2) view.Nodes.Remove(items[std::size_t(i)]);
  ASSERT_EQ(top.ChildCount(), 3000);
  for (std::int32_t r = 0; r < top.ChildCount(); ++r) {
    const TreeItem child = top.Child(r);
    ASSERT_EQ(child.Row(), r);
    ASSERT_EQ(child.Key(), u"root 0# "_s + QString::number(r + 1) + u'#');
    ASSERT_EQ(child.Text(), QString::number(5999 - 2 * r));
  }
}

// A removed item's place is taken by the next one added: the view does not
// grow, a handle of the removed item stays null, and Nodes(i) keeps the order
// of adding.
TEST(TreeViewEdits, RemovedPlacesAreTakenAgainAndOldHandlesStayNull) {
  Numbered t;
  const std::size_t places = t.view.Nodes.Places();
  const TreeItem b1 = t.b1;
  t.view.Nodes.Remove(t.b);  // B and B1
  const TreeItem y = t.view.Nodes.InsertNumbered(t.a, 0, 1, u"Y"_s, 4);
  const TreeItem z = t.view.Nodes.InsertNumbered(t.p, 0, 1, u"Z"_s, 4);
  EXPECT_EQ(t.view.Nodes.Places(), places);
  EXPECT_TRUE(t.b.isNull());
  EXPECT_TRUE(b1.isNull());
  EXPECT_NE(b1, y);
  EXPECT_NE(t.b, z);
  EXPECT_EQ(t.view.At(y.Index()), y);
  QStringList order;
  for (std::int32_t i = 1; i <= t.view.Nodes.Count(); ++i) order << t.view.Nodes(i).Text();
  EXPECT_EQ(order, (QStringList{u"P"_s, u"A"_s, u"C"_s, u"Y"_s, u"Z"_s}));
  EXPECT_EQ(childTexts(t.p), (QStringList{u"Z"_s, u"A"_s, u"C"_s}));
  EXPECT_EQ(y.Key(), u"root 0# 2# 1#"_s);
  for (int cycle = 0; cycle < 10000; ++cycle)
    t.view.Nodes.Remove(t.view.Nodes.InsertNumbered(t.c, 0, 1, u"W"_s, 4));
  EXPECT_EQ(t.view.Nodes.Places(), places + 1) << "one place, taken again and again";
  // A clear forgets the places; no handle from before matches an item after.
  t.view.Nodes.Clear();
  const TreeItem fresh = t.view.Nodes.Add(QString(), tvwLast, u"k"_s, u"K"_s);
  EXPECT_EQ(fresh.Index(), 0);
  EXPECT_TRUE(t.p.isNull());
  EXPECT_NE(t.p, fresh);
}

}  // namespace
}  // namespace brivel
