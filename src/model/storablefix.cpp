#include "model/storablefix.h"

#include "model/namemark.h"
#include "model/storable.h"
#include "model/walk.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The nodes of one name that stand one below another form a forest: a
// member's parent is the nearest node of its name above it that has two
// children or more (only such a node can have a child read elsewhere). A kept
// member forbids kept members of its name anywhere below it but in its last
// child's branch; the most members kept is the fewest renamed, found bottom up.
struct Member {
  const link* node;
  std::int32_t parent;  // member index, or -1
  bool inLast;          // within the last child's branch of the parent member
  std::int64_t order;   // pre-order number of the node
  std::int64_t lastSum = 0, allSum = 0;
  std::int64_t keep = 1, rename = 0;
  bool kept = false, forced = false;
};

struct Frame {
  const link* node;
  std::int32_t position;  // among its parent's children
  std::int32_t above;     // frame of the nearest indexed namesake above, or -1
  std::int32_t shadowed;  // the table's entry for the name before this frame; -2 not indexed
  std::int64_t order;     // pre-order number of the node
  std::int32_t member = -1;
};

class Planner {
 public:
  // Only names some child is read elsewhere under can call for renames.
  explicit Planner(const QSet<QString>& names) : names_(names), few_(names.begin(), names.end()) {}

  void Visit(const link& node, std::int32_t position, std::int32_t depth, std::int64_t order,
             bool flawed) {
    while (std::int32_t(path_.size()) > depth) pop();
    if (flawed) cleaned_.emplace_back(&node, order);
    if (flawed || !involved(node.Name)) {
      path_.push_back({&node, position, -1, -2, order});
      return;
    }
    const QStringView name(node.Name);
    const std::int32_t above = table_.isEmpty() ? -1 : table_.value(name, -1);
    path_.push_back({&node, position, above, -2, order});
    const std::int32_t f = std::int32_t(path_.size()) - 1;
    if (above >= 0) {
      const std::int32_t parent = ensureMember(above);
      members_.push_back({&node, parent, inLast(above), order});
      path_[std::size_t(f)].member = std::int32_t(members_.size()) - 1;
    }
    if (node.Childs.Count() >= 2) {
      auto it = table_.find(name);
      path_[std::size_t(f)].shadowed = it == table_.end() ? -1 : *it;
      table_.insert(name, f);
    }
  }

  void Finish() {
    while (!path_.empty()) pop();
  }

  // The members to rename, chosen top down.
  std::vector<std::pair<std::int64_t, const link*>> Chosen() {
    std::vector<std::pair<std::int64_t, const link*>> out;
    for (Member& m : members_) {
      const Member* p = m.parent >= 0 ? &members_[std::size_t(m.parent)] : nullptr;
      m.forced = p && (p->forced || (p->kept && !m.inLast));
      m.kept = !m.forced && m.keep >= m.rename;
      if (!m.kept) out.emplace_back(m.order, m.node);
    }
    return out;
  }
  std::vector<std::pair<const link*, std::int64_t>> cleaned_;

 private:
  bool involved(const QString& name) const {
    if (few_.size() > 8) return names_.contains(name);
    for (const QString& n : few_)
      if (n == name) return true;
    return false;
  }

  bool inLast(std::int32_t above) const {
    const Frame& a = path_[std::size_t(above)];
    return path_[std::size_t(above) + 1].position == a.node->Childs.Count();
  }

