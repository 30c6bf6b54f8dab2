#include "platform/widgets/treewidget.h"

#include "platform/treemodel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>

namespace brivel {

TreeWidget::TreeWidget(TreeView* surface, QWidget* parent)
    : QTreeView(parent), model_(new TreeModel(surface, this)) {
  setModel(model_);
  setHeaderHidden(true);
  setUniformRowHeights(true);  // keeps a million rows cheap to lay out
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TreeWidget::~TreeWidget() = default;

TreeView* TreeWidget::surface() const { return model_->view(); }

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

}  // namespace brivel
