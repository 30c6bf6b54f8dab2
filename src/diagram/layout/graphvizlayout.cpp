/*
 * Builds a Graphviz graph from a DiagramGraph, has dot place it, and copies the places and the SVG
 * into plain Qt values that outlive the Graphviz objects. LayOutDiagram holds one lock from start
 * to end, because the context and the error buffer are shared by all layouts. Inside it,
 * attributes are declared first, then nodes and edges added, then gvLayout runs, and only after
 * that can places be read and the SVG rendered. Elements ties the steps together: entry i holds
 * graph node i and the edge into it.
 */
#include "diagram/layout/graphvizlayout.h"

#include "diagram/layout/diagramtext.h"

#include <QMutex>
#include <QMutexLocker>

#include <graphviz/gvc.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QMutex& graphvizLock() {
  static QMutex lock;
  return lock;
}

// One context for the program's life, used under the lock. Graphviz 2.42 keeps
// a pointer to a font name of the context in a static cache: a second context,
// after the first is freed, reads freed memory.
GVC_t* context() {
  static GVC_t* gvc = gvContext();
  return gvc;
}

QByteArray* errors = nullptr;  // Graphviz's messages during the layout in progress

int collectError(char* message) {
  // Graphviz may deliver one message in several calls, so the pieces are appended as they come.
  if (errors) errors->append(message);
  return 0;
}

// Graphviz's C API takes non-const strings it does not change.
char* c(const char* text) { return const_cast<char*>(text); }

// Graphviz's y grows upwards, so it is measured down from the top edge: with top 120, a y of 120
// becomes 0 and a y of 30 becomes 90.
QPointF point(const pointf& p, double top) { return {p.x, top - p.y}; }

bool stopped(const std::atomic<bool>* cancelled) { return cancelled && cancelled->load(); }

