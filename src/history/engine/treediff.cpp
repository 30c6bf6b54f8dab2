#include "history/engine/treediff.h"

#include "model/emmulator.h"
#include "model/walk.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace brivel {

namespace {

using Index = std::int32_t;
using Keyed = std::pair<std::uint64_t, Index>;

// Nodes of one tree under a key, sorted, from which the first one still
// unmatched is taken in near constant time: matched entries are skipped
// through pointers that only move forward.
class Pool {
 public:
  Pool(std::vector<Keyed> entries, const std::vector<Index>& match)
      : sorted_(std::move(entries)), next_(sorted_.size() + 1), match_(match) {
    std::sort(sorted_.begin(), sorted_.end());
    for (std::size_t k = 0; k < next_.size(); ++k) next_[k] = Index(k);
  }

  // The first unmatched node under `key`, or -1; it stays in the pool until matched.
  Index Find(std::uint64_t key) {
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), Keyed{key, -1});
    const Index k = skip(Index(at - sorted_.begin()));
    return std::size_t(k) < sorted_.size() && sorted_[std::size_t(k)].first == key
               ? sorted_[std::size_t(k)].second
               : -1;
  }

 private:
  bool taken(Index k) const {
    return std::size_t(k) < sorted_.size() &&
           match_[std::size_t(sorted_[std::size_t(k)].second)] >= 0;
  }
  Index skip(Index k) {
    Index r = k;
    while (next_[std::size_t(r)] != r || taken(r)) {
      if (next_[std::size_t(r)] == r) next_[std::size_t(r)] = r + 1;
      r = next_[std::size_t(r)];
    }
    while (k != r) {  // every step passed now points at r
      const Index passed = next_[std::size_t(k)];
      next_[std::size_t(k)] = r;
      k = passed;
    }
    return r;
  }

  std::vector<Keyed> sorted_;
  std::vector<Index> next_;
  const std::vector<Index>& match_;
};

class Matcher {
 public:
  Matcher(const FlatTree& a, const FlatTree& b)
      : a_(a), b_(b), ab_(std::size_t(a.Count()), -1), ba_(std::size_t(b.Count()), -1) {}

  void Run() {
    pair(0, 0);  // the roots, whatever they hold
    anchorUnique();
    for (Index j = 0; j < b_.Count(); ++j)
      if (ba_[std::size_t(j)] >= 0) matchChildren(ba_[std::size_t(j)], j);
    leftovers();
    rehome();
    uncross();
  }

  const FlatTree& a_;
  const FlatTree& b_;
  std::vector<Index> ab_;  // a's node -> its match in b, or -1
  std::vector<Index> ba_;

 private:
  void pair(Index i, Index j) {
    ab_[std::size_t(i)] = j;
    ba_[std::size_t(j)] = i;
  }
  bool free(Index i, Index j) const { return ab_[std::size_t(i)] < 0 && ba_[std::size_t(j)] < 0; }
  // Two identical subtrees, node by node; whether every pair was free.
  bool pairSubtree(Index i, Index j) {
    const Index n = std::min(a_.Size(i), b_.Size(j));
    bool whole = a_.Size(i) == b_.Size(j);
    for (Index k = 0; k < n; ++k) {
      if (free(i + k, j + k))
        pair(i + k, j + k);
      else
        whole = false;
    }
    return whole;
  }

  // Subtrees found once in each tree are taken as they stand, the largest first.
  void anchorUnique() {
    auto keyed = [](const FlatTree& t) {
      std::vector<Keyed> v;
      v.reserve(std::size_t(t.Count()));
      for (Index i = 1; i < t.Count(); ++i) v.emplace_back(t.SubtreeHash(i), i);
      std::sort(v.begin(), v.end());
      return v;
    };
    auto unique = [](const std::vector<Keyed>& v, std::size_t k) {
      return (k == 0 || v[k - 1].first != v[k].first) &&
             (k + 1 == v.size() || v[k + 1].first != v[k].first);
    };
    std::vector<Keyed> pairs;  // (b's node, a's node) for the hashes unique in both
    {
      const std::vector<Keyed> ka = keyed(a_), kb = keyed(b_);
      for (std::size_t x = 0, y = 0; x < ka.size() && y < kb.size();) {
        if (ka[x].first < kb[y].first) {
          ++x;
        } else if (kb[y].first < ka[x].first) {
          ++y;
        } else {
          if (unique(ka, x) && unique(kb, y) && a_.Size(ka[x].second) == b_.Size(kb[y].second))
            pairs.emplace_back(std::uint64_t(kb[y].second), ka[x].second);
          ++x, ++y;
        }
      }
    }
    std::sort(pairs.begin(), pairs.end());  // b's pre-order: a subtree before its parts
    for (const auto& [j, i] : pairs)
      if (free(i, Index(j))) pairSubtree(i, Index(j));
  }

