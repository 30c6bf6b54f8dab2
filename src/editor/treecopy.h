#pragma once
// Copies and searches of subtrees for the editor, without recursion.

#include "model/link.h"

#include <QStringView>

#include <vector>

namespace brivel {

// Copies of the children of `from`, each with its whole subtree as it stands
// now: names and questions, no passwords, keys given in pre-order as
// CreateSubLink would give them, `know` as their container. Detached: nothing
// is added anywhere.
std::vector<LinkPtr> CopyChildren(const link& from, Emmulator* know);

// The next node after `from` in pre-order (the previous one when !forward)
// whose name or question contains `text`, case-insensitively, going round the
// tree from `root`; `from` itself comes last. Null when no node matches or
// `text` is empty. `wrapped` tells whether the search went past the end.
LinkPtr FindNode(const LinkPtr& root, const LinkPtr& from, QStringView text, bool forward,
                 bool* wrapped = nullptr);

}  // namespace brivel
