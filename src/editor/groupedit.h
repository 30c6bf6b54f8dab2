#pragma once
// Several nodes selected at once in the editor's tree (Shift and Ctrl with
// clicks and arrows), and the node commands on them: each builds one undo
// step over the selection's tops, a node inside a selected subtree going with
// its top. A move or a change of level that some of the nodes cannot take is
// refused whole: done in part, it would break up the group the author chose.
// The current node (SelNode) stays the node with the cursor.

#include "editor/editcommands.h"

#include <QObject>

#include <functional>
#include <unordered_set>
#include <vector>

namespace brivel {

class TreeWidget;

class GroupEdit : public QObject {
  Q_OBJECT

 public:
  // Over the editor's tree, which it lets take several rows; `root` gives the
  // tree's root.
  GroupEdit(TreeWidget& tree, EditTarget& target, std::function<LinkPtr()> root);

  // More than one row selected. Reads the selection's ranges, not its rows.
  bool Several() const;
  // The selected nodes that lie in no other selected one's subtree, in pre-order.
  std::vector<LinkPtr> Tops() const;
  // The nodes selected, the first current, with nothing else.
  void Select(const std::vector<LinkPtr>& nodes) const;

  // The steps on the selection; null when it cannot take the step (the root
  // goes nowhere and is never deleted).
  QUndoCommand* Delete() const;
  QUndoCommand* Move(int step) const;  // -1 up, +1 down among their siblings
  QUndoCommand* Indent() const;        // each under its previous sibling, last
  QUndoCommand* Outdent() const;       // each after its parent
  bool CanIndent() const;
  bool CanOutdent() const;

  // The copy of several nodes: `tops` (as Tops gives them) marked, to be
  // pasted with their subtrees, copied anew at each paste, or moved there once
  // when cut.
  void Mark(std::vector<LinkPtr> tops, bool cut);
  void Unmark();
  bool Marked() const { return !marked_.empty(); }
  bool CutHolds(const link& node) const { return cut_ && held_.count(&node) > 0; }
  // The marked nodes as the last children of `to`, or after `after` (a child
  // of `to`) when set. Null when nothing can go there: a cut node's own
  // subtree is no place for it.
  QUndoCommand* Paste(const LinkPtr& to, const LinkPtr& after);
  // The selection dragged to stand at `row` (0-based) among the children of
  // `to` as they are now. Null into a selected node's own subtree.
  QUndoCommand* Drop(const LinkPtr& to, std::int32_t row) const;

 signals:
  // The selection has changed; `several` says whether it now holds more than one row.
  void SelectionChanged(bool several);

 private:
  // One step over `nodes`, named `what` with their count; it selects them after.
  QUndoCommand* group(std::vector<LinkPtr> nodes, GroupCommand::Plan plan,
                      const QString& what) const;

  TreeWidget& tree_;
  EditTarget& target_;
  std::function<LinkPtr()> root_;
  bool several_ = false;
  // Tops as last found: the menus ask for them after every change, and a
  // selection can hold many rows. Forgotten when the selection or the rows change.
  mutable std::vector<LinkPtr> tops_;
  mutable bool topsKnown_ = false;
  std::vector<LinkPtr> marked_;
  std::unordered_set<const link*> held_;  // the marked nodes, for greying the cut rows
  bool cut_ = false;
};

}  // namespace brivel
