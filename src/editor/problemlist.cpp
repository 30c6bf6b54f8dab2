/*
 * Serves a flat list of problems to a Qt view and words each row when asked. Reset replaces all
 * rows at once, and NodeAt checks at each request whether a row's node is still in the tree.
 */
#include "editor/problemlist.h"

#include "model/nodename.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

void ProblemList::Reset(std::vector<BaseProblem> problems) {
  // A reset makes the view forget its current row; a caller that wants it kept must set it again.
  beginResetModel();
  problems_ = std::move(problems);
  endResetModel();
}

std::shared_ptr<const link> ProblemList::NodeAt(int row) const {
  // The row of an invalid index is -1, so it may be passed in unchecked.
  if (row < 0 || std::size_t(row) >= problems_.size()) return nullptr;
  std::shared_ptr<const link> node = problems_[std::size_t(row)].Node.lock();
  // A node deleted since the check may live on in the undo stack, out of the tree.
  return node && !node->Node.isNull() ? node : nullptr;
}

QString ProblemList::RowText(const link& node, BaseProblemKind kind) {
  return BoundedPath(node) + u": "_s + BaseProblemText(kind);
}

int ProblemList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(problems_.size());
}

QVariant ProblemList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const std::shared_ptr<const link> node = NodeAt(index.row());
  if (!node) return u"(узел удалён)"_s;
  const BaseProblem& p = problems_[std::size_t(index.row())];
  const QString text = RowText(*node, p.Kind);
  // arg() applies to the literal alone, so a %1 within a node's name is left as it is.
  return p.Kind == BaseProblemKind::Spelling ? text + u": «%1»"_s.arg(p.Word) : text;
}

}  // namespace brivel
