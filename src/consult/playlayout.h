#pragma once
// Where the consultation window's controls go for a given inner size. Each step
// works on what the steps before it left; a step that would give a negative
// size is skipped and the next one runs.

#include "consult/engine/consultation.h"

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

// What the question panel has to hold, measured by the window.
struct PanelContent {
  PresentationKind Kind = PresentationKind::None;
  int ViewWidth = 0;       // the visible width of the panel's inside
  int QuestionHeight = 0;  // of the question's text at Label1's width
  int Options = 0;         // Choices: how many
  int OptionWidth = 0;     // Choices: the widest caption, indicator included
  int EndHeight = 0;       // End: the block that says the consultation is over
  int ExtrasHeight = 0;    // the explanation's button and the pictures under the question
};

// Where the panel's controls go once the content is known. Where it fits, the
// places LayOut gave; where it does not, the question grows to its text and the
// answers move below it, and the panel grows downwards (it scrolls) but never
// sideways.
struct PanelPlaces {
  QRect Label1;
  QRect Frame1;
  QRect Command1;  // inside Frame1
  QRect Command2;  // inside Frame1
  QRect Option1;   // the template; element i stands 25 × i below it, as wide
  QRect End;       // End: the closing block
  QRect Extras;    // under the question, when it shows anything
  int Height = 0;  // the content's height: below it there is nothing to see
};

constexpr int kOptionStep = 25;  // between the tops of two option buttons

PanelPlaces FitPanel(const PlayLayout& g, const PanelContent& c);

// The top of option button `index` (1-based) for a template at `templateTop`.
inline int OptionTop(int templateTop, int index) { return templateTop + kOptionStep * index; }

}  // namespace brivel
