/*
 * Merges two edited bases by replaying theirs' changes on a copy of ours. The constructor flattens
 * the three bases, matches the common one against each side and lists what theirs changed. Run
 * then repeats attempt: a round copies ours afresh, applies the changes that fits lets through,
 * and tests the result. A change that fails goes into skipped_, which outlives the round and
 * steers the next one. Node numbers are pre-order indices into one particular flat tree, so they
 * must pass through the match tables before they are used with another.
 */
#include "history/engine/treemerge.h"

#include "history/engine/flattree.h"
#include "history/engine/treediff.h"
#include "model/basecheck.h"
#include "model/nodename.h"
#include "model/walk.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

using Index = std::int32_t;

// Item counts from 1 and the root is the first link. It is dereferenced at once, so a base must
// have its root before it comes here.
const link& rootOf(Emmulator& know) { return *know.Links.Item(1); }

// Turns a match round: {0, 2, -1} with size 3 gives {0, -1, 1}. `size` is the node count of the
// tree matched into; a node there without a partner keeps -1.
std::vector<Index> inverse(const std::vector<Index>& match, Index size) {
  std::vector<Index> back(std::size_t(size), -1);
  for (std::size_t i = 0; i < match.size(); ++i)
    if (match[i] >= 0) back[std::size_t(match[i])] = Index(i);
  return back;
}

const QString kBothChanged = u"изменён по-разному с обеих сторон"_s;
const QString kChangedDeleted = u"изменён с одной стороны и удалён с другой"_s;
const QString kTwoPlaces = u"перемещён в два разных места"_s;
const QString kChoices = u"стал бы выбором из трёх и более ответов или перестал бы им быть"_s;
const QString kUnstorable = u"слияние здесь не сохранилось бы в файле"_s;

class Merge {
 public:
  Merge(Emmulator& base, Emmulator& ours, Emmulator& theirs)
      : base_(rootOf(base)),
        mine_(rootOf(ours)),
        their_(rootOf(theirs)),
        toOurs_(MatchTrees(base_, mine_)),
        toTheirs_(MatchTrees(base_, their_)),
        fromOurs_(inverse(toOurs_, mine_.Count())),
        fromTheirs_(inverse(toTheirs_, their_.Count())),
        changes_(DiffTrees(base_, their_)) {
    markOurs();
  }

  MergeOutcome Run() {
    MergeOutcome outcome;
    // Each round leaves out more of theirs, so it ends; ours alone is the last.
    for (;;) {
      // attempt reports rejections through skipped_ alone. An unchanged size means the base it
      // returned holds no rejected change, or is null because ours cannot be stored.
      const std::size_t before = skipped_.size();
      outcome.merged = attempt();
      if (skipped_.size() == before) break;
    }
    for (const auto& [k, line] : skipped_) outcome.conflicts.push_back(line);
    return outcome;
  }

 private:
  // What ours did to the base's nodes: any change at a node or below, as a
  // count over pre-order, so that a removal of theirs can ask about a subtree.
  void markOurs() {
    std::vector<Index> touched(std::size_t(base_.Count()), 0);
    ourParent_.assign(std::size_t(base_.Count()), -2);
    // Indices here are the base's, so a node ours moved away marks the place it left, and its new
    // parent is marked as well. A removal by ours marks nothing: theirs may still remove a subtree
    // that ours only thinned out.
    for (const NodeChange& c : DiffTrees(base_, mine_)) {
      if (c.a >= 0 && c.kind != ChangeKind::Removed) touched[std::size_t(c.a)] = 1;
      if ((c.kind == ChangeKind::Added || c.kind == ChangeKind::Moved) && c.parent.a >= 0)
        touched[std::size_t(c.parent.a)] = 1;
      if (c.kind == ChangeKind::Moved)
        ourParent_[std::size_t(c.a)] = c.parent.a >= 0 ? c.parent.a : -1;
    }
    // Entry i counts the touched nodes before i. Touched {0, 1, 0, 1} gives {0, 0, 1, 1, 2}; for
    // node 2 with a subtree of 2 nodes, oursTouched takes entry 4 less entry 2, 2 - 1 = 1, so
    // something there was touched.
    touchedBefore_.assign(touched.size() + 1, 0);
    for (std::size_t i = 0; i < touched.size(); ++i)
      touchedBefore_[i + 1] = touchedBefore_[i] + touched[i];
  }
  bool oursTouched(Index x) const {
    return touchedBefore_[std::size_t(x + base_.Size(x))] - touchedBefore_[std::size_t(x)] > 0;
  }