  // The unmatched children of matched i and j, by subtree, by name, by texts,
  // then by likeness; children keep their order within each key.
  void matchChildren(Index i, Index j) {
    ca_.clear();
    cb_.clear();
    for (Index c = a_.FirstChild(i); c >= 0; c = a_.NextSibling(c))
      if (ab_[std::size_t(c)] < 0) ca_.push_back(c);
    if (ca_.empty()) return;
    for (Index c = b_.FirstChild(j); c >= 0; c = b_.NextSibling(c))
      if (ba_[std::size_t(c)] < 0) cb_.push_back(c);
    if (cb_.empty()) return;
    if (ca_.size() * cb_.size() <= 4096) {
      // Children matched to each other stand in the run too.
      ca_.clear();
      cb_.clear();
      for (Index c = a_.FirstChild(i); c >= 0; c = a_.NextSibling(c))
        if (const Index m = ab_[std::size_t(c)]; m < 0 || b_.Parent(m) == j) ca_.push_back(c);
      for (Index c = b_.FirstChild(j); c >= 0; c = b_.NextSibling(c))
        if (const Index m = ba_[std::size_t(c)]; m < 0 || a_.Parent(m) == i) cb_.push_back(c);
      inOrder();
    } else {
      byKey([](const FlatTree& t, Index n) { return t.SubtreeHash(n); }, true);
      byKey([](const FlatTree& t, Index n) { return t.NameHash(n); }, false);
      byKey([](const FlatTree& t, Index n) { return t.TextHash(n); }, false);
    }
    if (ca_.empty() || cb_.empty() || ca_.size() > 16 || cb_.size() > 16) return;
    for (const Index y : cb_)
      for (const Index x : ca_)
        if (free(x, y) && alike(x, y)) {
          pair(x, y);
          break;
        }
  }

