// The projection of a knowledge base into its window's tree view.

#include "modelsupport.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// R{A{C}, B} in a bound window.
struct Rabc {
  TestWindow w;
  LinkPtr r, a, b, c;
  Rabc() {
    w.Know.CreateRootLink();
    r = w.Know.GetRootLink();
    // Setting the name draws nothing by itself; the CreateSubLink calls after it redraw and so
    // bring "R" into the view.
    r->Name = u"R"_s;
    a = w.Know.CreateSubLink(r, u"A"_s);
    b = w.Know.CreateSubLink(r, u"B"_s);
    c = w.Know.CreateSubLink(a, u"C"_s);
  }
};

TEST(Projection, ItemsKeysImagesTagsAndStructure) {
  Rabc t;
  // Items are added in pre-order, so C, created last, comes before B. A key is the parent's key
  // plus the 1-based place among its children: C is the first child of the first child, hence
  // "root 0# 1# 1#", and B the second child, "root 0# 2#".
  EXPECT_EQ(itemsOf(t.w.Links), (std::vector<QString>{
                                    u"root 0#|R|4|"_s,
                                    u"root 0# 1#|A|4|root 0#"_s,
                                    u"root 0# 1# 1#|C|4|root 0# 1#"_s,
                                    u"root 0# 2#|B|4|root 0#"_s,
                                }));
  EXPECT_EQ(t.w.Links.TopLevelCount(), 1);
  for (const LinkPtr& node : {t.r, t.a, t.b, t.c}) {
    SCOPED_TRACE(node->Name.toStdString());
    ASSERT_FALSE(node->Node.isNull());
    EXPECT_EQ(node->Node.TagAs<link>(), node);
    EXPECT_EQ(t.w.Links.Nodes.Item(node->Node.Key()), node->Node);
  }
  // Nodes counts from 1 but Child from 0, so Child(1) of R is its second child, B.
  EXPECT_EQ(t.w.Links.Nodes(1), t.r->Node);
  EXPECT_EQ(t.a->Node.Child(0), t.c->Node);
  EXPECT_EQ(t.r->Node.Child(1), t.b->Node);
  EXPECT_EQ(t.r->Node.FullPath(), u"R"_s);
  EXPECT_EQ(t.c->Node.FullPath(), u"R\\A\\C"_s);
  EXPECT_TRUE(t.w.SelNode.isNull());

  // Texts are the names at the time of the redraw; a "\" in a name adds pieces.
  t.a->Name = u"A\\x"_s;
  t.w.Know.RefreshTree();
  EXPECT_EQ(t.c->Node.FullPath(), u"R\\A\\x\\C"_s);
}

TEST(Projection, RemovalRenumbersTheKeys) {
  Rabc t;
  const TreeItem oldA = t.a->Node;
  t.a->Remove();
  // B moves up to first child, so its key changes from "root 0# 2#" to "root 0# 1#". A key names a
  // place, not a node, and must not be kept across a redraw.
  EXPECT_EQ(t.b->Node.Key(), u"root 0# 1#"_s);
  EXPECT_EQ(t.w.Links.Nodes.Count(), 2);
  EXPECT_TRUE(oldA.isNull()) << "the removed node's item is not part of the view";
  EXPECT_TRUE(t.w.Links.Nodes.Item(u"root 0# 1# 1#"_s).isNull());
}

TEST(Projection, EmptyAndRepeatedNames) {
  TestWindow w;
  w.Know.CreateRootLink();
  const LinkPtr root = w.Know.GetRootLink();
  const LinkPtr empty = w.Know.CreateSubLink(root, QString());
  const LinkPtr first = w.Know.CreateSubLink(root, u"Да"_s);
  const LinkPtr second = w.Know.CreateSubLink(root, u"Да"_s);
  EXPECT_TRUE(empty->Node.Text().isEmpty());
  EXPECT_FALSE(empty->Node.isNull());
  // Equal names do not collide, because keys come from the position: these two are the second and
  // third child, "root 0# 2#" and "root 0# 3#".
  EXPECT_NE(first->Node, second->Node);
  EXPECT_NE(first->Node.Key(), second->Node.Key());
  EXPECT_EQ(first->Node.TagAs<link>(), first);
  EXPECT_EQ(second->Node.TagAs<link>(), second);
}