  // Names the node by its path in ours while ours still has it, else by its path in the base.
  // `baseNode` must be a real index, since the second path reads the base with it.
  QString conflict(Index baseNode, const QString& what) const {
    const Index o = baseNode >= 0 ? toOurs_[std::size_t(baseNode)] : -1;
    const QString path = o >= 0 ? BoundedPath(mine_.Node(o), mine_.Depth(o))
                                : BoundedPath(base_.Node(baseNode), base_.Depth(baseNode));
    return u"конфликт: %1: %2"_s.arg(path, what);
  }
  QString conflictAt(const NodeChange& c, const QString& what) const {
    if (c.a >= 0) return conflict(c.a, what);
    return u"конфликт: %1: %2"_s.arg(BoundedPath(their_.Node(c.b), their_.Depth(c.b)), what);
  }
  // emplace keeps the first reason given for a change; later ones are dropped.
  void skip(std::size_t k, const QString& line) { skipped_.emplace(k, line); }

  // Whether theirs' change k may be taken, as far as the sides' changes tell.
  bool fits(std::size_t k) {
    // False after skip is a conflict and gets listed. A plain false means ours already has the
    // effect of the change, so it is left out without a word.
    const NodeChange& c = changes_[k];
    const Index o = c.a >= 0 ? toOurs_[std::size_t(c.a)] : -1;
    switch (c.kind) {
      case ChangeKind::Renamed:
      case ChangeKind::Question:
      case ChangeKind::Password: {
        if (o < 0) return skip(k, conflictAt(c, kChangedDeleted)), false;
        const link& was = base_.Node(c.a);
        const link& mine = mine_.Node(o);
        auto field = [&](const link& n) -> const QString& {
          return c.kind == ChangeKind::Renamed    ? n.Name
                 : c.kind == ChangeKind::Question ? n.Question
                                                  : n.Password.text();
        };
        // With "A" in the base, ours "B" and theirs "C" conflict. If both wrote "C" the change is
        // taken and merely sets the same text again.
        if (field(mine) != field(was) && field(mine) != c.text)
          return skip(k, conflictAt(c, kBothChanged)), false;
        return true;
      }
      case ChangeKind::Removed:
        if (o < 0) return false;  // gone on both sides
        if (oursTouched(c.a)) return skip(k, conflictAt(c, kChangedDeleted)), false;
        return true;
      case ChangeKind::Moved:
        if (o < 0) return skip(k, conflictAt(c, kChangedDeleted)), false;
        if (ourParent_[std::size_t(c.a)] != -2) {
          // Both sides moved the node under the same base parent: ours' place stands. An
          // ourParent_ of -1, a parent that ours added, never passes this test and so ends as a
          // conflict.
          if (c.parent.a >= 0 && ourParent_[std::size_t(c.a)] == c.parent.a) return false;
          return skip(k, conflictAt(c, kTwoPlaces)), false;
        }
        [[fallthrough]];
      case ChangeKind::Added:
        if (c.parent.a >= 0 && toOurs_[std::size_t(c.parent.a)] < 0)
          return skip(k, conflictAt(c, kChangedDeleted)), false;
        // The parent comes with an earlier Added change, so this one falls with it. taken_ must
        // already be settled for that earlier index, which is why attempt calls fits in ascending
        // order.
        if (c.parent.a < 0 &&
            (skipped_.count(std::size_t(c.parent.added)) || !taken_[std::size_t(c.parent.added)]))
          return skip(k, conflictAt(c, kChangedDeleted)), false;
        return true;
    }
    return false;
  }

