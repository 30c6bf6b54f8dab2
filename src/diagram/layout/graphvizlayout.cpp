#include "diagram/layout/graphvizlayout.h"

#include "diagram/layout/diagramtext.h"

#include <QMutex>
#include <QMutexLocker>

#include <graphviz/gvc.h>
#include <memory>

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
  if (errors) errors->append(message);
  return 0;
}

// Graphviz's C API takes non-const strings it does not change.
char* c(const char* text) { return const_cast<char*>(text); }

QPointF point(const pointf& p, double top) { return {p.x, top - p.y}; }

bool stopped(const std::atomic<bool>* cancelled) { return cancelled && cancelled->load(); }

}  // namespace

QString DiagramNodeId(std::size_t index) { return u"n%1"_s.arg(index); }

DiagramLayout LayOutDiagram(const DiagramGraph& graph, const std::atomic<bool>* cancelled,
                            std::atomic<bool>* inDot) {
  DiagramLayout out;
  out.Title = graph.Title;
  QMutexLocker locked(&graphvizLock());
  if (stopped(cancelled)) return out;
  QByteArray messages;
  errors = &messages;
  const agusererrf oldErrf = agseterrf(collectError);
  const agerrlevel_t oldLevel = agseterr(AGERR);

  GVC_t* gvc = context();
  Agraph_t* g = agopen(c("diagram"), Agdirected, nullptr);
  agattr(g, AGRAPH, c("rankdir"), c("TB"));
  agattr(g, AGRAPH, c("nodesep"), c("0.25"));
  agattr(g, AGRAPH, c("ranksep"), c("0.45"));
  agattr(g, AGNODE, c("shape"), c("box"));
  agattr(g, AGNODE, c("style"), c("rounded,filled"));
  agattr(g, AGNODE, c("fontname"), c("DejaVu Sans"));
  agattr(g, AGNODE, c("fontsize"), c("10"));
  agattr(g, AGEDGE, c("fontname"), c("DejaVu Sans"));
  agattr(g, AGEDGE, c("fontsize"), c("9"));
  Agsym_t* nodeLabel = agattr(g, AGNODE, c("label"), c(""));
  Agsym_t* nodeId = agattr(g, AGNODE, c("id"), c(""));
  Agsym_t* nodeClass = agattr(g, AGNODE, c("class"), c(""));
  Agsym_t* nodeColor = agattr(g, AGNODE, c("color"), c("#283c78"));
  Agsym_t* nodeFill = agattr(g, AGNODE, c("fillcolor"), c("#eef3fb"));
  Agsym_t* nodePen = agattr(g, AGNODE, c("penwidth"), c("1"));
  Agsym_t* edgeLabel = agattr(g, AGEDGE, c("label"), c(""));
  Agsym_t* edgeClass = agattr(g, AGEDGE, c("class"), c(""));
  Agsym_t* edgeColor = agattr(g, AGEDGE, c("color"), c("#283c78"));
  Agsym_t* edgePen = agattr(g, AGEDGE, c("penwidth"), c("1"));

  const std::size_t n = graph.Nodes.size();
  std::vector<Agnode_t*> nodes(n, nullptr);
  std::vector<Agedge_t*> edges(n, nullptr);  // the edge into node i
  out.Nodes.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const DiagramNode& d = graph.Nodes[i];
    DiagramLayout::Node& shown = out.Nodes[i];
    shown.Lines = DiagramLabelLines(d);
    shown.OnPath = d.OnPath;
    shown.Summary = d.Hidden > 0;
    const QByteArray id = DiagramNodeId(i).toLatin1();
    Agnode_t* node = nodes[i] = agnode(g, c(id.constData()), 1);
    agxset(node, nodeLabel, c(DiagramLabel(shown.Lines).constData()));
    agxset(node, nodeId, c(id.constData()));
    if (shown.Summary) {
      agxset(node, nodeClass, c("summary"));
      agxset(node, nodeColor, c("#8c8c8c"));
      agxset(node, nodeFill, c("#f4f4f4"));
    } else if (d.OnPath) {
      agxset(node, nodeClass, c("path"));
      agxset(node, nodeColor, c("#c00000"));
      agxset(node, nodeFill, c("#fde9e7"));
      agxset(node, nodePen, c("2.5"));
    }
    if (d.Parent < 0 || std::size_t(d.Parent) >= i) continue;
    Agedge_t* edge = edges[i] = agedge(g, nodes[std::size_t(d.Parent)], node, nullptr, 1);
    if (!d.EdgeLabel.isEmpty())
      agxset(edge, edgeLabel, c(DiagramLabel({DiagramVisibleText(d.EdgeLabel)}).constData()));
    if (d.OnPath && graph.Nodes[std::size_t(d.Parent)].OnPath) {
      agxset(edge, edgeClass, c("path"));
      agxset(edge, edgeColor, c("#c00000"));
      agxset(edge, edgePen, c("2.5"));
    }
  }

  bool laidOut = false;
  if (!stopped(cancelled)) {
    if (inDot) *inDot = true;
    laidOut = gvLayout(gvc, g, "dot") == 0;
    if (inDot) *inDot = false;
    if (!laidOut) {
      out.Error = QString::fromUtf8(messages).trimmed();
      if (out.Error.isEmpty()) out.Error = u"ошибка Graphviz"_s;
    }
  }
  if (laidOut && !stopped(cancelled)) {
    const boxf bb = GD_bb(g);
    const double top = bb.UR.y;
    out.Bounds = QRectF(QPointF(bb.LL.x, 0), QPointF(bb.UR.x, bb.UR.y - bb.LL.y));
    for (std::size_t i = 0; i < n; ++i) {
      const double w = ND_width(nodes[i]) * 72, h = ND_height(nodes[i]) * 72;
      const QPointF centre = point(ND_coord(nodes[i]), top);
      out.Nodes[i].Box = QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
      Agedge_t* e = edges[i];
      if (!e) continue;
      DiagramLayout::Edge edge;
      edge.OnPath = graph.Nodes[i].OnPath && graph.Nodes[std::size_t(graph.Nodes[i].Parent)].OnPath;
      edge.Label = DiagramVisibleText(graph.Nodes[i].EdgeLabel);
      if (const splines* spl = ED_spl(e); spl && spl->size > 0) {
        const bezier& b = spl->list[0];
        for (int k = 0; k < b.size; ++k) edge.Curve << point(b.list[k], top);
        edge.Arrow = b.eflag != 0;
        edge.ArrowTip = point(b.ep, top);
      }
      if (textlabel_t* label = ED_label(e)) edge.LabelAt = point(label->pos, top);
      out.Edges.push_back(std::move(edge));
    }
    char* svg = nullptr;
    unsigned int length = 0;
    if (gvRenderData(gvc, g, "svg", &svg, &length) == 0 && svg) {
      out.Svg = QByteArray(svg, qsizetype(length));
    } else {
      out.Error = u"Graphviz не построил SVG"_s;
    }
    gvFreeRenderData(svg);
    gvFreeLayout(gvc, g);
  } else if (laidOut) {
    gvFreeLayout(gvc, g);
  }
  agclose(g);
  agseterr(oldLevel);
  agseterrf(oldErrf);
  errors = nullptr;
  return out;
}

}  // namespace brivel
