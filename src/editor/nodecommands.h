#pragma once
// The editor's node commands: add, add beside, copy, cut, paste, paste beside,
// duplicate, delete, the moves, the changes of level and the drop. Each builds
// its step on the window's tree (an EditTarget) and hands it to the window's
// undo stack; with several nodes selected the group's steps (GroupEdit) go
// instead. It keeps what the next paste takes: a copied node, or a cut one.

#include "editor/editcommands.h"

#include <functional>

class QUndoCommand;

namespace brivel {

class Emmulator;
class GroupEdit;
class TreeItem;

class NodeCommands {
 public:
  // What the commands ask of the window around them.
  struct Window {
    std::function<LinkPtr()> selected;         // the node the panel edits, or null
    std::function<bool()> nothingSelected;     // SelNode is no row at all
    std::function<std::int64_t()> shownCount;  // the tree's rows, when it has any
    std::function<void(QUndoCommand*)> push;   // a step onto the undo stack (null: none)
    std::function<void()> editName;            // a new node's name, ready to type
    std::function<void()> focusTree;
    std::function<void()> cutShown;  // the greyed row of a cut node to be drawn anew
    std::function<void()> announce;  // what the menus offer may have changed
  };

  NodeCommands(EditTarget& target, Emmulator& base, GroupEdit& group, Window window);

  LinkPtr CopyLink;  // marked by "Копировать узел" (or by a cut)
  bool CutMarked() const { return cut_; }
  // Whether `node`'s row is greyed: cut, waiting for its paste.
  bool CutHolds(const link& node) const;

  void Add();
  void AddSibling();
  void Copy();
  void Cut();
  void Paste();
  void PasteSibling();
  void Duplicate();
  void Delete();
  void Move(int step);
  void Indent();
  void Outdent();
  void Drop(const TreeItem& item, const TreeItem& parent, std::int32_t row);

  // Whether the command could act now, for the menus.
  bool HasParent() const { return bool(selectedParent()); }
  bool CanPasteSibling() const;
  bool CanIndent(int currentRow) const;
  bool CanOutdent() const;

 private:
  QString newNodeName() const;
  // The selected node's parent, or null (nothing or the root selected).
  LinkPtr selectedParent() const;
  // CopyLink marked by a copy, or by a cut (its row greyed until the paste).
  void markCopy(LinkPtr node, bool cut);
  // The selected nodes marked together, CopyLink none of them; one alone as CopyLink.
  void markGroup(bool cut);
  // The cut node, its mark taken, when it still stands in the tree and
  // `place` lies outside its subtree; else null, the mark kept.
  LinkPtr takeCut(const link& place);

  EditTarget& target_;
  Emmulator& know_;
  GroupEdit& group_;
  Window w_;
  bool cut_ = false;
};

}  // namespace brivel
