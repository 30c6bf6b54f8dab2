#pragma once
// Finds, by name, the last node in pre-order of a tree — the node GetLinkFromName
// returns — in constant time, and keeps that true while nodes are appended as
// last children anywhere in the tree.

#include "model/link.h"
#include "platform/slabpool.h"

#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace brivel {

class NameIndex {
 public:
  // Indexes the whole tree below (and including) root. Names are viewed, not
  // copied: they must not change while the index is in use.
  explicit NameIndex(const LinkPtr& root);
  ~NameIndex();
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  LinkPtr Find(QStringView name) const;
  // A node of this name is about to be appended: its slot is fetched meanwhile.
  // Returns the name's hash, for Appended.
  std::uint32_t Prefetch(QStringView name) const;
  // Room for `names` names without growing.
  void Reserve(std::size_t names);
  // `child` has just been appended as the last child of `parent` (a node of the tree).
  void Appended(const LinkPtr& parent, const LinkPtr& child);
  // The same, with the hash of child's name that Prefetch gave.
  void Appended(const LinkPtr& parent, const LinkPtr& child, std::uint32_t hash);

 private:
  class Order;
  // Open addressing with the hash kept beside each entry: most probes end on
  // the hash alone. Entries are the tree's own nodes, alive while it is indexed.
  struct Slot {
    link* node = nullptr;
    std::uint32_t hash = 0;
    std::int32_t depth = 0;
  };
  static std::uint32_t hashOf(QStringView name);
  // Filled up to seven tenths: a probe still mostly ends on its first line.
  static constexpr std::size_t kLoadNum = 7, kLoadDen = 10;
  static bool full(std::size_t used, std::size_t size);
  std::size_t home(std::uint32_t hash) const;
  const Slot* slot(QStringView name, std::uint32_t hash) const;
  void note(link* node, std::int32_t depth, std::uint32_t hash);
  void note(link* node, std::int32_t depth) { note(node, depth, hashOf(node->Name)); }
  void grow(std::size_t size);

  using Slots = std::vector<Slot, TableAllocator<Slot>>;
  Slots slots_;
  std::size_t used_ = 0;
  // The last answer: siblings in a file name the same parent one after another.
  mutable Slot last_;
  // While every node is appended at the end of pre-order: the path from the root
  // to the last node. Otherwise an order list answers which of two nodes comes first.
  std::vector<link*> path_;
  std::unique_ptr<Order> order_;
  LinkPtr root_;
};

}  // namespace brivel
