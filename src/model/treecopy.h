#pragma once
// Copies of subtrees for the editor, without recursion.

#include "model/link.h"

#include <vector>

namespace brivel {

// Copies of the children of `from`, each with its whole subtree as it stands
// now: names and questions, no passwords, keys given in pre-order as
// CreateSubLink would give them, `know` as their container, which also takes
// their extras (a copy's pictures, note and explanation are its own). Detached:
// nothing is added to the tree.
std::vector<LinkPtr> CopyChildren(const link& from, Emmulator* know);
// A copy of `node` itself with its whole subtree, in the same way.
LinkPtr CopySubtree(const link& node, Emmulator* know);

}  // namespace brivel
