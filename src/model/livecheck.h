#pragma once
// The check of a base kept current while it is edited: every node's problems,
// as CheckBase lists them, updated change by change at the cost of what the
// change touches (the node, its parent's children, the ancestors that bear a
// name involved), not of the tree.

#include "model/basecheck.h"
#include "model/storablefix.h"
#include "model/treewatch.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace brivel {

class Emmulator;

class LiveCheck : public TreeWatch {
 public:
  // Follows `know` from now on (as its Watch) until destroyed.
  explicit LiveCheck(Emmulator& know);
  ~LiveCheck() override;
  LiveCheck(const LiveCheck&) = delete;
  LiveCheck& operator=(const LiveCheck&) = delete;

  // The problems of a node of the tree; the first question after the tree was
  // replaced checks it whole.
  ProblemKinds KindsOf(const link& node);
  // Every problem of the tree, in CheckBase's order.
  std::vector<BaseProblem> Problems();
  // The nodes whose problems have changed since the last call (a node may come
  // twice, or have left the tree); `whole` when everything may have changed.
  std::vector<std::weak_ptr<const link>> TakeChanged(bool* whole);

  // Whether a node of that name may stand in the tree (false only when none does).
  bool NameUsed(const QString& name);
  // `base` itself when no node bears it, else `base` with the first free " (2)",
  // " (3)"… suffix.
  QString FreeName(const QString& base);

  // What the check knows of the flaws an automatic fix mends.
  KnownFlaws Known();
  // The fewest renames that make the tree storable, planned with that knowledge.
  StorablePlan StorableNames();

  // Whether the node's own name makes the base unstorable: a node named so above
  // it has a later child after its branch (`above` receives it), or a node named
  // so below it comes before a later child of its own (`below`).
  bool ShadowsAbove(const link& node, const link** above);
  bool ShadowedBelow(const link& node);

  // How often the whole tree was checked (after a replacement or when asked).
  std::int64_t Rebuilds() const { return rebuilds_; }
  // How many nodes' marks it holds, those of nodes since gone included.
  std::size_t MarksHeld() const { return marks_.size(); }

  // TreeWatch
  void Replaced() override;
  void Attached(const link& node, const link* from) override;
  void Detached(const link& node, const link& parent) override;
  void Edited(const link& node, const QString& oldName) override;

 private:
  // Keeps a problem the check found of `node`.
  void take(const BaseProblem& p, const std::shared_ptr<const link>& node);
  struct Entry {
    std::weak_ptr<const link> node;
    ProblemKinds kinds = 0;
  };

  // Checks the tree whole when it was replaced; false while there is none, or
  // while it is still being read.
  bool ready();
  void rebuild();
  ProblemKinds stored(const link& node) const;
  void set(const link& node, ProblemKinds kinds);
  void count(const QString& name, int by);
  // The node's own problems: its fields and its children's count.
  ProblemKinds local(const link& node) const;
  void refreshLocal(const link& node);
  // The problems of p's children; with `shadow` their reading rule again too,
  // else the rule's marks stay as they were.
  void checkChildren(const link& p, bool shadow);
  // The 1-based position of p's first child whose subtree holds a node of p's
  // name, when a later child follows it; else 0.
  std::int32_t firstShadow(const link& p);
  // p's children after its first shadowing child read elsewhere; `now` the
  // new position of that child (0 none), the marks follow.
  void shadowAt(const link& p, std::int32_t now);
  std::int32_t shadowOf(const link& p) const;
  // A new subtree: its counts and every problem below its top.
  void learn(const link& top);
  // What a subtree's coming (or going) does to the reading of the children
  // of the ancestors above `parent`, the subtree's parent.
  void gained(const link& top, const link& parent);
  void lost(const link& top, const link& parent);
  bool inTree(const link& node) const;
  // Drops the marks of nodes that died out of the tree (their weak_ptr keeps
  // the node's pooled block) once they may be as many as the others.
  void sweep();

  Emmulator& know_;
  const link* root_ = nullptr;
  bool stale_ = true;
  std::unordered_map<const link*, Entry> marks_;  // only nodes with a problem
  // Below this many marks held, those of dead nodes are not looked for.
  static constexpr std::size_t kSweepFrom = 256;
  std::size_t sweepAt_ = kSweepFrom;  // marks_'s size that calls for a sweep
  // How many nodes bear each name, counting those taken out of the tree that
  // may come back: a name counted once or never has no namesake.
  QHash<QString, std::int32_t> names_;
  // Tops of subtrees taken out: their nodes are counted and checked already.
  std::unordered_map<const link*, std::weak_ptr<const link>> outside_;
  // Parents with children that read elsewhere: the position of the first
  // shadowing child.
  std::unordered_map<const link*, std::int32_t> shadows_;
  std::vector<std::weak_ptr<const link>> changed_;
  bool wholeChanged_ = true;
  std::int64_t rebuilds_ = 0;
};

}  // namespace brivel