  // Few children: the best run that keeps their order, an equal subtree worth
  // most, then an equal name, then equal texts; what kept its order is matched
  // as such, and only the rest counts as moved.
  static constexpr std::uint32_t kMatched = 16, kSameSubtree = 8;
  void inOrder() {
    const std::size_t n = ca_.size(), m = cb_.size();
    auto weight = [&](std::size_t x, std::size_t y) -> std::uint32_t {
      const Index i = ca_[x], j = cb_[y];
      if (ab_[std::size_t(i)] == j) return kMatched;  // others keep their order to it
      if (!free(i, j)) return 0;
      if (a_.SubtreeHash(i) == b_.SubtreeHash(j)) return kSameSubtree;
      const bool name = a_.NameHash(i) == b_.NameHash(j), text = a_.TextHash(i) == b_.TextHash(j);
      if (!name && !text) return 0;
      // Between namesakes («Да» and «Да»), the one whose first child is alike.
      const Index ci = a_.FirstChild(i), cj = b_.FirstChild(j);
      const std::uint32_t child = ci >= 0 && cj >= 0 && a_.FieldsHash(ci) == b_.FieldsHash(cj);
      return (name ? 4 : 0) + (text ? 2 : 0) + child;
    };
    lcs_.assign((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t x, std::size_t y) -> std::uint32_t& { return lcs_[x * (m + 1) + y]; };
    for (std::size_t x = n; x-- > 0;)
      for (std::size_t y = m; y-- > 0;) {
        const std::uint32_t w = weight(x, y);
        at(x, y) = std::max({w > 0 ? at(x + 1, y + 1) + w : 0u, at(x + 1, y), at(x, y + 1)});
      }
    for (std::size_t x = 0, y = 0; x < n && y < m;) {
      const std::uint32_t w = weight(x, y);
      if (w > 0 && at(x, y) == at(x + 1, y + 1) + w) {
        const Index i = ca_[x++], j = cb_[y++];
        if (w == kMatched) continue;
        if (w == kSameSubtree && a_.Size(i) == b_.Size(j))
          pairSubtree(i, j);
        else
          pair(i, j);
      } else if (at(x, y) == at(x + 1, y)) {
        ++x;
      } else {
        ++y;
      }
    }
    auto unmatched = [](std::vector<Index>& v, const std::vector<Index>& mt) {
      v.erase(std::remove_if(v.begin(), v.end(), [&](Index k) { return mt[std::size_t(k)] >= 0; }),
              v.end());
    };
    unmatched(ca_, ab_);
    unmatched(cb_, ba_);
  }

  template <typename Key>
  void byKey(Key key, bool whole) {
    if (ca_.empty() || cb_.empty()) return;
    auto take = [&](Index x, Index y) {
      if (whole && a_.Size(x) == b_.Size(y))
        pairSubtree(x, y);
      else
        pair(x, y);
    };
    {
      keyed_.clear();
      for (const Index x : ca_) keyed_.emplace_back(key(a_, x), x);
      std::sort(keyed_.begin(), keyed_.end());
      cursor_.assign(keyed_.size(), 0);
      for (const Index y : cb_) {
        const std::uint64_t k = key(b_, y);
        const auto at = std::lower_bound(keyed_.begin(), keyed_.end(), Keyed{k, -1});
        const std::size_t run = std::size_t(at - keyed_.begin());
        const std::size_t pick = run + std::size_t(run < cursor_.size() ? cursor_[run] : 0);
        if (pick >= keyed_.size() || keyed_[pick].first != k) continue;
        ++cursor_[run];
        take(keyed_[pick].second, y);
      }
    }
    auto unmatched = [](std::vector<Index>& v, const std::vector<Index>& m) {
      v.erase(std::remove_if(v.begin(), v.end(), [&](Index n) { return m[std::size_t(n)] >= 0; }),
              v.end());
    };
    unmatched(ca_, ab_);
    unmatched(cb_, ba_);
  }

  // Two nodes worth taking for one: leaves with the same password and the same
  // name or question (with a move that is still no more than a removal and an
  // addition; a new name, question and place would be three), or nodes that
  // share a child's subtree among their first few children.
  bool alike(Index x, Index y) const {
    const bool leafA = a_.Size(x) == 1, leafB = b_.Size(y) == 1;
    if (leafA || leafB)
      return leafA && leafB && a_.Node(x).Password.text() == b_.Node(y).Password.text() &&
             (a_.NameHash(x) == b_.NameHash(y) || a_.Node(x).Question == b_.Node(y).Question);
    int seen = 0;
    for (Index cy = b_.FirstChild(y); cy >= 0 && seen < 8; cy = b_.NextSibling(cy), ++seen) {
      int looked = 0;
      for (Index cx = a_.FirstChild(x); cx >= 0 && looked < 8; cx = a_.NextSibling(cx), ++looked)
        if (a_.SubtreeHash(cx) == b_.SubtreeHash(cy)) return true;
    }
    return false;
  }

  // b's nodes still unmatched, top first, against a's unmatched ones anywhere:
  // the same subtree (a move), the same fields (a move with changes below),
  // the parent of a child's subtree (moved and renamed), the same texts.
  void leftovers() {
    // Tops of what a's side lost are tried first: taking a node from inside a
    // removed subtree would split that removal in two.
    std::vector<Keyed> topSubtree, topFields, bySubtree, byFields, byText;
    for (Index i = 1; i < a_.Count(); ++i) {
      if (ab_[std::size_t(i)] >= 0) continue;
      const bool top = ab_[std::size_t(a_.Parent(i))] >= 0, inner = a_.Size(i) > 1;
      if (top) topSubtree.emplace_back(a_.SubtreeHash(i), i);
      bySubtree.emplace_back(a_.SubtreeHash(i), i);
      // Only nodes with children are found by their own fields: a leaf of equal
      // fields has an equal subtree, and a leaf taken for a node with children
      // would leave those children behind as removed.
      if (!inner) continue;
      if (top) topFields.emplace_back(a_.FieldsHash(i), i);
      byFields.emplace_back(a_.FieldsHash(i), i);
      byText.emplace_back(a_.TextHash(i), i);
    }
    if (bySubtree.empty()) return;
    Pool subtreeTops(std::move(topSubtree), ab_), fieldTops(std::move(topFields), ab_),
        subtrees(std::move(bySubtree), ab_), fields(std::move(byFields), ab_),
        texts(std::move(byText), ab_);
    // Whole subtrees that moved unchanged go first, the largest first: a leaf
    // met earlier in b's order could otherwise take its namesake out of one
    // of them, and the move would cost a leaf moved and a leaf added besides.
    std::vector<Index> whole;
    for (Index j = 1; j < b_.Count(); ++j)
      if (ba_[std::size_t(j)] < 0 && b_.Size(j) > 1) whole.push_back(j);
    std::stable_sort(whole.begin(), whole.end(),
                     [&](Index x, Index y) { return b_.Size(x) > b_.Size(y); });
    for (const Index j : whole) {
      if (ba_[std::size_t(j)] >= 0) continue;
      Index i = subtreeTops.Find(b_.SubtreeHash(j));
      if (i < 0) i = subtrees.Find(b_.SubtreeHash(j));
      if (i >= 0 && !pairSubtree(i, j)) follow(j);
    }
    for (Index j = 1; j < b_.Count(); ++j) {
      if (ba_[std::size_t(j)] >= 0) continue;
      Index i = subtreeTops.Find(b_.SubtreeHash(j));
      if (i < 0) i = subtrees.Find(b_.SubtreeHash(j));
      if (i >= 0) {
        if (!pairSubtree(i, j)) follow(j);
        continue;
      }
      // The old parent of one of its children's subtrees, with the same fields
      // if there is one: answers named «Нет» with no text are everywhere.
      // A leaf's namesakes are many, and the first one found may sit under
      // another node of the same fields: a top of what a lost is likelier.
      int looked = 0;
      Index voted = -1;
      for (Index c = b_.FirstChild(j); c >= 0 && looked < 8; c = b_.NextSibling(c), ++looked) {
        Index x = subtrees.Find(b_.SubtreeHash(c));
        if (x < 0 && b_.Size(c) > 1) x = fields.Find(b_.FieldsHash(c));
        const Index p = x >= 0 ? a_.Parent(x) : -1;
        if (p <= 0 || ab_[std::size_t(p)] >= 0) continue;
        // A new name, question and place would be three changes, more than
        // the node added and its child moved.
        if (voted < 0 && (a_.NameHash(p) == b_.NameHash(j) || a_.TextHash(p) == b_.TextHash(j)))
          voted = p;
        if (a_.FieldsHash(p) == b_.FieldsHash(j)) {
          i = p;
          if (b_.Size(c) == 1 && ab_[std::size_t(a_.Parent(p))] < 0)
            if (const Index top = fieldTops.Find(b_.FieldsHash(j)); top >= 0) i = top;
          break;
        }
      }
      if (i < 0 && b_.Size(j) > 1) {
        i = fieldTops.Find(b_.FieldsHash(j));
        if (i < 0) i = fields.Find(b_.FieldsHash(j));
      }
      if (i < 0) i = voted;
      // A leaf found by its texts alone would cost a move and a rename: no
      // better than its removal and addition, and often wrong.
      if (i < 0 && b_.Size(j) > 1) i = texts.Find(b_.TextHash(j));
      if (i < 0) continue;
      pair(i, j);
      follow(j);
    }
  }

  // Leaves are matched to their first namesake found, which may be one that
  // moved from elsewhere while the leaf that stayed went to a new leaf far
  // off. A leaf that left its parent is given back its equal that stayed: the
  // leaf in place costs nothing, and the other pair at most the move it was.
  void rehome() {
    for (Index pb = 0; pb < b_.Count(); ++pb) {
      const Index pa = ba_[std::size_t(pb)];
      if (pa < 0 || b_.Size(pb) == 1) continue;
      for (Index y = b_.FirstChild(pb); y >= 0; y = b_.NextSibling(y)) {
        const Index x = ba_[std::size_t(y)];
        if (b_.Size(y) != 1 || (x >= 0 && a_.Parent(x) == pa)) continue;
        if (x >= 0 && a_.SubtreeHash(x) != b_.SubtreeHash(y)) continue;
        int looked = 0;
        for (Index xs = a_.FirstChild(pa); xs >= 0 && looked < 16;
             xs = a_.NextSibling(xs), ++looked) {
          if (a_.Size(xs) != 1 || a_.SubtreeHash(xs) != b_.SubtreeHash(y)) continue;
          const Index ys = ab_[std::size_t(xs)];
          if (ys >= 0 && (b_.Parent(ys) == pb || b_.SubtreeHash(ys) != a_.SubtreeHash(xs)))
            continue;
          if (x >= 0) ab_[std::size_t(x)] = -1;
          if (ys >= 0) ba_[std::size_t(ys)] = -1;
          pair(xs, y);
          if (x >= 0 && ys >= 0) pair(x, ys);
          break;
        }
      }
    }
  }

  // Two nodes matched crosswise: a node's subtree moved into its namesake
  // elsewhere makes the namesake's new subtree equal to the node's old one, and
  // matching those whole costs two moves where one was made. Each pair of
  // such moves is swapped when that costs fewer changes in and around them.
  void uncross() {
    for (Index y1 = 1; y1 < b_.Count(); ++y1) {
      const Index x1 = ba_[std::size_t(y1)];
      if (x1 <= 0) continue;
      const Index home = ab_[std::size_t(a_.Parent(x1))];  // where x1 stood, in b
      const Index pb1 = b_.Parent(y1);
      if (home < 0 || home == pb1 || ba_[std::size_t(pb1)] < 0) continue;
      for (Index y2 = b_.FirstChild(home); y2 >= 0; y2 = b_.NextSibling(y2)) {
        const Index x2 = ba_[std::size_t(y2)];
        if (x2 <= 0 || a_.Parent(x2) != ba_[std::size_t(pb1)]) continue;
        if (a_.FieldsHash(x1) != b_.FieldsHash(y2) || a_.FieldsHash(x2) != b_.FieldsHash(y1))
          continue;
        const int before = around(x1, y1, x2, y2);
        pair(x1, y2);
        pair(x2, y1);
        if (around(x1, y2, x2, y1) < before) break;
        pair(x1, y1);  // no better: as it was
        pair(x2, y2);
      }
    }
  }

  // The changes the pairs (x1, y1) and (x2, y2) make: their places, their
  // fields, and the places of their children on both sides.
  int around(Index x1, Index y1, Index x2, Index y2) const {
    auto movedB = [&](Index y) {
      const Index x = ba_[std::size_t(y)];
      return x >= 0 && a_.Parent(x) != ba_[std::size_t(b_.Parent(y))];
    };
    int cost = 0;
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
      cost += movedB(y);
      cost += a_.NameHash(x) != b_.NameHash(y);
      cost += a_.TextHash(x) != b_.TextHash(y);
      for (Index c = b_.FirstChild(y); c >= 0; c = b_.NextSibling(c)) cost += movedB(c);
      // a's children matched outside y1 and y2 are moved or not by x's match too
      for (Index c = a_.FirstChild(x); c >= 0; c = a_.NextSibling(c)) {
        const Index m = ab_[std::size_t(c)];
        if (m < 0) continue;
        const Index p = b_.Parent(m);
        if (p != y1 && p != y2) cost += p != ab_[std::size_t(x)];
      }
    }
    return cost;
  }

