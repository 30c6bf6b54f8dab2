#include "editor/groupedit.h"

#include "model/emmulator.h"
#include "model/nodeset.h"
#include "model/treecopy.h"
#include "platform/treemodel.h"
#include "platform/widgets/treewidget.h"

#include <QItemSelectionModel>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

using Place = GroupCommand::Place;

LinkPtr parentOf(const link& node) {
  link* parent = node.StandingParent();
  return parent ? parent->shared_from_this() : nullptr;
}

// Each node into `to` after the one placed before it, the first after
// `after`, or with none first or (`atEnd`) last: the group keeps its order.
GroupCommand::Plan inOrder(LinkPtr to, LinkPtr after, bool atEnd) {
  auto anchor = std::make_shared<LinkPtr>(std::move(after));
  return [to, anchor, atEnd](const LinkPtr& node) {
    const bool here = node->StandingParent() == to.get();
    std::int32_t position = *anchor ? PositionInParent(**anchor) + 1
                            : atEnd ? to->GetChildCount() + 1
                                    : 1;
    if (here && PositionInParent(*node) < position) --position;  // counted once it has left
    *anchor = node;
    return Place{to, position};
  };
}

// Whether `place` lies within one of `nodes`: no place for them.
bool within(const link& place, const std::vector<LinkPtr>& nodes) {
  return std::any_of(nodes.begin(), nodes.end(),
                     [&place](const LinkPtr& node) { return place.IsWithin(node.get()); });
}

}  // namespace

