#pragma once
// A base copied whole, passwords included, into a container of its own: what a
// comparison holds while the author goes on editing the original.

#include "model/emmulator.h"

#include <memory>

namespace brivel {

// Without recursion; the copy is unbound and unmodified.
std::unique_ptr<Emmulator> CopyBase(const link& root);

}  // namespace brivel
