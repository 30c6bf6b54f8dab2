/*
 * Joins the live check to the tree in both directions: the model asks for a row's mark through a
 * callback, and changes noted by the check make the rows concerned ask again.
 */
#include "editor/rowmarks.h"

#include "model/livecheck.h"
#include "platform/widgets/markedicon.h"
#include "platform/widgets/treewidget.h"

#include <QStringList>

namespace brivel {

TreeModel::Mark RowMark(LiveCheck& live, const TreeItem& item) {
  const LinkPtr node = item.TagAs<link>();
  const ProblemKinds kinds = node ? live.KindsOf(*node) : 0;
  QStringList reasons;
  // Stops once no higher bit is left: kinds 5 gives the texts of problems 0 and 2 and ends at k =
  // 3.
  for (int k = 0; kinds >> k; ++k)
    if (kinds & (1u << k)) reasons << BaseProblemText(BaseProblemKind(k));
  return {reasons.join(u'\n'), kinds & kUnsaveableKinds ? 2 : 1};
}

void FollowMarks(LiveCheck& live, TreeWidget& tree) {
  bool whole = false;
  const std::vector<std::weak_ptr<const link>> changed = live.TakeChanged(&whole);
  if (whole) {
    tree.viewport()->update();  // the rows shown ask again
    return;
  }
  // Nodes freed since the change no longer lock and are passed over.
  for (const std::weak_ptr<const link>& weak : changed)
    if (const std::shared_ptr<const link> node = weak.lock())
      tree.treeModel()->marksChanged(node->Node);
}

void ShowMarks(LiveCheck& live, TreeWidget& tree) {
  // The callback holds live by reference, so live must outlast its use by the model.
  tree.treeModel()->setMarks([&live](const TreeItem& item) { return RowMark(live, item); },
                             MarkedDecoration);
}

}  // namespace brivel