  // Ours as it stands, a node for each of its nodes.
  std::unique_ptr<Emmulator> copyOurs() {
    // Built anew each round, so the changes of a failed round leave no trace and ours itself is
    // not edited. Pre-order puts a parent before its children, so nodes_ already holds the parent
    // when a child looks it up.
    auto know = std::make_unique<Emmulator>();
    know->CreateRootLink();
    const LinkPtr root = know->Links.Item(1);
    nodes_.assign(1, root);
    auto fill = [](link& to, const link& from) {
      to.Name = from.Name;
      to.Question = from.Question;
      to.Password = from.Password.text();
    };
    fill(*root, mine_.Node(0));
    for (Index i = 1; i < mine_.Count(); ++i) {
      LinkPtr node = NewLink();
      fill(*node, mine_.Node(i));
      const LinkPtr& parent = nodes_[std::size_t(mine_.Parent(i))];
      node->Parent = parent;
      node->Emmulator = know.get();
      parent->AddSubLink(node);
      nodes_.push_back(std::move(node));
    }
    oursAdded_.clear();
    indexOf_.clear();
    for (Index i = 0; i < mine_.Count(); ++i) {
      indexOf_.emplace(nodes_[std::size_t(i)].get(), i);
      // A node of ours without a partner in the base is ours' own addition; placeOf steps over
      // these.
      if (fromOurs_[std::size_t(i)] < 0) oursAdded_.insert(nodes_[std::size_t(i)].get());
    }
    return know;
  }

  // Null when ours no longer has the node.
  LinkPtr mergedOfBase(Index x) const {
    const Index o = x >= 0 ? toOurs_[std::size_t(x)] : -1;
    return o >= 0 ? nodes_[std::size_t(o)] : nullptr;
  }
  LinkPtr mergedOfTheirs(Index t) const {
    // A node matched with the base is found through ours. One that theirs added is known only
    // after its Added change has filled placed_ in this round.
    if (const Index x = fromTheirs_[std::size_t(t)]; x >= 0) return mergedOfBase(x);
    const auto found = placed_.find(t);
    return found == placed_.end() ? nullptr : found->second;
  }

  // Where theirs' node t goes among `parent`'s children: after the nearest
  // sibling before it in theirs that stands there too, and after ours' own
  // additions that follow that sibling: ours first, then theirs.
  std::int32_t placeOf(Index t, const link& parent) const {
    std::vector<Index> before;
    for (Index s = their_.FirstChild(their_.Parent(t)); s >= 0 && s != t; s = their_.NextSibling(s))
      before.push_back(s);
    // Say ours has A, X, B, where X is its own, and theirs has A, T, B. The anchor of T is A at
    // place 1, so position becomes 2; X stands there and is ours', so T goes to 3: A, X, T, B.
    // Without an anchor the search starts at place 1.
    std::int32_t position = 1;
    for (auto s = before.rbegin(); s != before.rend(); ++s) {
      const LinkPtr anchor = mergedOfTheirs(*s);
      if (anchor && anchor->StandingParent() == &parent) {
        position = parent.PositionOf(anchor.get()) + 1;
        break;
      }
    }
    while (position <= parent.Childs.Count() &&
           oursAdded_.count(parent.Childs.Item(position).get()))
      ++position;
    return position;
  }