  // The children of every matched node of j's subtree, as the top-down pass does.
  void follow(Index j) {
    for (Index k = j; k < j + b_.Size(j); ++k)
      if (ba_[std::size_t(k)] >= 0) matchChildren(ba_[std::size_t(k)], k);
  }

  std::vector<Index> ca_, cb_;
  std::vector<Keyed> keyed_;
  std::vector<Index> cursor_;
  std::vector<std::uint32_t> lcs_;
};

// Positions (into `values`) of one longest increasing subsequence.
std::vector<std::size_t> LongestIncreasing(const std::vector<Index>& values) {
  std::vector<std::size_t> tails, before(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), values[k],
                                     [&](std::size_t t, Index v) { return values[t] < v; });
    before[k] = at == tails.begin() ? values.size() : *(at - 1);
    if (at == tails.end())
      tails.push_back(k);
    else
      *at = k;
  }
  std::vector<std::size_t> kept;
  for (std::size_t k = tails.empty() ? values.size() : tails.back(); k < values.size();
       k = before[k])
    kept.push_back(k);
  std::reverse(kept.begin(), kept.end());
  return kept;
}

}  // namespace

std::vector<std::int32_t> MatchTrees(const FlatTree& a, const FlatTree& b) {
  Matcher m(a, b);
  m.Run();
  return std::move(m.ab_);
}

