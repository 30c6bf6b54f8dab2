/*
 * Makes changes to node extras undoable by swapping whole values in the base's Extras. Each
 * command takes the old value in its constructor, so it must be built before the change is made.
 * FieldChanged with a null node reports a change to the unfound list.
 */
#include "editor/extrascommand.h"

#include "model/emmulator.h"

using namespace Qt::StringLiterals;

namespace brivel {

ExtrasCommand::ExtrasCommand(EditTarget& target, LinkPtr node, NodeExtras value, int chain,
                             const QString& text)
    : target_(target),
      node_(std::move(node)),
      old_(target.Base().Extras.Of(*node_)),
      new_(std::move(value)),
      chain_(chain) {
  setText(text);
}

void ExtrasCommand::apply(const NodeExtras& value) {
  target_.Base().Extras.Set(*node_, value);
  target_.Base().Change = true;
  target_.FieldChanged(node_, EditField::Extras);
}

void ExtrasCommand::redo() { apply(new_); }
void ExtrasCommand::undo() { apply(old_); }

// The step text must match as well, so differently named edits stay separate even within one
// chain. old_ is kept, so undo returns to the value before the chain.
bool ExtrasCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const ExtrasCommand*>(other);
  if (next->node_ != node_ || next->chain_ != chain_ || next->text() != text()) return false;
  new_ = next->new_;
  if (new_ == old_) setObsolete(true);
  return true;
}

DropUnfoundCommand::DropUnfoundCommand(EditTarget& target, std::size_t index)
    : target_(target), index_(index), kept_(target.Base().Extras.Unfounds().at(index)) {
  setText(u"удаление дополнений ненайденного узла"_s);
}

// Undo inserts at the same index, so the indexes held by earlier commands stay right.
void DropUnfoundCommand::redo() {
  target_.Base().Extras.RemoveUnfound(index_);
  target_.FieldChanged(nullptr, EditField::Extras);
}

void DropUnfoundCommand::undo() {
  target_.Base().Extras.InsertUnfound(index_, kept_);
  target_.FieldChanged(nullptr, EditField::Extras);
}

}  // namespace brivel
