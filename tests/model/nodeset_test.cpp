// The tops of several chosen nodes: each subtree once, in pre-order, only
// nodes that stand in the tree; without a view, so positions come from the
// children's lists.

#include "model/nodeset.h"

#include "modelsupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class NodeSet : public ::testing::Test {
 protected:
  void SetUp() override {
    know.CreateRootLink();
    root = know.GetRootLink();
    // R{A{A1,A2{A21}},B,C}
    a = addNode(know, root, u"A"_s);
    a1 = addNode(know, a, u"A1"_s);
    a2 = addNode(know, a, u"A2"_s);
    a21 = addNode(know, a2, u"A21"_s);
    b = addNode(know, root, u"B"_s);
    c = addNode(know, root, u"C"_s);
  }
  std::vector<LinkPtr> tops(const std::vector<LinkPtr>& nodes) {
    return TopsInOrder(nodes, root.get());
  }

  Emmulator know;
  LinkPtr root, a, a1, a2, a21, b, c;
};

TEST_F(NodeSet, TopsComeOnceInPreOrderWithoutTheirSubtrees) {
  const struct {
    const char* name;
    std::vector<LinkPtr> chosen, tops;
  } cases[] = {
      {"any order in, pre-order out", {c, a21, a1}, {a1, a21, c}},
      {"the same node twice", {b, b, a1}, {a1, b}},
      {"a node below another chosen one", {a21, a, b}, {a, b}},
      {"two levels below", {a21, a1, a2, a}, {a}},
      {"siblings apart", {a1, a2}, {a1, a2}},
      {"the root holds all", {c, root, a21}, {root}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tops(c.chosen), c.tops);
  }
}

TEST_F(NodeSet, NodesOutOfTheTreeAreDropped) {
  know.Detach(a2);  // with A21 below it
  EXPECT_EQ(tops({a21, b, a2}), (std::vector<LinkPtr>{b}));
  Emmulator other;
  other.CreateRootLink();
  const LinkPtr stranger = addNode(other, other.GetRootLink(), u"S"_s);
  EXPECT_EQ(tops({stranger, c, nullptr}), (std::vector<LinkPtr>{c}));
  EXPECT_EQ(PositionInParent(*c), 3);
  EXPECT_EQ(PositionInParent(*a2), 0) << "no longer stands in A";
}

}  // namespace
}  // namespace brivel
