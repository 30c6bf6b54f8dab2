// The back reference to a parent: plain while a node stands among its parent's
// children, weak once it is taken out; either way it never outlives the parent.

#include "model/link.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

LinkPtr child(const LinkPtr& parent, const QString& name) {
  LinkPtr node = NewLink();
  node->Name = name;
  node->Parent = parent;
  parent->Childs.Add(node);
  return node;
}

TEST(ParentLink, FollowsTheParentAsAWeakPointerWould) {
  LinkPtr root = NewLink();
  root->Name = u"R"_s;
  LinkPtr a = child(root, u"A"_s);
  const LinkPtr b = child(a, u"B"_s);
  const LinkPtr c = child(a, u"C"_s);
  EXPECT_EQ(b->NamePath(), u"R\\A\\B"_s);

  // Taken out: still names its parent while the parent lives.
  a->Childs.Remove(1);
  EXPECT_EQ(b->Parent.lock(), a);
  EXPECT_EQ(b->Root(), root);
  EXPECT_EQ(b->NamePath(), u"R\\A\\B"_s);

  // Put back elsewhere, then taken out again by every other way of letting go.
  b->Parent = root;
  root->Childs.Add(b);
  EXPECT_EQ(b->Parent.lock(), root);
  root->Childs.Truncate(1);
  a->Childs.Clear();
  EXPECT_EQ(b->Parent.lock(), root);
  EXPECT_EQ(c->Parent.lock(), a);

  // The parents go: the references expire, the nodes stand alone.
  const LinkPtr d = child(c, u"D"_s);
  root.reset();
  EXPECT_TRUE(b->Parent.expired());
  EXPECT_TRUE(a->Parent.expired());
  EXPECT_EQ(d->Root(), a);
  EXPECT_EQ(d->NamePath(), u"A\\C\\D"_s);
  a.reset();
  EXPECT_TRUE(c->Parent.expired());
  EXPECT_EQ(d->Root(), c);
  EXPECT_EQ(d->NamePath(), u"C\\D"_s);
}

TEST(ParentLink, ChildrenHeldElsewhereOutliveADeepTree) {
  LinkPtr root = NewLink();
  LinkPtr at = root, kept;
  for (int i = 0; i < 200000; ++i) {
    at = child(at, QString::number(i));
    if (i == 100000) kept = at;
  }
  at.reset();
  root.reset();  // no recursion, and the kept subtree stays whole
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->Parent.expired());
  EXPECT_EQ(kept->GetAllChildCount(), 100000);
  EXPECT_EQ(kept->Childs.Item(1)->Parent.lock(), kept);
}

}  // namespace
}  // namespace brivel