// Graphviz's messages collected for the layout in progress, and its own error
// handling put back at the end.
class ErrorCapture {
 public:
  // The AGERR level keeps warnings out, so Text holds errors only. Captures cannot nest, since
  // `errors` is a single global; the layout lock ensures there is one at a time.
  ErrorCapture() : oldErrf_(agseterrf(collectError)), oldLevel_(agseterr(AGERR)) {
    errors = &messages_;
  }
  ~ErrorCapture() {
    // The old handler goes back before `errors` is cleared and messages_ is destroyed, so nothing
    // writes into a dead buffer.
    agseterr(oldLevel_);
    agseterrf(oldErrf_);
    errors = nullptr;
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  QString Text() const { return QString::fromUtf8(messages_).trimmed(); }

 private:
  QByteArray messages_;
  agusererrf oldErrf_;
  agerrlevel_t oldLevel_;
};

struct GraphClose {
  void operator()(Agraph_t* g) const { agclose(g); }
};
using Graph = std::unique_ptr<Agraph_t, GraphClose>;

// The attributes set per node or edge; the others are the graph's defaults.
struct Attributes {
  Agsym_t* nodeLabel;
  Agsym_t* nodeId;
  Agsym_t* nodeClass;
  Agsym_t* nodeColor;
  Agsym_t* nodeFill;
  Agsym_t* nodePen;
  Agsym_t* edgeLabel;
  Agsym_t* edgeClass;
  Agsym_t* edgeColor;
  Agsym_t* edgePen;
};

// Declares each attribute on the root graph with its default. agxset needs the returned symbols,
// so this must run before a node or edge is given a value of its own; one that is given none keeps
// the default.
Attributes declareAttributes(Agraph_t* g) {
  agattr(g, AGRAPH, c("rankdir"), c("TB"));
  agattr(g, AGRAPH, c("nodesep"), c("0.25"));
  agattr(g, AGRAPH, c("ranksep"), c("0.45"));
  agattr(g, AGNODE, c("shape"), c("box"));
  agattr(g, AGNODE, c("style"), c("rounded,filled"));
  agattr(g, AGNODE, c("fontname"), c("DejaVu Sans"));
  agattr(g, AGNODE, c("fontsize"), c("10"));
  agattr(g, AGEDGE, c("fontname"), c("DejaVu Sans"));
  agattr(g, AGEDGE, c("fontsize"), c("9"));
  Attributes a;
  a.nodeLabel = agattr(g, AGNODE, c("label"), c(""));
  a.nodeId = agattr(g, AGNODE, c("id"), c(""));
  a.nodeClass = agattr(g, AGNODE, c("class"), c(""));
  a.nodeColor = agattr(g, AGNODE, c("color"), c("#283c78"));
  a.nodeFill = agattr(g, AGNODE, c("fillcolor"), c("#eef3fb"));
  a.nodePen = agattr(g, AGNODE, c("penwidth"), c("1"));
  a.edgeLabel = agattr(g, AGEDGE, c("label"), c(""));
  a.edgeClass = agattr(g, AGEDGE, c("class"), c(""));
  a.edgeColor = agattr(g, AGEDGE, c("color"), c("#283c78"));
  a.edgePen = agattr(g, AGEDGE, c("penwidth"), c("1"));
  return a;
}

// Graphviz's nodes, and the edge into each node (none for a top).
struct Elements {
  std::vector<Agnode_t*> nodes;
  std::vector<Agedge_t*> edges;
};

// An edge is highlighted only when both its ends are. The node must have a valid Parent, since it
// is used as an index; both callers ask only about nodes that were given an edge.
bool edgeOnPath(const DiagramGraph& graph, const DiagramNode& d) {
  return d.OnPath && graph.Nodes[std::size_t(d.Parent)].OnPath;
}

// Puts the graph's nodes and edges into `g`, and their texts and marks into `out`.
Elements addElements(Agraph_t* g, const Attributes& a, const DiagramGraph& graph,
                     DiagramLayout& out) {
  const std::size_t n = graph.Nodes.size();
  Elements made{std::vector<Agnode_t*>(n, nullptr), std::vector<Agedge_t*>(n, nullptr)};
  out.Nodes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const DiagramNode& d = graph.Nodes[i];
    DiagramLayout::Node& shown = out.Nodes[i];
    shown.Lines = DiagramLabelLines(d);
    shown.OnPath = d.OnPath;
    shown.Summary = d.Hidden > 0;
    const QByteArray id = DiagramNodeId(i).toLatin1();
    // Nodes are named by index, not by text, so two nodes with the same text stay two nodes.
    Agnode_t* node = made.nodes[i] = agnode(g, c(id.constData()), 1);
    // The label bytes are a temporary that dies after this statement; agxset keeps its own copy.
    agxset(node, a.nodeLabel, c(DiagramLabel(shown.Lines).constData()));
    agxset(node, a.nodeId, c(id.constData()));
    // The summary look wins for a node that is also on the path, though shown.OnPath still records
    // the path.
    if (shown.Summary) {
      agxset(node, a.nodeClass, c("summary"));
      agxset(node, a.nodeColor, c("#8c8c8c"));
      agxset(node, a.nodeFill, c("#f4f4f4"));
    } else if (d.OnPath) {
      agxset(node, a.nodeClass, c("path"));
      agxset(node, a.nodeColor, c("#c00000"));
      agxset(node, a.nodeFill, c("#fde9e7"));
      agxset(node, a.nodePen, c("2.5"));
    }
    // A parent must come earlier in the list, because its Graphviz node has to exist already. Node
    // 3 with parent 1 gets the edge n1 to n3; with parent 5, or -1 as a top, it gets none, and its
    // slot in made.edges stays null.
    if (d.Parent < 0 || std::size_t(d.Parent) >= i) continue;
    Agedge_t* edge = made.edges[i] = agedge(g, made.nodes[std::size_t(d.Parent)], node, nullptr, 1);
    if (!d.EdgeLabel.isEmpty())
      agxset(edge, a.edgeLabel, c(DiagramLabel({DiagramVisibleText(d.EdgeLabel)}).constData()));
    if (edgeOnPath(graph, d)) {
      agxset(edge, a.edgeClass, c("path"));
      agxset(edge, a.edgeColor, c("#c00000"));
      agxset(edge, a.edgePen, c("2.5"));
    }
  }
  return made;
}

