#pragma once
// The least child window a knowledge base can be bound to: a container and the
// tree view it projects into, no widget.

#include "model/childwindow.h"

#include <QString>

namespace brivel::bench {

class BenchWindow : public ChildWindow {
 public:
  BenchWindow() {
    Class = QStringLiteral("Play");
    Know.Editor = this;
    Know.CreateRootLink();
  }
};

}  // namespace brivel::bench
