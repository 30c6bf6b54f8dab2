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
  struct Frame {
    const link* node;
    std::int32_t next;
  };
  std::vector<Frame> stack{{&top, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.node->Childs.Count()) {
      stack.pop_back();
      continue;
    }
    const LinkPtr& child = *(f.node->Childs.begin() + f.next);
    const link& parent = *f.node;
    const std::int32_t position = ++f.next;
    if (!visit(child, parent, position, std::int32_t(stack.size()))) return false;
    stack.push_back({child.get(), 0});
  }
  return true;
}

}  // namespace brivel
