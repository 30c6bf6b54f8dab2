// Texts in a diagram are literal: whatever a name or question holds, the SVG
// parses and shows the very lines the window shows.

#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/graphvizlayout.h"
#include "model/emmulator.h"
#include "model/link.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// The texts of each node and edge label, by <title>; an error when it does not parse.
struct ParsedSvg {
  QString error;
  std::map<QString, QStringList> texts;
};

ParsedSvg parse(const QByteArray& svg) {
  ParsedSvg out;
  QXmlStreamReader xml(svg);
  QString title;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"g"_s) title.clear();
    if (xml.name() == u"title"_s) title = xml.readElementText();
    if (xml.name() == u"text"_s && !title.isEmpty()) out.texts[title] << xml.readElementText();
  }
  if (xml.hasError()) out.error = xml.errorString();
  return out;
}

TEST(DiagramText, EveryNameGivesAWellFormedSvgThatShowsItAsTyped) {
  const QString names[] = {
      u"R&amp;D"_s,
      u"& < > \" ' \\ { } |"_s,
      u"\\N \\G \\E \\T \\H \\L \\n \\l \\r"_s,
      u"<<html>>"_s,
      u"<b>жирный</b>"_s,
      u"&#12; &#x1; &lt; &nbsp; &bogus;"_s,
      u"a\x01"
      "b\x02\x7f"
      "c"_s,
      u"tab\tform\fbell\a"_s,
      QString(u'\xfffe') + u"x"_s + QChar(0xd800) + u"y"_s,
      QString(300, u'Щ'),
      u"[label=\"x\"]; node -> edge"_s,
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    Emmulator know;
    know.CreateRootLink();
    const LinkPtr root = know.Links.Item(1);
    root->Name = name;
    root->Question = name + u"?"_s;
    const LinkPtr a = know.CreateSubLink(root, name);
    a->Question = name;
    for (int i = 0; i < 3; ++i) know.CreateSubLink(a, name + QString::number(i));
    const DiagramLayout layout = LayOutDiagram(BuildDiagramGraph(*root, {}));
    ASSERT_TRUE(layout.Error.isEmpty()) << layout.Error.toStdString();
    const ParsedSvg svg = parse(layout.Svg);
    ASSERT_TRUE(svg.error.isEmpty()) << svg.error.toStdString() << "\n" << layout.Svg.toStdString();
    for (std::size_t i = 0; i < layout.Nodes.size(); ++i) {
      const QStringList& shown = layout.Nodes[i].Lines;
      // Graphviz drops blank lines and the blanks at the ends of lines.
      QStringList expected;
      for (const QString& line : shown)
        if (!line.trimmed().isEmpty()) expected << line.trimmed();
      QStringList got =
          svg.texts.count(DiagramNodeId(i)) ? svg.texts.at(DiagramNodeId(i)) : QStringList();
      for (QString& line : got) line = line.trimmed();
      EXPECT_EQ(got, expected) << "node " << i;
      for (const QString& line : shown)
        for (const QChar ch : line)
          EXPECT_FALSE(ch.unicode() < 0x20 || ch.isNonCharacter() || ch.isSurrogate())
              << "the window shows U+" << std::hex << ch.unicode();
    }
    // The edges' labels: the names of the three children of a node with more than two.
    const QString edge = DiagramNodeId(1) + u"->"_s + DiagramNodeId(2);
    ASSERT_TRUE(svg.texts.count(edge));
    EXPECT_EQ(svg.texts.at(edge).join(u' ').trimmed(), layout.Edges[1].Label.trimmed());
    for (const QChar ch : layout.Edges[1].Label) EXPECT_GE(ch.unicode(), 0x20);
  }
}

// The fix's soft hyphens are the file's business: the diagram names the nodes
// and their answers as the author did.
TEST(DiagramText, TheFixsMarksAreNotDrawn) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  root->Name = u"R\u00AD"_s;
  const LinkPtr q = know.CreateSubLink(root, u"Q"_s);
  for (const QString& name : {u"Да\u00AD"_s, u"Нет"_s, u"Да"_s}) know.CreateSubLink(q, name);
  const DiagramGraph graph = BuildDiagramGraph(*root, {}, DiagramLimits{});
  EXPECT_EQ(graph.Title, u"R"_s);
  for (const DiagramNode& node : graph.Nodes) {
    EXPECT_FALSE(node.Name.contains(u'\u00AD')) << node.Name.toStdString();
    EXPECT_FALSE(node.EdgeLabel.contains(u'\u00AD')) << node.EdgeLabel.toStdString();
  }
  ASSERT_EQ(graph.Nodes.size(), 5u);
  EXPECT_EQ(graph.Nodes[2].Name, u"Да"_s);
  EXPECT_EQ(graph.Nodes[2].EdgeLabel, u"Да"_s);
}

}  // namespace
}  // namespace brivel