TEST(Projection, EveryRedrawResetsSelNode) {
  struct Case {
    const char* what;
    std::function<void(Rabc&)> act;
  } cases[] = {
      {"RefreshTree", [](Rabc& t) { t.w.Know.RefreshTree(); }},
      {"CreateSubLink", [](Rabc& t) { t.w.Know.CreateSubLink(t.b, u"D"_s); }},
      {"Remove", [](Rabc& t) { t.c->Remove(); }},
      {"load", [](Rabc& t) { loadBytes(t.w.Know, "X||\r\nY|X|\r\n"); }},
      {"load that stops", [](Rabc& t) { loadBytes(t.w.Know, "X||\r\nY|X|\r\nZ|nobody|\r\n"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Rabc t;
    // The selected item serves as a probe: if it were still set afterwards, no redraw would have
    // taken place.
    t.w.SelNode = t.c->Node;
    k.act(t);
    EXPECT_TRUE(t.w.SelNode.isNull());
    // GetAllChildCount counts the node itself, so it equals the number of items: 4 after
    // RefreshTree, 5 after CreateSubLink, 3 after Remove. After the loads the check also needs t.r
    // to be still the node that the view shows.
    EXPECT_EQ(t.w.Links.Nodes.Count(), t.r->GetAllChildCount());
  }
}

// While a batch lives nothing is redrawn; the outermost end redraws once, and
// only when a redraw came due.
TEST(Projection, ABatchRedrawsOnceAtItsOutermostEnd) {
  Rabc t;
  {
    Emmulator::Batch outer(t.w.Know);
    t.w.SelNode = t.c->Node;
    const LinkPtr d = t.w.Know.CreateSubLink(t.b, u"D"_s);
    {
      Emmulator::Batch inner(t.w.Know);
      t.c->Remove();
      t.w.Know.RefreshTree();
    }
    EXPECT_FALSE(t.w.SelNode.isNull()) << "the inner end does not redraw";
    // C is already out of the tree and D in it, yet the four items of R, A, B and C stay until the
    // outer batch ends.
    EXPECT_EQ(t.w.Links.Nodes.Count(), 4) << "the view is as before the batch";
    EXPECT_TRUE(d->Node.isNull());
  }
  EXPECT_TRUE(t.w.SelNode.isNull());
  EXPECT_EQ(itemsOf(t.w.Links), (std::vector<QString>{
                                    u"root 0#|R|4|"_s,
                                    u"root 0# 1#|A|4|root 0#"_s,
                                    u"root 0# 2#|B|4|root 0#"_s,
                                    u"root 0# 2# 1#|D|4|root 0# 2#"_s,
                                }));

  // Nothing came due: no redraw, and Change stays as it was.
  t.w.SelNode = t.a->Node;
  // The redraw above raised the flag, so it is cleared to see whether the idle batch touches it.
  t.w.Know.Change = false;
  { Emmulator::Batch idle(t.w.Know); }
  EXPECT_FALSE(t.w.SelNode.isNull());
  EXPECT_FALSE(t.w.Know.Change);
}

TEST(Projection, UnboundContainerTouchesNothing) {
  Rabc t;
  t.w.SelNode = t.c->Node;
  const auto items = itemsOf(t.w.Links);
  t.w.Know.Editor = nullptr;
  t.w.Know.Change = false;
  t.w.Know.RefreshTree();
  t.w.Know.CreateSubLink(t.b, u"D"_s);
  t.c->Remove();
  EXPECT_EQ(itemsOf(t.w.Links), items);
  EXPECT_EQ(t.w.SelNode, t.c->Node);
  EXPECT_FALSE(t.w.SelNode.isNull());
  // CreateSubLink raises Change even without a window, so the flag is cleared again before
  // RefreshTree is checked alone.
  t.w.Know.Change = false;
  t.w.Know.RefreshTree();
  EXPECT_FALSE(t.w.Know.Change);
}

TEST(Projection, ContainerWithoutRootLeavesTheViewEmpty) {
  TestWindow w;
  // This item belongs to no node; RefreshTree has to clear it away even though there is no tree to
  // draw.
  w.Links.Nodes.Add(QString(), tvwChild, u"stale"_s, u"stale"_s);
  w.Know.RefreshTree();
  EXPECT_EQ(w.Links.Nodes.Count(), 0);
  EXPECT_TRUE(w.Links.Nodes(1).isNull()) << "after a clear, Nodes(1) is no item";
}

// A consultation binds its window after creating the root: the view then shows
// what the load read, also when it stopped.
TEST(Projection, LoadBoundAfterRootShowsEveryNodeRead) {
  TempDir tmp;
  TestWindow w;
  w.Know.Editor = nullptr;
  w.Know.CreateRootLink();
  EXPECT_EQ(w.Links.Nodes.Count(), 0);
  w.Know.Editor = &w;
  {
    ScriptedDialogs dialogs;
    dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
    // C names the parent Q, which no earlier record bears, so reading stops there. D is not read
    // either, although its parent B exists; R, A and B stay in the tree and are shown.
    w.Know.LoadKnowToFile(
        tmp.write(u"stops.bz"_s, "R||c|\r\nA|R|q|\r\nB|A|q|\r\nC|Q|q|\r\nD|B|q|\r\n"));
  }
  EXPECT_EQ(itemsOf(w.Links), (std::vector<QString>{
                                  u"root 0#|R|4|"_s,
                                  u"root 0# 1#|A|4|root 0#"_s,
                                  u"root 0# 1# 1#|B|4|root 0# 1#"_s,
                              }));
  EXPECT_EQ(w.Links.Nodes(1).TagAs<link>(), w.Know.GetRootLink());
}

}  // namespace
}  // namespace brivel
