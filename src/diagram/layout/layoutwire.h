#pragma once
// The diagram graph and its layout as bytes, for the layout process: the graph
// goes to it on its standard input, the layout comes back on its output.

#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/graphvizlayout.h"

#include <QByteArray>

namespace brivel {

QByteArray WriteDiagramGraph(const DiagramGraph& graph);
// False when `bytes` are not a whole graph.
bool ReadDiagramGraph(const QByteArray& bytes, DiagramGraph& graph);

QByteArray WriteDiagramLayout(const DiagramLayout& layout);
// False when `bytes` are not a whole layout.
bool ReadDiagramLayout(const QByteArray& bytes, DiagramLayout& layout);

// The layout process's side: reads a graph from standard input, lays it out
// and writes the layout to standard output. Returns the exit code.
int ServeDiagramLayout();

}  // namespace brivel
