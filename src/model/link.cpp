#include "model/link.h"

#include "model/emmulator.h"
#include "model/keycounter.h"
#include "model/walk.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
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

namespace {

// The weak references of nodes taken out of their parent, by reference.
struct LooseParents {
  std::mutex lock;
  std::unordered_map<const ParentLink*, std::weak_ptr<link>> parents;
};
LooseParents& looseParents() {
  static LooseParents* table = new LooseParents;  // outlives every static node
  return *table;
}

}  // namespace

void ParentLink::set(link* parent) {
  if (loose()) {
    LooseParents& t = looseParents();
    const std::lock_guard<std::mutex> guard(t.lock);
    t.parents.erase(this);
  }
  bits_ = reinterpret_cast<std::uintptr_t>(parent);
}

void ParentLink::Loosen() {
  link* parent = held();
  if (!parent) return;
  std::weak_ptr<link> weak = parent->weak_from_this();
  if (weak.expired()) {  // the parent is going (or never was shared)
    bits_ = 0;
    return;
  }
  LooseParents& t = looseParents();
  const std::lock_guard<std::mutex> guard(t.lock);
  t.parents[this] = std::move(weak);
  bits_ = kLoose;
}

LinkPtr ParentLink::lock() const {
  if (!loose()) return bits_ ? held()->weak_from_this().lock() : nullptr;
  LooseParents& t = looseParents();
  const std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.parents.find(this);
  return it == t.parents.end() ? nullptr : it->second.lock();
}

void LinkCollection::Remove(std::int32_t i) {
  if (const LinkPtr child = i >= 1 && i <= Count() ? Item(i) : nullptr) child->Parent.Loosen();
  Base::Remove(i);
}

void LinkCollection::Remove(const QString& key) {
  if (const LinkPtr child = Contains(key) ? Item(key) : nullptr) child->Parent.Loosen();
  Base::Remove(key);
}

void LinkCollection::Truncate(std::int32_t n) {
  while (Count() > std::max(n, 0)) Remove(Count());
}

void LinkCollection::Clear() { TakeAll(); }

CompactVector<LinkPtr> LinkCollection::TakeAll() {
  CompactVector<LinkPtr> children = Base::TakeAll();
  for (const LinkPtr& child : children) child->Parent.Loosen();
  return children;
}

LinkPtr NewLink() { return std::allocate_shared<link>(PoolAllocator<link>()); }

CompactVector<LinkPtr> LinkCollection::Orphan() { return Base::TakeAll(); }

void ReleaseChildren(link& top, const Emmulator* from) {
  // In pre-order, the order the nodes were made in: memory is met in turn. A
  // node going needs nothing unlinked; only one held elsewhere is told.
  std::vector<LinkPtr> pending;
  CompactVector<LinkPtr> children = top.Childs.Orphan();
  for (;;) {
    for (LinkPtr* c = children.end(); c != children.begin();) pending.push_back(std::move(*--c));
    children.clear();
    LinkPtr node;
    while (!pending.empty() && !node) {
      node = std::move(pending.back());
      pending.pop_back();
      if (node.use_count() == 1) break;
      node->Parent.reset();  // held elsewhere: it keeps its subtree
      if (from && node->Emmulator == from) {
        node->Emmulator = nullptr;
        WalkSubtree(*node, [from](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
          if (child->Emmulator == from) child->Emmulator = nullptr;
          return true;
        });
      }
      node.reset();
    }
    if (!node) break;
    // Memory is what the pass waits on: a node comes in a few turns ahead,
    // and its child list once the node is in.
    constexpr std::size_t kAhead = 24;
    if (pending.size() > 2 * kAhead) {
      const char* next = reinterpret_cast<const char*>(pending[pending.size() - 2 * kAhead].get());
      __builtin_prefetch(next);
      __builtin_prefetch(next + 64);
      __builtin_prefetch(next + 128);
    }
    if (pending.size() > kAhead)
      __builtin_prefetch(pending[pending.size() - kAhead]->Childs.begin());
    children = node->Childs.Orphan();  // `node` goes next
  }
}

// A deep chain of shared_ptr would otherwise be destroyed recursively.
link::~link() { ReleaseChildren(*this, nullptr); }

QString link::Key() const {
  return KeyNumber == 0 ? QString() : QStringLiteral("Key ") + QString::number(KeyNumber);
}

QString link::NamePath() const {
  std::vector<const link*> chain;
  std::vector<LinkPtr> keep;  // parents of nodes taken out, alive while named
  qsizetype size = -1;
  for (const link* n = this; n;) {
    chain.push_back(n);
    size += n->Name.size() + 1;
    n = n->Parent.held();
    if (!n && chain.back()->Parent.loose()) {
      keep.push_back(chain.back()->Parent.lock());
      n = keep.back().get();
    }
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
  for (;;) {
    if (const link* p = top->Parent.held()) {
      top = p;
    } else if (top->Parent.loose() && (up = top->Parent.lock())) {
      top = up.get();
    } else {
      break;
    }
  }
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
