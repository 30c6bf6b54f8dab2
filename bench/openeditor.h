#pragma once
// An editor window shown on a base read from `path`, as the benchmarks of the
// editor open one: its undo history empty, its first paint done.

#include "editor/frmeditor.h"

#include <QApplication>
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

}  // namespace brivel::bench
