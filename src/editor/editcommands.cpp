/*
 * Carries out the editor's changes to the knowledge tree as commands for a QUndoStack. The stack
 * runs redo once when a command is pushed, so a constructor only gathers data and names the
 * history row, and the first change happens in redo. Each redo and undo changes the base first and
 * then calls FieldChanged or TreeChanged on the target, so the view sees the finished state. Saved
 * positions hold only because the stack undoes in strict reverse order, which brings back the tree
 * that each command left.
 */
#include "editor/editcommands.h"

#include "model/emmulator.h"
#include "model/nodeset.h"
#include "model/treecopy.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString fieldOf(const link& node, EditField field) {
  switch (field) {
    case EditField::Name:
      return node.Name;
    case EditField::Question:
      return node.Question;
    case EditField::Password:
    case EditField::Extras:  // no text of the node: ExtrasCommand
      break;
  }
  return node.Password;
}

void setField(link& node, EditField field, const QString& value) {
  switch (field) {
    case EditField::Name:
      node.Name = value;
      return;
    case EditField::Question:
      node.Question = value;
      return;
    case EditField::Password:
      node.Password = value;
      return;
    case EditField::Extras:
      return;
  }
}

// A node's name as a history row names it: quoted, on one line, cut when long.
QString named(const QString& name) {
  constexpr qsizetype kChars = 40;
  QString shown = name;
  shown.replace(u'\r', u' ').replace(u'\n', u' ');
  if (shown.size() > kChars) shown = shown.left(kChars - 1) + u'…';
  return u"«"_s + shown + u"»"_s;
}

QString withNode(const QString& what, const LinkPtr& node) {
  return node ? what + u' ' + named(node->Name) : what;
}

}  // namespace

FieldCommand::FieldCommand(EditTarget& target, LinkPtr node, EditField field, QString value,
                           int chain)
    : target_(target),
      node_(std::move(node)),
      field_(field),
      old_(fieldOf(*node_, field)),
      new_(std::move(value)),
      chain_(chain) {
  nameText();
}

void FieldCommand::nameText() {
  // The password is never shown, not even in the history.
  if (field_ == EditField::Name)
    setText(u"изменение имени: "_s + named(old_) + u" → "_s + named(new_));
  else if (field_ == EditField::Question)
    setText(u"изменение вопроса: "_s + named(node_->Name));
  else
    setText(u"изменение пароля"_s);
}

// Shared by redo and undo, so going back also marks the base as changed. The old name is read
// before setField overwrites it, because Edited needs both names.
void FieldCommand::apply(const QString& value) {
  const QString oldName = node_->Name;
  setField(*node_, field_, value);
  if (field_ == EditField::Name) node_->Node.SetText(value);
  target_.Base().Change = true;
  target_.Base().Edited(*node_, oldName);
  target_.FieldChanged(node_, field_);
}

void FieldCommand::redo() { apply(new_); }
void FieldCommand::undo() { apply(old_); }

// The stack offers only commands with the same id, here the field number, which makes the cast
// valid. The newer command has already run its redo, so only its value is taken over. old_ stays,
// so one undo goes back to the start of the chain: "A" typed to "AB" and back to "A" makes new_
// equal old_, and the stack drops the command.
bool FieldCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const FieldCommand*>(other);
  if (next->node_ != node_ || next->chain_ != chain_) return false;
  new_ = next->new_;
  nameText();
  setObsolete(new_ == old_);
  return true;
}

AddCommand::AddCommand(EditTarget& target, LinkPtr parent, QString name)
    : target_(target), parent_(std::move(parent)), name_(std::move(name)) {
  setText(u"добавление узла "_s + named(name_));
}

// The node is created once and afterwards reattached, so later commands on the stack that hold
// this node still point to the right one. As a new last child its position equals the child count:
// under a parent that had three children it is 4.
void AddCommand::redo() {
  if (!node_) {
    node_ = target_.Base().CreateSubLink(parent_, name_);
    position_ = parent_->GetChildCount();
  } else {
    target_.Base().Attach(parent_, position_, node_);
  }
  target_.TreeChanged(node_, true);
}

void AddCommand::undo() {
  target_.Base().Detach(node_);
  target_.TreeChanged(parent_, false);
}

InsertCommand::InsertCommand(EditTarget& target, LinkPtr node, LinkPtr parent,
                             std::int32_t position, const QString& text)
    : target_(target), node_(std::move(node)), parent_(std::move(parent)), position_(position) {
  setText(withNode(text, node_));
}

void InsertCommand::redo() {
  target_.Base().Attach(parent_, position_, node_);
  target_.TreeChanged(node_, true);
}

void InsertCommand::undo() {
  target_.Base().Detach(node_);
  target_.TreeChanged(parent_, false);
}

// The copies are complete before the first one is attached, so pasting into the source itself
// cannot copy the copies.
PasteCommand::PasteCommand(EditTarget& target, const LinkPtr& from, LinkPtr to)
    : target_(target), to_(std::move(to)), copies_(CopyChildren(*from, &target.Base())) {
  setText(withNode(u"вставка узла"_s, from));
}

