/*
 * Gives a window one action with both closing keys; the window owns it, and the keys work wherever
 * the focus is inside that window.
 */
#include "platform/widgets/closekeys.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace brivel {

void AddCloseKeys(QWidget* window) {
  auto* close = new QAction(window);
  close->setObjectName(QStringLiteral("CloseKeys"));
  close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
  close->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(close, &QAction::triggered, window, &QWidget::close);
  window->addAction(close);
}

}  // namespace brivel
