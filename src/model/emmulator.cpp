#include "model/emmulator.h"

#include "model/childwindow.h"
#include "model/walk.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

Emmulator::~Emmulator() {
  // Nodes held elsewhere (a copied node, a path) must not point at a dead container.
  std::vector<LinkPtr> tops(Links.begin(), Links.end());
  for (const auto& weak : removed_)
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
