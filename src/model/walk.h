#pragma once
// The one pre-order walk of a subtree, without recursion: trees may be a million deep.

#include "model/link.h"

#include <cstdint>
#include <vector>

namespace brivel {

// Calls visit(child, parent, position, depth) for every node below `top`, a node
// before its children, children in order. `position` is 1-based among the parent's
// children, `depth` 1 for top's own children. Stops when visit returns false, and
// then returns false.
template <typename Visit>
bool WalkSubtree(const link& top, Visit&& visit) {
  // Only nodes with children still to visit keep a frame: a node's frame goes
  // when its last child is taken, so a chain a million deep needs one.
  struct Frame {
    const link* node;
    std::int32_t next;
    std::int32_t depth;  // of the node's children
  };
  std::vector<Frame> stack{{&top, 0, 1}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.node->Childs.Count()) {
      stack.pop_back();
      continue;
    }
    const LinkPtr& child = *(f.node->Childs.begin() + f.next);
    const link& parent = *f.node;
    const std::int32_t position = ++f.next;
    const std::int32_t depth = f.depth;
    if (!visit(child, parent, position, depth)) return false;
    if (position >= parent.Childs.Count()) stack.pop_back();
    stack.push_back({child.get(), 0, depth + 1});
  }
  return true;
}

}  // namespace brivel
