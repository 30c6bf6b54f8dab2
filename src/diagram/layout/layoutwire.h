#pragma once
// The diagram graph and its layout as bytes, for the layout process: the graph
// goes to it on its standard input, the layout comes back on its output.

#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/graphvizlayout.h"

#include <QByteArray>

#include <cstddef>

namespace brivel {

QByteArray WriteDiagramGraph(const DiagramGraph& graph);
// False when `bytes` are not a whole graph.
bool ReadDiagramGraph(const QByteArray& bytes, DiagramGraph& graph);

QByteArray WriteDiagramLayout(const DiagramLayout& layout);
// False when `bytes` are not a whole layout of `nodes` nodes: a count that
// differs is refused before anything is made for it.
bool ReadDiagramLayout(const QByteArray& bytes, DiagramLayout& layout, std::size_t nodes);

// The most bytes a layout of `graph` can take, with room to spare: its texts
// several times over (labels, the SVG and its escapes) and a few KiB a node.
// A helper that writes more is broken, or hostile.
qint64 DiagramLayoutBound(const DiagramGraph& graph);

// The layout process's side: reads a graph from standard input, lays it out
// and writes the layout to standard output. Returns the exit code.
int ServeDiagramLayout();

}  // namespace brivel