  std::unique_ptr<Emmulator> attempt() {
    auto know = copyOurs();
    const std::size_t skippedBefore = skipped_.size();
    placed_.clear();
    taken_.assign(changes_.size(), false);
    std::unordered_map<const link*, std::size_t> byNode;  // the change that put a node so
    std::map<const link*, std::size_t> parents;           // parents theirs' changes touched
    for (std::size_t k = 0; k < changes_.size(); ++k) taken_[k] = !skipped_.count(k) && fits(k);
    Emmulator::Batch batch(*know);
    // Everything that leaves its place is detached before anything is attached, so placeOf cannot
    // take a node about to go as an anchor. Moves come before removals, so a moved node is out of
    // a subtree before that subtree is removed.
    for (const ChangeKind kind : {ChangeKind::Moved, ChangeKind::Removed})
      for (std::size_t k = 0; k < changes_.size(); ++k)
        if (taken_[k] && changes_[k].kind == kind) {
          const LinkPtr node = mergedOfBase(changes_[k].a);
          // emplace keeps the first change that touched this parent. The raw pointers stay valid
          // because nodes_ and placed_ own the nodes, detached or not.
          if (const LinkPtr up = node->Parent.lock()) parents.emplace(up.get(), k);
          know->Detach(node);
        }
    for (std::size_t k = 0; k < changes_.size(); ++k) {
      if (!taken_[k]) continue;
      const NodeChange& c = changes_[k];
      switch (c.kind) {
        case ChangeKind::Removed:
          break;
        case ChangeKind::Renamed:
        case ChangeKind::Question:
        case ChangeKind::Password: {
          const LinkPtr node = mergedOfBase(c.a);
          if (c.kind == ChangeKind::Renamed) node->Name = c.text;
          if (c.kind == ChangeKind::Question) node->Question = c.text;
          if (c.kind == ChangeKind::Password) node->Password = c.text;
          byNode.emplace(node.get(), k);
          break;
        }
        case ChangeKind::Added:
        case ChangeKind::Moved: {
          // Changes come in theirs' pre-order, so a parent that theirs added has been entered in
          // placed_ by the time its children ask for it.
          const LinkPtr parent =
              c.parent.a >= 0 ? mergedOfBase(c.parent.a) : mergedOfTheirs(their_.Parent(c.b));
          LinkPtr node;
          if (c.kind == ChangeKind::Moved) {
            node = mergedOfBase(c.a);
          } else {
            std::vector<LinkPtr> made;
            for (const AddedNode& n : c.nodes) {
              LinkPtr m = NewLink();
              m->Name = n.name;
              m->Question = n.question;
              m->Password = n.password;
              if (n.parent >= 0) {
                m->Parent = made[std::size_t(n.parent)];
                made[std::size_t(n.parent)]->AddSubLink(m);
              }
              byNode.emplace(m.get(), k);
              made.push_back(std::move(m));
            }
            // The added nodes in theirs' pre-order are the change's nodes in order.
            std::size_t next = 0;
            // A matched node inside the added subtree is not among the nodes brought, so its whole
            // subtree is jumped. With c.b = 5, a size of 4 and a matched node 6 of size 2, index 5
            // gets made[0], t goes from 6 to 8, and 8 gets made[1].
            for (Index t = c.b; t < c.b + their_.Size(c.b) && next < made.size();) {
              if (fromTheirs_[std::size_t(t)] >= 0) {
                t += their_.Size(t);
              } else {
                placed_.emplace(t, made[next++]);
                ++t;
              }
            }
            node = made.front();
          }
          // When this fails the node stays out of this copy, which no longer matters: skipped_ has
          // grown, so Run will start from a new one.
          if (!parent || !know->Attach(parent, placeOf(c.b, *parent), node)) {
            skip(k, conflictAt(c, kTwoPlaces));
            continue;
          }
          byNode.emplace(node.get(), k);
          parents.emplace(parent.get(), k);
          break;
        }
      }
    }
    // A node that neither side made a choice of three or more, or that both
    // sides kept one, stays as it was in ours.
    for (const auto& [parent, k] : parents) {
      // Example: the base node has one child and each side adds another. Both sides have 2, the
      // merge has 3, so theirs' changes at this parent are left out. Parents that are not matched
      // in all three trees have nothing to compare with.
      const Index o = oursIndex(parent);
      const Index x = o >= 0 ? fromOurs_[std::size_t(o)] : -1;
      const Index t = x >= 0 ? toTheirs_[std::size_t(x)] : -1;
      if (o < 0 || t < 0) continue;
      auto choices = [](std::int64_t n) { return n >= 3; };
      const bool merged = choices(parent->GetChildCount());
      if (merged != choices(childCount(mine_, o)) && merged != choices(childCount(their_, t)))
        skipAll(*parent, k, kChoices);
    }
    // This copy still contains the changes just rejected, so checking it for storability would
    // blame the wrong ones.
    if (skipped_.size() != skippedBefore) return know;  // the next round leaves them out
    for (const BaseProblem& p : CheckBase(*know->Links.Item(1))) {
      if (!Unsaveable(p.Kind)) continue;
      const auto node = p.Node.lock();
      bool blamed = false;
      // The flaw may come from a change higher up, so the search climbs to the nearest node that a
      // change of theirs wrote or placed. That change was taken this round, so skipping it is sure
      // to make skipped_ grow.
      for (const link* n = node.get(); n && !blamed; n = n->StandingParent())
        if (const auto found = byNode.find(n); found != byNode.end()) {
          skip(found->second, conflictAt(changes_[found->second], kUnstorable));
          blamed = true;
        }
      if (!blamed) {
        bool any = false;
        // No change can be singled out, so all those still taken are dropped and the next round
        // tests ours alone.
        for (std::size_t k = 0; k < changes_.size(); ++k)
          if (taken_[k]) skip(k, conflictAt(changes_[k], kUnstorable)), any = true;
        if (!any) return nullptr;  // ours itself cannot be stored
      }
      // One unsaveable problem is handled per round, since leaving out its change may cure the
      // others too.
      return know;
    }
    return know;
  }

