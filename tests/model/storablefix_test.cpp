// The fewest renames that let the writer take a base.

#include "model/storablefix.h"

#include "model/basecheck.h"
#include "model/emmulator.h"
#include "model/namemark.h"
#include "model/walk.h"
#include "modelsupport.h"

#include <QSet>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// "R[Да[Да,Нет],Нет]": a name, then its children in brackets.
LinkPtr build(Emmulator& know, const QString& spec) {
  // CreateRootLink supplies the root itself, so the first name in the spec renames that node and
  // every later name becomes a child. The parse of "R[A,B]" runs: "R" names the root, "[" opens
  // it, "," adds A and "]" adds B.
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  std::vector<LinkPtr> open;
  LinkPtr last;
  QString name;
  auto flush = [&] {
    // A "]" is often followed by "," or another "]", and then no name is pending. Returning here
    // keeps such pairs from adding a nameless node.
    if (name.isEmpty()) return;
    if (!last) {
      root->Name = name;
      last = root;
    } else {
      last = addNode(know, open.back(), name, u"?"_s);
    }
    name.clear();
  };
  for (const QChar c : spec) {
    if (c == u'[') {
      flush();
      // flush has just set last to the node named before the bracket, so that node becomes the
      // parent of what follows until the matching "]".
      open.push_back(last);
    } else if (c == u']') {
      flush();
      open.pop_back();
    } else if (c == u',') {
      flush();
    } else {
      name += c;
    }
  }
  flush();
  return root;
}

// Problems of other kinds are tolerated; one for which Unsaveable holds is enough to say no.
bool storable(const link& root) {
  for (const BaseProblem& p : CheckBase(root))
    if (Unsaveable(p.Kind)) return false;
  return true;
}

// The renames as "path before → new name", made; a mark shown as "¬".
QStringList applied(const StorablePlan& plan) {
  QStringList out;
  // The paths are gathered in a loop of their own because NamePath reads the current names.
  // Renaming in the same pass would show an already renamed ancestor in the path of a later node.
  for (const Rename& r : plan.renames) out << r.node->NamePath() + u" → "_s + AuthorName(r.name);
  for (const Rename& r : plan.renames) r.node->Name = r.name;
  return out;
}

TEST(StorableNames, FewestRenamesForATableOfCases) {
  struct Case {
    const char* what;
    QString tree;
    QStringList renames;  // path before → new name
  };
  // In the three-level case the outer Да keeps its name and the two inside get different new ones,
  // one mark and two. Both expected paths still spell the old names, as applied reads them before
  // renaming.
  const Case cases[] = {
      {"a Да under Да before a Нет: the inner one",
       u"R[Q[Да[Да[x,y],Нет]]]"_s,
       {u"R\\Q\\Да\\Да → Да¬"_s}},
      {"three levels, every pair in conflict: all but one",
       u"R[Да[Да[Да[x,y],Нет],Нет],Нет]"_s,
       {u"R\\Да\\Да → Да¬"_s, u"R\\Да\\Да\\Да → Да¬¬"_s}},
      {"two namesakes below one: the one above",
       u"R[Да[Да[x,y],Да[x,y],Нет]]"_s,
       {u"R\\Да → Да¬"_s}},
      {"a namesake in the last branch reads back", u"R[Да[Нет,Да[x,y]]]"_s, {}},
      {"siblings of one name read back", u"R[Q[Да,Да,Нет]]"_s, {}},
      {"the new name avoids those taken",
       u"R[Да[Да[x,y],Нет],Да\u00AD]"_s,
       {u"R\\Да\\Да → Да¬¬"_s}},
      {"a name the file cannot hold is cleaned", u"R[A|B,A/B,C]"_s, {u"R\\A|B → A/B¬"_s}},
      {"the base's own name recurs", u"R[R[x,y],Нет]"_s, {u"R\\R → R¬"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Emmulator know;
    const LinkPtr root = build(know, c.tree);
    const StorablePlan plan = PlanStorableNames(*root);
    EXPECT_TRUE(plan.storable);
    EXPECT_EQ(applied(plan), c.renames);
    EXPECT_TRUE(storable(*root));
  }
}

TEST(StorableNames, TextsNoRenameMendsAreSaid) {
  Emmulator know;
  const LinkPtr root = build(know, u"R[Да[Да[x,y],Нет]]"_s);
  // The names hold the same conflict as the first case of the table, so one rename is still
  // planned although the question text keeps the base from being storable.
  root->Childs.Item(1)->Question = u"a|b"_s;
  const StorablePlan plan = PlanStorableNames(*root);
  EXPECT_FALSE(plan.storable);
  EXPECT_EQ(plan.renames.size(), 1u);
}

// Every subset of nodes, smallest first, renamed to names of their own: the
// least that makes the base storable.
std::size_t fewestByTrial(const LinkPtr& root) {
  std::vector<LinkPtr> nodes{root};
  WalkSubtree(*root, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    nodes.push_back(n);
    return true;
  });
  std::vector<QString> names;
  for (const LinkPtr& n : nodes) names.push_back(n->Name);
  // Renaming every node is taken as the upper bound without a trial, so a result equal to the node
  // count means that no smaller set worked.
  std::size_t best = nodes.size();
  // Bit i of the mask stands for nodes[i], which needs fewer than 32 nodes. Masks come in numeric
  // order, not by size: 3 (two nodes) is tried before 4 (one node), so best may still drop later.
  for (unsigned set = 0; set < (1u << nodes.size()); ++set) {
    const std::size_t size = std::size_t(__builtin_popcount(set));
    if (size >= best) continue;
    // Each trial writes every name, changed or not, so nothing is left over from the mask before.
    for (std::size_t i = 0; i < nodes.size(); ++i)
      nodes[i]->Name = set & (1u << i) ? u"u"_s + QString::number(i) : names[i];
    if (storable(*root)) best = size;
  }
  // The caller plans on this same tree next, so it must get its first names back.
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->Name = names[i];
  return best;
}

TEST(StorableNames, NoFewerRenamesDoOnRandomTrees) {
  // A fixed seed repeats the same trees from run to run, so a failing trial number can be looked
  // up again.
  std::mt19937 random(17);
  const QString pool[] = {u"Да"_s, u"Нет"_s, u"Да"_s, u"A"_s};
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    Emmulator know;
    know.CreateRootLink();
    const LinkPtr root = know.Links.Item(1);
    root->Name = u"Да"_s;
    std::vector<LinkPtr> nodes{root};
    // Three to ten nodes and the root make at most 11, or 2048 masks for fewestByTrial, which
    // keeps the exhaustive search affordable.
    const int count = 3 + int(random() % 8);
    for (int i = 0; i < count; ++i)
      nodes.push_back(addNode(know, nodes[random() % nodes.size()], pool[random() % 4], u"?"_s));
    const std::size_t fewest = fewestByTrial(root);
    const StorablePlan plan = PlanStorableNames(*root);
    EXPECT_EQ(plan.renames.size(), fewest);
    // Called for its side effect: the renames must be made before the tree is checked.
    applied(plan);
    EXPECT_TRUE(storable(*root));
  }
}

}  // namespace
}  // namespace brivel
