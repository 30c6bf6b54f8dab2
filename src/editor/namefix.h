#pragma once
// The automatic fix of the names the .bz cannot hold: offered when a save is
// refused (or an import opens unstorable), and made as one step of the undo
// stack, each rename a field change of its own within it.

#include "editor/editcommands.h"
#include "model/childwindow.h"

#include <functional>

class QUndoStack;

namespace brivel {

class LiveCheck;
class PropertyPanel;
struct StorablePlan;

class NameFix {
 public:
  // `push` puts a step onto `undo`; `showProblems` opens the list of problems.
  NameFix(EditTarget& target, LiveCheck& live, PropertyPanel& props, QUndoStack& undo,
          std::function<void(QUndoCommand*)> push, std::function<void()> showProblems);

  // The question that offers the list of problems.
  static QString ListQuestion();
  // The refusal told, with the fewest renames that let the tree through offered
  // when there are such; `saves` when the fix is to save after them.
  ChildWindow::Refusal Offer(const QString& message, bool saves);
  // The renames, as one step. False when there were none.
  bool Apply(const StorablePlan& plan);

 private:
  EditTarget& target_;
  LiveCheck& live_;
  PropertyPanel& props_;
  QUndoStack& undo_;
  std::function<void(QUndoCommand*)> push_;
  std::function<void()> showProblems_;
};

}  // namespace brivel
