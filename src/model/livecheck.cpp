/*
 * Keeps, for each node, the kinds of problem that would spoil saving and rereading the base, and
 * updates them as the tree changes instead of walking it all again. The first query, or one after
 * Replaced or a change of root, rebuilds everything from CheckBase; after that Attached, Detached
 * and Edited adjust only the nodes a change can reach. They share three tables: marks per node, a
 * count of each name, and per parent the first child whose branch hides the parent's name. The
 * hooks must be called after the tree has changed, since they read it as it stands.
 */
#include "model/livecheck.h"

#include "model/childwindow.h"
#include "model/emmulator.h"
#include "model/storable.h"
#include "model/walk.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr ProblemKinds kReads = KindBit(BaseProblemKind::ReadsElsewhere);
constexpr ProblemKinds kSame = KindBit(BaseProblemKind::SameName);
// Past this many, the changed nodes are told as "everything".
constexpr std::size_t kMaxChanged = 4096;

// 1-based; O(1) through the view's item where the node is shown.
std::int32_t positionOf(const link& child, const link& parent) {
  const TreeItem& item = child.Node;
  // The view's row counts only when the item still stands for this child under this parent;
  // otherwise the siblings are searched. Row is 0-based, hence the added one.
  if (!item.isNull() && item.Tag().get() == &child && item.Parent().Tag().get() == &parent)
    return item.Row() + 1;
  return parent.PositionOf(&child);
}

// Whether the subtree of `top` (top included) holds a node named `name`.
bool holds(const link& top, const QString& name) {
  if (top.Name == name) return true;
  // The walk stops at the first namesake and then returns false, so the result is negated.
  return !WalkSubtree(top, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    return n->Name != name;
  });
}

}  // namespace

LiveCheck::LiveCheck(Emmulator& know) : know_(know) { know_.Watch = this; }

// Another checker may have taken the Watch slot since, and its registration must survive.
LiveCheck::~LiveCheck() {
  if (know_.Watch == this) know_.Watch = nullptr;
}

// Queries come through here, so a stale state costs nothing until someone asks. While this is
// false they answer as for a base without problems: KindsOf gives 0, and FreeName returns its base
// unchanged.
bool LiveCheck::ready() {
  const link* root = know_.Links.isEmpty() ? nullptr : know_.Links.Item(1).get();
  if (stale_ || root != root_) {
    // A base still being read is checked once it is whole, not record by record.
    if (know_.Editor && know_.Editor->Loading()) return false;
    rebuild();
  }
  return root_ != nullptr;
}

// The first misread child reported for a parent fixes that parent's shadow, one position before
// it. If the branch of child 2 out of 5 holds the namesake, child 3 is reported first and 2 is
// stored; children 4 and 5 leave it alone.
void LiveCheck::take(const BaseProblem& p, const std::shared_ptr<const link>& node) {
  Entry& e = marks_[node.get()];
  e.node = node;
  e.kinds |= KindBit(p.Kind);
  if (p.Kind == BaseProblemKind::ReadsElsewhere)
    if (const link* parent = node->StandingParent(); !shadows_.count(parent))
      shadows_[parent] = positionOf(*node, *parent) - 1;
}

void LiveCheck::rebuild() {
  marks_.clear();
  names_.clear();
  outside_.clear();
  shadows_.clear();
  changed_.clear();
  sweepAt_ = kSweepFrom;
  wholeChanged_ = true;
  stale_ = false;
  ++rebuilds_;
  const LinkPtr root = know_.Links.isEmpty() ? nullptr : know_.Links.Item(1);
  root_ = root.get();
  if (!root) return;
  ++names_[root->Name];
  WalkSubtree(*root, [this](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    ++names_[n->Name];
    return true;
  });
  for (const BaseProblem& p : CheckBase(*root)) {
    const std::shared_ptr<const link> node = p.Node.lock();
    take(p, node);
  }
}

