#pragma once
// The rows of the editor's list of a base's problems: each names its node by
// its path of names and says what is wrong. Texts are formed for the rows shown.

#include "model/basecheck.h"

#include <QAbstractListModel>

#include <vector>

namespace brivel {

class ProblemList : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void Reset(std::vector<BaseProblem> problems);
  const std::vector<BaseProblem>& Problems() const { return problems_; }
  // The row's node, or null when it has left the tree.
  std::shared_ptr<const link> NodeAt(int row) const;

  // «A → B → C: what is wrong and what to do», the path bounded as every
  // message names a node.
  static QString RowText(const link& node, BaseProblemKind kind);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  std::vector<BaseProblem> problems_;
};

}  // namespace brivel
