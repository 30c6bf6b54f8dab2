#include "platform/widgets/treewidget.h"

#include "platform/treemodel.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/treeaccessible.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <limits>
#include <utility>
#include <vector>

namespace brivel {

TreeWidget::TreeWidget(TreeView* surface, QWidget* parent)
    : QTreeView(parent), model_(new TreeModel(surface, this)) {
  TreeAccessible::Install();
  model_->setImageProvider(
      [](int image) { return image > 0 ? QVariant(ImageListIcon(image)) : QVariant(); });
  // Before setModel: the view forgets its rows in a slot of its own.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &TreeWidget::rememberTop);
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);  // keeps a million rows cheap to lay out
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  // Drags are offered only for items the model lets go (while NodeDrop is set).
  setDragDropMode(QAbstractItemView::InternalMove);
  setDropIndicatorShown(true);

  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    const std::shared_ptr<void>& tag = model_->itemOf(index).Tag();
    if (tag) expanded_[tag.get()] = tag;
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (const void* tag = model_->itemOf(index).Tag().get()) expanded_.erase(tag);
  });
  connect(model_, &QAbstractItemModel::rowsInserted, this, &TreeWidget::reopen);
  // After setModel: the view's own reset has run when restoreLayout does.
  connect(model_, &QAbstractItemModel::modelReset, this, &TreeWidget::restoreLayout);
}

TreeWidget::~TreeWidget() = default;

TreeView* TreeWidget::surface() const { return model_->view(); }

int TreeWidget::rowStep() const {
  // Rows are uniform: any row's height, as the view has laid it out, is every row's.
  const_cast<TreeWidget*>(this)->executeDelayedItemsLayout();
  const QModelIndex top = indexAt(QPoint(header()->sectionViewportPosition(0) + 1, 0));
  return top.isValid() ? visualRect(top).height() : 0;
}

QModelIndex TreeWidget::ShownRow(int row) const {
  const int step = rowStep();
  if (row < 0 || step <= 0 || row > (std::numeric_limits<int>::max() - step) / step)
    return QModelIndex();
  const QPoint at(header()->sectionViewportPosition(0) + 1,
                  row * step + step / 2 - verticalOffset());
  return indexAt(at);
}

int TreeWidget::ShownRowCount() const {
  if (!ShownRow(0).isValid()) return 0;
  // The first row not shown, found by doubling and then halving.
  int shown = 0, past = 1;
  while (ShownRow(past).isValid()) {
    shown = past;
    if (past > std::numeric_limits<int>::max() / 2) return past;
    past *= 2;
  }
  while (past - shown > 1) {
    const int middle = shown + (past - shown) / 2;
    (ShownRow(middle).isValid() ? shown : past) = middle;
  }
  return past;
}

int TreeWidget::ShownRowOf(const QModelIndex& index) const {
  const int step = rowStep();
  if (!index.isValid() || index.model() != model_ || step <= 0) return -1;
  const QRect rect = visualRect(index);
  if (!rect.isValid()) return -1;
  return (rect.top() + verticalOffset()) / step;
}

void TreeWidget::syncGeometry() {
  const TreeView* s = surface();
  if (!s) return;
  setGeometry(s->Left, s->Top, qMax(0, s->Width), qMax(0, s->Height));
}

int TreeWidget::ButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

int TreeWidget::ShiftCode(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= 1;
  if (modifiers & Qt::ControlModifier) shift |= 2;
  if (modifiers & Qt::AltModifier) shift |= 4;
  return shift;
}

void TreeWidget::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A handle, not an index: it turns null if a handler redraws the tree.
  const TreeItem item = model_->itemOf(indexAt(pos));
  // A right press must not move the selection: the popup acts on the last clicked node.
  if (event->button() != Qt::RightButton)
    QTreeView::mousePressEvent(event);
  else
    event->accept();

  // The handlers may close the window; stop touching it if they do.
  QPointer<TreeWidget> alive(this);
  if (TreeView* s = surface(); s && s->MouseDown) {
    const QPoint p = viewport()->mapTo(this, pos);
    s->MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), p.x(), p.y());
  }
  if (!alive || event->button() != Qt::LeftButton) return;
  TreeView* s = surface();
  if (s && s->NodeClick && !item.isNull()) s->NodeClick(item);
}

