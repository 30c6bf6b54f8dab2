#include "model/link.h"

#include "model/emmulator.h"
#include "model/keycounter.h"

#include <algorithm>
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

void link::AddSubLink(const LinkPtr& child) {
  if (!child) return;
  child->KeyNumber = mdlMain::NextKey();
  Childs.Add(child);
}

std::int32_t link::GetChildCount() const { return Childs.Count(); }

std::int64_t link::GetAllChildCount() const {
  std::int64_t count = 0;
  std::vector<const link*> pending{this};
  while (!pending.empty()) {
    const link* node = pending.back();
    pending.pop_back();
    ++count;
    for (const LinkPtr& child : node->Childs) pending.push_back(child.get());
  }
  return count;
}

LinkPtr link::Root() const {
  const link* top = this;
  LinkPtr up;
  while ((up = top->Parent.lock())) top = up.get();
  return const_cast<link*>(top)->shared_from_this();
}

LinkPtr link::GetLinkFromName(QStringView Name) {
  // Pre-order; a later match replaces an earlier one, so the last match wins.
  const link* found = nullptr;
  const LinkPtr* foundRef = nullptr;
  if (this->Name == Name) found = this;
  struct Frame {
    const link* node;
    std::int32_t next;
  };
  std::vector<Frame> stack{{this, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next >= top.node->Childs.Count()) {
      stack.pop_back();
      continue;
    }
    const LinkPtr& child = *(top.node->Childs.begin() + top.next++);
    if (child->Name == Name) {
      found = child.get();
      foundRef = &child;
    }
    stack.push_back({child.get(), 0});
  }
  if (!found) return nullptr;
  return found == this ? weak_from_this().lock() : *foundRef;  // also when detached
}

void link::Remove() {
  LinkPtr parent = Parent.lock();
  if (!parent) return;
  std::int32_t position = 0;
  for (std::int32_t i = 1; i <= parent->Childs.Count() && position == 0; ++i)
    if ((parent->Childs.begin() + (i - 1))->get() == this) position = i;
  if (position == 0) return;
  const LinkPtr keep = shared_from_this();  // the caller's node may be held by the tree only
  parent->Childs.Remove(position);
  if (Emmulator) {
    auto& removed = Emmulator->removed_;
    if (removed.size() >= 64)
      removed.erase(std::remove_if(removed.begin(), removed.end(),
                                   [](const std::weak_ptr<link>& w) { return w.expired(); }),
                    removed.end());
    removed.push_back(keep);
    Emmulator->RefreshTree();
  }
}

namespace {
// Control characters that would split or disturb a record, and what stands for them.
constexpr char16_t kPlain[] = {10, 8, 11, 12, 13};
constexpr char16_t kCoded[] = {15, 16, 17, 18, 19};

template <std::size_t N>
QString mapChars(QStringView s, const char16_t (&from)[N], const char16_t (&to)[N]) {
  QString out = s.toString();
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u > 19) continue;
    for (std::size_t i = 0; i < N; ++i)
      if (u == from[i]) {
        c = QChar(to[i]);
        break;
      }
  }
  return out;
}
}  // namespace

QString link::Code(const QString& s) {
  for (QChar c : s)
    if (c.unicode() <= 13) return mapChars(s, kPlain, kCoded);
  return s;
}

QString link::EnCode(QStringView s) {
  for (QChar c : s)
    if (c.unicode() >= 15 && c.unicode() <= 19) return mapChars(s, kCoded, kPlain);
  return s.toString();
}

void link::LocateLinkInTreeView(TreeView& Node, const QString& Key, std::int32_t pre) {
  const LinkPtr me = shared_from_this();
  const bool top = Key == u"root";
  const TreeItem parentItem = top ? TreeItem() : Node.Nodes.Item(Key);
  if (!top && parentItem.isNull()) return;

  auto add = [&Node](const LinkPtr& node, const TreeItem& parent, const QString& base,
                     std::int32_t number) {
    node->Node = Node.Nodes.AddNumbered(parent, tvwChild, base, number, node->Name, 4, node);
    return node->Node;
  };

  // Pre-order without recursion: each parent item before its children.
  struct Frame {
    const link* node;
    TreeItem item;
    std::int32_t next;
  };
  std::vector<Frame> stack;
  stack.push_back({this, add(me, parentItem, top ? Key : QString(), pre), 0});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next >= frame.node->Childs.Count()) {
      stack.pop_back();
      continue;
    }
    const LinkPtr& child = *(frame.node->Childs.begin() + frame.next);
    ++frame.next;
    const TreeItem item = add(child, frame.item, QString(), frame.next);
    stack.push_back({child.get(), item, 0});
  }
}

}  // namespace brivel
