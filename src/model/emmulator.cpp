#include "model/emmulator.h"

#include "model/childwindow.h"
#include "model/knowfile.h"
#include "model/walk.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

Emmulator::~Emmulator() {
  // Nodes held elsewhere (a copied node, a path) must not point at a dead container.
  std::vector<LinkPtr> tops(Links.begin(), Links.end());
  for (const auto& weak : detached_)
    if (LinkPtr top = weak.lock(); top && top->Emmulator == this) tops.push_back(std::move(top));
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
  LinkPtr root = CreateLink(u"Корневой элемент"_s);
  root->Emmulator = this;
  Links.Add(root);
  RefreshTree();
}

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
  RefreshTree();
  Change = true;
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
  const std::int64_t hint = std::exchange(NodesHint, 0);
  if (!Editor) return;
  TreeView& view = Editor->Links;
  view.BeginUpdate();
  view.Nodes.Clear();
  Editor->SelNode = TreeItem();
  if (const LinkPtr root = GetRootLink()) {
    // One exact allocation: a growing item store would double its peak.
    view.Nodes.Reserve(std::size_t(hint > 0 ? hint : root->GetAllChildCount()));
    root->LocateLinkInTreeView(view, u"root"_s, 0);
  }
  view.EndUpdate();
}

Emmulator::Batch::Batch(Emmulator& know) : know_(know) { ++know_.batches_; }

Emmulator::Batch::~Batch() {
  if (--know_.batches_ > 0 || !know_.redrawDue_) return;
  know_.redrawDue_ = false;
  know_.RefreshTree();
}

void Emmulator::Detached(const LinkPtr& top) {
  if (!top) return;
  if (detached_.size() >= 64)
    detached_.erase(std::remove_if(detached_.begin(), detached_.end(),
                                   [](const std::weak_ptr<link>& w) { return w.expired(); }),
                    detached_.end());
  detached_.push_back(top);
}

bool Emmulator::SaveKnowToFile(const QString& FileName) {
  const FileResult result = SaveKnowFile(*this, FileName);
  if (!result.ok) MsgBox(result.message, MsgButtons::OK);
  return result.ok;
}

void Emmulator::LoadKnowToFile(const QString& FileName) {
  const FileResult result = LoadKnowFile(*this, FileName);
  if (!result.ok) MsgBox(result.message, MsgButtons::OK);
}

}  // namespace brivel
