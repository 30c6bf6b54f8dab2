#include "model/nameindex.h"

#include "model/walk.h"

#include <cmath>
#include <limits>

namespace brivel {

// Order maintenance over an Euler tour: every node has an open and a close token;
// pre-order is the order of open tokens, and a new last child goes just before its
// parent's close token. Labels are spread and, when crowded, relabelled over the
// smallest enclosing range that is sparse enough (amortised logarithmic).
class NameIndex::Order {
 public:
  explicit Order(const LinkPtr& root) {
    struct Frame {
      const link* node;
      std::int32_t next;
    };
    std::vector<Frame> stack{{root.get(), 0}};
    std::vector<std::int32_t> tour;
    tour.push_back(open(root.get()));
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next >= f.node->Childs.Count()) {
        tour.push_back(close(f.node));
        stack.pop_back();
        continue;
      }
      const link* child = (f.node->Childs.begin() + f.next++)->get();
      tour.push_back(open(child));
      stack.push_back({child, 0});
    }
    const std::uint64_t gap = kSpan / (tour.size() + 1);
    for (std::size_t i = 0; i < tour.size(); ++i) {
      Token& t = tokens_[std::size_t(tour[i])];
      t.label = gap * (i + 1);
      t.prev = i == 0 ? -1 : tour[i - 1];
      t.next = i + 1 == tour.size() ? -1 : tour[i + 1];
    }
  }

  void appended(const link* parent, const link* child) {
    const std::int32_t end = close(parent);
    const std::int32_t o = open(child);
    const std::int32_t c = close(child);
    insertBefore(end, o);
    insertBefore(end, c);
  }

  bool before(const link* a, const link* b) {
    return tokens_[std::size_t(open(a))].label < tokens_[std::size_t(open(b))].label;
  }

 private:
  static constexpr std::uint64_t kSpan = std::uint64_t(1) << 62;
  struct Token {
    std::uint64_t label = 0;
    std::int32_t prev = -1, next = -1;
  };

  std::int32_t id(const link* node) {
    auto it = ids_.find(node);
    if (it != ids_.end()) return *it;
    const std::int32_t n = std::int32_t(tokens_.size() / 2);
    ids_.insert(node, n);
    tokens_.resize(tokens_.size() + 2);
    return n;
  }
  std::int32_t open(const link* node) { return 2 * id(node); }
  std::int32_t close(const link* node) { return 2 * id(node) + 1; }

  // Puts token t (not yet linked) right before token s; s always has a predecessor.
  void insertBefore(std::int32_t s, std::int32_t t) {
    std::int32_t p = tokens_[std::size_t(s)].prev;
    if (tokens_[std::size_t(s)].label - tokens_[std::size_t(p)].label < 2) relabel(p);
    Token& tp = tokens_[std::size_t(p)];
    Token& ts = tokens_[std::size_t(s)];
    Token& tt = tokens_[std::size_t(t)];
    tt.label = tp.label + (ts.label - tp.label) / 2;
    tt.prev = p;
    tt.next = s;
    tp.next = t;
    ts.prev = t;
  }

  void relabel(std::int32_t p) {
    const double T = 1.3;
    for (int i = 1; i < 62; ++i) {
      const std::uint64_t size = std::uint64_t(1) << i;
      const std::uint64_t lo = tokens_[std::size_t(p)].label & ~(size - 1);
      const std::uint64_t hi = lo + size - 1;
      std::int32_t first = p;
      std::uint64_t count = 1;
      while (tokens_[std::size_t(first)].prev >= 0 &&
             tokens_[std::size_t(tokens_[std::size_t(first)].prev)].label >= lo) {
        first = tokens_[std::size_t(first)].prev;
        ++count;
      }
      for (std::int32_t q = tokens_[std::size_t(p)].next;
           q >= 0 && tokens_[std::size_t(q)].label <= hi; q = tokens_[std::size_t(q)].next)
        ++count;
      const double limit = double(size) * std::pow(T, -double(i));
      if (double(count) > limit || size / (count + 1) < 4) continue;
      const std::uint64_t gap = size / (count + 1);
      std::int32_t q = first;
      for (std::uint64_t k = 1; k <= count; ++k, q = tokens_[std::size_t(q)].next)
        tokens_[std::size_t(q)].label = lo + gap * k;
      return;
    }
    Q_ASSERT_X(false, "NameIndex::Order", "label space exhausted");
  }

  QHash<const link*, std::int32_t> ids_;
  std::vector<Token> tokens_;
};

