#pragma once
// The editor's find: a walk through the tree's pre-order, without recursion.

#include "model/link.h"

#include <QStringView>

#include <cstdint>

namespace brivel {

// The next node after `from` in pre-order (the previous one when !forward)
// whose name or question contains `text`, case-insensitively, going round the
// tree from `root`; `from` itself comes last. Null when no node matches or
// `text` is empty. `wrapped` tells whether the search went past the end.
LinkPtr FindNode(const LinkPtr& root, const LinkPtr& from, QStringView text, bool forward,
                 bool* wrapped = nullptr);

// Where `node` stands among the nodes that match `text`, in pre-order from
// `root` (root included): `index` 1-based, 0 when `node` is no match;
// `count` how many match.
struct FindPlace {
  std::int64_t index = 0;
  std::int64_t count = 0;
};
FindPlace PlaceOfMatch(const LinkPtr& root, const link* node, QStringView text);

}  // namespace brivel