GroupEdit::GroupEdit(TreeWidget& tree, EditTarget& target, std::function<LinkPtr()> root)
    : QObject(&tree), tree_(tree), target_(target), root_(std::move(root)) {
  tree_.setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto follow = [this] {
    topsKnown_ = false;
    tops_.clear();  // holds no node the selection has let go
    const bool several = Several();
    if (several == several_ && !several) return;
    several_ = several;
    emit SelectionChanged(several);
  };
  connect(tree_.selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
  // A reset clears the selection without a word.
  connect(tree_.model(), &QAbstractItemModel::modelReset, this, follow);
  auto forget = [this] {
    topsKnown_ = false;
    tops_.clear();
  };
  QAbstractItemModel* model = tree_.model();
  connect(model, &QAbstractItemModel::rowsInserted, this, forget);
  connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
  connect(model, &QAbstractItemModel::rowsMoved, this, forget);
  connect(model, &QAbstractItemModel::layoutChanged, this, forget);
}

bool GroupEdit::Several() const {
  qsizetype rows = 0;
  for (const QItemSelectionRange& range : tree_.selectionModel()->selection())
    if ((rows += range.height()) > 1) return true;
  return false;
}

std::vector<LinkPtr> GroupEdit::Tops() const {
  if (topsKnown_) return tops_;
  std::vector<LinkPtr> nodes;
  const QModelIndexList rows = tree_.selectionModel()->selectedIndexes();
  nodes.reserve(std::size_t(rows.size()));
  for (const QModelIndex& index : rows)
    if (LinkPtr node = tree_.treeModel()->itemOf(index).TagAs<link>()) nodes.push_back(node);
  const LinkPtr root = root_();
  tops_ = root ? TopsInOrder(nodes, root.get()) : std::vector<LinkPtr>();
  topsKnown_ = true;
  return tops_;
}

QUndoCommand* GroupEdit::group(std::vector<LinkPtr> nodes, GroupCommand::Plan plan,
                               const QString& what) const {
  const QString text = what + u": "_s + QString::number(nodes.size());
  return new GroupCommand(target_, std::move(nodes), std::move(plan), text,
                          [this](const std::vector<LinkPtr>& placed) { Select(placed); });
}

void GroupEdit::Select(const std::vector<LinkPtr>& nodes) const {
  // Runs of siblings as one range each: a group moved or pasted is mostly one run.
  QItemSelection selection;
  QModelIndex first, last;
  for (const LinkPtr& node : nodes) {
    if (node->Node.isNull()) continue;
    const QModelIndex at = tree_.treeModel()->indexOf(node->Node);
    if (last.isValid() && at.parent() == last.parent()) {
      if (at.row() == last.row() + 1) {
        last = at;
        continue;
      }
      if (at.row() == first.row() - 1) {
        first = at;
        continue;
      }
    }
    if (first.isValid()) selection.select(first, last);
    first = last = at;
  }
  if (first.isValid()) selection.select(first, last);
  tree_.selectionModel()->select(selection, QItemSelectionModel::Select);
}

QUndoCommand* GroupEdit::Delete() const {
  std::vector<LinkPtr> tops = Tops();
  const bool root =
      std::any_of(tops.begin(), tops.end(), [](const LinkPtr& n) { return !n->StandingParent(); });
  if (tops.empty() || root) return nullptr;  // the root, with all below it, stays
  // From the last: each parent's children go from the highest row up.
  std::reverse(tops.begin(), tops.end());
  return group(
      std::move(tops), [](const LinkPtr&) { return Place{}; }, u"удаление узлов"_s);
}

QUndoCommand* GroupEdit::Move(int step) const {
  std::vector<LinkPtr> tops = Tops();
  for (const LinkPtr& node : tops) {
    const link* parent = node->StandingParent();
    const std::int32_t to = PositionInParent(*node) + step;
    if (!parent || to < 1 || to > parent->GetChildCount()) return nullptr;
  }
  if (tops.empty()) return nullptr;
  // Up, the first of each parent's goes first; down, the last: none passes another.
  if (step > 0) std::reverse(tops.begin(), tops.end());
  return group(
      std::move(tops),
      [step](const LinkPtr& node) {
        return Place{parentOf(*node), PositionInParent(*node) + step};
      },
      u"перемещение узлов"_s);
}

bool GroupEdit::CanIndent() const {
  const std::vector<LinkPtr> tops = Tops();
  return !tops.empty() && std::all_of(tops.begin(), tops.end(), [](const LinkPtr& node) {
    return node->StandingParent() && PositionInParent(*node) > 1;
  });
}

QUndoCommand* GroupEdit::Indent() const {
  if (!CanIndent()) return nullptr;
  std::vector<LinkPtr> tops = Tops();
  // In order: a run of siblings goes under the one before the run, in its order.
  return group(
      std::move(tops),
      [](const LinkPtr& node) {
        const LinkPtr under = parentOf(*node)->Childs.Item(PositionInParent(*node) - 1);
        return Place{under, under->GetChildCount() + 1};
      },
      u"понижение уровня узлов"_s);
}

bool GroupEdit::CanOutdent() const {
  const std::vector<LinkPtr> tops = Tops();
  return !tops.empty() && std::all_of(tops.begin(), tops.end(), [](const LinkPtr& node) {
    const link* parent = node->StandingParent();
    return parent && parent->StandingParent();
  });
}

QUndoCommand* GroupEdit::Outdent() const {
  if (!CanOutdent()) return nullptr;
  std::vector<LinkPtr> tops = Tops();
  // From the last: siblings that all land after their parent keep their order.
  std::reverse(tops.begin(), tops.end());
  return group(
      std::move(tops),
      [](const LinkPtr& node) {
        const link* parent = node->StandingParent();
        return Place{parentOf(*parent), PositionInParent(*parent) + 1};
      },
      u"повышение уровня узлов"_s);
}

void GroupEdit::Mark(std::vector<LinkPtr> tops, bool cut) {
  Unmark();
  marked_ = std::move(tops);
  cut_ = cut;
  for (const LinkPtr& node : marked_) held_.insert(node.get());
  if (cut) tree_.viewport()->update();  // the greyed rows
}

void GroupEdit::Unmark() {
  if (cut_) tree_.viewport()->update();
  marked_.clear();
  held_.clear();
  cut_ = false;
}

QUndoCommand* GroupEdit::Paste(const LinkPtr& to, const LinkPtr& after) {
  const LinkPtr root = root_();
  if (!to || !root || marked_.empty()) return nullptr;
  const bool cut = cut_;
  std::vector<LinkPtr> nodes;
  if (cut) {
    // Those deleted since the cut stay out; into its own subtree none can go.
    nodes = TopsInOrder(marked_, root.get());
    if (nodes.empty() || within(*to, nodes) || (after && within(*after, nodes))) return nullptr;
    Unmark();  // a cut is pasted once
  } else {
    for (const LinkPtr& node : marked_) nodes.push_back(CopySubtree(*node, &target_.Base()));
  }
  return group(std::move(nodes), inOrder(to, after, true),
               cut ? u"перенос узлов"_s : u"вставка узлов"_s);
}

QUndoCommand* GroupEdit::Drop(const LinkPtr& to, std::int32_t row) const {
  std::vector<LinkPtr> tops = Tops();
  if (!to || tops.empty() || within(*to, tops)) return nullptr;
  const LinkPtr after = row > 0 && row <= to->GetChildCount() ? to->Childs.Item(row) : nullptr;
  return group(std::move(tops), inOrder(to, after, row > 0), u"перемещение узлов"_s);
}

}  // namespace brivel
