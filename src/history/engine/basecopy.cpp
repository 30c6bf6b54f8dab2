/*
 * Copies a tree by walking it in pre-order and hanging each new node under the copy of its parent,
 * which ends the path.
 */
#include "history/engine/basecopy.h"

#include "model/walk.h"

#include <vector>

namespace brivel {

std::unique_ptr<Emmulator> CopyBase(const link& root) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  auto fill = [](link& to, const link& from) {
    to.Name = from.Name;
    to.Question = from.Question;
    to.Password = from.Password.text();
  };
  const LinkPtr top = know->Links.Item(1);
  fill(*top, root);
  std::vector<LinkPtr> path{top};  // the copies of the nodes on the way down
  WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
    // Cuts the path back to the parent: for a node at depth 2, the copies at depths 0 and 1
    // remain.
    path.resize(std::size_t(depth));
    LinkPtr copy = NewLink();
    fill(*copy, *child);
    copy->Parent = path.back();
    copy->Emmulator = know.get();
    path.back()->AddSubLink(copy);
    path.push_back(std::move(copy));
    return true;
  });
  know->Change = false;
  return know;
}

}  // namespace brivel
