// The knowledge tree: counts, search, keys, removal and the modified flag.

#include "model/keycounter.h"
#include "modelsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

TEST(KnowledgeTree, ChildCounts) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.GetRootLink();
  EXPECT_EQ(root->GetChildCount(), 0);
  // GetAllChildCount counts the node itself as well, so a lone root gives 1 while GetChildCount
  // gives 0.
  EXPECT_EQ(root->GetAllChildCount(), 1);

  const LinkPtr a = addNode(know, root, u"A"_s);
  const LinkPtr b = addNode(know, root, u"B"_s);
  addNode(know, a, u"A1"_s);
  const LinkPtr b1 = addNode(know, b, u"B1"_s);
  EXPECT_EQ(root->GetChildCount(), 2);
  // Root, A, B, A1 and B1 make five; B with B1 makes two, and the leaf B1 just one.
  EXPECT_EQ(root->GetAllChildCount(), 5);
  EXPECT_EQ(b->GetAllChildCount(), 2);
  EXPECT_EQ(b1->GetChildCount(), 0);
  EXPECT_EQ(b1->GetAllChildCount(), 1);
}

TEST(KnowledgeTree, NewRootAndNodeFields) {
  TestWindow w;
  w.Know.CreateRootLink();
  const LinkPtr root = w.Know.GetRootLink();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name, u"Корневой элемент"_s);
  // The root has neither key nor parent, and Root() on it gives the node itself rather than null.
  EXPECT_TRUE(root->Key().isEmpty());
  EXPECT_TRUE(root->Parent.expired());
  EXPECT_EQ(root->Root(), root);
  EXPECT_EQ(root->Emmulator, &w.Know);
  EXPECT_EQ(w.Know.Links.Count(), 1);

  const LinkPtr a = w.Know.CreateSubLink(root, u"A"_s);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Parent.lock(), root);
  EXPECT_EQ(a->Root(), root);
  EXPECT_EQ(a->Emmulator, &w.Know);
  EXPECT_TRUE(a->Question.isEmpty());
  EXPECT_TRUE(a->Password.isEmpty());
  // A child is reached by its position, counted from 1, or by its key, and both lead to the same
  // object.
  EXPECT_EQ(root->Childs.Item(1), a);
  EXPECT_EQ(root->Childs.Item(a->Key()), a);
}

// R{A "a1", B{A "a2"}, "" "e1", C{"" "e2"}}: every way a match can win or miss.
TEST(KnowledgeTree, GetLinkFromNameFindsLastMatchInPreOrder) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.GetRootLink();
  root->Name = u"R"_s;
  const LinkPtr a1 = addNode(know, root, u"A"_s, u"a1"_s);
  const LinkPtr b = addNode(know, root, u"B"_s);
  const LinkPtr a2 = addNode(know, b, u"A"_s, u"a2"_s);
  addNode(know, root, QString(), u"e1"_s);
  const LinkPtr c = addNode(know, root, u"C"_s);
  const LinkPtr e2 = addNode(know, c, QString(), u"e2"_s);

  // The search starts at `from` and covers it and what lies below. In pre-order the nodes read R,
  // a1, B, a2, the empty one, C, e2, so "A" from the root gives a2, and an empty name gives e2.
  // Names are compared exactly, and null means no match.
  struct Case {
    const char* what;
    LinkPtr from;
    QString name;
    LinkPtr expected;
  } cases[] = {
      {"deeper and further right wins", root, u"A"_s, a2},
      {"only the root bears the name", root, u"R"_s, root},
      {"case counts", root, u"a"_s, nullptr},
      {"blanks count", root, u"A "_s, nullptr},
      {"empty name finds the last empty one", root, QString(), e2},
      {"no such name", root, u"Z"_s, nullptr},
      {"a child's subtree only", b, u"A"_s, a2},
      {"a node that is its own only match", a1, u"A"_s, a1},
      {"nothing outside the subtree", c, u"R"_s, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.from->GetLinkFromName(k.name), k.expected);
  }

  // A match in the subtree wins over the node itself.
  root->Name = u"A"_s;
  EXPECT_EQ(root->GetLinkFromName(u"A"_s), a2);
}

