/*
 * Finds a command's row among those bound, then asks or runs its handler.
 */
#include "platform/command.h"

namespace brivel {

bool CommandTarget::CanRun(Command id) const {
  const CommandBinding* row = bindingOf(id);
  return row && (!row->canRun || row->canRun());
}

void CommandTarget::Run(Command id) {
  // canRun is not asked here; an unbound command does nothing.
  if (const CommandBinding* row = bindingOf(id); row && row->run) row->run();
}

QList<Command> CommandTarget::Bound() const {
  QList<Command> ids;
  for (const CommandBinding& row : bindings_) ids << row.id;
  return ids;
}

const CommandBinding* CommandTarget::bindingOf(Command id) const {
  // The first of duplicate rows wins; the pointer holds until the next Bind.
  for (const CommandBinding& row : bindings_)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace brivel