// Drops marks of nodes that no longer exist. The threshold then moves to twice what is left, so
// 3000 survivors put the next pass at 6000 or at kSweepFrom, whichever is larger, and the cost
// stays spread over many changes.
void LiveCheck::sweep() {
  if (marks_.size() < sweepAt_) return;
  for (auto it = marks_.begin(); it != marks_.end();)
    it = it->second.node.expired() ? marks_.erase(it) : std::next(it);
  sweepAt_ = std::max(kSweepFrom, 2 * marks_.size());
}

// Marks are keyed by address, and a new node may get the address of one that is gone. The weak
// reference tells them apart: an expired entry counts as no mark.
ProblemKinds LiveCheck::stored(const link& node) const {
  const auto it = marks_.find(&node);
  return it == marks_.end() || it->second.node.expired() ? 0 : it->second.kinds;
}

// Replaces all kinds of a node, so callers that mean to change one kind must merge in the stored
// rest. A node without problems has no entry. Only real differences go into the changed list, and
// nothing is listed while everything already counts as changed.
void LiveCheck::set(const link& node, ProblemKinds kinds) {
  const auto it = marks_.find(&node);
  const bool live = it != marks_.end() && !it->second.node.expired();
  const ProblemKinds before = live ? it->second.kinds : 0;
  if (before == kinds) {
    if (it != marks_.end() && !live) marks_.erase(it);
    return;
  }
  if (kinds)
    marks_[&node] = {node.weak_from_this(), kinds};
  else
    marks_.erase(it);
  if (wholeChanged_) return;
  if (changed_.size() >= kMaxChanged) {
    changed_.clear();
    wholeChanged_ = true;
    return;
  }
  changed_.push_back(node.weak_from_this());
}

// A name whose count falls to zero is removed, so the table holds only positive counts.
void LiveCheck::count(const QString& name, int by) {
  auto it = names_.find(name);
  if (it == names_.end()) {
    if (by > 0) names_.insert(name, by);
    return;
  }
  if ((*it += by) <= 0) names_.erase(it);
}

ProblemKinds LiveCheck::local(const link& node) const { return OwnProblems(node, &node == root_); }

void LiveCheck::refreshLocal(const link& node) {
  set(node, (stored(node) & kPlaceKinds) | local(node));
}

std::int32_t LiveCheck::shadowOf(const link& p) const {
  const auto it = shadows_.find(&p);
  return it == shadows_.end() ? 0 : it->second;
}

// A child's record finds its parent by name alone, so a node inside an earlier branch that bears
// p's name takes the later children. Returns the position of the first such branch, or 0. With p
// named A, four children and another A below child 2, the result is 2: children 3 and 4 would read
// under the deeper A.
std::int32_t LiveCheck::firstShadow(const link& p) {
  const std::int32_t count = p.Childs.Count();
  // Without a second child or a second bearer of the name nothing can be shadowed, which spares
  // the walk. A count that is too high costs only a needless walk.
  if (count < 2 || names_.value(p.Name) < 2) return 0;
  std::int32_t branch = 0, found = 0;
  WalkSubtree(p, [&](const LinkPtr& n, const link&, std::int32_t position, std::int32_t depth) {
    if (depth == 1) {
      if (position == count) return false;  // a namesake in the last branch shadows no one
      branch = position;
    }
    if (n->Name != p.Name) return true;
    found = branch;
    return false;
  });
  return found;
}

// Moves p's shadow to `now` and changes only the marks that differ. With five children, going from
// 4 to 2 starts at index 2, so positions 3 to 5 are set; going from 2 to 0 clears the same ones.
// Equal values return at once, so after positions have shifted the old shadow must be erased
// first, as checkChildren does.
void LiveCheck::shadowAt(const link& p, std::int32_t now) {
  const std::int32_t count = p.Childs.Count();
  if (now >= count) now = 0;
  const std::int32_t was = shadowOf(p);
  if (now == was) return;
  if (now)
    shadows_[&p] = now;
  else
    shadows_.erase(&p);
  const std::int32_t from = std::min(was ? was : count, now ? now : count);
  for (auto it = p.Childs.begin() + from; it != p.Childs.end(); ++it) {
    const std::int32_t position = std::int32_t(it - p.Childs.begin()) + 1;
    const link& child = **it;
    set(child, (stored(child) & ~kReads) | (now && position > now ? kReads : 0));
  }
}