TEST(KnowledgeTree, NamePathNamesTheNodeFromTheTop) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.GetRootLink();
  root->Name = u"R"_s;
  const LinkPtr a = addNode(know, root, u"A\\x"_s);
  const LinkPtr c = addNode(know, a, QString());
  const LinkPtr d = addNode(know, c, u"D"_s);
  EXPECT_EQ(root->NamePath(), u"R"_s);
  EXPECT_EQ(a->NamePath(), u"R\\A\\x"_s) << "a name's own \\ is kept";
  // The path joins R, "A\x", an empty name and D with one separator between each, which leaves two
  // in a row before D. As a name's own separator is not escaped, a path cannot always be split
  // back into names.
  EXPECT_EQ(d->NamePath(), u"R\\A\\x\\\\D"_s) << "an empty name keeps its place";
}

TEST(KnowledgeTree, KeysCountOnAcrossContainersAndLoads) {
  // The counter is shared by all containers in the process, and tests run earlier may have moved
  // it. Expectations are therefore measured from the value found here, not from a fixed number.
  const std::int64_t start = mdlMain::KeyCounter;
  Emmulator first, second;
  first.CreateRootLink();
  second.CreateRootLink();
  EXPECT_EQ(mdlMain::KeyCounter.load(), start) << "a root takes no key";

  const LinkPtr x = first.CreateSubLink(first.GetRootLink(), u"X"_s);
  const LinkPtr y = second.CreateSubLink(second.GetRootLink(), u"Y"_s);
  // X takes start + 1 and Y start + 2 although they live in different containers, so a key from
  // one tree is not found in the other.
  EXPECT_EQ(x->Key(), u"Key "_s + QString::number(start + 1));
  EXPECT_EQ(y->Key(), u"Key "_s + QString::number(start + 2));
  EXPECT_EQ(first.GetRootLink()->Childs.Item(x->Key()), x);
  EXPECT_FALSE(first.GetRootLink()->Childs.Contains(y->Key()));

  // Reading a file assigns fresh keys: the same file twice gives new ones.
  const QByteArray file = "R||q|\r\nA|R|q|\r\n";
  Emmulator third, fourth;
  third.CreateRootLink();
  fourth.CreateRootLink();
  ASSERT_TRUE(loadBytes(third, file));
  ASSERT_TRUE(loadBytes(fourth, file));
  // The file holds two records, but its first becomes the root, which takes no key. Each load thus
  // uses up one number: start + 3 for the first and start + 4 for the second.
  EXPECT_EQ(third.GetRootLink()->Childs.Item(1)->Key(), u"Key "_s + QString::number(start + 3));
  EXPECT_EQ(fourth.GetRootLink()->Childs.Item(1)->Key(), u"Key "_s + QString::number(start + 4));
}

TEST(KnowledgeTree, RemoveClosesTheGapAndRedraws) {
  TestWindow w;
  w.Know.CreateRootLink();
  const LinkPtr root = w.Know.GetRootLink();
  const LinkPtr x1 = addNode(w.Know, root, u"X1"_s);
  const LinkPtr x2 = addNode(w.Know, root, u"X2"_s);
  const LinkPtr x3 = addNode(w.Know, root, u"X3"_s);
  const LinkPtr under = addNode(w.Know, x1, u"U"_s);

  // A selection is set as a probe: a redraw clears it, so it tells whether the view was rebuilt.
  // The flag is lowered after the tree is built, since building and GetRootLink both raise it.
  w.SelNode = w.Links.Nodes(2);
  w.Know.Change = false;
  x1->Remove();
  EXPECT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->Childs.Item(1), x2) << "the former second child is now the first (\"Да\")";
  EXPECT_EQ(root->Childs.Item(2), x3);
  // Positions shift after a removal but keys do not, so a key is the steadier way to refer to a
  // child.
  EXPECT_EQ(root->Childs.Item(x2->Key()), x2);
  EXPECT_FALSE(root->Childs.Contains(x1->Key()));
  EXPECT_TRUE(w.SelNode.isNull()) << "removal redraws";
  // The root, X2 and X3 remain; U went from the view together with its parent X1.
  EXPECT_EQ(w.Links.Nodes.Count(), 3);
  // An item's key is built from positions on the way down, so X2 changes from second to first
  // place here, unlike its own Key().
  EXPECT_EQ(x2->Node.Key(), u"root 0# 1#"_s);
  EXPECT_TRUE(w.Know.Change);

  // The removed node keeps its fields, back references and children.
  EXPECT_EQ(x1->Name, u"X1"_s);
  // Parent still leads to the old root although the root no longer lists this node. A set Parent
  // therefore does not prove that a node stands in the tree.
  EXPECT_EQ(x1->Parent.lock(), root);
  EXPECT_EQ(x1->Root(), root);
  EXPECT_EQ(x1->Emmulator, &w.Know);
  ASSERT_EQ(x1->GetChildCount(), 1);
  EXPECT_EQ(x1->Childs.Item(1), under);
  EXPECT_EQ(under->Parent.lock(), x1);
  EXPECT_EQ(x1->GetLinkFromName(u"X1"_s), x1);

  // Neither the root nor a node removed before: no change, no redraw.
  for (const LinkPtr& node : {root, x1}) {
    // The selection has to be made anew in each round, because it is the sign that no redraw took
    // place: it must still be there after Remove.
    w.SelNode = w.Links.Nodes(2);
    w.Know.Change = false;
    node->Remove();
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_FALSE(w.SelNode.isNull());
    EXPECT_FALSE(w.Know.Change);
  }
  EXPECT_EQ(w.Know.Links.Count(), 1);
}

