#include "history/engine/flattree.h"

#include "model/walk.h"

#include <QHashFunctions>

namespace brivel {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  // splitmix64's finaliser over the running value: order matters, as it must.
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

std::uint64_t textHash(QStringView s, std::uint64_t seed) { return mix(seed, qHash(s, 0x51ed)); }

}  // namespace

FlatTree::FlatTree(const link& root) {
  nodes_.push_back(&root);
  parent_.push_back(-1);
  depth_.push_back(0);
  position_.push_back(0);
  // The path of open nodes: a node's index while its subtree is being walked.
  std::vector<std::int32_t> path{0};
  WalkSubtree(root,
              [&](const LinkPtr& child, const link&, std::int32_t position, std::int32_t depth) {
                path.resize(std::size_t(depth));
                nodes_.push_back(child.get());
                parent_.push_back(path.back());
                depth_.push_back(depth);
                position_.push_back(position);
                path.push_back(std::int32_t(nodes_.size() - 1));
                return true;
              });
  const std::size_t n = nodes_.size();
  size_.assign(n, 1);
  subtree_.resize(n);
  // Bottom-up: children come after their parent, so a reverse walk sees every
  // child before it. Children are folded in order into their parent's hash.
  std::vector<std::uint64_t> folded(n, 0);
  for (std::size_t i = n; i-- > 0;) {
    subtree_[i] = mix(FieldsHash(std::int32_t(i)), mix(folded[i], std::uint64_t(size_[i])));
    if (const std::int32_t p = parent_[i]; p >= 0) {
      size_[std::size_t(p)] += size_[i];
      // Children are met last first: fold from the right.
      folded[std::size_t(p)] = mix(subtree_[i], folded[std::size_t(p)]);
    }
  }
}

std::uint64_t FlatTree::FieldsHash(std::int32_t i) const { return mix(NameHash(i), TextHash(i)); }

std::uint64_t FlatTree::NameHash(std::int32_t i) const { return textHash(Node(i).Name, 1); }

std::uint64_t FlatTree::TextHash(std::int32_t i) const {
  const link& node = Node(i);
  return mix(textHash(node.Question, 2), textHash(node.Password.text(), 3));
}

}  // namespace brivel
