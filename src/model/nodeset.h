#pragma once
// Several nodes chosen at once, as the editor acts on them: each subtree once.

#include "model/link.h"

#include <vector>

namespace brivel {

// The 1-based position of `node` among its parent's children, 0 for a node
// that does not stand in a parent. Read off its tree item when it has one.
std::int32_t PositionInParent(const link& node);

// The nodes of `nodes` that stand in no other one's subtree, each once, in
// pre-order: a node chosen inside a chosen subtree goes with its top. Nodes
// outside the tree of `root` (deleted since, say) are dropped. Costs the
// nodes' depths, never a walk of the tree.
std::vector<LinkPtr> TopsInOrder(const std::vector<LinkPtr>& nodes, const link* root);

}  // namespace brivel
