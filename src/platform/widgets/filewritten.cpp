/*
 * Builds the message that names a written file and shows it for ten seconds in a main window's
 * status bar.
 */
#include "platform/widgets/filewritten.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// Long enough to be read; the bar then shows the active window's file again.
constexpr int kShownMs = 10000;

QMainWindow* mainWindowOf(const QWidget* near) {
  for (const QWidget* w = near; w; w = w->parentWidget())
    if (auto* main = qobject_cast<QMainWindow*>(const_cast<QWidget*>(w))) return main;
  // Reached when `near` is null or has no main window among its parents. Hidden windows are passed
  // over, since a message there would not be seen.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) return main;
  return nullptr;
}

}  // namespace

QString FileWrittenText(const QString& path) {
  return u"Файл сохранён: %1"_s.arg(QDir::toNativeSeparators(path));
}

void ShowFileWritten(const QString& path, const QWidget* near) {
  if (QMainWindow* main = mainWindowOf(near))
    main->statusBar()->showMessage(FileWrittenText(path), kShownMs);
}

}  // namespace brivel
