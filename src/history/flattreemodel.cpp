/*
 * Serves a flat tree to Qt's views without building an object per item. An index carries its node
 * number as internal id, so index, parent and data all get back to the tree from that number
 * alone. The constructor sorts the children by parent into one array, and rows are read from it
 * afterwards; the tree therefore has to keep its shape while the model lives.
 */
#include "history/flattreemodel.h"

#include <QBrush>
#include <QColor>

using namespace Qt::StringLiterals;

namespace brivel {

FlatTreeModel::FlatTreeModel(const FlatTree& tree, std::unordered_map<std::int32_t, QString> marks,
                             QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), marks_(std::move(marks)) {
  const std::size_t n = std::size_t(tree.Count());
  start_.assign(n + 1, 0);
  // Counts go one slot late, so the running sum turns them into starts. Parents 0, 1, 0 for nodes
  // 1 to 3 give start_ {0, 2, 3, 3, 3} and kids_ {1, 3, 2}.
  for (std::int32_t i = 1; i < tree.Count(); ++i) ++start_[std::size_t(tree.Parent(i)) + 1];
  for (std::size_t i = 0; i < n; ++i) start_[i + 1] += start_[i];
  kids_.resize(n > 0 ? n - 1 : 0);
  std::vector<std::int32_t> filled(start_.begin(), start_.end() - 1);
  // Pre-order meets a node's children in their order.
  for (std::int32_t i = 1; i < tree.Count(); ++i)
    kids_[std::size_t(filled[std::size_t(tree.Parent(i))]++)] = i;
}

QModelIndex FlatTreeModel::IndexOf(std::int32_t node) const {
  if (node < 0 || node >= tree_.Count()) return {};
  // Position counts from 1 and rows from 0; the root is the single top row.
  return createIndex(node == 0 ? 0 : tree_.Position(node) - 1, 0, quintptr(node));
}

std::int32_t FlatTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? std::int32_t(index.internalId()) : -1;
}

QModelIndex FlatTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= 2) return {};
  if (!parent.isValid())
    return row == 0 && tree_.Count() > 0 ? createIndex(0, column, quintptr(0)) : QModelIndex();
  const std::size_t p = std::size_t(NodeOf(parent));
  if (std::size_t(row) >= std::size_t(start_[p + 1] - start_[p])) return {};
  return createIndex(row, column, quintptr(kids_[std::size_t(start_[p]) + std::size_t(row)]));
}

QModelIndex FlatTreeModel::parent(const QModelIndex& child) const {
  const std::int32_t node = NodeOf(child);
  // Covers both the root, whose parent is the invalid index, and an invalid child.
  if (node <= 0) return {};
  return IndexOf(tree_.Parent(node));
}

int FlatTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return tree_.Count() > 0 ? 1 : 0;
  // By Qt's convention only the first column has children.
  if (parent.column() != 0) return 0;
  const std::size_t p = std::size_t(NodeOf(parent));
  return int(start_[p + 1] - start_[p]);
}

int FlatTreeModel::columnCount(const QModelIndex&) const { return 2; }

QVariant FlatTreeModel::data(const QModelIndex& index, int role) const {
  const std::int32_t node = NodeOf(index);
  if (node < 0) return {};
  const auto mark = marks_.find(node);
  if (role == Qt::DisplayRole)
    return index.column() == 0    ? QVariant(tree_.Node(node).Name)
           : mark == marks_.end() ? QVariant()
                                  : QVariant(mark->second);
  if (role == Qt::ToolTipRole && index.column() == 0) return tree_.Node(node).Question;
  if (role == Qt::BackgroundRole && mark != marks_.end()) return QBrush(QColor(255, 236, 179));
  return {};
}

QVariant FlatTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? u"Узел"_s : u"Изменение"_s;
}

}  // namespace brivel
