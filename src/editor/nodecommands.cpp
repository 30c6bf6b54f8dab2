/*
 * Turns each command into at most one undo step: the node and its new place are worked out first,
 * a guard returns when there is nothing to do, and the step goes to w_.push. Copy and cut change
 * no tree; they set a mark, either CopyLink with cut_ or the group's own, and setting one clears
 * the other. The pastes read the group's mark first. A single cut node loses its mark as it is
 * pasted, while a copied one stays marked for further pastes. Positions among siblings count from
 * 1.
 */
#include "editor/nodecommands.h"

#include "editor/groupedit.h"
#include "model/emmulator.h"
#include "model/treecopy.h"
#include "platform/treeview.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

NodeCommands::NodeCommands(EditTarget& target, Emmulator& base, GroupEdit& group, Window window)
    : target_(target), know_(base), group_(group), w_(std::move(window)) {}

// cut_ is tested first, so a node that is only copied is not greyed; the node is matched by
// address, not by name.
bool NodeCommands::CutHolds(const link& node) const {
  return (cut_ && &node == CopyLink.get()) || group_.CutHolds(node);
}

QString NodeCommands::newNodeName() const {
  // GetAllChildCount of the root, read off the view: it holds one item per node.
  const std::int64_t shown = w_.shownCount();
  // A view without rows while a base is loaded falls back to counting the tree itself. With 5 rows
  // shown, the new name ends in 5.
  const std::int64_t count =
      shown > 0 || know_.Links.isEmpty() ? shown : know_.Links.Item(1)->GetAllChildCount();
  return u"Узел "_s + u' ' + QString::number(count);
}

LinkPtr NodeCommands::selectedParent() const {
  const LinkPtr node = w_.selected();
  return node ? node->Parent.lock() : nullptr;
}

void NodeCommands::Add() {
  const LinkPtr root = know_.GetRootLink();
  if (!root) return;
  const LinkPtr selected = w_.selected();
  // Rows are selected but no single node is being edited, so there is no clear parent. The root
  // stands in only when no row is selected at all.
  if (!w_.nothingSelected() && !selected) return;
  w_.push(new AddCommand(target_, selected ? selected : root, newNodeName()));
  w_.editName();
}

void NodeCommands::AddSibling() {
  const LinkPtr node = w_.selected();
  const LinkPtr parent = selectedParent();
  // Nothing can stand beside the root, so Add takes over and gives it a child instead.
  if (!parent) return Add();
  // One past the node's own position: beside the 2nd child, the new node becomes the 3rd.
  w_.push(new InsertCommand(target_, know_.CreateLink(newNodeName()), parent,
                            parent->PositionOf(node.get()) + 1, u"добавление узла"_s));
  w_.editName();
}

void NodeCommands::Copy() {
  if (group_.Several()) return markGroup(false);
  if (const LinkPtr node = w_.selected()) markCopy(node, false);
}

void NodeCommands::Cut() {
  if (group_.Several()) return markGroup(true);
  if (selectedParent()) markCopy(w_.selected(), true);  // the root stays
}

void NodeCommands::markCopy(LinkPtr node, bool cut) {
  // Read before cut_ is overwritten: a row greyed by the earlier cut must be drawn anew even if
  // the new mark is a copy or none.
  const bool wasCut = cut_;
  group_.Unmark();
  CopyLink = std::move(node);
  cut_ = cut;
  if (cut || wasCut) w_.cutShown();
  w_.announce();
}

void NodeCommands::markGroup(bool cut) {
  std::vector<LinkPtr> tops = group_.Tops();
  if (tops.empty() || (cut && !tops.front()->StandingParent())) return;  // the root stays
  if (tops.size() == 1) return markCopy(tops.front(), cut);
  // Must come before Mark: markCopy also unmarks the group, so the other order would lose the new
  // mark.
  markCopy(nullptr, false);
  group_.Mark(std::move(tops), cut);
  w_.announce();
}

LinkPtr NodeCommands::takeCut(const link& place) {
  const LinkPtr root = know_.Links.isEmpty() ? nullptr : know_.Links.Item(1);
  // Deleted since the cut, or a place within its own subtree: nothing moves.
  if (!root || !CopyLink->IsWithin(root.get()) || place.IsWithin(CopyLink.get())) return nullptr;
  // Held here before the mark goes, since markCopy empties CopyLink.
  LinkPtr node = CopyLink;
  markCopy(nullptr, false);  // a cut is pasted once
  return node;
}

void NodeCommands::Paste() {
  const LinkPtr target = w_.selected();
  if (group_.Marked()) return w_.push(group_.Paste(target, nullptr));
  if (!CopyLink || !target) return;
  if (cut_) {
    const LinkPtr node = takeCut(*target);
    if (!node) return;
    w_.push(new MoveCommand(target_, node, target, target->GetChildCount() + 1, u"перенос узла"_s));
    return w_.focusTree();
  }
  auto* paste = new PasteCommand(target_, CopyLink, target);
  // Until it is pushed the command has no other owner, so an empty one is deleted here and leaves
  // no step to undo.
  if (paste->Empty()) {
    delete paste;  // a leaf copied: nothing to add
    return;
  }
  w_.push(paste);
  w_.focusTree();  // pasted nodes have their names: naming is for new ones
}

