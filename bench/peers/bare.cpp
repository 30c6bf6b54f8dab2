// The start-up floor: a bare Qt main window (with `--label`, showing one
// label), linking Qt alone.

#include "quitwhenshown.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstring>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
  const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
  QApplication app(argc, argv);
  app.installEventFilter(new QuitWhenShown(&app));
  QMainWindow window;
  window.setWindowTitle(u"Brivel"_s);
  // The text floor: the first line of text alone sets up the fonts.
  if (label) window.setCentralWidget(new QLabel(u"Brivel"_s));
  window.show();
  return app.exec();
}
