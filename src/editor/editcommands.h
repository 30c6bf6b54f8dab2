#pragma once
// The editor's undoable changes, one command class per kind of change. Every
// command works on the knowledge base of an EditTarget and tells it what to
// show afterwards. Structural commands own what is detached and relink the same
// nodes on undo and redo, so a node keeps its identity.

#include "model/link.h"

#include <QString>
#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <vector>

namespace brivel {

class Emmulator;

enum class EditField { Name = 1, Question, Password, Extras };

class EditTarget {
 public:
  virtual ~EditTarget() = default;
  virtual Emmulator& Base() = 0;
  // A field of `node` has a new value: show it where it is shown.
  virtual void FieldChanged(const LinkPtr& node, EditField field) = 0;
  // The tree has changed; `reveal` (when set) is the node to bring into view,
  // and with `select` to select as if clicked.
  virtual void TreeChanged(const LinkPtr& reveal, bool select) = 0;
};

// A new value of one field of one node. Typing merges into one command while
// `chain` is the same (the window starts a new chain when the field loses the
// focus or the node changes); a chain typed back to its start is dropped.
class FieldCommand : public QUndoCommand {
 public:
  FieldCommand(EditTarget& target, LinkPtr node, EditField field, QString value, int chain);
  void redo() override;
  void undo() override;
  int id() const override { return int(field_); }
  bool mergeWith(const QUndoCommand* other) override;

 private:
  void apply(const QString& value);
  // The row of the history: what changed, of which node.
  void nameText();

  EditTarget& target_;
  LinkPtr node_;
  EditField field_;
  QString old_, new_;
  int chain_;
};

// "Добавить узел": a new last child of `parent`, selected.
class AddCommand : public QUndoCommand {
 public:
  AddCommand(EditTarget& target, LinkPtr parent, QString name);
  void redo() override;
  void undo() override;
  const LinkPtr& Node() const { return node_; }

 private:
  EditTarget& target_;
  LinkPtr parent_;
  QString name_;
  LinkPtr node_;
  std::int32_t position_ = 0;
};

// A detached node with its subtree (new, or a copy) at the 1-based `position`
// among the children of `parent`, selected; undo detaches the same node.
class InsertCommand : public QUndoCommand {
 public:
  InsertCommand(EditTarget& target, LinkPtr node, LinkPtr parent, std::int32_t position,
                const QString& text);
  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  LinkPtr node_;
  LinkPtr parent_;
  std::int32_t position_;
};

// "Вставить узел": copies of the children of `from`, made once, here, as the
// subtree stands now, appended under `to`; the first copy selected.
class PasteCommand : public QUndoCommand {
 public:
  PasteCommand(EditTarget& target, const LinkPtr& from, LinkPtr to);
  void redo() override;
  void undo() override;
  bool Empty() const { return copies_.empty(); }

 private:
  EditTarget& target_;
  LinkPtr to_;
  std::vector<LinkPtr> copies_;
  std::int32_t first_ = 0;  // the 1-based position of the first copy
};

// "Удалить узел": the node with its subtree; undo puts the same nodes back.
class DeleteCommand : public QUndoCommand {
 public:
  DeleteCommand(EditTarget& target, LinkPtr node);
  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  LinkPtr node_;
  LinkPtr parent_;
  std::int32_t position_ = 0;
};

// A subtree to a new place: `position` among the children of `to`, counted
// once the node has left its old place. `text` names the step in the undo
// history; empty, a move.
class MoveCommand : public QUndoCommand {
 public:
  MoveCommand(EditTarget& target, LinkPtr node, LinkPtr to, std::int32_t position,
              const QString& text = QString());
  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  LinkPtr node_;
  LinkPtr from_, to_;
  std::int32_t fromPosition_ = 0, toPosition_;
};

// Several subtrees placed anew as one step: taken out, put in, or moved.
// Each node's place is planned on the tree as the nodes before it left it,
// when the step is first done; redo and undo then replay the same places, so
// every node keeps its identity. Afterwards the placed nodes are selected:
// the first as TreeChanged selects, all of them through `select`.
class GroupCommand : public QUndoCommand {
 public:
  struct Place {
    LinkPtr to;                 // null: taken out of the tree
    std::int32_t position = 0;  // 1-based, counted once the node has left its place
  };
  using Plan = std::function<Place(const LinkPtr& node)>;
  using Select = std::function<void(const std::vector<LinkPtr>& nodes)>;

  GroupCommand(EditTarget& target, std::vector<LinkPtr> nodes, Plan plan, const QString& text,
               Select select);
  void redo() override;
  void undo() override;

 private:
  struct Step {
    LinkPtr node;
    LinkPtr from;  // null: not in the tree before
    std::int32_t fromPosition = 0;
    Place to;
  };
  void plan();
  // The node from where it stands to `place` (or out); false when refused.
  bool apply(const LinkPtr& node, const Place& place);
  void show(const std::vector<LinkPtr>& nodes, const LinkPtr& otherwise);

  EditTarget& target_;
  std::vector<LinkPtr> nodes_;
  Plan plan_;  // dropped once planned
  Select select_;
  std::vector<Step> steps_;
};

}  // namespace brivel