void TreeWidget::keyPressEvent(QKeyEvent* event) {
  const QModelIndex before = currentIndex();
  const bool wasSelected = before.isValid() && selectionModel()->isSelected(before);
  QPointer<TreeWidget> alive(this);
  QTreeView::keyPressEvent(event);
  if (!alive) return;
  const QModelIndex now = currentIndex();
  if (!now.isValid() || !selectionModel()->isSelected(now)) return;
  if (now == before && wasSelected) return;
  const TreeItem item = model_->itemOf(now);
  if (TreeView* s = surface(); s && s->NodeClick && !item.isNull()) s->NodeClick(item);
}

void TreeWidget::startDrag(Qt::DropActions supportedActions) {
  dragged_ = model_->itemOf(currentIndex());
  QTreeView::startDrag(supportedActions);
  dragged_ = TreeItem();
}

void TreeWidget::dropEvent(QDropEvent* event) {
  // The rows change only through the handler; Qt's own drop code is not run.
  TreeView* s = surface();
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->source() != this || !s || !s->NodeDrop || dragged_.isNull() || !at.isValid()) {
    event->ignore();
    return;
  }
  const TreeItem target = model_->itemOf(at);
  TreeItem parent = target;
  std::int32_t row = target.ChildCount();
  switch (dropIndicatorPosition()) {
    case QAbstractItemView::AboveItem:
      parent = target.Parent();
      row = target.Row();
      break;
    case QAbstractItemView::BelowItem:
      parent = target.Parent();
      row = target.Row() + 1;
      break;
    case QAbstractItemView::OnItem:
      break;
    default:
      event->ignore();
      return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
  if (!parent.isNull()) {
    const auto handler = s->NodeDrop;
    handler(dragged_, parent, row);
  }
}

void TreeWidget::reopen(const QModelIndex& parent, int first, int last) {
  // Removed rows are never reported collapsed: their nodes are still in expanded_.
  if (expanded_.empty()) return;
  std::vector<TreeItem> pending;
  for (int row = first; row <= last; ++row)
    pending.push_back(model_->itemOf(model_->index(row, 0, parent)));
  while (!pending.empty()) {
    const TreeItem item = pending.back();
    pending.pop_back();
    const auto it = expanded_.find(item.Tag().get());
    if (it == expanded_.end() || it->second.expired()) continue;  // its subtree stays closed
    setExpanded(model_->indexOf(item), true);
    for (std::int32_t r = 0; r < item.ChildCount(); ++r) pending.push_back(item.Child(r));
  }
}

void TreeWidget::rememberTop() {
  // The items are still there: the surface tells before it clears them.
  top_ = model_->itemOf(indexAt(QPoint(0, 0))).Tag();
  topScroll_ = verticalScrollBar()->value();
  leftScroll_ = horizontalScrollBar()->value();
}

void TreeWidget::restoreLayout() {
  const auto expanded = std::exchange(expanded_, {});  // refilled by the expanded signals
  const std::shared_ptr<void> top = std::exchange(top_, {}).lock();
  const TreeView* s = surface();
  if (!s || (expanded.empty() && !top)) return;

  // One pass over the items, no widget work per item; it stops once all are found.
  QModelIndex topIndex;
  std::vector<QModelIndex> open;
  std::size_t wanted = top ? 1 : 0;
  for (const auto& entry : expanded) wanted += entry.second.expired() ? 0 : 1;
  for (std::int32_t i = 1; wanted > 0 && i <= s->Nodes.Count(); ++i) {
    const TreeItem item = s->Nodes(i);
    const void* tag = item.Tag().get();
    if (!tag) continue;
    if (tag == top.get()) {
      topIndex = model_->indexOf(item);
      --wanted;
    }
    // A live tag at that address is the same node: a weak reference that has
    // not expired still owns its object.
    if (const auto it = expanded.find(tag); it != expanded.end() && !it->second.expired()) {
      open.push_back(model_->indexOf(item));
      --wanted;
    }
  }
  // While the layout is pending, expanding only marks the item.
  for (const QModelIndex& index : open) setExpanded(index, true);
  if (topIndex.isValid()) {
    scrollTo(topIndex, QAbstractItemView::PositionAtTop);
  } else {
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(topScroll_);
  }
  horizontalScrollBar()->setValue(leftScroll_);
}

}  // namespace brivel
