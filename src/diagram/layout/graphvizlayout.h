#pragma once
// A diagram graph laid out top-down by Graphviz's dot, in-process: the places
// of its nodes and edges, and Graphviz's own SVG of it. Safe to call from any
// thread: layouts run one at a time, because dot keeps its working state in
// globals.

#include "diagram/layout/diagramgraph.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <vector>

namespace brivel {

// Coordinates are Graphviz points (1/72 inch), y growing downwards, within Bounds.
struct DiagramLayout {
  struct Node {
    QRectF Box;
    QStringList Lines;
    bool OnPath = false;
    bool Summary = false;
  };
  struct Edge {
    QVector<QPointF> Curve;  // cubic Bézier: start, then three points a segment
    bool Arrow = false;
    QPointF ArrowTip;
    QString Label;
    QPointF LabelAt;  // the label's centre
    bool OnPath = false;
  };

  QString Error;  // empty when the layout succeeded
  QRectF Bounds;
  std::vector<Node> Nodes;  // in the graph's order
  std::vector<Edge> Edges;
  QByteArray Svg;
  QString Title;
};

// The layout of `graph`. `cancelled`, when given and set, makes it stop at the
// next point where it can (before the layout and before the SVG). `inDot`, when
// given, is true while dot lays out.
DiagramLayout LayOutDiagram(const DiagramGraph& graph, const std::atomic<bool>* cancelled = nullptr,
                            std::atomic<bool>* inDot = nullptr);

// Graphviz's name of node `index` (also its SVG id and <title>).
QString DiagramNodeId(std::size_t index);

}  // namespace brivel
