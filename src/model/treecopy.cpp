/*
 * Duplicates parts of a tree for insertion elsewhere, leaving the source untouched. CopyChildren
 * walks the subtree in pre-order and hangs each copy under the copy of its parent; CopySubtree
 * makes the top node first, so its key precedes those below, then adopts the copied children.
 */
#include "model/treecopy.h"

#include "model/emmulator.h"
#include "model/keycounter.h"
#include "model/walk.h"

#include <memory>
#include <utility>

namespace brivel {

std::vector<LinkPtr> CopyChildren(const link& from, Emmulator* know) {
  std::vector<LinkPtr> tops;
  tops.reserve(std::size_t(from.GetChildCount()));
  // The copy of each node visited so far along the current path, by depth.
  std::vector<link*> path{nullptr};
  const Companion* extras = know && from.Emmulator ? &from.Emmulator->Extras : nullptr;
  WalkSubtree(from, [&](const LinkPtr& node, const link&, std::int32_t, std::int32_t depth) {
    auto copy = std::make_shared<link>();
    copy->Name = node->Name;
    copy->Question = node->Question;
    copy->Emmulator = know;
    copy->KeyNumber = mdlMain::NextKey();
    // Cuts the path back to the leading null and the ancestors' copies, so its back is the
    // parent's copy. Going from depth 3 to a node at depth 2 leaves two entries, the null and the
    // depth-1 copy.
    path.resize(std::size_t(depth));
    if (depth == 1) {
      tops.push_back(copy);
    } else {
      link* parent = path.back();
      copy->Parent = parent->shared_from_this();
      parent->Childs.Add(copy);
    }
    path.push_back(copy.get());
    // `extras` is null whenever `know` is, so this test also guards the use of `know`.
    if (extras && extras->Has(*node)) know->Extras.Set(*copy, extras->Of(*node));
    return true;
  });
  return tops;
}

LinkPtr CopySubtree(const link& node, Emmulator* know) {
  auto top = std::make_shared<link>();
  top->Name = node.Name;
  top->Question = node.Question;
  top->Emmulator = know;
  top->KeyNumber = mdlMain::NextKey();
  if (know && node.Emmulator && node.Emmulator->Extras.Has(node))
    know->Extras.Set(*top, node.Emmulator->Extras.Of(node));
  for (const LinkPtr& child : CopyChildren(node, know)) {
    child->Parent = top;
    top->Childs.Add(child);
  }
  return top;
}

}  // namespace brivel