TEST(KnowledgeTree, RemovedNodeOutlivesItsWindow) {
  // Declared outside the block so that the node outlives the window and its container.
  LinkPtr kept;
  {
    TestWindow w;
    w.Know.CreateRootLink();
    const LinkPtr a = addNode(w.Know, w.Know.GetRootLink(), u"A"_s);
    addNode(w.Know, a, u"C"_s, u"c"_s);
    kept = a;
    // Once detached, the subtree can no longer be reached from the root, yet its pointers to the
    // container must still be cleared when the container goes.
    a->Remove();
  }
  ASSERT_EQ(kept->GetChildCount(), 1);
  EXPECT_EQ(kept->Childs.Item(1)->Question, u"c"_s);
  // Parent is a weak reference, so holding a child does not keep the root alive: the root went
  // with the window.
  EXPECT_TRUE(kept->Parent.expired());
  // The container is gone too: the subtree must not point at it any more.
  EXPECT_EQ(kept->Emmulator, nullptr);
  EXPECT_EQ(kept->Childs.Item(1)->Emmulator, nullptr);
  kept->Remove();                  // its parent is gone: nothing to do
  kept->Childs.Item(1)->Remove();  // detaches from a live parent, redraws nothing
  EXPECT_EQ(kept->GetChildCount(), 0);
}

// The view only points at the nodes, so closing frees every node no one else
// holds, and what is held elsewhere keeps its subtree but forgets the window.
TEST(KnowledgeTree, ClosingFreesWhatOnlyTheTreeHeldAndLeavesTheRest) {
  LinkPtr kept;
  // Weak references watch the nodes without keeping them alive; a strong one here would spoil the
  // test of what gets freed.
  std::weak_ptr<link> root, a, c, d;
  {
    TestWindow w;
    w.Know.CreateRootLink();
    const LinkPtr r = w.Know.GetRootLink();
    const LinkPtr na = addNode(w.Know, r, u"A"_s);
    const LinkPtr nc = addNode(w.Know, na, u"C"_s);
    kept = addNode(w.Know, r, u"B"_s);
    const LinkPtr nd = addNode(w.Know, kept, u"D"_s);
    w.Know.RefreshTree();
    // Root, A, C, B and D, one item for each node.
    ASSERT_EQ(w.Links.Nodes.Count(), 5);
    EXPECT_EQ(na.use_count(), 2);  // this test and its parent: no item holds it
    EXPECT_EQ(w.Links.Nodes(2).TagAs<link>(), na);
    // The strong locals end with this block, and before the window does, as they were declared
    // after it. When the window closes, A and C are held by the tree alone, while B is also held
    // by `kept`.
    root = r, a = na, c = nc, d = nd;
  }
  EXPECT_TRUE(root.expired());
  EXPECT_TRUE(a.expired());
  EXPECT_TRUE(c.expired());
  // D survives because B, which is still held, owns it as a child.
  ASSERT_FALSE(d.expired());
  EXPECT_TRUE(kept->Parent.expired());
  EXPECT_EQ(kept->Emmulator, nullptr);
  EXPECT_EQ(kept->Childs.Item(1)->Emmulator, nullptr);
  // Only the links upwards out of the kept subtree are lost; those inside it still work.
  EXPECT_EQ(kept->Childs.Item(1)->Parent.lock(), kept);
}

