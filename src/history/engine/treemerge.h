#pragma once
// A three-way merge of bases over the tree: the changes of each side against
// their common base, matched as the diff matches nodes. Where the sides
// disagree, ours stands and the conflict is listed.

#include "model/emmulator.h"

#include <QString>

#include <memory>
#include <vector>

namespace brivel {

struct MergeOutcome {
  // Ours with every change of theirs that does not conflict; null when not even
  // ours could be stored (`conflicts` then says why).
  std::unique_ptr<Emmulator> merged;
  std::vector<QString> conflicts;  // a line each, nodes named by bounded paths
};

// Leaves the three bases as they are. Children keep an order: ours first, then
// theirs. A change of theirs stays out, as a conflict, where ours changed the
// same thing otherwise, where one side deleted what the other changed, where a
// node would turn from two answers into three or more (or back) that neither
// side made so, and where the merged base could not be stored as it is.
MergeOutcome MergeBases(Emmulator& base, Emmulator& ours, Emmulator& theirs);

}  // namespace brivel
