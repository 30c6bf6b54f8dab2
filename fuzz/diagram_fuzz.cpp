// Diagrams of random trees with random texts: the layout may refuse, but an
// SVG it gives must parse as XML.
//
// Input: a byte with the number of nodes below the root, a byte per node
// naming its parent among the nodes before it, a byte for the depth limit,
// then the texts (name, question, name, …) separated by 0xff bytes; a text
// that starts with 0x00 is raw UTF-16, any other UTF-8.

#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/graphvizlayout.h"
#include "model/emmulator.h"
#include "model/link.h"

#include <QByteArray>
#include <QList>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString text(const QList<QByteArray>& pieces, qsizetype at) {
  if (at >= pieces.size()) return QString();
  const QByteArray& p = pieces[at];
  if (p.startsWith('\0'))
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p.constData() + 1),
                              (p.size() - 1) / 2);
  return QString::fromUtf8(p);
}

}  // namespace

// Graphviz's fonts come from fontconfig, which keeps them until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t count = std::min<std::size_t>(data[0] % 48, size - 2);
  const std::int32_t depth = 1 + data[1 + count] % 8;
  const QList<QByteArray> pieces =
      QByteArray(reinterpret_cast<const char*>(data + 2 + count), qsizetype(size - 2 - count))
          .split('\xff');

  brivel::Emmulator know;
  know.CreateRootLink();
  std::vector<brivel::LinkPtr> nodes{know.Links.Item(1)};
  nodes[0]->Name = text(pieces, 0);
  nodes[0]->Question = text(pieces, 1);
  for (std::size_t i = 1; i <= count; ++i) {
    const brivel::LinkPtr& parent = nodes[data[i] % nodes.size()];
    nodes.push_back(know.CreateSubLink(parent, text(pieces, qsizetype(2 * i))));
    nodes.back()->Question = text(pieces, qsizetype(2 * i + 1));
  }
  std::vector<const brivel::link*> path;
  for (const brivel::link* n = nodes.back().get(); n; n = n->Parent.lock().get())
    path.insert(path.begin(), n);

  brivel::DiagramLimits limits;
  limits.Depth = depth;
  limits.MaxChildren = 6;
  const brivel::DiagramLayout layout =
      brivel::LayOutDiagram(brivel::BuildDiagramGraph(*nodes[0], path, limits));
  if (!layout.Error.isEmpty()) return 0;
  QXmlStreamReader xml(layout.Svg);
  while (!xml.atEnd()) xml.readNext();
  if (xml.hasError()) {
    std::fprintf(stderr, "the SVG does not parse: %s\n", qPrintable(xml.errorString()));
    std::abort();
  }
  return 0;
}
