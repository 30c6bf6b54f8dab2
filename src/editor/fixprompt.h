#pragma once
// What a refused save says of the automatic fix before it is made: the
// renames, listed.

#include "platform/dialogs.h"

#include <QString>

namespace brivel {

struct StorablePlan;

QString FixNamesButton();
// The lines between the refusal and its question; empty when the plan has no
// renames or leaves the base unstorable.
QString FixNamesOffer(const StorablePlan& plan);
// The refused save's one question, Yes or No: with an offer, whether to fix the
// names (No opens the list of problems); without one, whether to open the list.
MessageRequest RefusalPrompt(const QString& message, const StorablePlan& plan,
                             const QString& listQuestion);

}  // namespace brivel
