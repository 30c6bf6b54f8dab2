#pragma once
// What a refused save says of the automatic fix before it is made: the
// renames, listed.

#include <QString>

namespace brivel {

struct StorablePlan;

QString FixNamesButton();
// The lines between the refusal and its question; empty when the plan has no
// renames or leaves the base unstorable. `saves`: the button saves after the
// renames (a refused save), or only renames (an import opened unsaved).
QString FixNamesOffer(const StorablePlan& plan, bool saves = true);

}  // namespace brivel
