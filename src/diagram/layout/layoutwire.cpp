/*
 * Turns graphs and layouts into tagged byte streams and back, and runs the helper's side of the
 * exchange. The Write functions go through Bytes and the Read functions through FromBytes, which
 * share the tag and the stream version. Fields carry no names, so each reader must take them in
 * exactly the order and widths its writer used. ServeDiagramLayout reads a graph, lays it out and
 * writes the layout, and the exit code tells how far it got.
 */
#include "diagram/layout/layoutwire.h"

#include <QDataStream>
#include <QFile>

#include <cstdio>

namespace brivel {

namespace {

// Both ends are the same build: the tag only catches a truncated or foreign stream.
constexpr quint32 kGraphTag = 0x42444731;   // "BDG1"
constexpr quint32 kLayoutTag = 0x42444c31;  // "BDL1"

template <typename Write>
QByteArray Bytes(quint32 tag, Write&& write) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << tag;
  write(out);
  return bytes;
}

// Succeeds only when the tag matches, every read went well and no byte is left over. A reader
// refuses its data by setting the stream's status, which the last line turns into false; the
// target may by then be partly filled.
template <typename Read>
bool FromBytes(const QByteArray& bytes, quint32 tag, Read&& read) {
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 got = 0;
  in >> got;
  if (got != tag) return false;
  read(in);
  return in.status() == QDataStream::Ok && in.atEnd();
}

// A count read back that the remaining bytes could not hold is a damaged stream.
bool Plausible(QDataStream& in, quint64 count) {
  return in.status() == QDataStream::Ok && count <= quint64(in.device()->bytesAvailable());
}

}  // namespace

QByteArray WriteDiagramGraph(const DiagramGraph& graph) {
  return Bytes(kGraphTag, [&](QDataStream& out) {
    out << graph.Title << quint64(graph.Nodes.size());
    // Parent and Hidden are cast to fixed widths, which the reader's local variables must match.
    for (const DiagramNode& n : graph.Nodes)
      out << n.Name << n.Question << qint32(n.Parent) << n.EdgeLabel << n.OnPath
          << qint64(n.Hidden);
  });
}

bool ReadDiagramGraph(const QByteArray& bytes, DiagramGraph& graph) {
  return FromBytes(bytes, kGraphTag, [&](QDataStream& in) {
    quint64 count = 0;
    in >> graph.Title >> count;
    if (!Plausible(in, count)) return in.setStatus(QDataStream::ReadCorruptData);
    // Resized only after Plausible has accepted the count, so a damaged one cannot ask for a huge
    // allocation.
    graph.Nodes.resize(count);
    for (DiagramNode& n : graph.Nodes) {
      qint32 parent = -1;
      qint64 hidden = 0;
      in >> n.Name >> n.Question >> parent >> n.EdgeLabel >> n.OnPath >> hidden;
      n.Parent = parent;
      n.Hidden = hidden;
    }
  });
}

QByteArray WriteDiagramLayout(const DiagramLayout& layout) {
  return Bytes(kLayoutTag, [&](QDataStream& out) {
    out << layout.Error << layout.Bounds << layout.Svg << layout.Title
        << quint64(layout.Nodes.size());
    for (const DiagramLayout::Node& n : layout.Nodes)
      out << n.Box << n.Lines << n.OnPath << n.Summary;
    out << quint64(layout.Edges.size());
    for (const DiagramLayout::Edge& e : layout.Edges)
      out << e.Curve << e.Arrow << e.ArrowTip << e.Label << e.LabelAt << e.OnPath;
  });
}

bool ReadDiagramLayout(const QByteArray& bytes, DiagramLayout& layout, std::size_t nodes) {
  return FromBytes(bytes, kLayoutTag, [&](QDataStream& in) {
    quint64 count = 0;
    in >> layout.Error >> layout.Bounds >> layout.Svg >> layout.Title >> count;
    // A layout that failed has no nodes; one that did has the graph's, and an
    // edge into each but the top at most.
    const bool empty = count == 0 && !layout.Error.isEmpty();
    // With 5 nodes asked for, a count of 5 passes, with or without an Error, and 0 passes only
    // with an Error; 4, or 0 without an Error, is refused.
    if (!Plausible(in, count) || (count != nodes && !empty))
      return in.setStatus(QDataStream::ReadCorruptData);
    layout.Nodes.resize(count);
    for (DiagramLayout::Node& n : layout.Nodes) in >> n.Box >> n.Lines >> n.OnPath >> n.Summary;
    in >> count;
    if (!Plausible(in, count) || count > nodes) return in.setStatus(QDataStream::ReadCorruptData);
    layout.Edges.resize(count);
    for (DiagramLayout::Edge& e : layout.Edges)
      in >> e.Curve >> e.Arrow >> e.ArrowTip >> e.Label >> e.LabelAt >> e.OnPath;
  });
}

// A fixed 1 MiB, 32 bytes for each UTF-16 unit of text and 8 KiB a node: 100 units and 3 nodes
// give 1048576 + 3200 + 24576 = 1076352.
qint64 DiagramLayoutBound(const DiagramGraph& graph) {
  qint64 texts = graph.Title.size();
  for (const DiagramNode& n : graph.Nodes)
    texts += n.Name.size() + n.Question.size() + n.EdgeLabel.size();
  return (qint64(1) << 20) + 32 * texts + 8192 * qint64(graph.Nodes.size());
}

// Returns 2 when a stream cannot be opened or the graph is unreadable, 1 when the layout is not
// fully written, and 0 otherwise. A layout that failed still exits with 0, its reason travelling
// in Error. Standard output carries the layout alone: any other byte there would make the answer
// unreadable.
int ServeDiagramLayout() {
  QFile in, out;
  if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly)) return 2;
  DiagramGraph graph;
  if (!ReadDiagramGraph(in.readAll(), graph)) return 2;
  const QByteArray bytes = WriteDiagramLayout(LayOutDiagram(graph));
  return out.write(bytes) == bytes.size() && out.flush() ? 0 : 1;
}

}  // namespace brivel
