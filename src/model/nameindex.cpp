#include "model/nameindex.h"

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

NameIndex::NameIndex(const LinkPtr& root) : root_(root) {
  if (!root) return;
  struct Frame {
    const LinkPtr* node;
    std::int32_t next;
  };
  note(root, 0);
  std::vector<Frame> stack{{&root_, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const link* node = f.node->get();
    if (f.next >= node->Childs.Count()) {
      stack.pop_back();
      continue;
    }
    const LinkPtr& child = *(node->Childs.begin() + f.next++);
    note(child, std::int32_t(stack.size()));
    stack.push_back({&child, 0});
  }
  for (link* n = root.get();; n = (n->Childs.end() - 1)->get()) {
    path_.push_back(n);
    if (n->Childs.isEmpty()) break;
  }
}

NameIndex::~NameIndex() = default;

void NameIndex::note(const LinkPtr& node, std::int32_t depth) {
  last_.insert(QStringView(node->Name), Entry{node, depth});
}

LinkPtr NameIndex::Find(QStringView name) const {
  const auto it = last_.constFind(name);
  return it == last_.constEnd() ? nullptr : it->node;
}

void NameIndex::Appended(const LinkPtr& parent, const LinkPtr& child) {
  if (!order_) {
    const auto it = last_.constFind(QStringView(parent->Name));
    if (it != last_.constEnd() && it->node == parent) {
      const std::size_t d = std::size_t(it->depth);
      if (d < path_.size() && path_[d] == parent.get()) {
        // On the path to the last node: the child becomes the last node in pre-order.
        path_.resize(d + 1);
        path_.push_back(child.get());
        note(child, std::int32_t(d + 1));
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
  const auto it = last_.constFind(QStringView(child->Name));
  if (it == last_.constEnd() || order_->before(it->node.get(), child.get())) note(child, 0);
}

}  // namespace brivel
