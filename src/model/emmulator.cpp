/*
 * Owns the tree of links and keeps the window's tree view in step with it. An edit changes the
 * tree, then touches only the items concerned when the view shows the nodes, or else redraws
 * everything through RefreshTree. A Batch puts full redraws off until the last one ends. Watch,
 * when set, is told of attached, detached, edited and replaced nodes. Saving and loading go
 * through SaveKnowFile and LoadKnowFile, with failures told to the user here or by the window.
 */
#include "model/emmulator.h"

#include "model/childwindow.h"
#include "model/keycounter.h"
#include "model/knowfile.h"
#include "model/treewatch.h"
#include "model/walk.h"
#include "platform/dialogs.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

// Called before roots are removed: the view's items only borrow their nodes, so they have to go
// while the nodes still exist.
void RootLinks::forgetView() {
  if (!know_.Editor) return;
  know_.Editor->SelNode = TreeItem();
  know_.Editor->Links.Nodes.Clear();
}

void RootLinks::Remove(std::int32_t i) {
  forgetView();
  Collection::Remove(i);
}

void RootLinks::Remove(const QString& key) {
  forgetView();
  Collection::Remove(key);
}

void RootLinks::Truncate(std::int32_t n) {
  forgetView();
  Collection::Truncate(n);
}

void RootLinks::Clear() {
  forgetView();
  Collection::Clear();
}

std::vector<LinkPtr> RootLinks::TakeAll() {
  forgetView();
  return Collection::TakeAll();
}

Emmulator::~Emmulator() {
  // The window (its view already gone) is no longer told. Nodes held elsewhere
  // (a copied node, a path) must not point at a dead container; the rest of
  // the tree simply goes, in one pass.
  Editor = nullptr;
  std::vector<LinkPtr> tops;
  for (const auto& weak : detached_)
    if (LinkPtr top = weak.lock(); top && top->Emmulator == this) tops.push_back(std::move(top));
  // TakeAll() has moved the roots out, so a count of 1 means nobody else holds this one and its
  // children can be released at once. A root held elsewhere lives on and has its subtree's
  // container pointers cleared below.
  for (LinkPtr& root : Links.TakeAll()) {
    if (root.use_count() == 1)
      ReleaseChildren(*root, this);
    else
      tops.push_back(std::move(root));
  }
  for (const LinkPtr& top : tops) {
    top->Emmulator = nullptr;
    WalkSubtree(*top, [](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
      child->Emmulator = nullptr;
      return true;
    });
  }
}

LinkPtr Emmulator::CreateLink(const QString& Name) {
  auto node = NewLink();
  node->Name = Name;
  return node;
}

void Emmulator::CreateRootLink() {
  if (Watch) Watch->Replaced();
  LinkPtr root = CreateLink(u"Корневой элемент"_s);
  root->Emmulator = this;
  Links.Add(root);
  RefreshTree();
}

// Merely asking for the root marks the base as changed, and changed() calls it for that effect
// alone. Code that only wants to look takes the root from Links.
LinkPtr Emmulator::GetRootLink() {
  Change = true;
  return Links.isEmpty() ? nullptr : Links.Item(1);
}

LinkPtr Emmulator::CreateSubLink(const LinkPtr& Parent, const QString& Name) {
  if (!Parent) return nullptr;
  auto node = NewLink();
  node->Name = Name;
  node->Parent = Parent;
  (void)GetRootLink();  // the root itself is found through the parents
  node->Emmulator = this;
  Parent->AddSubLink(node);
  projectInserted(Parent, Parent->Childs.Count(), node);
  Change = true;
  if (Watch) Watch->Attached(*node, nullptr);
  return node;
}

QString Emmulator::GetDBName() {
  const LinkPtr root = GetRootLink();
  return root ? root->Name : QString();
}

QString Emmulator::GetDBCOmment() {
  const LinkPtr root = GetRootLink();
  return root ? root->Question : QString();
}

