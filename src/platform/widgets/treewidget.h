#pragma once
// A QTreeView that shows a TreeView surface and raises its events: NodeClick on
// a left click on an item, MouseDown on every button press.

#include "platform/treeview.h"

#include <QTreeView>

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

  // The codes of the surface's MouseDown: button 1 left, 2 right, 4 middle;
  // shift bits 1 Shift, 2 Ctrl, 4 Alt.
  static int ButtonCode(Qt::MouseButton button);
  static int ShiftCode(Qt::KeyboardModifiers modifiers);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TreeModel* model_;
};

}  // namespace brivel
