// OPML 2.0: an outline a node, its text the name, its _note the question, a
// "password" attribute where there is one. XML cannot hold most control
// characters, even as references: they go out as their Unicode pictures
// (U+2400 on), which Windows-1251 has not, so no base holds them otherwise.

#include "exchange/attributescan.h"
#include "exchange/formats.h"
#include "exchange/outlinequeue.h"
#include "exchange/recordpipeline.h"
#include "exchange/textout.h"
#include "exchange/treebuilder.h"
#include "exchange/writerslayout.h"
#include "model/textarena.h"
#include "model/walk.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr char16_t kPictures = 0x2400;

bool xmlHolds(char16_t c) { return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r'; }

// `s` as an XML attribute value, quotes excluded. Tab, CR and LF go as
// references, which attribute normalisation keeps.
void appendAttribute(QString& out, QStringView s) {
  const auto special = [](char16_t c) {
    return c < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"';
  };
  AppendEscaped(out, s, special, [](QString& to, char16_t c) {
    switch (c) {
      case u'&':
        to += u"&amp;";
        break;
      case u'<':
        to += u"&lt;";
        break;
      case u'>':
        to += u"&gt;";
        break;
      case u'"':
        to += u"&quot;";
        break;
      case u'\t':
        to += u"&#9;";
        break;
      case u'\n':
        to += u"&#10;";
        break;
      case u'\r':
        to += u"&#13;";
        break;
      default:
        to += QChar(char16_t(kPictures + c));
    }
  });
}

bool pictured(QChar c) {
  return c.unicode() >= kPictures && c.unicode() < kPictures + 0x20 &&
         !xmlHolds(char16_t(c.unicode() - kPictures));
}

QString unpictured(QStringView s, TextArena& texts) {
  if (std::none_of(s.begin(), s.end(), pictured)) return texts.Add(s);
  QString out = s.toString();
  for (QChar& c : out)
    if (pictured(c)) c = QChar(char16_t(c.unicode() - kPictures));
  return out;
}

void startOutline(QString& out, const link& node) {
  out += u"<outline text=\"";
  appendAttribute(out, node.Name);
  if (!node.Question.isEmpty()) {
    out += u"\" _note=\"";
    appendAttribute(out, node.Question);
  }
  if (!node.Password.isEmpty()) {
    out += u"\" password=\"";
    appendAttribute(out, node.Password.text());
  }
  out += u'"';
}

}  // namespace

// Written as the text it is, in chunks: Qt's writer takes several times as
// long as the save of the same base. A line an element, not indented: a deep
// tree would be mostly blanks. The reader is Qt's.
FileResult WriteOpml(const link& root, QIODevice* device) {
  Utf8Out out(device);
  QString& text = out.text();
  text += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n<head>\n<title>"_s;
  appendAttribute(text, root.Name);
  text += u"</title>\n</head>\n<body>\n"_s;
  // A node's element stays open until the walk has left its subtree; a leaf
  // closes its own at once when the next node is no child of it.
  startOutline(text, root);
  std::int32_t open = 1;  // elements not closed yet, the root's included
  bool leafOpen = true;   // the last element has no content yet
  auto close = [&](std::int32_t to) {
    for (; open > to; --open) {
      text += leafOpen ? u"/>\n"_s : u"</outline>\n"_s;
      leafOpen = false;
    }
  };
  const bool ok =
      WalkSubtree(root, [&](const LinkPtr& child, const link&, std::int32_t, std::int32_t depth) {
        close(depth);
        if (leafOpen) text += u">\n"_s;
        startOutline(text, *child);
        leafOpen = true;
        ++open;
        return out.Pace();
      });
  close(0);
  text += u"</body>\n</opml>\n"_s;
  return ok && out.Finish() ? FileResult{} : WriteFailed();
}

