/*
 * Tells the user that names cannot be stored and can rename the nodes. Offer gets a plan, asks,
 * and passes that same plan to Apply or opens the problem list.
 */
#include "editor/namefix.h"

#include "editor/fixprompt.h"
#include "editor/propertypanel.h"
#include "model/livecheck.h"
#include "model/storablefix.h"
#include "platform/dialogs.h"

#include <QUndoStack>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

NameFix::NameFix(EditTarget& target, LiveCheck& live, PropertyPanel& props, QUndoStack& undo,
                 std::function<void(QUndoCommand*)> push, std::function<void()> showProblems)
    : target_(target),
      live_(live),
      props_(props),
      undo_(undo),
      push_(std::move(push)),
      showProblems_(std::move(showProblems)) {}

QString NameFix::ListQuestion() { return u"Показать все проблемы базы?"_s; }

ChildWindow::Refusal NameFix::Offer(const QString& message, bool saves) {
  const StorablePlan plan = live_.StorableNames();
  const bool offers = !FixNamesOffer(plan, saves).isEmpty();
  // Yes and No change meaning with `offers`: with a fix on offer, Yes applies it and No opens the
  // list; without one, Yes opens the list.
  const MsgResult answer =
      CurrentDialogs().MsgBox(RefusalPrompt(message, plan, ListQuestion(), saves));
  if (offers && answer == MsgResult::Yes && Apply(plan)) return ChildWindow::Refusal::Fixed;
  // Declined, the fix leaves the list to mend the base by hand.
  if (offers ? answer == MsgResult::No : answer == MsgResult::Yes) showProblems_();
  return ChildWindow::Refusal::Told;
}

bool NameFix::Apply(const StorablePlan& plan) {
  // Leaves before beginMacro, which would put an empty step on the stack.
  if (plan.renames.empty()) return false;
  props_.StoreLinkProperties();
  undo_.beginMacro(u"исправление имён"_s);
  for (const Rename& r : plan.renames) {
    // A fresh chain for each rename, and another after the macro, keep later edits off the last
    // rename's chain.
    props_.NewChain();
    push_(new FieldCommand(target_, r.node, EditField::Name, r.name, props_.Chain()));
  }
  undo_.endMacro();
  props_.NewChain();
  return true;
}

}  // namespace brivel
