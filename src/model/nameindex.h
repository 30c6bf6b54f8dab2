#pragma once
// Finds, by name, the last node in pre-order of a tree — the node GetLinkFromName
// returns — in constant time, and keeps that true while nodes are appended as
// last children anywhere in the tree.

#include "model/link.h"

#include <QHash>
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
  // `child` has just been appended as the last child of `parent` (a node of the tree).
  void Appended(const LinkPtr& parent, const LinkPtr& child);

 private:
  class Order;
  struct Entry {
    LinkPtr node;
    std::int32_t depth;
  };
  void note(const LinkPtr& node, std::int32_t depth);

  QHash<QStringView, Entry> last_;
  // While every node is appended at the end of pre-order: the path from the root
  // to the last node. Otherwise an order list answers which of two nodes comes first.
  std::vector<link*> path_;
  std::unique_ptr<Order> order_;
  LinkPtr root_;
};

}  // namespace brivel
