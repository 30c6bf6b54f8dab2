#pragma once
// The check of a whole knowledge base: every node an author should look at
// again, and every node the writer would refuse (by model/storable.h's rules).

#include "model/link.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace brivel {

enum class BaseProblemKind : std::uint8_t {
  OneChild,         // "Нет" can never be answered there
  EmptyQuestion,    // a question node without a question
  EmptyConclusion,  // a leaf without its text
  SameName,         // an earlier sibling bears the same name
  Backslash,        // "\" in the name: an answer path would split it
  // What the writer refuses, as Unstorable says.
  NameBreak,
  Bar,
  CodedChar,
  Unencodable,
  ReadsElsewhere,
  // A misspelt word (the spell check's, never OwnProblems'): marks no row,
  // never stops a save.
  Spelling,
};

// A set of kinds, one bit each.
using ProblemKinds = std::uint32_t;
constexpr ProblemKinds KindBit(BaseProblemKind kind) { return 1u << unsigned(kind); }
// The kinds that come of a node's place among its siblings rather than of itself.
constexpr ProblemKinds kPlaceKinds =
    KindBit(BaseProblemKind::SameName) | KindBit(BaseProblemKind::ReadsElsewhere);
constexpr ProblemKinds kUnsaveableKinds =
    ~((1u << unsigned(BaseProblemKind::NameBreak)) - 1) &
    ((1u << (unsigned(BaseProblemKind::ReadsElsewhere) + 1)) - 1);

struct BaseProblem {
  std::weak_ptr<const link> Node;
  BaseProblemKind Kind;
  QString Word = {};  // the misspelt word of a Spelling problem
};

// Whether the writer refuses a node with this problem.
bool Unsaveable(BaseProblemKind kind);
// The problem in the author's words.
QString BaseProblemText(BaseProblemKind kind);

// What a node shows of itself: its fields and, below the top, its children's
// count. The top is no question: only the writer's rules apply to it.
ProblemKinds OwnProblems(const link& node, bool top);

// Appends a node's problems to `out`, in the order of BaseProblemKind.
void AddProblems(std::vector<BaseProblem>& out, const link& node, ProblemKinds kinds);

// Every problem of the tree under `root` (the root included), node by node in
// pre-order, a node's problems in the order of BaseProblemKind. The root is
// no question: only the writer's rules apply to it. Without recursion.
std::vector<BaseProblem> CheckBase(const link& root);

}  // namespace brivel
