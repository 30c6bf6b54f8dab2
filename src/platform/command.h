#pragma once
// What answers the program's commands: the main window and each child window.
// The commands themselves, with their texts and keys, are in platform/widgets/commands.h.

#include <QString>

namespace brivel {

enum class Command : int;

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Whether this window has the command at all (its menu items show for it).
  virtual bool Has(Command) const { return false; }
  // Whether it can run the command now (its menu items and keys are enabled).
  virtual bool CanRun(Command id) const { return Has(id); }
  virtual void Run(Command) {}
  // What the command would act on now, shown after its text ("Отменить: вставка
  // узла"); empty when there is nothing to add.
  virtual QString Detail(Command) const { return {}; }
};

}  // namespace brivel