void Emmulator::RefreshTree() {
  if (batches_ > 0) {
    redrawDue_ = true;
    return;
  }
  // The hint serves one redraw and is then zeroed; later redraws count the nodes themselves, so a
  // stale number is not used again.
  const std::int64_t hint = std::exchange(NodesHint, 0);
  if (Watch) Watch->Replaced();
  if (!Editor) return;
  TreeView& view = Editor->Links;
  view.BeginUpdate();
  view.Nodes.Clear();
  // An item shows its node's name; only a label that differs is stored apart.
  view.SetTextOfTag(
      [](const void* tag) -> const QString& { return static_cast<const link*>(tag)->Name; });
  // The tree owns its nodes: the view's items only point at them.
  view.SetTagsBorrowed([](void* tag) -> std::shared_ptr<void> {
    return static_cast<link*>(tag)->shared_from_this();
  });
  Editor->SelNode = TreeItem();
  if (const LinkPtr root = GetRootLink()) {
    // One exact allocation: a growing item store would double its peak.
    view.Nodes.Reserve(std::size_t(hint > 0 ? hint : root->GetAllChildCount()));
    root->LocateLinkInTreeView(view, u"root"_s, 0);
  }
  view.EndUpdate();
}

// An item is updated on its own only if it belongs to this window's view and its tag is this very
// node. During a batch the answer is false, which sends callers to RefreshTree, where the redraw
// is put off.
bool Emmulator::shown(const link& node) const {
  return ItemByItem && batches_ == 0 && Editor && node.Node.View() == &Editor->Links &&
         node.Node.Tag().get() == &node;
}

void Emmulator::changed() {
  Editor->SelNode = TreeItem();
  (void)GetRootLink();
}

void Emmulator::projectInserted(const LinkPtr& parent, std::int32_t position, const LinkPtr& node) {
  // The tree already has the new child and the view does not, so the parent must show exactly one
  // item fewer. Inserting at 2 among three children gives 4 in the tree and 3 in the view: the
  // item goes to index 1 with number 2. Any other difference means the view is out of step, and it
  // is redrawn.
  if (!shown(*parent) || parent->Node.ChildCount() != parent->Childs.Count() - 1) {
    RefreshTree();
    return;
  }
  TreeNodes& items = Editor->Links.Nodes;
  items.BeginSubtree();
  node->Node = items.InsertNumbered(parent->Node, position - 1, position, node->Name, 4, node);
  WalkSubtree(*node, [&items](const LinkPtr& child, const link& of, std::int32_t at, std::int32_t) {
    child->Node = items.AddNumbered(of.Node, tvwChild, QString(), at, child->Name, 4, child);
    return true;
  });
  items.EndSubtree();
  changed();
}

bool Emmulator::Attach(const LinkPtr& parent, std::int32_t position, const LinkPtr& node) {
  if (!parent || !node || parent->IsWithin(node.get())) return false;
  // Detach leaves Parent set, so a parent alone proves nothing; the node is refused only if that
  // parent still lists it.
  if (const LinkPtr was = node->Parent.lock(); was && was->PositionOf(node.get()) > 0) return false;
  if (position < 1 || position > parent->Childs.Count()) position = parent->Childs.Count() + 1;
  if (node->Emmulator != this) {
    node->Emmulator = this;
    WalkSubtree(*node, [this](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
      child->Emmulator = this;
      return true;
    });
  }
  node->Parent = parent;
  // A node that already has a number keeps it, so one detached and attached again comes back with
  // the same key.
  if (node->KeyNumber == 0) node->KeyNumber = mdlMain::NextKey();
  parent->Childs.Insert(position, node);
  projectInserted(parent, position, node);
  Change = true;
  if (Watch) Watch->Attached(*node, nullptr);
  return true;
}

