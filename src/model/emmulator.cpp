#include "model/emmulator.h"

#include "model/childwindow.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

Emmulator::~Emmulator() {
  // Nodes held elsewhere (a copied node, a path) must not point at a dead container.
  std::vector<link*> pending;
  for (const LinkPtr& root : Links) pending.push_back(root.get());
  std::vector<LinkPtr> detached;  // keeps the removed subtrees alive while they are walked
  for (const auto& weak : removed_)
    if (LinkPtr top = weak.lock(); top && top->Emmulator == this) {
      pending.push_back(top.get());
      detached.push_back(std::move(top));
    }
  while (!pending.empty()) {
    link* node = pending.back();
    pending.pop_back();
    node->Emmulator = nullptr;
    for (const LinkPtr& child : node->Childs) pending.push_back(child.get());
  }
}

LinkPtr Emmulator::CreateLink(const QString& Name) {
  auto node = std::make_shared<link>();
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

LinkPtr Emmulator::createSubLink(const LinkPtr& Parent, const QString& Name, bool redraw) {
  if (!Parent) return nullptr;
  auto node = std::make_shared<link>();
  node->Name = Name;
  node->Parent = Parent;
  (void)GetRootLink();  // the root itself is found through the parents
  node->Emmulator = this;
  Parent->AddSubLink(node);
  if (redraw) RefreshTree();
  Change = true;
  return node;
}

LinkPtr Emmulator::CreateSubLink(const LinkPtr& Parent, const QString& Name) {
  return createSubLink(Parent, Name, true);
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
  if (!Editor) return;
  TreeView& view = Editor->Links;
  view.BeginUpdate();
  view.Nodes.Clear();
  Editor->SelNode = TreeItem();
  if (const LinkPtr root = GetRootLink()) {
    // One exact allocation: a growing item store would double its peak.
    view.Nodes.Reserve(std::size_t(root->GetAllChildCount()));
    root->LocateLinkInTreeView(view, u"root"_s, 0);
  }
  view.EndUpdate();
}

}  // namespace brivel
