#pragma once
// The editor's undo history beside the tree: a row a step, the first the state
// before them; a click on a step goes back (or forward) to it.

#include <QFrame>

class QToolButton;
class QUndoStack;
class QUndoView;

namespace brivel {

class UndoPanel : public QFrame {
  Q_OBJECT

 public:
  explicit UndoPanel(QWidget* parent);

  QUndoView* List = nullptr;
  QToolButton* Close = nullptr;

  void SetStack(QUndoStack* stack);

 signals:
  // × or Esc: the window hides the panel.
  void CloseAsked();
};

}  // namespace brivel
