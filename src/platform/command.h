#pragma once
// What answers the program's commands: the main window and each child window.
// Each binds the commands it answers as one list, a row a command beside its
// handler, from which Has, CanRun and Run follow. The commands themselves, with
// their texts and keys, are in platform/widgets/commands.h.

#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace brivel {

enum class Command : int;

// One command a window answers: what runs it, and whether it can run now
// (unset: whenever the window has it).
struct CommandBinding {
  Command id;
  std::function<void()> run;
  std::function<bool()> canRun = {};
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Whether this window has the command at all (its menu items show for it).
  virtual bool Has(Command id) const { return bindingOf(id) != nullptr; }
  // Whether it can run the command now (its menu items and keys are enabled).
  virtual bool CanRun(Command id) const;
  virtual void Run(Command id);
  // What the command would act on now, shown after its text ("Отменить: вставка
  // узла"); empty when there is nothing to add.
  virtual QString Detail(Command) const { return {}; }
  // The commands bound, in the order of their rows.
  QList<Command> Bound() const;

  // Told when what this target can run, or a Detail, may have changed; whoever
  // shows its commands (the main window, for its children) sets it.
  std::function<void()> CommandsChanged;

 protected:
  // The target's commands, one row each.
  void Bind(std::vector<CommandBinding> rows) { bindings_ = std::move(rows); }
  const CommandBinding* bindingOf(Command id) const;
  void announceCommands() const {
    if (CommandsChanged) CommandsChanged();
  }

 private:
  std::vector<CommandBinding> bindings_;
};

}  // namespace brivel
