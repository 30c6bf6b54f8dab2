// OPML 2.0: an outline a node, its text the name, its _note the question, a
// "password" attribute where there is one. XML cannot hold most control
// characters, even as references: they go out as their Unicode pictures
// (U+2400 on), which Windows-1251 has not, so no base holds them otherwise.

#include "exchange/formats.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "model/walk.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr char16_t kPictures = 0x2400;

bool xmlHolds(char16_t c) { return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r'; }

QString pictured(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (!xmlHolds(c.unicode())) c = QChar(char16_t(kPictures + c.unicode()));
  return out;
}

QString unpictured(QStringView s) {
  QString out = s.toString();
  for (QChar& c : out)
    if (c.unicode() >= kPictures && c.unicode() < kPictures + 0x20 &&
        !xmlHolds(char16_t(c.unicode() - kPictures)))
      c = QChar(char16_t(c.unicode() - kPictures));
  return out;
}

void startOutline(QXmlStreamWriter& xml, const link& node) {
  xml.writeStartElement(u"outline"_s);
  xml.writeAttribute(u"text"_s, pictured(node.Name));
  if (!node.Question.isEmpty()) xml.writeAttribute(u"_note"_s, pictured(node.Question));
  if (!node.Password.isEmpty()) xml.writeAttribute(u"password"_s, pictured(node.Password));
}

}  // namespace

FileResult WriteOpml(const link& root, QIODevice* device) {
  // Into text that goes out a chunk at a time: the writer's own small writes
  // would each be a system call on an unbuffered file.
  Utf8Out out(device);
  QXmlStreamWriter xml(&out.text());
  // A line an element, not indented: a deep tree would be mostly blanks.
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(0);
  xml.writeStartDocument();
  xml.writeStartElement(u"opml"_s);
  xml.writeAttribute(u"version"_s, u"2.0"_s);
  xml.writeStartElement(u"head"_s);
  xml.writeTextElement(u"title"_s, pictured(root.Name));
  xml.writeEndElement();
  xml.writeStartElement(u"body"_s);
  startOutline(xml, root);
  std::int32_t open = 1;  // outlines not closed yet, the root's included
  const bool ok =
      WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
        for (; open > depth; --open) xml.writeEndElement();
        startOutline(xml, *child);
        ++open;
        return out.Pace();
      });
  for (; open > 0; --open) xml.writeEndElement();
  xml.writeEndDocument();
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

FileResult ReadOpml(const QByteArray& bytes, TreeBuilder& tree) {
  QXmlStreamReader xml(bytes);
  auto fault = [&](const QString& what) { return LineFault(xml.lineNumber(), what); };
  std::int32_t depth = -1;  // of the open outline; -1 outside them
  bool inBody = false, rootSeen = false, opmlSeen = false;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: {
        const QStringView name = xml.name();
        if (!opmlSeen) {
          if (name != u"opml") return fault(u"это не файл OPML (нет элемента <opml>)."_s);
          opmlSeen = true;
        } else if (name == u"body" && depth < 0 && !inBody) {
          inBody = true;
        } else if (name == u"outline" && inBody) {
          if (depth < 0 && rootSeen)
            return fault(u"второй узел верхнего уровня: у базы знаний один корень."_s);
          const QXmlStreamAttributes a = xml.attributes();
          if (!a.hasAttribute(u"text"_s))
            return fault(u"у элемента <outline> нет атрибута text (имени узла)."_s);
          link& node = depth < 0 ? tree.Root() : tree.Add(depth + 1);
          node.Name = unpictured(a.value(u"text"_s));
          node.Question = unpictured(a.value(u"_note"_s));
          node.Password = unpictured(a.value(u"password"_s));
          rootSeen = true;
          ++depth;
        } else if (depth >= 0) {
          return fault(u"внутри <outline> допустимы только другие <outline>."_s);
        } else {
          xml.skipCurrentElement();  // head and whatever other tools add
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        if (xml.name() == u"outline")
          --depth;
        else if (xml.name() == u"body")
          inBody = false;
        break;
      case QXmlStreamReader::Characters:
        if (depth >= 0 && !xml.isWhitespace())
          return fault(u"текст внутри <outline>: имя и вопрос узла хранятся в атрибутах."_s);
        break;
      default:
        break;
    }
  }
  if (xml.hasError()) return fault(u"ошибка XML (%1)."_s.arg(xml.errorString()));
  if (!rootSeen) return fault(u"в <body> нет ни одного узла <outline>."_s);
  return {};
}

}  // namespace brivel