NameIndex::NameIndex(const LinkPtr& root) : slots_(64), root_(root) {
  if (!root) return;
  note(root.get(), 0);
  WalkSubtree(*root, [this](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
    note(child.get(), depth);
    return true;
  });
  for (link* n = root.get();; n = (n->Childs.end() - 1)->get()) {
    path_.push_back(n);
    if (n->Childs.isEmpty()) break;
  }
}

NameIndex::~NameIndex() = default;

std::uint32_t NameIndex::hashOf(QStringView name) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over the UTF-16 units
  for (const QChar c : name) {
    h ^= c.unicode();
    h *= 0x100000001b3ull;
  }
  // FNV leaves a change in the last character in the low bits, and home() reads
  // the high ones: names that differ at the end ("Шаг 17", "Шаг 18") would
  // crowd one run of slots. A final mix spreads them.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return std::uint32_t(h >> 32);
}

std::size_t NameIndex::home(std::uint32_t hash) const {
  // Any table size will do: no power of two to round up to.
  return std::size_t((std::uint64_t(hash) * slots_.size()) >> 32);
}

const NameIndex::Slot* NameIndex::slot(QStringView name, std::uint32_t hash) const {
  const std::size_t size = slots_.size();
  for (std::size_t i = home(hash);;) {
    const Slot& s = slots_[i];
    if (!s.node || (s.hash == hash && s.node->Name == name)) return &s;
    if (++i == size) i = 0;
  }
}

bool NameIndex::full(std::size_t used, std::size_t size) {
  return used * kLoadDen > size * kLoadNum;
}

void NameIndex::Reserve(std::size_t names) {
  const std::size_t size = names * kLoadDen / kLoadNum + 1;
  if (size > slots_.size()) grow(size);
}

void NameIndex::grow(std::size_t size) {
  Slots old(size);
  old.swap(slots_);
  for (const Slot& s : old) {
    if (!s.node) continue;
    std::size_t i = home(s.hash);
    while (slots_[i].node)
      if (++i == size) i = 0;
    slots_[i] = s;
  }
}

void NameIndex::note(link* node, std::int32_t depth, std::uint32_t hash) {
  Slot* s = const_cast<Slot*>(slot(node->Name, hash));
  if (!s->node) {
    if (full(used_ + 1, slots_.size())) {
      grow(slots_.size() * 2);
      s = const_cast<Slot*>(slot(node->Name, hash));
    }
    ++used_;
  }
  *s = Slot{node, hash, depth};
  if (last_.node && last_.hash == hash) last_ = Slot();  // may now have a later namesake
}

LinkPtr NameIndex::Find(QStringView name) const {
  // The last node in pre-order is the last of its name: in a file in pre-order
  // it is the parent of every first child.
  if (!order_ && !path_.empty() && path_.back()->Name == name)
    return path_.back()->shared_from_this();
  if (!last_.node || last_.node->Name != name) {
    const Slot* s = slot(name, hashOf(name));
    if (!s->node) return nullptr;
    last_ = *s;
  }
  return last_.node->shared_from_this();
}

std::uint32_t NameIndex::Prefetch(QStringView name) const {
  const std::uint32_t hash = hashOf(name);
#if defined(__GNUC__)
  __builtin_prefetch(&slots_[home(hash)]);
#endif
  return hash;
}

void NameIndex::Appended(const LinkPtr& parent, const LinkPtr& child) {
  Appended(parent, child, hashOf(child->Name));
}

void NameIndex::Appended(const LinkPtr& parent, const LinkPtr& child, std::uint32_t hash) {
  if (!order_) {
    // A chain appends below the last node itself, whose depth the path tells.
    const bool last = !path_.empty() && path_.back() == parent.get();
    const Slot* s =
        last || last_.node == parent.get() ? &last_ : slot(parent->Name, hashOf(parent->Name));
    if (last || s->node == parent.get()) {
      const std::size_t d = last ? path_.size() - 1 : std::size_t(s->depth);
      if (d < path_.size() && path_[d] == parent.get()) {
        // On the path to the last node: the child becomes the last node in pre-order.
        path_.resize(d + 1);
        path_.push_back(child.get());
        note(child.get(), std::int32_t(d + 1), hash);
        return;
      }
    }
    // A parent off that path (a file not in pre-order, or a parent found by other
    // means): from here on, order is kept explicitly.
    order_ = std::make_unique<Order>(root_);
    path_.clear();
    path_.shrink_to_fit();
    // The child is already in the tree, so the tour above holds it.
  } else {
    order_->appended(parent.get(), child.get());
  }
  const Slot* s = slot(child->Name, hash);
  if (!s->node || order_->before(s->node, child.get())) note(child.get(), 0, hash);
}

}  // namespace brivel
