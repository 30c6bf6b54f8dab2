#include "model/childwindow.h"

#include <QEvent>
#include <QObject>

namespace brivel {

namespace {

// Both kinds of window close the same way: the unload's answer decides.
class CloseWatch : public QObject {
 public:
  CloseWatch(QObject* window, ChildWindow& child) : QObject(window), child_(child) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || event->type() != QEvent::Close) return false;
    bool Cancel = false;
    child_.Form_Unload(Cancel);
    if (Cancel) {
      event->ignore();
      return true;  // the window stays
    }
    child_.Doc.StopReading();  // a closed window reads no further
    event->accept();
    return false;
  }

 private:
  ChildWindow& child_;
};

}  // namespace

void ChildWindow::CloseThroughUnload(QObject* window) { new CloseWatch(window, *this); }

}  // namespace brivel
