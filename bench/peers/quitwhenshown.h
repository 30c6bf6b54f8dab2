#pragma once
// Ends the program once its first window is exposed, as the measured start-up does.

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

class QuitWhenShown : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !done_) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed()) {
        done_ = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
              std::fflush(stdout);
              _exit(0);
            },
            Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};
