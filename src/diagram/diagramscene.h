#pragma once
// Draws a laid-out diagram into a graphics scene, at Graphviz's places: boxes
// with their lines of text, edges with their arrows and labels.

#include "diagram/layout/graphvizlayout.h"

class QGraphicsScene;

namespace brivel {

void DrawDiagram(QGraphicsScene& scene, const DiagramLayout& layout);

}  // namespace brivel