// Where dot placed the nodes and drew the edges, y turned to grow downwards.
void readPlaces(Agraph_t* g, const DiagramGraph& graph, const Elements& made, DiagramLayout& out) {
  const boxf bb = GD_bb(g);
  const double top = bb.UR.y;
  // The top edge becomes y 0: a box from (0, 0) to (200, 120) gives Bounds 200 wide and 120 high,
  // matching what point does to the coordinates.
  out.Bounds = QRectF(QPointF(bb.LL.x, 0), QPointF(bb.UR.x, bb.UR.y - bb.LL.y));
  for (std::size_t i = 0; i < made.nodes.size(); ++i) {
    // Node sizes are in inches while positions are in points, hence the 72: a width of 0.75
    // becomes 54, and the box starts 27 left of the centre.
    const double w = ND_width(made.nodes[i]) * 72, h = ND_height(made.nodes[i]) * 72;
    const QPointF centre = point(ND_coord(made.nodes[i]), top);
    out.Nodes[i].Box = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
    Agedge_t* e = made.edges[i];
    if (!e) continue;
    DiagramLayout::Edge edge;
    edge.OnPath = edgeOnPath(graph, graph.Nodes[i]);
    edge.Label = DiagramVisibleText(graph.Nodes[i].EdgeLabel);
    if (const splines* spl = ED_spl(e); spl && spl->size > 0) {
      // Only the first Bézier piece is read. Its points are a start and three more for each
      // segment, so 7 points make two segments.
      const bezier& b = spl->list[0];
      for (int k = 0; k < b.size; ++k) edge.Curve << point(b.list[k], top);
      edge.Arrow = b.eflag != 0;
      // The tip is separate from the curve, which ends where the arrowhead begins; it has meaning
      // only when Arrow is true.
      edge.ArrowTip = point(b.ep, top);
    }
    // Graphviz makes no label object for an edge whose label is empty, so LabelAt then keeps its
    // default.
    if (textlabel_t* label = ED_label(e)) edge.LabelAt = point(label->pos, top);
    // Tops add nothing here, so an index into out.Edges is not a node index.
    out.Edges.push_back(std::move(edge));
  }
}

// Needs a finished layout on `g`. On failure only Error is set, and the nodes and edges already
// read stay in `out`. The buffer belongs to Graphviz, so it is copied before being released.
void renderSvg(GVC_t* gvc, Agraph_t* g, DiagramLayout& out) {
  char* svg = nullptr;
  unsigned int length = 0;
  if (gvRenderData(gvc, g, "svg", &svg, &length) == 0 && svg) {
    out.Svg = QByteArray(svg, qsizetype(length));
  } else {
    out.Error = u"Graphviz не построил SVG"_s;
  }
  gvFreeRenderData(svg);
}

}  // namespace

QString DiagramNodeId(std::size_t index) { return u"n%1"_s.arg(index); }

DiagramLayout LayOutDiagram(const DiagramGraph& graph, const std::atomic<bool>* cancelled,
                            std::atomic<bool>* inDot) {
  DiagramLayout out;
  out.Title = graph.Title;
  QMutexLocker locked(&graphvizLock());
  // Checked again only after the lock is held, since the wait for another layout may be long. A
  // cancelled call returns an empty Error with missing or partial contents, so the caller must
  // look at its own flag to tell it from a success.
  if (stopped(cancelled)) return out;
  const ErrorCapture messages;  // declared before the graph: it outlives it
  GVC_t* gvc = context();
  const Graph g(agopen(c("diagram"), Agdirected, nullptr));
  const Elements made = addElements(g.get(), declareAttributes(g.get()), graph, out);
  if (stopped(cancelled)) return out;

  if (inDot) *inDot = true;
  const bool laidOut = gvLayout(gvc, g.get(), "dot") == 0;
  if (inDot) *inDot = false;
  if (!laidOut) {
    out.Error = messages.Text();
    // Callers recognise a failure by a non-empty Error, so one is supplied when Graphviz said
    // nothing.
    if (out.Error.isEmpty()) out.Error = u"ошибка Graphviz"_s;
    return out;
  }
  if (!stopped(cancelled)) {
    readPlaces(g.get(), graph, made, out);
    renderSvg(gvc, g.get(), out);
  }
  // The layout data hangs on the graph, so it is freed before `g` closes the graph on return.
  gvFreeLayout(gvc, g.get());
  return out;
}

}  // namespace brivel
