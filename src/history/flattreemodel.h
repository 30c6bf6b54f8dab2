#pragma once
// A base laid flat (history/engine/flattree.h) as an item model: one top item,
// the base's root, and a second column with what changed at each node.

#include "history/engine/flattree.h"

#include <QAbstractItemModel>
#include <QString>

#include <unordered_map>
#include <vector>

namespace brivel {

class FlatTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  // `marks`: the text of the second column by node; the tree must outlive the model.
  FlatTreeModel(const FlatTree& tree, std::unordered_map<std::int32_t, QString> marks,
                QObject* parent = nullptr);

  QModelIndex IndexOf(std::int32_t node) const;
  std::int32_t NodeOf(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  const FlatTree& tree_;
  std::unordered_map<std::int32_t, QString> marks_;
  // The children of node i are kids_[start_[i], start_[i + 1]): a row is found at once.
  std::vector<std::int32_t> start_, kids_;
};

}  // namespace brivel
