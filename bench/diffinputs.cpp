/*
 * Builds the edited base by loading the generated bushy file into memory, collecting its nodes,
 * applying a fixed cycle of edits to random ones and saving the result under a new name. The path
 * is worked out once per process and then shared by later calls.
 */
#include "diffinputs.h"

#include "generate.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/walk.h"

#include <QFile>

#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel::bench {

namespace {

// Edits that keep the base storable by construction: the bushy tree's inner
// names are unique, and so is every new name.
bool WriteEdited(const QString& from, const QString& to) {
  Emmulator know;
  know.CreateRootLink();
  if (!LoadKnowFile(know, from).ok) return false;
  const LinkPtr root = know.Links.Item(1);
  std::vector<LinkPtr> nodes;
  WalkSubtree(*root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
    nodes.push_back(child);
    return true;
  });
  // The fixed seed makes repeated runs of one build pick the same edits.
  std::mt19937 rng(2027);
  auto any = [&]() -> LinkPtr {
    for (;;) {
      const LinkPtr& n =
          nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(rng)];
      // Detached nodes stay in the vector, so a pick outside the tree is drawn again.
      if (n->Root() == root) return n;  // still in the tree
    }
  };
  Emmulator::Batch batch(know);
  for (int i = 0; i < kDiffEdits; ++i) {
    const LinkPtr node = any();
    switch (i % 5) {
      case 0: {
        LinkPtr leaf = NewLink();
        leaf->Name = u"Новый %1"_s.arg(i);
        leaf->Question = u"Новый вывод"_s;
        // The position runs from 1 to the child count plus one: with three children, 1 to 4.
        know.Attach(node, 1 + int(rng() % std::uint32_t(node->GetChildCount() + 1)), leaf);
        nodes.push_back(leaf);
        break;
      }
      case 1:
        know.Detach(node);
        break;
      case 2:
        node->Name = u"Узел %1"_s.arg(i);
        break;
      case 3:
        node->Question = u"Изменённый вопрос %1"_s.arg(i);
        break;
      default: {
        const LinkPtr target = any();
        // A node cannot move below itself, so such a draw leaves the tree unchanged.
        if (!target->IsWithin(node.get())) know.Move(node, target, target->GetChildCount() + 1);
        break;
      }
    }
  }
  return SaveKnowFile(know, to).ok;
}

}  // namespace

QString EditedBushy() {
  static const QString path = [] {
    const QString to = Inputs::Get().bushy + u".edited.bz"_s;
    // An existing file is reused without a look at its content.
    return QFile::exists(to) || WriteEdited(Inputs::Get().bushy, to) ? to : QString();
  }();
  return path;
}

}  // namespace brivel::bench