// A root leaving its container may take its tree along: the view, which only
// points at the nodes, is emptied first, however the root leaves.
TEST(KnowledgeTree, ARootLeavingEmptiesTheViewBeforeItsNodesGo) {
  // Each entry takes the root out by a different call on the container, so that no path can skip
  // the emptying of the view. For TakeAll the returned roots are dropped at once, which frees the
  // tree as well.
  const std::vector<std::pair<const char*, std::function<void(RootLinks&)>>> ways = {
      {"Clear", [](RootLinks& roots) { roots.Clear(); }},
      {"Remove", [](RootLinks& roots) { roots.Remove(1); }},
      {"Truncate", [](RootLinks& roots) { roots.Truncate(0); }},
      {"TakeAll", [](RootLinks& roots) { roots.TakeAll(); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    TestWindow w;
    w.Know.CreateRootLink();
    // Kept as a weak reference on purpose: the strong one returned by addNode ends with this
    // statement, so the tree is the sole owner and expiry shows that the node was really freed.
    const std::weak_ptr<link> a = addNode(w.Know, w.Know.GetRootLink(), u"A"_s);
    w.SelNode = w.Links.Nodes(2);
    leave(w.Know.Links);
    // Items point at nodes without owning them, so an item left here would refer to a freed node.
    EXPECT_EQ(w.Links.Nodes.Count(), 0);
    EXPECT_TRUE(w.SelNode.isNull());
    EXPECT_TRUE(a.expired());
    w.Know.CreateRootLink();  // the view takes a tree again
    EXPECT_EQ(w.Links.Nodes.Count(), 1);
  }
}

TEST(KnowledgeTree, NoRoot) {
  // Without a root the getters give null or empty texts, and a node cannot be made without a
  // parent: null comes back.
  Emmulator know;
  EXPECT_FALSE(know.GetRootLink());
  EXPECT_TRUE(know.GetDBName().isEmpty());
  EXPECT_TRUE(know.GetDBCOmment().isEmpty());
  EXPECT_FALSE(know.CreateSubLink(nullptr, u"X"_s));
}

// Every rule of the modified flag, each from a known state.
TEST(KnowledgeTree, ChangeRules) {
  // `before` is the flag ahead of the call and `after` the flag expected once it returns. `bound`
  // says whether the container has an editor, and `withRoot` whether a root with one child stands
  // ready.
  struct Case {
    const char* what;
    bool bound;
    bool withRoot;
    bool before;
    std::function<void(TestWindow&)> act;
    bool after;
  };
  // The getters raise the flag even though they only read, and even without a root. The actions
  // therefore reach nodes through Links.Item(1), not GetRootLink, which would raise the flag
  // itself and hide what the call under test does. RefreshTree, CreateRootLink and Remove raise it
  // only with an editor bound, whereas CreateSubLink does so without one.
  const std::vector<Case> cases = {
      {"GetRootLink with a root", false, true, false, [](TestWindow& w) { w.Know.GetRootLink(); },
       true},
      {"GetRootLink without a root", false, false, false,
       [](TestWindow& w) { w.Know.GetRootLink(); }, true},
      {"GetDBName without a root", false, false, false, [](TestWindow& w) { w.Know.GetDBName(); },
       true},
      {"GetDBName", false, true, false, [](TestWindow& w) { w.Know.GetDBName(); }, true},
      {"GetDBCOmment", false, true, false, [](TestWindow& w) { w.Know.GetDBCOmment(); }, true},
      {"CreateSubLink unbound", false, true, false,
       [](TestWindow& w) { w.Know.CreateSubLink(w.Know.Links.Item(1), u"N"_s); }, true},
      {"CreateSubLink without a parent", true, true, false,
       [](TestWindow& w) { w.Know.CreateSubLink(nullptr, u"N"_s); }, false},
      {"CreateSubLink without a parent keeps True", true, true, true,
       [](TestWindow& w) { w.Know.CreateSubLink(nullptr, u"N"_s); }, true},
      {"RefreshTree bound", true, true, false, [](TestWindow& w) { w.Know.RefreshTree(); }, true},
      {"RefreshTree bound, no root", true, false, false,
       [](TestWindow& w) { w.Know.RefreshTree(); }, true},
      {"RefreshTree unbound", false, true, false, [](TestWindow& w) { w.Know.RefreshTree(); },
       false},
      {"CreateRootLink unbound", false, false, false,
       [](TestWindow& w) { w.Know.CreateRootLink(); }, false},
      {"CreateRootLink bound", true, false, false, [](TestWindow& w) { w.Know.CreateRootLink(); },
       true},
      {"Remove unbound", false, true, false,
       [](TestWindow& w) { w.Know.Links.Item(1)->Childs.Item(1)->Remove(); }, false},
      {"Remove bound", true, true, false,
       [](TestWindow& w) { w.Know.Links.Item(1)->Childs.Item(1)->Remove(); }, true},
      {"Remove of the root", true, true, false,
       [](TestWindow& w) { w.Know.Links.Item(1)->Remove(); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TestWindow w;
    // Unbound before anything is built, so that the whole case runs without an editor.
    if (!k.bound) w.Know.Editor = nullptr;
    if (k.withRoot) {
      w.Know.CreateRootLink();
      // The Remove cases take the root's first child, so there has to be one.
      w.Know.CreateSubLink(w.Know.Links.Item(1), u"child"_s);
    }
    // Set last, because building the tree above may already have raised the flag.
    w.Know.Change = k.before;
    k.act(w);
    EXPECT_EQ(w.Know.Change, k.after);
  }
}

}  // namespace
}  // namespace brivel

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

TEST(KnowledgeTreeEdits, AttachDetachAndMoveKeepIdentityAndRefuseLoops) {
  // The same steps run with ItemByItem off and on; both must end with the same tree, the same item
  // keys and the same selection.
  for (const bool itemByItem : {false, true}) {
    SCOPED_TRACE(itemByItem);
    TestWindow w;
    w.Know.ItemByItem = itemByItem;
    w.Know.CreateRootLink();
    const LinkPtr root = w.Know.GetRootLink();
    const LinkPtr a = addNode(w.Know, root, u"A"_s);
    const LinkPtr b = addNode(w.Know, root, u"B"_s);
    const LinkPtr a1 = addNode(w.Know, a, u"A1"_s);
    // Remembered to show that leaving the tree and coming back does not give the node a new key.
    const QString key = a->Key();

    w.SelNode = w.Links.Nodes(2);
    w.Know.Change = false;
    // Detach returns the position the node had, counted from 1, and 0 when there was nothing to
    // detach, as for a node already out or for the root.
    EXPECT_EQ(w.Know.Detach(a), 1);
    EXPECT_EQ(w.Know.Detach(a), 0) << "no longer standing";
    EXPECT_EQ(w.Know.Detach(root), 0);
    EXPECT_TRUE(w.SelNode.isNull());
    EXPECT_TRUE(w.Know.Change);
    // At this point A is out of the tree but still holds A1, so attaching A below A1 would close a
    // loop of nodes that own each other.
    EXPECT_FALSE(w.Know.Attach(a1, 1, a)) << "into its own subtree";
    // A node has one parent at a time: B must be detached before it can be attached again. A
    // refused Attach leaves the tree as it was.
    EXPECT_FALSE(w.Know.Attach(root, 1, b)) << "still in the tree";
    ASSERT_TRUE(w.Know.Attach(root, 1, a));
    EXPECT_EQ(root->Childs.Item(1), a);
    EXPECT_EQ(a->Key(), key);
    // A is again the first child of the root and A1 the first child of A, so the subtree below A
    // came back into the view with it.
    EXPECT_EQ(a1->Node.Key(), u"root 0# 1# 1#"_s);

    // Move refuses the same loop as Attach, and it refuses the root, which has no parent to leave.
    EXPECT_FALSE(w.Know.Move(a, a1, 1));
    EXPECT_FALSE(w.Know.Move(root, b, 1));
    ASSERT_TRUE(w.Know.Move(a, b, 1));
    EXPECT_EQ(a->Parent.lock(), b);
    // With A gone from the top level, B moves up to first place. The key then reads: root, B
    // first, A first below B, A1 first below A.
    EXPECT_EQ(a1->Node.Key(), u"root 0# 1# 1# 1#"_s);
    // Back at position 1, A pushes B to second place, and B's item key has to follow.
    ASSERT_TRUE(w.Know.Move(a, root, 1));
    // Root, A, A1 and B: the moves neither lost an item nor left a double behind.
    EXPECT_EQ(itemsOf(w.Links).size(), 4u);
    EXPECT_EQ(b->Node.Key(), u"root 0# 2#"_s);
  }
}

}  // namespace
}  // namespace brivel
