#pragma once
// An editor window shown on a base read from `path`, as the benchmarks of the
// editor open one: its undo history empty, its first paint done.

#include "editor/frmeditor.h"
#include "editor/frmeditorcontrols.h"
#include "model/link.h"
#include "platform/widgets/textbox.h"
#include "results.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QUndoStack>

#include <memory>

namespace brivel::bench {

inline std::unique_ptr<frmEditor> OpenEditor(const QString& path) {
  auto w = std::make_unique<frmEditor>();
  w->resize(1000, 700);
  w->show();
  w->CreateNewBZ();
  w->Know.LoadKnowToFile(path);
  w->UndoStack().clear();
  QApplication::processEvents();
  return w;
}

// Eight letters typed into `leaf`'s name and taken back, sixteen keystrokes
// with what follows each; the seconds they took, -1 when the name did not come
// back as it was.
inline double TypeAndTakeBack(frmEditor& w, const LinkPtr& leaf) {
  w.Links_NodeClick(leaf->Node);
  QLineEdit* name = w.Controls().Text1;
  name->setFocus();
  name->end(false);
  const QString before = leaf->Name;
  const double t0 = Now();
  for (int i = 0; i < 16; ++i) {
    const bool back = i >= 8;
    QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_X, Qt::NoModifier,
                    back ? QString() : QStringLiteral("x"));
    QApplication::sendEvent(name, &press);
    QApplication::processEvents();
  }
  const double t = Now() - t0;
  return leaf->Name == before ? t : -1;
}

}  // namespace brivel::bench
