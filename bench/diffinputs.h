#pragma once
// The copy of the big bushy base with random edits that the diff is measured on.

#include <QString>

namespace brivel::bench {

inline constexpr int kDiffEdits = 1000;

// The bushy input with kDiffEdits random edits (add, delete, rename, question,
// move), written on first use beside it; empty when it could not be written.
QString EditedBushy();

}  // namespace brivel::bench