// Recomputes own flaws and SameName for the children of p; the first bearer of a name stays
// unmarked and each later one is marked. ReadsElsewhere is carried over unless `shadow` asks for
// it to be worked out again.
void LiveCheck::checkChildren(const link& p, bool shadow) {
  const std::int32_t count = p.Childs.Count();
  QSet<QStringView> seen;
  if (count >= 2) seen.reserve(count);
  for (const LinkPtr& c : p.Childs) {
    ProblemKinds kinds = local(*c) | (stored(*c) & kReads);
    if (count >= 2) {
      const qsizetype size = seen.size();
      seen.insert(QStringView(c->Name));
      if (seen.size() == size) kinds |= kSame;
    }
    set(*c, kinds);
  }
  if (shadow) {
    // The positions may have shifted: the marks are set again from scratch.
    shadows_.erase(&p);
    for (const LinkPtr& c : p.Childs) set(*c, stored(*c) & ~kReads);
    shadowAt(p, firstShadow(p));
  }
}

// Takes in a subtree not counted before: counts its names and drops marks and shadows left at the
// same addresses by earlier nodes. It must run before the parent is checked, because firstShadow
// relies on the counts.
void LiveCheck::learn(const link& top) {
  auto forget = [this](const link& n) {
    ++names_[n.Name];
    if (!marks_.empty()) marks_.erase(&n);
    if (!shadows_.empty()) shadows_.erase(&n);
  };
  forget(top);
  WalkSubtree(top, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    forget(*n);
    return true;
  });
  if (top.Childs.Count() == 0) return;
  for (const BaseProblem& p : CheckBase(top)) {
    const std::shared_ptr<const link> node = p.Node.lock();
    if (node.get() == &top) continue;  // its place decides, not the subtree
    take(p, node);
  }
}

// Looks at the ancestors above `parent`, whose own children checkChildren has already handled. The
// names of the new subtree are gathered once, and only if some ancestor has both a second child
// and a possible namesake.
void LiveCheck::gained(const link& top, const link& parent) {
  QSet<QString> names;  // of the subtree, gathered when first asked for
  bool gathered = false;
  const link* branch = &parent;
  for (const link* a = parent.StandingParent(); a; branch = a, a = a->StandingParent()) {
    if (a->Childs.Count() < 2 || names_.value(a->Name) < 2) continue;
    if (!gathered) {
      names.insert(top.Name);
      WalkSubtree(top, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
        names.insert(n->Name);
        return true;
      });
      gathered = true;
    }
    if (!names.contains(a->Name)) continue;
    // A namesake more can only bring the first shadowing child forward.
    const std::int32_t at = positionOf(*branch, *a);
    const std::int32_t was = shadowOf(*a);
    // A namesake in the last branch has no later siblings to mislead.
    if (at < a->Childs.Count() && (was == 0 || at < was)) shadowAt(*a, at);
  }
}

// An ancestor's shadow can move only if it came from the branch that lost the subtree and that
// subtree held the ancestor's name. Then the next shadowing branch, if there is one, has to be
// searched for.
void LiveCheck::lost(const link& top, const link& parent) {
  if (shadows_.empty()) return;
  const link* branch = &parent;
  for (const link* a = parent.StandingParent(); a; branch = a, a = a->StandingParent()) {
    const std::int32_t was = shadowOf(*a);
    if (was == 0 || positionOf(*branch, *a) != was || !holds(top, a->Name)) continue;
    shadowAt(*a, firstShadow(*a));
  }
}

void LiveCheck::Replaced() {
  stale_ = true;
  wholeChanged_ = true;
  changed_.clear();
}