void NodeCommands::PasteSibling() {
  const LinkPtr node = w_.selected();
  const LinkPtr parent = selectedParent();
  if (group_.Marked()) return w_.push(group_.Paste(parent, node));
  if (!CopyLink || !parent) return;
  // With siblings A, B, C, D and B cut, a paste beside C starts at 4; B stood at 2, before that
  // place, so it becomes 3 and the order is A, C, B, D.
  std::int32_t position = parent->PositionOf(node.get()) + 1;
  if (cut_) {
    const LinkPtr cut = takeCut(*node);  // beside itself or its own subtree: nowhere
    if (!cut) return;
    // Counted once the node has left its place.
    if (cut->Parent.lock() == parent && parent->PositionOf(cut.get()) < position) --position;
    w_.push(new MoveCommand(target_, cut, parent, position, u"перенос узла"_s));
  } else {
    // Inserts a copy, not CopyLink itself, so the marked node stays where it is and can be pasted
    // again.
    w_.push(new InsertCommand(target_, CopySubtree(*CopyLink, &know_), parent, position,
                              u"вставка узла"_s));
  }
  w_.focusTree();
}

// Leaves the mark alone: what was copied or cut before is still there for the next paste.
void NodeCommands::Duplicate() {
  const LinkPtr node = w_.selected();
  const LinkPtr parent = selectedParent();
  if (!parent) return;
  w_.push(new InsertCommand(target_, CopySubtree(*node, &know_), parent,
                            parent->PositionOf(node.get()) + 1, u"дублирование узла"_s));
  w_.editName();
}

void NodeCommands::Indent() {
  if (group_.Several()) return w_.push(group_.Indent());
  const LinkPtr node = w_.selected();
  const LinkPtr parent = selectedParent();
  // 0 stands for no parent, so the one test below covers both that and a first child.
  const std::int32_t position = parent ? parent->PositionOf(node.get()) : 0;
  if (position < 2) return;  // no previous sibling
  // The 3rd child goes under the 2nd, after the children that one already has.
  const LinkPtr under = parent->Childs.Item(position - 1);
  w_.push(new MoveCommand(target_, node, under, under->GetChildCount() + 1, u"понижение уровня"_s));
  w_.focusTree();  // also when asked from a field
}

void NodeCommands::Outdent() {
  if (group_.Several()) return w_.push(group_.Outdent());
  const LinkPtr node = w_.selected();
  const LinkPtr parent = selectedParent();
  const LinkPtr grand = parent ? parent->Parent.lock() : nullptr;
  if (!grand) return;  // already at the first level
  // Lands right after its former parent: a child of the 2nd node becomes the 3rd.
  w_.push(new MoveCommand(target_, node, grand, grand->PositionOf(parent.get()) + 1,
                          u"повышение уровня"_s));
  w_.focusTree();
}

void NodeCommands::Delete() {
  if (group_.Several()) return w_.push(group_.Delete());
  const LinkPtr node = w_.selected();
  if (!node || !node->Parent.lock()) return;  // the root stays
  w_.push(new DeleteCommand(target_, node));
}

void NodeCommands::Move(int step) {
  if (group_.Several()) return w_.push(group_.Move(step));
  const LinkPtr node = w_.selected();
  const LinkPtr parent = node ? node->Parent.lock() : nullptr;
  if (!parent) return;
  // The sum may fall outside the siblings: the last of three moved by 1 gives 4, and no step is
  // pushed.
  const std::int32_t to = parent->PositionOf(node.get()) + step;
  if (to < 1 || to > parent->GetChildCount()) return;
  w_.push(new MoveCommand(target_, node, parent, to));
  w_.focusTree();
}

void NodeCommands::Drop(const TreeItem& item, const TreeItem& parent, std::int32_t row) {
  if (group_.Several()) return w_.push(group_.Drop(parent.TagAs<link>(), row));
  const LinkPtr node = item.TagAs<link>();
  const LinkPtr to = parent.TagAs<link>();
  const LinkPtr from = node ? node->Parent.lock() : nullptr;
  // Into its own subtree a node cannot go; the root goes nowhere.
  if (!from || !to || to->IsWithin(node.get())) return;
  // The row counts from 0 with the dragged node still in place. In A, B, C, dropping A at row 2
  // gives 3, less 1 for the place A leaves: B, A, C. Dropped at row 1, A comes out at its own
  // position 1, and no step is made.
  std::int32_t position = row + 1;
  if (from == to && from->PositionOf(node.get()) < position) --position;
  if (from == to && from->PositionOf(node.get()) == position) return;
  w_.push(new MoveCommand(target_, node, to, position));
}

// A quick test for the menus: a place within the cut subtree passes here and is refused by takeCut
// at the paste.
bool NodeCommands::CanPasteSibling() const {
  return (CopyLink || group_.Marked()) && selectedParent();
}

// Rows count from 0, so a row above 0 matches the position of 2 or more that Indent asks for.
bool NodeCommands::CanIndent(int currentRow) const {
  // The item's row, not a walk of the siblings: a click stays cheap.
  return group_.Several() ? group_.CanIndent() : selectedParent() && currentRow > 0;
}

// The same condition as in Outdent: the parent must have a parent of its own to take the node.
bool NodeCommands::CanOutdent() const {
  if (group_.Several()) return group_.CanOutdent();
  const LinkPtr parent = selectedParent();
  return parent && !parent->Parent.expired();
}

}  // namespace brivel
