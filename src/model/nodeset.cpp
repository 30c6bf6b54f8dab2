#include "model/nodeset.h"

#include <algorithm>
#include <utility>

namespace brivel {

std::int32_t PositionInParent(const link& node) {
  const link* parent = node.StandingParent();
  if (!parent) return 0;
  // The item's row is kept by the view; the children's list would be walked.
  if (!node.Node.isNull() && node.Node.Tag().get() == &node) return node.Node.Row() + 1;
  return parent->PositionOf(&node);
}

std::vector<LinkPtr> TopsInOrder(const std::vector<LinkPtr>& nodes, const link* root) {
  // Each node's rows from its root down: pre-order is their order, and a
  // node lies in another's subtree when the other's rows begin its own.
  std::vector<std::pair<std::vector<std::int32_t>, LinkPtr>> keyed;
  keyed.reserve(nodes.size());
  for (const LinkPtr& node : nodes) {
    if (!node) continue;
    std::vector<std::int32_t> rows;
    const link* n = node.get();
    for (; n->StandingParent(); n = n->StandingParent()) rows.push_back(PositionInParent(*n));
    if (n != root) continue;  // not in the tree: not there to act on
    std::reverse(rows.begin(), rows.end());
    keyed.emplace_back(std::move(rows), node);
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LinkPtr> tops;
  const std::vector<std::int32_t>* top = nullptr;
  for (const auto& [rows, node] : keyed) {
    if (top && rows.size() >= top->size() && std::equal(top->begin(), top->end(), rows.begin()))
      continue;  // within the last top, or the same node again
    tops.push_back(node);
    top = &rows;
  }
  return tops;
}

}  // namespace brivel