  // The changes of theirs that put nodes under or took them from `parent`.
  void skipAll(const link& parent, std::size_t first, const QString& what) {
    // attempt calls this only for a parent matched in all three trees, so x is a real index, as
    // conflict requires.
    const Index o = oursIndex(&parent);
    const Index x = o >= 0 ? fromOurs_[std::size_t(o)] : -1;
    for (std::size_t k = 0; k < changes_.size(); ++k) {
      const NodeChange& c = changes_[k];
      if (!taken_[k]) continue;
      const bool into = (c.kind == ChangeKind::Added || c.kind == ChangeKind::Moved) &&
                        c.parent.a >= 0 && c.parent.a == x;
      const bool from =
          (c.kind == ChangeKind::Removed || c.kind == ChangeKind::Moved) && base_.Parent(c.a) == x;
      // `first` is skipped even if neither test finds it, so that a call always leaves at least
      // one change of this round in skipped_.
      if (into || from || k == first) skip(k, conflict(x, what));
    }
  }

  Index oursIndex(const link* node) const {
    const auto found = indexOf_.find(node);
    return found == indexOf_.end() ? -1 : found->second;
  }
  static std::int64_t childCount(const FlatTree& t, Index i) {
    std::int64_t n = 0;
    for (Index c = t.FirstChild(i); c >= 0; c = t.NextSibling(c)) ++n;
    return n;
  }

  // Members are initialised in the order declared here: the trees, then the matches made from
  // them, then the inverses and the changes. Reordering them would make the constructor read what
  // is not built yet.
  const FlatTree base_, mine_, their_;
  const std::vector<Index> toOurs_, toTheirs_, fromOurs_, fromTheirs_;
  const std::vector<NodeChange> changes_;
  std::vector<Index> touchedBefore_;
  std::vector<Index>
      ourParent_;  // where ours moved a base node: its base parent, -1 elsewhere, -2 not moved
  // Keyed by index in changes_, so conflicts are listed in the order of the changes. Unlike the
  // members below, it is not reset between rounds.
  std::map<std::size_t, QString> skipped_;
  std::vector<bool> taken_;
  std::vector<LinkPtr> nodes_;  // the merged nodes of ours, by ours' index
  std::unordered_set<const link*> oursAdded_;
  std::unordered_map<const link*, Index> indexOf_;
  std::unordered_map<Index, LinkPtr> placed_;  // theirs' added nodes, by theirs' index
};

}  // namespace

MergeOutcome MergeBases(Emmulator& base, Emmulator& ours, Emmulator& theirs) {
  // The result is made of nodes of its own, so it does not depend on the three bases afterwards.
  return Merge(base, ours, theirs).Run();
}

}  // namespace brivel
