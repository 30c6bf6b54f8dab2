#pragma once
// A QTreeView that shows a TreeView surface and raises its events: NodeClick on
// a left press on an item and on a selection made from the keyboard, MouseDown
// on every button press, AfterLabelEdit when the user has edited a label (F2
// starts editing), NodeDrop when the user has dragged an item elsewhere. Items show their image
// from the image list. Across a redraw the expanded items and the top visible item are kept by
// their tags, which a redraw keeps while keys change.

#include "platform/treeview.h"

#include <QTreeView>

#include <memory>
#include <unordered_map>

namespace brivel {

class TreeModel;

class TreeWidget : public QTreeView {
  Q_OBJECT

 public:
  explicit TreeWidget(TreeView* surface, QWidget* parent = nullptr);
  ~TreeWidget() override;

  // Null once the surface has gone (the widget may outlive it while a window closes).
  TreeView* surface() const;
  TreeModel* treeModel() const { return model_; }

  // Moves and sizes the widget to the surface's Left, Top, Width and Height.
  void syncGeometry();

  // The rows as shown, top to bottom (children of collapsed items are not
  // shown), found from the uniform row height without a walk of the rows:
  // how many there are, the index at a row (invalid past the end), the row
  // of an index (-1 when it is not shown).
  int ShownRowCount() const;
  QModelIndex ShownRow(int row) const;
  int ShownRowOf(const QModelIndex& index) const;

  // The codes of the surface's MouseDown: button 1 left, 2 right, 4 middle;
  // shift bits 1 Shift, 2 Ctrl, 4 Alt.
  static int ButtonCode(Qt::MouseButton button);
  static int ShiftCode(Qt::KeyboardModifiers modifiers);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void rememberTop();
  void restoreLayout();
  void reopen(const QModelIndex& parent, int first, int last);
  // The height of every row; 0 while there are none. Lays out pending rows first.
  int rowStep() const;

  TreeModel* model_;
  // Followed through the expanded and collapsed signals, never by walking the
  // tree; weak, so that a deleted node is neither kept alive nor mistaken for
  // a new one at its address.
  std::unordered_map<const void*, std::weak_ptr<void>> expanded_;
  std::weak_ptr<void> top_;
  TreeItem dragged_;
  int topScroll_ = 0;
  int leftScroll_ = 0;
};

}  // namespace brivel
