/*
 * Presents the tree to assistive tools as one flat list: child 0 is the header and child n is
 * shown row n - 1, whatever its depth. Row interfaces are made when first asked for, registered
 * with Qt and remembered by the model's internal id. Their number is capped, and the earliest made
 * are dropped first. They are also dropped before the model resets and when the tree's own
 * interface goes. Since they have no QObject behind them, this class must delete them itself.
 */
#include "platform/widgets/treeaccessible.h"

#include "platform/treemodel.h"
#include "platform/widgets/treewidget.h"

#include <QHeaderView>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// One row of the tree: its text, its place on the screen, its state. It holds
// the row by a persistent index, so a row that goes is no longer valid.
class RowAccessible : public QAccessibleInterface {
 public:
  RowAccessible(TreeWidget* tree, const QModelIndex& index) : tree_(tree), index_(index) {}

  const QPersistentModelIndex& index() const { return index_; }

  bool isValid() const override { return tree_ && index_.isValid(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return tree_ ? tree_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return tree_ ? QAccessible::queryAccessibleInterface(tree_) : nullptr;
  }
  // Rows nested under this one are not its children here; they follow as its siblings under the
  // tree.
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    switch (t) {
      case QAccessible::Name:
        return index_.data(Qt::DisplayRole).toString();
      case QAccessible::Description:
        return index_.data(Qt::ToolTipRole).toString();
      default:
        return QString();
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return QRect();
    // visualRect is in viewport coordinates, while accessibility wants screen ones. A row inside a
    // collapsed branch has no rectangle and yields an empty one.
    const QRect shown = tree_->visualRect(index_);
    return shown.isValid() ? QRect(tree_->viewport()->mapToGlobal(shown.topLeft()), shown.size())
                           : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::TreeItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = tree_->selectionModel() && tree_->selectionModel()->isSelected(index_);
    s.focused = tree_->hasFocus() && tree_->currentIndex() == index_;
    // A row without children gets none of these three flags, so it is not announced as collapsed.
    if (tree_->model()->hasChildren(index_)) {
      s.expandable = true;
      s.expanded = tree_->isExpanded(index_);
      s.collapsed = !s.expanded;
    }
    const QRect shown = tree_->visualRect(index_);
    // The two differ for a row scrolled out of view: it still has a rectangle and is only
    // offscreen. A row in a collapsed branch is both.
    s.invisible = !shown.isValid();
    s.offscreen = !shown.intersects(tree_->viewport()->rect());
    return s;
  }

 private:
  QPointer<TreeWidget> tree_;
  QPersistentModelIndex index_;
};

// The header, which the tree never shows: numbered as the view numbers it.
class HeaderAccessible : public QAccessibleInterface {
 public:
  explicit HeaderAccessible(TreeWidget* tree) : tree_(tree) {}

  bool isValid() const override { return bool(tree_); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return tree_ ? tree_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return tree_ ? QAccessible::queryAccessibleInterface(tree_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && tree_ ? tree_->accessibleName() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return QRect(); }
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = !tree_ || tree_->isHeaderHidden();
    return s;
  }

 private:
  QPointer<TreeWidget> tree_;
};

// Qt offers objects of other classes here as well; null leaves them to its other factories.
QAccessibleInterface* treeFactory(const QString&, QObject* object) {
  auto* tree = qobject_cast<TreeWidget*>(object);
  return tree ? new TreeAccessible(tree) : nullptr;
}

}  // namespace

TreeAccessible::TreeAccessible(TreeWidget* tree) : QAccessibleWidget(tree, QAccessible::Tree) {
  // A redraw replaces every row: their interfaces go with them.
  reset_ = QObject::connect(tree->treeModel(), &QAbstractItemModel::modelAboutToBeReset, tree,
                            [this] { letGo(); });
}

TreeAccessible::~TreeAccessible() {
  // The connected lambda holds a bare pointer to this object, and the tree may outlive it, so the
  // connection must be cut before anything is torn down.
  QObject::disconnect(reset_);
  letGo();
  // The header belongs to no row, so letGo leaves it alone and it is deleted here.
  if (header_) QAccessible::deleteAccessibleInterface(header_);
}

