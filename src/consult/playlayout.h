#pragma once
// Where the consultation window's controls go for a given inner size. Each step
// works on what the steps before it left; a step that would give a negative
// size is skipped and the next one runs.

#include <QRect>

namespace brivel {

struct PlayLayout {
  QRect Label1;     // inside Frame2
  QRect Frame1;     // inside Frame2
  QRect Frame2;     // the question panel
  QRect ListView1;  // the answer-path list
  QRect Frame3;     // below the list
  QRect Option1;    // the option-button template, inside Frame2
};

// W and H: the window's inner width and height in pixels.
void LayOut(PlayLayout& g, int W, int H);

}  // namespace brivel
