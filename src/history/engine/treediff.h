#pragma once
// What changed between two bases. A file gives its nodes no identity, so nodes
// are matched by the tree itself: identical subtrees first, then children of
// matched parents by subtree, name and texts, then what is left by likeness.
// The changes, applied to the first base, give the second byte for byte.

#include "history/engine/flattree.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace brivel {

class Emmulator;

enum class ChangeKind : std::uint8_t { Removed, Added, Moved, Renamed, Question, Password };

// A node the change puts something under: a node of the first base, or one of
// the nodes an earlier Added change brings.
struct ChangePlace {
  std::int32_t a = -1;       // the node in the first base, or -1
  std::int32_t added = -1;   // else the index of the Added change among the changes
  std::int32_t offset = -1;  // and the node's index among that change's nodes
};

// A node an Added change brings; the first is the top of the added subtree.
struct AddedNode {
  std::int32_t parent = -1;  // its parent among the change's nodes; -1 for the top
  QString name, question, password;
};

struct NodeChange {
  ChangeKind kind = ChangeKind::Removed;
  std::int32_t a = -1;  // the node in the first base (all but Added)
  std::int32_t b = -1;  // the node in the second base (all but Removed)
  // Added, Moved: the new parent and the 1-based place among its children.
  ChangePlace parent;
  std::int32_t position = 0;
  // Renamed, Question, Password: the new text.
  QString text;
  // Added: the nodes brought, in pre-order. Removed: how many nodes go.
  std::vector<AddedNode> nodes;
  std::int32_t count = 1;
};

// The changes that turn `a` into `b`: removals first (in a's order), then the
// rest in b's pre-order, a node's placement before its fields.
std::vector<NodeChange> DiffTrees(const FlatTree& a, const FlatTree& b);

// Which node of b each node of a was matched with (-1: none), as DiffTrees
// matched them; for a merge.
std::vector<std::int32_t> MatchTrees(const FlatTree& a, const FlatTree& b);

// Applies `changes`, made by DiffTrees against the base `know` now holds, to it.
// False, having changed part of it, when they do not fit the base.
bool ApplyChanges(Emmulator& know, const std::vector<NodeChange>& changes);

}  // namespace brivel