void TreeAccessible::Install() {
  // The static makes repeated calls install the factory once; the comma expression supplies a
  // value, since installFactory returns none.
  static const bool installed = (QAccessible::installFactory(&treeFactory), true);
  Q_UNUSED(installed);
}

TreeWidget* TreeAccessible::tree() const { return static_cast<TreeWidget*>(widget()); }

// Both containers are emptied together, so no queue entry is left for a row that is gone.
void TreeAccessible::letGo() const {
  for (const auto& entry : held_) QAccessible::deleteAccessibleInterface(entry.second.id);
  held_.clear();
  order_.clear();
}

QAccessibleInterface* TreeAccessible::header() const {
  // Asking Qt's registry by id, and not keeping a pointer, means a header deleted elsewhere is
  // noticed and made again.
  if (QAccessibleInterface* made = header_ ? QAccessible::accessibleInterface(header_) : nullptr)
    return made;
  auto* made = new HeaderAccessible(tree());
  header_ = QAccessible::registerAccessibleInterface(made);
  return made;
}

// Finds or makes the interface for a row. The pointer is good only until its row is dropped by the
// cap, a reset or a reused id, so callers should not keep it.
QAccessibleInterface* TreeAccessible::rowOf(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  // All cells of a row share the interface of its first column.
  const QModelIndex first = index.siblingAtColumn(0);
  const quintptr key = first.internalId();
  if (const auto it = held_.find(key); it != held_.end()) {
    auto* row = static_cast<RowAccessible*>(QAccessible::accessibleInterface(it->second.id));
    // An id can come to stand for another row, or the held row may have been removed. The stored
    // index then no longer matches, and the old interface is replaced.
    if (row && row->index() == first) return row;
    if (row) QAccessible::deleteAccessibleInterface(it->second.id);
    held_.erase(it);
  }
  auto* row = new RowAccessible(tree(), first);
  // The serial number goes into both the map and the queue, which ties a queue entry to one
  // particular interface and not just to its key.
  held_[key] = {QAccessible::registerAccessibleInterface(row), ++made_};
  order_.emplace_back(key, made_);
  // The oldest go first; one still asked for is made again.
  while (held_.size() > std::size_t(kHeld) && !order_.empty()) {
    const auto [oldKey, when] = order_.front();
    order_.pop_front();
    const auto it = held_.find(oldKey);
    // Skips entries left by a replaced interface. If a key was made as number 5 and again as 9,
    // the queue holds both; 5 does not match the map's 9, so the newer interface is not dropped
    // early.
    if (it == held_.end() || it->second.made != when) continue;
    QAccessible::deleteAccessibleInterface(it->second.id);
    held_.erase(it);
  }
  return row;
}

QAccessibleInterface* TreeAccessible::child(int index) const {
  if (index == 0) return header();
  return index > 0 ? rowOf(tree()->ShownRow(index - 1)) : nullptr;
}

int TreeAccessible::childCount() const { return tree()->ShownRowCount() + 1; }

// The reverse of child(): shown row 2 gives 3. An unknown row stays -1, because adding one would
// give 0, the header.
int TreeAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (!child) return -1;
  if (header_ && child == QAccessible::accessibleInterface(header_)) return 0;
  // The cast below is unchecked, so the role and the parent must first show that this is one of
  // the tree's own rows.
  if (child->role() != QAccessible::TreeItem || child->parent() != this) return -1;
  const int row = tree()->ShownRowOf(static_cast<const RowAccessible*>(child)->index());
  return row < 0 ? -1 : row + 1;
}

QAccessibleInterface* TreeAccessible::childAt(int x, int y) const {
  // The point comes in screen coordinates, the reverse of the mapping in a row's rect(). Empty
  // space below the rows gives an invalid index and so null.
  const QPoint at = tree()->viewport()->mapFromGlobal(QPoint(x, y));
  return rowOf(tree()->indexAt(at));
}

QAccessibleInterface* TreeAccessible::focusChild() const {
  // Without keyboard focus on the tree the current row is not reported, which agrees with the
  // focused flag in a row's state().
  return tree()->hasFocus() ? rowOf(tree()->currentIndex()) : nullptr;
}

}  // namespace brivel
