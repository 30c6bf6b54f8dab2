#pragma once
// The editor's find: a walk through the tree's pre-order, without recursion.

#include "model/link.h"

#include <QStringView>

namespace brivel {

// The next node after `from` in pre-order (the previous one when !forward)
// whose name or question contains `text`, case-insensitively, going round the
// tree from `root`; `from` itself comes last. Null when no node matches or
// `text` is empty. `wrapped` tells whether the search went past the end.
LinkPtr FindNode(const LinkPtr& root, const LinkPtr& from, QStringView text, bool forward,
                 bool* wrapped = nullptr);

}  // namespace brivel
