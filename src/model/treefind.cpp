#include "model/treefind.h"

#include "model/walk.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace brivel {

namespace {

struct Step {
  link* node;
  std::int32_t position;  // 0-based among its parent's children
};

link* childAt(const link* parent, std::int32_t i) { return (parent->Childs.begin() + i)->get(); }

// The text to find in both cases: a character of a haystack is tested against
// the two before anything slower, which keeps a search of a million nodes short.
struct Needle {
  QString lower, upper;
  explicit Needle(QStringView text)
      : lower(text.toString().toLower()), upper(text.toString().toUpper()) {
    if (upper.size() != lower.size()) upper = lower;  // ß and its kin: lower case only
  }
  bool same(QChar c, qsizetype j) const {
    return c == lower[j] || c == upper[j] || c.toLower() == lower[j];
  }
  bool in(QStringView hay) const {
    const qsizetype m = lower.size();
    const QChar lo = lower[0], up = upper[0];
    for (qsizetype i = 0; i + m <= hay.size(); ++i) {
      const QChar c = hay[i];
      if (c != lo && c != up) continue;
      qsizetype j = 1;
      while (j < m && same(hay[i + j], j)) ++j;
      if (j == m) return true;
    }
    return false;
  }
};

bool matches(const link& node, const Needle& needle) {
  return needle.in(node.Name) || needle.in(node.Question);
}

void descendLast(std::vector<Step>& path) {
  for (const link* n = path.back().node; n->GetChildCount() > 0; n = path.back().node)
    path.push_back({childAt(n, n->GetChildCount() - 1), n->GetChildCount() - 1});
}

// One step through pre-order, round the tree; true when it went round.
bool advance(std::vector<Step>& path, bool forward) {
  if (forward) {
    if (const link* n = path.back().node; n->GetChildCount() > 0) {
      path.push_back({childAt(n, 0), 0});
      return false;
    }
    while (path.size() > 1) {
      const Step top = path.back();
      const link* parent = path[path.size() - 2].node;
      if (top.position + 1 < parent->GetChildCount()) {
        path.back() = {childAt(parent, top.position + 1), top.position + 1};
        return false;
      }
      path.pop_back();
    }
    return true;  // back at the root
  }
  if (path.size() == 1) {
    descendLast(path);
    return true;
  }
  const Step top = path.back();
  path.pop_back();
  if (top.position > 0) {
    path.push_back({childAt(path.back().node, top.position - 1), top.position - 1});
    descendLast(path);
  }
  return false;
}

}  // namespace

LinkPtr FindNode(const LinkPtr& root, const LinkPtr& from, QStringView text, bool forward,
                 bool* wrapped) {
  if (wrapped) *wrapped = false;
  if (!root || text.isEmpty()) return nullptr;
  const LinkPtr start = from && from->IsWithin(root.get()) ? from : root;
  // The path from the root down to the start, with each step's position.
  std::vector<Step> path;
  for (link* n = start.get(); n != root.get();) {
    const LinkPtr parent = n->Parent.lock();
    path.push_back({n, parent->PositionOf(n) - 1});
    n = parent.get();
  }
  path.push_back({root.get(), 0});
  std::reverse(path.begin(), path.end());
  // A start that no longer stands in its parent begins at the root.
  for (const Step& s : path)
    if (s.position < 0) {
      path.assign(1, {root.get(), 0});
      break;
    }
  const Needle needle(text);
  const link* first = path.back().node;
  for (;;) {
    if (advance(path, forward) && wrapped) *wrapped = true;
    link* n = path.back().node;
    if (matches(*n, needle)) return n->shared_from_this();
    if (n == first) return nullptr;
  }
}

FindPlace PlaceOfMatch(const LinkPtr& root, const link* node, QStringView text) {
  FindPlace place;
  if (!root || text.isEmpty()) return place;
  const Needle needle(text);
  auto visit = [&](const link& n) {
    if (!matches(n, needle)) return;
    ++place.count;
    if (&n == node) place.index = place.count;
  };
  visit(*root);
  WalkSubtree(*root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t) {
    visit(*child);
    return true;
  });
  return place;
}

}  // namespace brivel
