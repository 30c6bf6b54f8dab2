#pragma once
// The tree's marks from the live check: a row's badge and tooltip, and the
// rows to repaint after a change.

#include "platform/treemodel.h"

namespace brivel {

class LiveCheck;
class TreeWidget;

// The row's problems, one line each; level 2 when the base cannot be saved so.
TreeModel::Mark RowMark(LiveCheck& live, const TreeItem& item);
// Repaints the rows `live` has changed since it was last asked, or all of them.
void FollowMarks(LiveCheck& live, TreeWidget& tree);
// Marks the tree's rows from `live`.
void ShowMarks(LiveCheck& live, TreeWidget& tree);

}  // namespace brivel
