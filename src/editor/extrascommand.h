#pragma once
// The undoable changes of a node's extras (note, explanation, pictures) and of
// the extras kept for nodes that were not found.

#include "editor/editcommands.h"
#include "model/companion.h"

#include <QUndoCommand>

namespace brivel {

// A node's extras replaced. Typing in one text merges into one step while
// `chain` stays the same, as FieldCommand does.
class ExtrasCommand : public QUndoCommand {
 public:
  ExtrasCommand(EditTarget& target, LinkPtr node, NodeExtras value, int chain, const QString& text);
  void redo() override;
  void undo() override;
  int id() const override { return 100; }
  bool mergeWith(const QUndoCommand* other) override;

 private:
  void apply(const NodeExtras& value);

  EditTarget& target_;
  LinkPtr node_;
  NodeExtras old_, new_;
  int chain_;
};

// "Удалить": an extra kept for a node not found, deleted.
class DropUnfoundCommand : public QUndoCommand {
 public:
  DropUnfoundCommand(EditTarget& target, std::size_t index);
  void redo() override;
  void undo() override;

 private:
  EditTarget& target_;
  std::size_t index_;
  Companion::Unfound kept_;
};

}  // namespace brivel
