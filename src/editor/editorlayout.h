#pragma once
// Where the editor window's parts go for a given inner size: the property panel
// at the bottom, the tree above it, the undo history beside the tree and the
// problem list below it while they show, the find bar at the tree's top right.
// Each step works on what the steps before it left; a step that would give a
// negative size is skipped and keeps what stood.

#include <QRect>

namespace brivel {

struct EditorLayout {
  QRect Tree;      // Links
  QRect Frame1;    // the property panel
  QSize Picture2;  // the question field's holder; the field inside is 2 pixels smaller
  QRect History;   // set while shown
  QRect Check;     // set while shown
  QRect Find;      // of the bar's own height
};

// W and H: the window's inner width and height in pixels.
void LayOutEditor(EditorLayout& g, int W, int H, bool history, bool check);

}  // namespace brivel