// `from` is the old parent when a node was moved, else null. Moved nodes, and detached ones that
// come back, are still counted, so only an unknown subtree goes through learn; counting it twice
// would inflate the name counts. The weak reference in outside_ guards against a new node at an
// old address.
void LiveCheck::Attached(const link& node, const link* from) {
  if (stale_) return;
  const link* parent = node.StandingParent();
  if (!parent) return;
  if (from) {
    checkChildren(*from, true);
    refreshLocal(*from);
    lost(node, *from);
  } else if (const auto it = outside_.find(&node);
             it != outside_.end() && it->second.lock().get() == &node) {
    outside_.erase(it);
  } else {
    if (it != outside_.end()) outside_.erase(it);
    learn(node);
  }
  checkChildren(*parent, true);
  refreshLocal(*parent);
  gained(node, *parent);
  sweep();
}

// The subtree's names and marks stay in the tables, and outside_ remembers that they do, so
// putting the node back needs no new count. Until the next rebuild FreeName therefore also avoids
// the names of detached nodes.
void LiveCheck::Detached(const link& node, const link& parent) {
  if (stale_) return;
  outside_[&node] = node.weak_from_this();
  if (outside_.size() > 256)
    for (auto it = outside_.begin(); it != outside_.end();)
      it = it->second.expired() ? outside_.erase(it) : std::next(it);
  checkChildren(parent, true);
  refreshLocal(parent);
  lost(node, parent);
  sweep();
}

// Needs the name from before the edit. With the name unchanged only the node's own flaws can
// differ; a rename can also affect its siblings, its children and its ancestors' shadows, which
// are handled in that order.
void LiveCheck::Edited(const link& node, const QString& oldName) {
  if (stale_) return;
  const link* parent = node.StandingParent();
  if (&node != root_ && !parent) return;
  if (node.Name == oldName) {
    refreshLocal(node);
    return;
  }
  count(oldName, -1);
  count(node.Name, +1);
  // Both leave out the node itself, which is already counted under its new name. When both are
  // zero, no other node can gain or lose a clash.
  const std::int32_t others = names_.value(oldName), namesakes = names_.value(node.Name) - 1;
  if (!parent) {
    refreshLocal(node);
  } else if (parent->Name == oldName || parent->Name == node.Name) {
    // The parent bears one of the two names, so the reading of its later children may change along
    // with SameName.
    checkChildren(*parent, true);
  } else if (others == 0 && namesakes == 0) {
    set(node, (stored(node) & kReads) | local(node));
  } else {
    // Only siblings of the two names can change their SameName.
    bool seenOld = false, seenNew = false;
    // Example: siblings A, B, A with the first renamed to B become B, B, A. The second is now a
    // repeat and gets SameName, while the third is the first A left and loses it.
    for (const LinkPtr& c : parent->Childs) {
      const bool isNew = c->Name == node.Name;
      if (!isNew && c->Name != oldName) continue;
      bool& seen = isNew ? seenNew : seenOld;
      ProblemKinds kinds = (stored(*c) & ~kSame) | (seen ? kSame : 0);
      if (c.get() == &node) kinds = (kinds & kPlaceKinds) | local(node);
      set(*c, kinds);
      seen = true;
    }
  }
  // Its own children read under its new name.
  shadowAt(node, firstShadow(node));
  if (others == 0 && namesakes == 0) return;
  // Ancestors of either name: the node may have been, or become, their first namesake.
  const link* branch = &node;
  for (const link* a = parent; a; branch = a, a = a->StandingParent()) {
    if (a == parent && (a->Name == oldName || a->Name == node.Name)) continue;  // done above
    if (a->Childs.Count() < 2) continue;
    const std::int32_t at = positionOf(*branch, *a);
    const std::int32_t was = shadowOf(*a);
    if (a->Name == node.Name) {
      if (at < a->Childs.Count() && (was == 0 || at < was)) shadowAt(*a, at);
    } else if (a->Name == oldName && was == at) {
      // The node may have been the only namesake in the shadowing branch. Shadows from an earlier
      // branch are not touched by this rename.
      shadowAt(*a, firstShadow(*a));
    }
  }
}

bool LiveCheck::inTree(const link& node) const {
  const link* n = &node;
  while (const link* up = n->StandingParent()) n = up;
  return n == root_;
}

