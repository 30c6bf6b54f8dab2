#include "editor/rowmarks.h"

#include "model/livecheck.h"
#include "platform/widgets/markedicon.h"

#include <QStringList>

namespace brivel {

TreeModel::Mark RowMark(LiveCheck& live, const TreeItem& item) {
  const LinkPtr node = item.TagAs<link>();
  const ProblemKinds kinds = node ? live.KindsOf(*node) : 0;
  QStringList reasons;
  for (int k = 0; kinds >> k; ++k)
    if (kinds & (1u << k)) reasons << BaseProblemText(BaseProblemKind(k));
  return {reasons.join(u'\n'), kinds & kUnsaveableKinds ? 2 : 1};
}

void FollowMarks(LiveCheck& live, TreeModel& model) {
  bool whole = false;
  const std::vector<std::weak_ptr<const link>> changed = live.TakeChanged(&whole);
  if (whole) {
    model.marksChanged();
    return;
  }
  for (const std::weak_ptr<const link>& weak : changed)
    if (const std::shared_ptr<const link> node = weak.lock()) model.marksChanged(node->Node);
}

void ShowMarks(LiveCheck& live, TreeModel& model) {
  model.setMarks([&live](const TreeItem& item) { return RowMark(live, item); }, MarkedDecoration);
}

}  // namespace brivel