  std::int32_t ensureMember(std::int32_t f) {
    std::vector<std::int32_t> chain;
    for (std::int32_t g = f; g >= 0 && path_[std::size_t(g)].member < 0;
         g = path_[std::size_t(g)].above)
      chain.push_back(g);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Frame& frame = path_[std::size_t(*it)];
      const std::int32_t parent =
          frame.above >= 0 ? path_[std::size_t(frame.above)].member : std::int32_t(-1);
      members_.push_back(
          {frame.node, parent, frame.above >= 0 && inLast(frame.above), frame.order});
      frame.member = std::int32_t(members_.size()) - 1;
    }
    return path_[std::size_t(f)].member;
  }

  void pop() {
    const Frame& f = path_.back();
    if (f.member >= 0) {
      Member& m = members_[std::size_t(f.member)];
      m.keep = 1 + m.lastSum;
      m.rename = m.allSum;
      if (m.parent >= 0) {
        Member& p = members_[std::size_t(m.parent)];
        const std::int64_t best = std::max(m.keep, m.rename);
        p.allSum += best;
        if (m.inLast) p.lastSum += best;
      }
    }
    if (f.shadowed >= 0)
      table_.insert(QStringView(f.node->Name), f.shadowed);
    else if (f.shadowed == -1)
      table_.remove(QStringView(f.node->Name));
    path_.pop_back();
  }

  const QSet<QString>& names_;
  const std::vector<QString> few_;
  std::vector<Frame> path_;
  std::vector<Member> members_;
  QHash<QStringView, std::int32_t> table_;
};

}  // namespace

QString CleanName(QStringView name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    if (c == u'\r' || c == u'\n')
      out += u' ';
    else if (c == u'|')
      out += u'/';
    else if (!Encodable(QStringView(&c, 1)) || c.isSurrogate())
      out += u'?';
    else
      out += c;
  }
  return out;
}

StorablePlan PlanStorableNames(const link& root, const std::function<bool(const QString&)>& taken,
                               const KnownFlaws* known) {
  StorablePlan plan;
  QSet<QStringView> names;  // the tree's own, when no one tells which are taken
  auto gather = [&](const link& node) {
    if (!taken) names.insert(QStringView(node.Name));
  };
  // First as the writer sees it: the names under which a child reads elsewhere.
  QSet<QString> conflicts;
  bool flawed = false;
  if (known) {
    conflicts = known->conflicts;
    flawed = known->names;
    plan.storable = !known->texts;
  } else {
    ReadBack readBack;
    auto look = [&](const link& node, const link* parent, std::int32_t depth) {
      gather(node);
      if (FieldFlaws(node)) {
        flawed = true;
        if (TextFlaws(node)) plan.storable = false;
      }
      if (!readBack.Next(node, depth) && !NameFlaws(parent->Name)) conflicts.insert(parent->Name);
    };
    look(root, nullptr, 0);
    WalkSubtree(root, [&](const LinkPtr& n, const link& parent, std::int32_t, std::int32_t depth) {
      look(*n, &parent, depth);
      return true;
    });
  }
  if (!flawed && conflicts.isEmpty()) return plan;

  Planner planner(conflicts);
  std::int64_t order = 0;
  const bool gathered = !names.isEmpty();
  auto visit = [&](const link& node, std::int32_t position, std::int32_t depth) {
    if (!gathered) gather(node);
    planner.Visit(node, position, depth, order++, flawed && NameFlaws(node.Name) != 0);
  };
  visit(root, 1, 0);
  WalkSubtree(root, [&](const LinkPtr& n, const link&, std::int32_t position, std::int32_t depth) {
    visit(*n, position, depth);
    return true;
  });
  planner.Finish();

  std::vector<std::pair<std::int64_t, const link*>> all = planner.Chosen();
  for (const auto& [node, at] : planner.cleaned_) all.emplace_back(at, node);
  std::sort(all.begin(), all.end());
  QSet<QString> given;
  QHash<QString, int> next;  // per base, the count of marks to try first
  auto used = [&](const QString& name) {
    return given.contains(name) || (taken ? taken(name) : names.contains(QStringView(name)));
  };
  for (const auto& [at, node] : all) {
    const QString base = CleanName(node->Name);
    QString name = base;
    int& k = next[base];
    if (k < 1) k = 1;
    // Marks, not a visible suffix: the consultant reads the answer as it was named.
    while (used(name) || name == node->Name) name = MarkedName(base, k++);
    given.insert(name);
    plan.renames.push_back({std::const_pointer_cast<link>(node->shared_from_this()), name});
  }
  return plan;
}

}  // namespace brivel
