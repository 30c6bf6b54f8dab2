#include "model/link.h"

#include "model/emmulator.h"
#include "model/keycounter.h"
#include "model/walk.h"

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
