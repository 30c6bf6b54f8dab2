#pragma once
// The tree's marks from the live check: a row's badge and tooltip, and the
// rows to repaint after a change.

#include "platform/treemodel.h"

namespace brivel {

class LiveCheck;

// The row's problems, one line each; level 2 when the base cannot be saved so.
TreeModel::Mark RowMark(LiveCheck& live, const TreeItem& item);
// Shows the rows `live` has changed since it was last asked; on `model`'s view.
void FollowMarks(LiveCheck& live, TreeModel& model);
// Marks `model`'s rows from `live`.
void ShowMarks(LiveCheck& live, TreeModel& model);

}  // namespace brivel