// Returns the place the node had, which Attach accepts to put it back, or 0 when it stood under no
// parent.
std::int32_t Emmulator::Detach(const LinkPtr& node) {
  const LinkPtr parent = node ? node->Parent.lock() : nullptr;
  const std::int32_t position = parent ? parent->PositionOf(node.get()) : 0;
  if (position == 0) return 0;
  parent->Childs.Remove(position);
  Detached(node);
  if (Watch) Watch->Detached(*node, *parent);
  if (!shown(*node) || !shown(*parent)) {
    RefreshTree();
  } else {
    Editor->Links.Nodes.Remove(node->Node);
    changed();
  }
  return position;
}

bool Emmulator::Move(const LinkPtr& node, const LinkPtr& newParent, std::int32_t position) {
  const LinkPtr parent = node ? node->Parent.lock() : nullptr;
  if (!parent || !newParent || newParent->IsWithin(node.get())) return false;
  const std::int32_t from = parent->PositionOf(node.get());
  if (from == 0) return false;
  const bool inView = shown(*node) && shown(*newParent);
  parent->Childs.Remove(from);
  // The position counts after the node is taken out. Moving A within A, B, C to 2 gives B, A, C;
  // moving it to 3 exceeds the two left and puts it last.
  if (position < 1 || position > newParent->Childs.Count())
    position = newParent->Childs.Count() + 1;
  newParent->Childs.Insert(position, node);
  node->Parent = newParent;
  if (inView && Editor->Links.Nodes.Move(node->Node, newParent->Node, position - 1))
    changed();
  else
    RefreshTree();
  Change = true;
  if (Watch) Watch->Attached(*node, parent.get());
  return true;
}

void Emmulator::Edited(const link& node, const QString& oldName) {
  if (Watch) Watch->Edited(node, oldName);
}

Emmulator::Batch::Batch(Emmulator& know) : know_(know) { ++know_.batches_; }

// Batches nest: only the end of the outermost one redraws, once, and only if a redraw was asked
// for meanwhile.
Emmulator::Batch::~Batch() {
  if (--know_.batches_ > 0 || !know_.redrawDue_) return;
  know_.redrawDue_ = false;
  know_.RefreshTree();
}

// Remembers the node weakly, so that the destructor can clear its container pointer if someone
// still holds it. From 64 entries on, expired ones are swept out first; living ones stay, so the
// list may grow further.
void Emmulator::Detached(const LinkPtr& top) {
  if (!top) return;
  if (detached_.size() >= 64)
    detached_.erase(std::remove_if(detached_.begin(), detached_.end(),
                                   [](const std::weak_ptr<link>& w) { return w.expired(); }),
                    detached_.end());
  detached_.push_back(top);
}

bool Emmulator::SaveKnowToFile(const QString& FileName) {
  QString warning;
  FileResult result = SaveKnowFile(*this, FileName, &warning);
  using Answer = ChildWindow::Refusal;
  // Only a base that cannot be stored is put to the window. Told suppresses the message box; Fixed
  // saves once more, and a second failure is shown here without asking the window again.
  const Answer answer = !result.ok && result.unstorable && Editor
                            ? Editor->ShowUnstorable(result.message)
                            : Answer::NotTold;
  if (answer == Answer::Fixed) result = SaveKnowFile(*this, FileName, &warning);
  if (!result.ok && answer != Answer::Told) MsgBox(result.message, MsgButtons::OK);
  if (result.ok && !warning.isEmpty()) MsgBox(warning, MsgButtons::OK);
  // A whole save onto the partly read file makes that file hold this base, so the mark is lifted.
  // Comparing QFileInfo and not strings lets two spellings of one path match.
  if (result.ok && !PartlyLoaded.isEmpty() && QFileInfo(FileName) == QFileInfo(PartlyLoaded))
    PartlyLoaded.clear();
  return result.ok;
}

bool Emmulator::LoadKnowToFile(const QString& FileName) {
  if (Watch) Watch->Replaced();
  const FileResult result = LoadKnowFile(*this, FileName);
  if (!result.ok) {
    // The tree may hold only part of the file, so the path is remembered as partly loaded.
    PartlyLoaded = FileName;
    MsgBox(result.message, MsgButtons::OK);
  }
  return result.ok;
}

}  // namespace brivel
