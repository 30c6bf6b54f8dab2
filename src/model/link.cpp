#include "model/link.h"

#include "model/emmulator.h"
#include "model/keycounter.h"
#include "model/walk.h"

#include <vector>

namespace brivel {

bool LinkKeyOf::matches(const std::shared_ptr<link>& item, const QString& key) {
  if (!item || item->KeyNumber == 0) return false;
  const QStringView k(key);
  if (!k.startsWith(u"Key ")) return false;
  bool ok = false;
  const qlonglong n = k.mid(4).toLongLong(&ok);
  return ok && n == item->KeyNumber && k.mid(4) == QString::number(n);
}

link::~link() {
  // A deep chain of shared_ptr would otherwise be destroyed recursively.
  std::vector<LinkPtr> pending = Childs.TakeAll();
  while (!pending.empty()) {
    LinkPtr node = std::move(pending.back());
    pending.pop_back();
    if (node.use_count() == 1) {
      std::vector<LinkPtr> children = node->Childs.TakeAll();
      pending.insert(pending.end(), std::make_move_iterator(children.begin()),
                     std::make_move_iterator(children.end()));
    }
  }
}

QString link::Key() const {
  return KeyNumber == 0 ? QString() : QStringLiteral("Key ") + QString::number(KeyNumber);
}

QString link::NamePath() const {
  std::vector<const link*> chain;
  qsizetype size = -1;
  for (const link* n = this; n; n = n->Parent.lock().get()) {
    chain.push_back(n);
    size += n->Name.size() + 1;
  }
  QString path;
  path.reserve(size);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += u'\\';
    path += (*it)->Name;
  }
  return path;
}

void link::AddSubLink(const LinkPtr& child) {
  if (!child) return;
  child->KeyNumber = mdlMain::NextKey();
  Childs.Add(child);
}

std::int32_t link::PositionOf(const link* child) const {
  std::int32_t i = 0;
  for (const LinkPtr& c : Childs) {
    ++i;
    if (c.get() == child) return i;
  }
  return 0;
}

bool link::IsWithin(const link* node) const {
  for (const link* n = this; n; n = n->Parent.lock().get())
    if (n == node) return true;
  return false;
}

std::int32_t link::GetChildCount() const { return Childs.Count(); }

std::int64_t link::GetAllChildCount() const {
  std::int64_t count = 1;
  WalkSubtree(*this, [&count](const LinkPtr&, const link&, std::int32_t, std::int32_t) {
    ++count;
    return true;
  });
  return count;
}

LinkPtr link::Root() const {
  const link* top = this;
  LinkPtr up;
  while ((up = top->Parent.lock())) top = up.get();
  return const_cast<link*>(top)->shared_from_this();
}

LinkPtr link::GetLinkFromName(QStringView Name) {
  // A later match replaces an earlier one, so the last match in pre-order wins.
  LinkPtr found = this->Name == Name ? shared_from_this() : nullptr;  // also when detached
  WalkSubtree(*this, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
    if (child->Name == Name) found = child;
    return true;
  });
  return found;
}

void link::Remove() {
  if (Emmulator) {
    Emmulator->Detach(shared_from_this());
    return;
  }
  const LinkPtr parent = Parent.lock();
  if (const std::int32_t position = parent ? parent->PositionOf(this) : 0; position > 0)
    parent->Childs.Remove(position);
}

void link::LocateLinkInTreeView(TreeView& Node, const QString& Key, std::int32_t pre) {
  const bool top = Key == u"root";
  const TreeItem parentItem = top ? TreeItem() : Node.Nodes.Item(Key);
  if (!top && parentItem.isNull()) return;
  this->Node = Node.Nodes.AddNumbered(parentItem, tvwChild, top ? Key : QString(), pre, Name, 4,
                                      shared_from_this());
  // Each parent's item is drawn before its children, so it is the parent's Node by then.
  WalkSubtree(*this, [&Node](const LinkPtr& child, const link& parent, std::int32_t position,
                             std::int32_t) {
    child->Node =
        Node.Nodes.AddNumbered(parent.Node, tvwChild, QString(), position, child->Name, 4, child);
    return true;
  });
}

}  // namespace brivel