std::vector<NodeChange> DiffTrees(const FlatTree& a, const FlatTree& b) {
  Matcher m(a, b);
  m.Run();
  const std::vector<Index>& ab = m.ab_;
  const std::vector<Index>& ba = m.ba_;
  std::vector<NodeChange> out;

  for (Index i = 1; i < a.Count(); ++i) {
    if (ab[std::size_t(i)] >= 0 || ab[std::size_t(a.Parent(i))] < 0) continue;
    NodeChange c;
    c.kind = ChangeKind::Removed;
    c.a = i;
    c.count = 0;
    for (Index k = i; k < i + a.Size(i);) {
      if (ab[std::size_t(k)] >= 0) {
        k += a.Size(k);
      } else {
        ++c.count;
        ++k;
      }
    }
    out.push_back(std::move(c));
  }

  // A matched node moves when its parent is not its old parent's match, or when
  // it is not among the longest run of its siblings that kept their order.
  std::vector<bool> moved(std::size_t(b.Count()), false);
  std::vector<Index> stayed, order;
  for (Index p = 0; p < b.Count(); ++p) {
    if (b.Size(p) == 1) continue;
    stayed.clear();
    order.clear();
    for (Index c = b.FirstChild(p); c >= 0; c = b.NextSibling(c)) {
      const Index i = ba[std::size_t(c)];
      if (i < 0) continue;
      if (ba[std::size_t(p)] < 0 || a.Parent(i) != ba[std::size_t(p)]) {
        moved[std::size_t(c)] = true;
      } else {
        stayed.push_back(c);
        order.push_back(i);  // siblings' indices follow their order
      }
    }
    std::vector<bool> kept(stayed.size(), false);
    for (const std::size_t k : LongestIncreasing(order)) kept[k] = true;
    for (std::size_t k = 0; k < stayed.size(); ++k)
      if (!kept[k]) moved[std::size_t(stayed[k])] = true;
  }

  // b's nodes brought by an Added change: (the change, the node's offset in it).
  std::unordered_map<Index, std::pair<Index, Index>> brought;
  auto place = [&](Index p) {
    ChangePlace at;
    if (ba[std::size_t(p)] >= 0) {
      at.a = ba[std::size_t(p)];
    } else {
      const auto& [change, offset] = brought.at(p);
      at.added = change;
      at.offset = offset;
    }
    return at;
  };
  auto field = [&](ChangeKind kind, Index i, Index j, const QString& was, const QString& now) {
    if (was == now) return;
    NodeChange c;
    c.kind = kind;
    c.a = i;
    c.b = j;
    c.text = now;
    out.push_back(std::move(c));
  };
  for (Index j = 0; j < b.Count(); ++j) {
    const Index i = ba[std::size_t(j)];
    if (i < 0) {
      if (brought.count(j)) continue;  // within an added subtree
      NodeChange c;
      c.kind = ChangeKind::Added;
      c.b = j;
      c.parent = place(b.Parent(j));
      c.position = b.Position(j);
      const Index change = Index(out.size());
      for (Index k = j; k < j + b.Size(j);) {
        if (ba[std::size_t(k)] >= 0) {
          k += b.Size(k);
          continue;
        }
        const link& node = b.Node(k);
        AddedNode added{k == j ? -1 : brought.at(b.Parent(k)).second, node.Name, node.Question,
                        node.Password.text()};
        brought.emplace(k, std::make_pair(change, Index(c.nodes.size())));
        c.nodes.push_back(std::move(added));
        ++k;
      }
      c.count = Index(c.nodes.size());
      out.push_back(std::move(c));
      continue;
    }
    if (moved[std::size_t(j)]) {
      NodeChange c;
      c.kind = ChangeKind::Moved;
      c.a = i;
      c.b = j;
      c.parent = place(b.Parent(j));
      c.position = b.Position(j);
      out.push_back(std::move(c));
    }
    const link& was = a.Node(i);
    const link& now = b.Node(j);
    field(ChangeKind::Renamed, i, j, was.Name, now.Name);
    field(ChangeKind::Question, i, j, was.Question, now.Question);
    field(ChangeKind::Password, i, j, was.Password.text(), now.Password.text());
  }
  return out;
}

