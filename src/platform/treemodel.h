#pragma once
// Shows a TreeView surface in Qt's model/view: one column, the item's text as
// display and edit role and its image, through a settable provider, as
// decoration role.
// An index's internal id is the item's index in the view, so parent() is O(1)
// and nothing is cached per item.

#include "platform/treeview.h"

#include <QAbstractItemModel>

#include <functional>

namespace brivel {

class TreeModel : public QAbstractItemModel, private TreeViewObserver {
  Q_OBJECT

 public:
  explicit TreeModel(TreeView* view, QObject* parent = nullptr);
  ~TreeModel() override;

  TreeView* view() const { return view_; }
  // Turns an item's 1-based Image into a decoration (an icon); empty by default.
  void setImageProvider(std::function<QVariant(int image)> provider);
  // Why an item stands out (empty: it does not), and how much (level 1 or 2).
  struct Mark {
    QString reason;
    int level = 0;
  };
  // Marks, shown after an item's tooltip and by `markedImage`, which marks
  // its plain decoration.
  void setMarks(std::function<Mark(const TreeItem&)> markOf,
                std::function<QVariant(const QVariant& image, int level)> markedImage);
  // The mark of `item` may have changed. (When every mark may have, the view
  // that shows the model repaints.)
  void marksChanged(const TreeItem& item);
  // Asked first for every role but the text to edit (the text shown, a
  // decoration, a tooltip); an invalid answer leaves the role to the model.
  // Unset by default.
  void setRoleProvider(std::function<QVariant(const TreeItem& item, int role)> provider);

  QModelIndex indexOf(const TreeItem& item) const;
  TreeItem itemOf(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // An edited label, through the view's AfterLabelEdit.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  // Drops are the view's NodeDrop: Qt's own drop code never changes the rows,
  // and the removeRows it calls after a move removes nothing.
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

 private:
  void aboutToReset() override;
  void reset() override;
  void aboutToInsert(const TreeItem& parent, std::int32_t row) override;
  void inserted() override;
  void aboutToRemove(const TreeItem& parent, std::int32_t row) override;
  void removed() override;
  void aboutToMove(const TreeItem& from, std::int32_t fromRow, const TreeItem& to,
                   std::int32_t toRow) override;
  void moved() override;
  void textChanged(const TreeItem& item) override;
  void viewDestroyed() override;
  // The item's decoration or tooltip with its mark, if it has one, on `plain`.
  QVariant marked(const TreeItem& item, int role, QVariant plain) const;

  TreeView* view_;
  std::function<QVariant(int)> imageProvider_;
  std::function<Mark(const TreeItem&)> markOf_;
  std::function<QVariant(const QVariant&, int)> markedImage_;
  std::function<QVariant(const TreeItem&, int)> roleProvider_;
  bool resetting_ = false;
  bool moveAsReset_ = false;
};

}  // namespace brivel