ProblemKinds LiveCheck::KindsOf(const link& node) { return ready() ? stored(node) : 0; }

// Sorting the paths gives pre-order, since a path sorts before its own extensions: {1}, {1,2},
// {2}. The root's path is empty and comes first. Past 262144 steps upward the result comes from
// CheckBase instead.
std::vector<BaseProblem> LiveCheck::Problems() {
  std::vector<BaseProblem> out;
  if (!ready()) return out;
  // Each node's path of positions from the root orders them as a walk would.
  // Many nodes, or deep ones, cost more so than the walk itself: then it walks.
  constexpr std::size_t kSteps = 1 << 18;
  std::size_t steps = 0;
  std::vector<std::pair<std::vector<std::int32_t>, const Entry*>> rows;
  for (const auto& [node, entry] : marks_) {
    if (entry.node.expired()) continue;
    std::vector<std::int32_t> path;
    const link* n = node;
    for (; const link* up = n->StandingParent(); n = up) {
      if (++steps > kSteps) return CheckBase(*root_);
      path.push_back(positionOf(*n, *up));
    }
    // Detached nodes keep their marks, but the climb from them ends at another top.
    if (n != root_) continue;  // out of the tree
    std::reverse(path.begin(), path.end());
    rows.emplace_back(std::move(path), &entry);
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [path, entry] : rows)
    if (const auto node = entry->node.lock()) AddProblems(out, *node, entry->kinds);
  return out;
}

// Hands over the changes since the last call and starts afresh. When `whole` is set to true the
// list is empty, and the caller has to treat every node as changed.
std::vector<std::weak_ptr<const link>> LiveCheck::TakeChanged(bool* whole) {
  *whole = wholeChanged_;
  wholeChanged_ = false;
  return std::exchange(changed_, {});
}

// Sums up the marks for PlanStorableNames: which names cause misreading, and whether any name or
// text is flawed at all. Only nodes marked with a field problem are examined again.
KnownFlaws LiveCheck::Known() {
  KnownFlaws known;
  if (!ready()) return known;
  for (const auto& [parent, position] : shadows_)
    if (inTree(*parent)) known.conflicts.insert(parent->Name);
  constexpr ProblemKinds fields =
      KindBit(BaseProblemKind::NameBreak) | KindBit(BaseProblemKind::Bar) |
      KindBit(BaseProblemKind::CodedChar) | KindBit(BaseProblemKind::Unencodable);
  for (const auto& [node, entry] : marks_) {
    if (!(entry.kinds & fields) || entry.node.expired() || !inTree(*node)) continue;
    if (NameFlaws(node->Name)) known.names = true;
    if (TextFlaws(*node)) known.texts = true;
  }
  return known;
}

StorablePlan LiveCheck::StorableNames() {
  if (!ready()) return {};
  const KnownFlaws known = Known();
  return PlanStorableNames(
      *root_, [this](const QString& name) { return NameUsed(name); }, &known);
}

bool LiveCheck::NameUsed(const QString& name) { return ready() && names_.value(name) > 0; }

// Numbering starts at 2: if "Node" and "Node (2)" are taken, the result is "Node (3)".
QString LiveCheck::FreeName(const QString& base) {
  if (!NameUsed(base)) return base;
  for (int k = 2;; ++k)
    if (QString name = base + u" ("_s + QString::number(k) + u')'; !NameUsed(name)) return name;
}

// Climbs from the node, so `above` receives the nearest ancestor whose later children this node's
// name would draw away. It may be null, and it is left untouched when the answer is false.
bool LiveCheck::ShadowsAbove(const link& node, const link** above) {
  if (!ready() || names_.value(node.Name) < 2) return false;
  const link* branch = &node;
  for (const link* a = node.StandingParent(); a; branch = a, a = a->StandingParent())
    if (a->Name == node.Name && positionOf(*branch, *a) < a->Childs.Count()) {
      if (above) *above = a;
      return true;
    }
  return false;
}

bool LiveCheck::ShadowedBelow(const link& node) { return ready() && shadowOf(node) > 0; }

}  // namespace brivel