void PasteCommand::redo() {
  first_ = to_->GetChildCount() + 1;
  // Position 0 appends, so the copies keep their order after the children already there.
  for (const LinkPtr& copy : copies_) target_.Base().Attach(to_, 0, copy);
  target_.TreeChanged(copies_.empty() ? to_ : copies_.front(), !copies_.empty());
}

void PasteCommand::undo() {
  // Last attached, first detached: each copy leaves the tree as it stood just after that copy was
  // put in.
  for (auto it = copies_.rbegin(); it != copies_.rend(); ++it) target_.Base().Detach(*it);
  target_.TreeChanged(to_, false);
}

// parent_ is read through node_, since the parameter has been moved from by then; this relies on
// node_ being declared before parent_. It must also happen before Detach, while the node still
// knows its parent.
DeleteCommand::DeleteCommand(EditTarget& target, LinkPtr node)
    : target_(target), node_(std::move(node)), parent_(node_->Parent.lock()) {
  setText(withNode(u"удаление узла"_s, node_));
}

void DeleteCommand::redo() {
  position_ = target_.Base().Detach(node_);
  target_.TreeChanged(parent_, false);
}

void DeleteCommand::undo() {
  // Detach gives the 1-based position the node had; 0 means nothing was taken out, so there is
  // nothing to put back.
  if (position_ > 0) target_.Base().Attach(parent_, position_, node_);
  target_.TreeChanged(node_, false);
}

MoveCommand::MoveCommand(EditTarget& target, LinkPtr node, LinkPtr to, std::int32_t position,
                         const QString& text)
    : target_(target), node_(std::move(node)), to_(std::move(to)), toPosition_(position) {
  setText(withNode(text.isEmpty() ? u"перемещение узла"_s : text, node_));
}

// The old place is read before Move, while it is still true. With children A, B, C, moving A to
// position 3 gives B, C, A; undo takes A out again and puts it at its saved position 1, giving A,
// B, C.
void MoveCommand::redo() {
  from_ = node_->Parent.lock();
  fromPosition_ = from_ ? from_->PositionOf(node_.get()) : 0;
  target_.Base().Move(node_, to_, toPosition_);
  target_.TreeChanged(node_, true);
}

void MoveCommand::undo() {
  if (from_) target_.Base().Move(node_, from_, fromPosition_);
  target_.TreeChanged(node_, true);
}

GroupCommand::GroupCommand(EditTarget& target, std::vector<LinkPtr> nodes, Plan plan,
                           const QString& text, Select select)
    : target_(target),
      nodes_(std::move(nodes)),
      plan_(std::move(plan)),
      select_(std::move(select)) {
  setText(text);
}

// Chooses by where the node stands now: out of the tree, into it from outside, or from one place
// to another. Taking out a node that is not in the tree counts as refused.
bool GroupCommand::apply(const LinkPtr& node, const Place& place) {
  Emmulator& know = target_.Base();
  const bool standing = node->StandingParent() != nullptr;
  if (!place.to) return standing && know.Detach(node) > 0;
  if (!standing) return know.Attach(place.to, place.position, node);
  return know.Move(node, place.to, place.position);
}

// Each node is planned and placed before the next one is planned, so plan_ must see the tree as
// already changed. The old place is noted before apply moves the node. Refused nodes leave no
// step, so undo and later redos never touch them.
void GroupCommand::plan() {
  for (const LinkPtr& node : nodes_) {
    Step step{node, nullptr, 0, plan_(node)};
    if (link* from = node->StandingParent()) {
      step.from = from->shared_from_this();
      step.fromPosition = PositionInParent(*node);
    }
    if (!step.from && !step.to.to) continue;
    if (apply(node, step.to)) steps_.push_back(std::move(step));
  }
  // An empty plan_ is what tells redo to replay steps_ from now on.
  plan_ = nullptr;
  nodes_.clear();
  setObsolete(steps_.empty());  // nothing could go: no step in the history
}

void GroupCommand::redo() {
  if (plan_)
    plan();
  else
    for (const Step& step : steps_) apply(step.node, step.to);
  std::vector<LinkPtr> placed;
  for (const Step& step : steps_)
    if (step.to.to) placed.push_back(step.node);
  // When every node was taken out, the first one's former parent is shown instead.
  show(placed, steps_.empty() ? nullptr : steps_.front().from);
}

void GroupCommand::show(const std::vector<LinkPtr>& nodes, const LinkPtr& otherwise) {
  if (nodes.empty()) return target_.TreeChanged(otherwise, false);
  target_.TreeChanged(nodes.front(), true);
  if (select_) select_(nodes);
}

void GroupCommand::undo() {
  // Reverse order is needed because each position was noted after the earlier steps. Taking A and
  // then B out of A, B, C notes position 1 for both; putting back B and then A gives A, B, C,
  // while the other order would give B, A, C. A node that had no parent before is taken out again.
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
    apply(it->node, it->from ? Place{it->from, it->fromPosition} : Place{});
  std::vector<LinkPtr> back;
  for (const Step& step : steps_)
    if (step.from) back.push_back(step.node);
  show(back, steps_.empty() ? nullptr : steps_.front().to.to);
}

}  // namespace brivel
