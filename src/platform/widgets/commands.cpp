/*
 * Makes each command's QAction on first use from its table row and keeps it in an array indexed by
 * the id, so that menus and windows share one object with one enabled state. A triggered action
 * goes to RunCommand, which asks for the current target and checks CanRun before Run. The enabling
 * functions copy a target's answers into the actions; these can be out of date by the time of a
 * trigger, so the check in RunCommand still matters.
 */
#include "platform/widgets/commands.h"

#include "platform/widgets/imagelist.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <array>
#include <iterator>

namespace brivel {

namespace {

constexpr std::size_t kCount = std::size_t(Command::Count);

std::function<CommandTarget*()>& host() {
  static std::function<CommandTarget*()> source;
  return source;
}

std::array<QPointer<QAction>, kCount>& actions() {
  static std::array<QPointer<QAction>, kCount> made;
  // The initializer runs once, on first use, so the clean-up is registered a single time.
  static const bool cleanUp = [] {
    // Actions must go while the application object still exists.
    qAddPostRoutine([] {
      for (QPointer<QAction>& a : made) delete a.data();
    });
    return true;
  }();
  (void)cleanUp;
  return made;
}

Qt::ShortcutContext contextOf(KeyScope scope) {
  switch (scope) {
    case KeyScope::Window:
      // Narrower than WindowShortcut: the keys work only while the focus is in a widget that has
      // the action, or in one of its children.
      return Qt::WidgetWithChildrenShortcut;
    case KeyScope::Focus:
      return Qt::WidgetShortcut;
    case KeyScope::Main:
      break;
  }
  return Qt::WindowShortcut;
}

QAction* make(const CommandRow& row) {
  auto* a = new QAction(row.text.toString());
  a->setShortcuts(row.keys.Sequences());
  a->setShortcutContext(contextOf(row.scope));
  a->setCheckable(row.checkable);
  if (row.icon) a->setIcon(ImageListIcon(row.icon));
  a->setIconVisibleInMenu(false);  // the icons are the toolbar's
  const Command id = row.id;
  QObject::connect(a, &QAction::triggered, a, [id] { RunCommand(id); });
  return a;
}

// The child window whose control has the focus.
CommandTarget* focusedTarget() {
  // Climbs from the focused widget, so the innermost target wins.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (auto* target = dynamic_cast<CommandTarget*>(w)) return target;
  return nullptr;
}

// The actions of `ids` as `target` can run them now, with its details.
void enable(const QList<Command>& ids, const CommandTarget* target) {
  for (Command id : ids) {
    QAction* a = CommandAction(id);
    if (!a) continue;
    a->setEnabled(target && target->CanRun(id));
    const QString detail = target ? target->Detail(id) : QString();
    const QString text = CommandRowOf(id)->text.toString();
    // Built from the row's text each time, not from the action's, so details replace one another
    // instead of piling up. The row exists, since CommandAction gave an action.
    a->setText(detail.isEmpty() ? text : text + QStringLiteral(": ") + detail);
  }
}

}  // namespace

QList<QKeySequence> CommandKeys::Sequences() const {
  // The platform's first binding only: Ctrl+Insert, say, copies no node.
  if (standard != QKeySequence::UnknownKey) return {QKeySequence(standard)};
  QList<QKeySequence> sequences;
  for (QKeyCombination key : combinations) sequences << QKeySequence(key);
  return sequences;
}

const CommandRow* CommandRowOf(Command id) {
  for (const CommandRow& row : kCommandRows)
    if (row.id == id) return &row;
  return nullptr;
}

QAction* CommandAction(Command id) {
  const std::size_t at = std::size_t(id);
  // The unsigned cast makes a negative id huge, so one test covers both ends of the array.
  if (at >= kCount) return nullptr;
  QPointer<QAction>& made = actions()[at];
  if (made) return made;
  // An id without a row is a fault of the table: no blank action stands in for it.
  const CommandRow* row = CommandRowOf(id);
  if (!row) return nullptr;
  made = make(*row);
  return made;
}

void AddCommands(QMenu* menu, const QList<Command>& layout) {
  for (Command id : layout) {
    if (id == Command::Separator)
      menu->addSeparator();
    else if (QAction* a = CommandAction(id))
      menu->addAction(a);
  }
}

void AddCommandKeys(const CommandTarget& target, QWidget* window, QWidget* focus) {
  for (const CommandRow& row : kCommandRows) {
    // Main keys are left to the main window. `focus` must not be null if the target has a Focus
    // command with keys.
    if (row.scope == KeyScope::Main || row.keys.isEmpty() || !target.Has(row.id)) continue;
    (row.scope == KeyScope::Focus ? focus : window)->addAction(CommandAction(row.id));
  }
}

void SetCommandHost(std::function<CommandTarget*()> source) { host() = std::move(source); }

// The source is asked at each call. Once one is set, its null answer means no target; the focus is
// not tried instead.
CommandTarget* CommandHost() { return host() ? host()() : focusedTarget(); }

void RunCommand(Command id) {
  CommandTarget* target = CommandHost();
  if (target && target->CanRun(id)) target->Run(id);
}

void EnableCommands(const QList<Command>& ids) { enable(ids, CommandHost()); }

void EnableAllCommands(const CommandTarget& target) {
  QList<Command> ids;
  for (const CommandRow& row : kCommandRows) ids << row.id;
  enable(ids, &target);
}

}  // namespace brivel