namespace {

FileResult readOutlines(QIODevice* device, OutlineQueue& outlines) {
  QXmlStreamReader xml(device);
  TextArena texts;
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
          if (!a.hasAttribute("text"_L1))
            return fault(u"у элемента <outline> нет атрибута text (имени узла)."_s);
          outlines.Put({depth + 1, unpictured(a.value("text"_L1), texts),
                        unpictured(a.value("_note"_L1), texts),
                        unpictured(a.value("password"_L1), texts)});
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

// A line of the writer's layout: an outline element, or the close of one.
struct Element {
  enum class Kind : std::uint8_t { Open, Leaf, Close, Other };
  Kind kind = Kind::Other;
  QString name, question, password;
};

QByteArrayView withoutCr(QByteArrayView line) {
  return line.endsWith('\r') ? line.chopped(1) : line;
}

// The batch's elements, each closed where it opens, parsed by Qt's reader as
// one document. A line that holds anything but one outline element, or a
// batch that does not parse, leaves its lines Other.
class ElementParser {
 public:
  void operator()(const RecordBatch& batch, std::vector<Element>& elements) {
    elements.assign(batch.size(), Element());
    document_.clear();
    document_ += "<b>\n";
    candidates_.clear();
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const QByteArrayView line = withoutCr(batch.Record(i));
      if (line == "</outline>") {
        elements[i].kind = Element::Kind::Close;
        continue;
      }
      // No "<" stands in a value: one at the start makes the line one tag at most.
      // A crowded tag is left to the whole document's scan, which names it.
      if (!line.startsWith("<outline ") || !line.endsWith('>') ||
          std::memchr(line.data() + 1, '<', std::size_t(line.size() - 1)) ||
          CrowdedTagLine(line) > 0)
        continue;
      const bool leaf = line.endsWith("/>");
      elements[i].kind = leaf ? Element::Kind::Leaf : Element::Kind::Open;
      candidates_.push_back(i);
      document_ += line;
      if (!leaf) document_ += "</outline>";
      document_ += '\n';
    }
    document_ += "</b>";
    if (!parse(elements))
      for (const std::size_t i : candidates_) elements[i].kind = Element::Kind::Other;
  }

 private:
  bool parse(std::vector<Element>& elements) {
    QXmlStreamReader xml(document_);
    std::size_t next = 0;  // the candidate the next element is
    if (xml.readNext() != QXmlStreamReader::StartDocument ||
        xml.readNext() != QXmlStreamReader::StartElement)
      return false;
    for (;;) {
      switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
          if (xml.name() != u"outline" || next >= candidates_.size()) return false;
          const QXmlStreamAttributes a = xml.attributes();
          if (!a.hasAttribute("text"_L1)) return false;
          Element& e = elements[candidates_[next++]];
          e.name = unpictured(a.value("text"_L1), texts_);
          e.question = unpictured(a.value("_note"_L1), texts_);
          e.password = unpictured(a.value("password"_L1), texts_);
          if (xml.readNext() != QXmlStreamReader::EndElement) return false;
          break;
        }
        case QXmlStreamReader::Characters:
          if (!xml.isWhitespace()) return false;
          break;
        case QXmlStreamReader::EndElement:  // the batch's own
          return next == candidates_.size() && xml.readNext() == QXmlStreamReader::EndDocument &&
                 !xml.hasError();
        default:
          return false;
      }
    }
  }

  QByteArray document_;
  std::vector<std::size_t> candidates_;
  TextArena texts_;
};

bool titleLine(QByteArrayView line) {
  if (!line.startsWith("<title>") || !line.endsWith("</title>")) return false;
  QXmlStreamReader xml(QByteArray::fromRawData(line.data(), line.size()));
  if (xml.readNext() != QXmlStreamReader::StartDocument ||
      xml.readNext() != QXmlStreamReader::StartElement)
    return false;
  while (xml.readNext() == QXmlStreamReader::Characters) {
  }
  return xml.tokenType() == QXmlStreamReader::EndElement &&
         xml.readNext() == QXmlStreamReader::EndDocument && !xml.hasError();
}

// The file as WriteOpml lays it out: its head, an element a line, its foot.
// Qt's reader takes a million one-line documents on several threads well
// within the time it takes the whole document on one. Anything else, valid
// or not, is Other, with the tree as it may have grown: the whole document
// then says what it is.
Layout readWritersLayout(QIODevice* device, TreeBuilder& tree, FileResult& failure) {
  static const QByteArrayView kHead[] = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                         "<opml version=\"2.0\">",
                                         "<head>",
                                         "<title>",
                                         "</head>",
                                         "<body>"};
  constexpr std::size_t kTitle = 3;
  RecordReader reader(device, RecordReader::Ends::LineFeed);
  RecordPipeline<std::vector<Element>, ElementParser> lines(reader, 8);
  std::size_t taken = 0;
  std::int32_t open = 0;  // outlines not closed yet
  bool rootSeen = false, bodyEnded = false, opmlEnded = false;
  for (decltype(lines)::Batch batch; lines.Next(batch);)
    for (std::size_t i = 0; i < batch.parsed.size(); ++i) {
      const QByteArrayView line = withoutCr(batch.records.Record(i));
      Element& e = batch.parsed[i];
      const std::size_t n = taken++;
      if (n < std::size(kHead)) {
        if (n == kTitle ? !titleLine(line) : line != kHead[n]) return Layout::Other;
      } else if (opmlEnded) {
        if (!line.isEmpty()) return Layout::Other;
      } else if (bodyEnded) {
        if (line != "</opml>") return Layout::Other;
        opmlEnded = true;
      } else if (e.kind == Element::Kind::Open || e.kind == Element::Kind::Leaf) {
        if (open == 0 && rootSeen) return Layout::Other;
        link& node = open == 0 ? tree.Root() : tree.Add(open);
        node.Name = std::move(e.name);
        node.Question = std::move(e.question);
        node.Password = e.password;
        rootSeen = true;
        if (e.kind == Element::Kind::Open) ++open;
      } else if (e.kind == Element::Kind::Close && open > 0) {
        --open;
      } else if (line == "</body>" && open == 0 && rootSeen) {
        bodyEnded = true;
      } else {
        return Layout::Other;
      }
    }
  return LayoutEnd(lines, opmlEnded, failure);
}

}  // namespace

FileResult ReadOpml(QIODevice* device, TreeBuilder& tree) {
  return ReadWritersLayout(
      device, tree,
      [&](QIODevice* lines, FileResult& failure) {
        return readWritersLayout(lines, tree, failure);
      },
      [&](const QByteArray& bytes) {
        if (const std::int64_t line = CrowdedTagLine(bytes); line > 0)
          return LineFault(line,
                           u"у элемента больше %1 атрибутов: это не база знаний "
                           u"(у узла их не больше трёх)."_s.arg(kMostAttributes));
        // Qt's reader takes a device that fails for one with more to come, and
        // waits forever: it is given the bytes, through a device so that it
        // decodes them a piece at a time, markedly quicker than all at once.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReadOutlines(
            tree, [&](OutlineQueue& outlines) { return readOutlines(&buffer, outlines); });
      });
}

}  // namespace brivel
