#pragma once
// A base laid flat for comparing: its nodes in pre-order, each with its parent,
// the size of its subtree and the hashes of its own fields and of its subtree.
// The fields stay in the nodes; only what comparing needs is kept here.

#include "model/link.h"

#include <cstdint>
#include <vector>

namespace brivel {

class FlatTree {
 public:
  // The tree under `root`, root included, taken in one walk without recursion.
  explicit FlatTree(const link& root);

  std::int32_t Count() const { return std::int32_t(nodes_.size()); }
  const link& Node(std::int32_t i) const { return *nodes_[std::size_t(i)]; }
  // -1 for the root.
  std::int32_t Parent(std::int32_t i) const { return parent_[std::size_t(i)]; }
  // Nodes in the subtree of i, i included: the subtree is [i, i + Size(i)).
  std::int32_t Size(std::int32_t i) const { return size_[std::size_t(i)]; }
  std::int32_t Depth(std::int32_t i) const { return depth_[std::size_t(i)]; }
  // 1-based among the parent's children; 0 for the root.
  std::int32_t Position(std::int32_t i) const { return position_[std::size_t(i)]; }
  // The name, the question and the password together (worked out again each time:
  // a million nodes need not keep it).
  std::uint64_t FieldsHash(std::int32_t i) const;
  // The fields of the whole subtree with its shape.
  std::uint64_t SubtreeHash(std::int32_t i) const { return subtree_[std::size_t(i)]; }
  std::uint64_t NameHash(std::int32_t i) const;
  // The question and the password, without the name.
  std::uint64_t TextHash(std::int32_t i) const;

  // Children of i in order: for (c = FirstChild(i); c >= 0; c = NextSibling(c)).
  std::int32_t FirstChild(std::int32_t i) const { return Size(i) > 1 ? i + 1 : -1; }
  std::int32_t NextSibling(std::int32_t c) const {
    const std::int32_t p = Parent(c);
    const std::int32_t next = c + Size(c);
    return p >= 0 && next < p + Size(p) ? next : -1;
  }

 private:
  std::vector<const link*> nodes_;
  std::vector<std::int32_t> parent_, size_, depth_, position_;
  std::vector<std::uint64_t> subtree_;
};

}  // namespace brivel
