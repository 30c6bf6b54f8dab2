// An element with more attributes than an outline ever has is refused before
// Qt's reader, whose time grows with their square, ever sees it.

#include "exchange/attributescan.h"

#include "exchangekit.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Checks the limit on attributes per tag at two levels. Tags are built from numbered attributes,
// each with a leading blank so that the string can follow a tag name directly: attributes(2) gives
// a0="x" a1="x". The first test hands small documents straight to CrowdedTagLine, which answers
// the line of the crowded tag, counted from 1, or 0 for none. The second sends a huge outline
// through Import and expects the line in the message and an empty container.
QByteArray attributes(int n) {
  QByteArray out;
  for (int i = 0; i < n; ++i) out += " a" + QByteArray::number(i) + "=\"x\"";
  return out;
}

TEST(AttributeScan, CountsOnlyTheAttributesOfATag) {
  const QByteArray many = attributes(kMostAttributes + 1);
  // The ATTLIST row repeats a pair of declarations kMostAttributes / 2 + 1 times, which passes the
  // limit by one or two. The #IMPLIED half has to count as well, since the defaults with a value
  // alone would stay within it.
  const struct {
    const char* what;
    QByteArray xml;
    std::int64_t line;
  } rows[] = {
      {"as many as allowed", "<a" + attributes(kMostAttributes) + "/>", 0},
      {"one more", "<a" + many + "/>", 1},
      {"on a later line", "<?xml version=\"1.0\"?>\n<opml>\n<outline" + many + ">", 3},
      {"'=' inside values", "<a t=\"" + QByteArray(200, '=') + "\" u='==='/>", 0},
      {"in a comment", "<!--<a" + many + "/>-->\n<b" + many + "/>", 2},
      {"in CDATA", "<a><![CDATA[<b" + many + "/>]]></a>", 0},
      {"in a processing instruction", "<?pi" + many + "?><a/>", 0},
      {"a DOCTYPE's subset",
       "<!DOCTYPE a [<!ENTITY e \"<b" + many + ">\"> <!-- > -->]>\n<a" + many + "/>", 2},
      {"a '<' in a tag starts another", "<a x=\"1\"\n<b" + many + "/>", 2},
      {"defaults a DOCTYPE gives every element",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ATTLIST a" +
           QByteArray(" b CDATA \"x\" c CDATA #IMPLIED").repeated(kMostAttributes / 2 + 1) +
           ">]>\n<a/>",
       2},
      {"a few defaults", "<!DOCTYPE a [<!ATTLIST a b CDATA #IMPLIED c CDATA \"x\">]><a/>", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(CrowdedTagLine(row.xml), row.line);
  }
  const QString wide = QString::fromLatin1("<a/>\n<b" + many + "/>");
  // The text is plain ASCII, so in UTF-16 a zero byte follows each character's own; the scan has
  // to decode before it can match tags or count breaks.
  QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  EXPECT_EQ(CrowdedTagLine(QByteArray(utf16(wide))), 2) << "UTF-16 is scanned as its text";
}

// 300,000 attributes on one outline, in the writer's layout and in a document
// on one line: refused, naming the line, instead of minutes in Qt's reader.
TEST(AttributeScan, AnOpmlOutlineWithManyAttributesIsRefusedNamingTheLine) {
  const QByteArray crowded = "<outline text=\"b\"" + attributes(300000) + "/>";
  // Seven lines stand before the crowded outline here, hence the 8 expected below.
  const QByteArray layout =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n"
      "<head>\n<title>a</title>\n</head>\n<body>\n<outline text=\"a\">\n" +
      crowded + "\n</outline>\n</body>\n</opml>\n";
  const QByteArray oneLine =
      "<opml><body><outline text=\"a\">" + crowded + "</outline></body></opml>";
  for (const auto& [bytes, line] : {std::pair{layout, 8}, std::pair{oneLine, 1}}) {
    SCOPED_TRACE(line);
    FileResult result;
    const auto know = Import(ExchangeFormat::Opml, bytes, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"строка %1: у элемента больше 64 атрибутов"_s.arg(line)))
        << result.message.toStdString();
    EXPECT_TRUE(know->Links.isEmpty());
  }
}

}  // namespace
}  // namespace brivel
