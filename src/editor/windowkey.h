#pragma once
// A key of the editor's own that no menu shows (F2, a panel's Esc): it works
// while the focus is in `on` or one of its controls.

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace brivel {

template <typename Slot>
QAction* AddWindowKey(QWidget* on, const QKeySequence& keys, Slot slot) {
  auto* action = new QAction(on);
  action->setShortcut(keys);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(action, &QAction::triggered, on, slot);
  on->addAction(action);
  return action;
}

}  // namespace brivel