bool ApplyChanges(Emmulator& know, const std::vector<NodeChange>& changes) {
  const LinkPtr root = know.Links.isEmpty() ? nullptr : know.Links.Item(1);
  if (!root) return false;
  std::vector<LinkPtr> nodes{root};
  WalkSubtree(*root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
    nodes.push_back(child);
    return true;
  });
  auto node = [&](Index i) {
    return i >= 0 && std::size_t(i) < nodes.size() ? nodes[std::size_t(i)] : nullptr;
  };
  std::vector<std::vector<LinkPtr>> added(changes.size());
  auto at = [&](const ChangePlace& p) -> LinkPtr {
    if (p.a >= 0) return node(p.a);
    if (p.added < 0 || std::size_t(p.added) >= added.size()) return nullptr;
    const auto& brought = added[std::size_t(p.added)];
    return p.offset >= 0 && std::size_t(p.offset) < brought.size() ? brought[std::size_t(p.offset)]
                                                                   : nullptr;
  };

  Emmulator::Batch batch(know);
  // What moves leaves first, then what goes: the places that stay keep b's order.
  for (const ChangeKind kind : {ChangeKind::Moved, ChangeKind::Removed})
    for (const NodeChange& c : changes)
      if (c.kind == kind && (!node(c.a) || know.Detach(node(c.a)) == 0)) return false;
  // Placed in b's pre-order, each at its final place: what stands before it there
  // is already in place, and only what stays stands after it.
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const NodeChange& c = changes[k];
    switch (c.kind) {
      case ChangeKind::Removed:
        break;
      case ChangeKind::Added: {
        auto& brought = added[k];
        for (const AddedNode& n : c.nodes) {
          LinkPtr made = NewLink();
          made->Name = n.name;
          made->Question = n.question;
          made->Password = n.password;
          if (n.parent >= 0) {
            if (std::size_t(n.parent) >= brought.size()) return false;
            const LinkPtr& up = brought[std::size_t(n.parent)];
            made->Parent = up;
            up->AddSubLink(made);
          }
          brought.push_back(std::move(made));
        }
        const LinkPtr parent = at(c.parent);
        if (brought.empty() || !parent || !know.Attach(parent, c.position, brought.front()))
          return false;
        break;
      }
      case ChangeKind::Moved: {
        const LinkPtr parent = at(c.parent);
        if (!parent || !know.Attach(parent, c.position, node(c.a))) return false;
        break;
      }
      case ChangeKind::Renamed:
      case ChangeKind::Question:
      case ChangeKind::Password: {
        const LinkPtr n = node(c.a);
        if (!n) return false;
        const QString oldName = n->Name;
        if (c.kind == ChangeKind::Renamed) n->Name = c.text;
        if (c.kind == ChangeKind::Question) n->Question = c.text;
        if (c.kind == ChangeKind::Password) n->Password = c.text;
        know.Edited(*n, oldName);
        break;
      }
    }
  }
  know.Change = true;
  return true;
}

}  // namespace brivel
