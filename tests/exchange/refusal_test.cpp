// What an import refuses: a malformed file (one message naming the line), and
// a tree the .bz could not hold as it is (naming the node). Nothing is left.

#include "exchangekit.h"
#include "model/link.h"
#include "support/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

struct Malformed {
  const char* name;
  ExchangeFormat format;
  const char* bytes;
  int line;
};

const Malformed kMalformed[] = {
    {"json_syntax", ExchangeFormat::Json,
     "{\n\"format\": \"brivel-knowledge-base\",\n\"version\": 1,,\n}", 3},
    {"opml_unclosed", ExchangeFormat::Opml,
     "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><body>\n<outline text=\"a\">\n</body></opml>",
     4},
    {"opml_no_text", ExchangeFormat::Opml,
     "<opml version=\"2.0\"><body>\n<outline text=\"a\">\n<outline "
     "_note=\"q\"/>\n</outline></body></opml>",
     3},
    {"opml_two_roots", ExchangeFormat::Opml,
     "<opml><body>\n<outline text=\"a\"/>\n<outline text=\"b\"/></body></opml>", 3},
    {"md_skips_a_level", ExchangeFormat::Markdown, "- a\n  - b\n      - c\n", 3},
    {"md_odd_indent", ExchangeFormat::Markdown, "- a\n   - b\n", 2},
    {"md_stray_text", ExchangeFormat::Markdown, "- a\n  > q\n  something\n", 3},
    {"md_bad_escape", ExchangeFormat::Markdown, "- a\n  - b\\q\n", 2},
    {"md_two_roots", ExchangeFormat::Markdown, "- a\n\n- b\n", 3},
    {"md_not_utf8", ExchangeFormat::Markdown, "- a\n  - \xff\xfe\n", 2},
    {"csv_no_header", ExchangeFormat::Csv, "1,a,,\r\n", 1},
    {"csv_unclosed_quote", ExchangeFormat::Csv, "path,name,question,password\r\n1,a,\"q\r\n\r\n",
     2},
    {"csv_field_count", ExchangeFormat::Csv,
     "path,name,question,password\r\n1,a,,\r\n1.1,\"b\r\nc\",,\r\n1.2,d\r\n", 5},
    {"csv_out_of_order", ExchangeFormat::Csv, "path,name,question,password\r\n1,a,,\r\n1.2,b,,\r\n",
     3},
    {"csv_orphan", ExchangeFormat::Csv,
     "path,name,question,password\r\n1,a,,\r\n1.1,b,,\r\n1.2.1,c,,\r\n", 4},
};

TEST(Malformed, OneMessageNamingTheLineAndNothingLeft) {
  for (const Malformed& row : kMalformed) {
    SCOPED_TRACE(row.name);
    FileResult result;
    const auto know = Import(row.format, QByteArray(row.bytes), &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"строка %1:"_s.arg(row.line)))
        << result.message.toStdString();
    EXPECT_TRUE(know->Links.isEmpty());
  }
}

TEST(Malformed, JsonSchemaFaultsNameTheRecord) {
  const struct {
    const char* name;
    const char* nodes;
    const char* says;
  } rows[] = {
      {"parent_ahead",
       R"([{"parent": -1, "name": "r"}, {"parent": 2, "name": "a"}, {"parent": 0}])", "запись 2"},
      {"second_root", R"([{"parent": -1, "name": "r"}, {"parent": -1, "name": "a"}])", "запись 2"},
      {"name_not_text", R"([{"parent": -1, "name": 5}])", "запись 1"},
      {"empty", "[]", "nodes"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FileResult result;
    const QByteArray bytes =
        QByteArray(R"({"format": "brivel-knowledge-base", "version": 1, "nodes": )") + row.nodes +
        "}";
    const auto know = Import(ExchangeFormat::Json, bytes, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(row.says)))
        << result.message.toStdString();
    EXPECT_TRUE(know->Links.isEmpty());
  }
}

// A file laid out as the writer lays it out is read a record line at a time;
// a fault anywhere in it still reads as in any other layout.
TEST(Malformed, JsonInTheWritersLayout) {
  const auto know = LoadBz("R||q|\r\nA|R||\r\nB|R||\r\n");
  ASSERT_TRUE(know);
  const QByteArray written = Export(*know, ExchangeFormat::Json);
  const struct {
    const char* name;
    QByteArray from, to;
    const char* says;
  } rows[] = {
      {"parent_ahead", "{\"parent\": 0, \"name\": \"B\"", "{\"parent\": 7, \"name\": \"B\"",
       "запись 3"},
      {"name_not_text", "\"name\": \"B\"", "\"name\": [\"B\"]", "запись 3"},
      {"syntax_late", "\"name\": \"B\",", "\"name\": \"B\" ", "строка 7:"},
      {"comma_missing", "},\n{\"parent\": 0, \"name\": \"B\"", "}\n{\"parent\": 0, \"name\": \"B\"",
       "строка 7:"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QByteArray bytes = written;
    ASSERT_TRUE(bytes.contains(row.from));
    bytes.replace(row.from, row.to);
    FileResult result;
    const auto back = Import(ExchangeFormat::Json, bytes, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(row.says)))
        << result.message.toStdString();
    EXPECT_TRUE(back->Links.isEmpty());
  }
  // The same records in another layout read the same.
  QByteArray crlf = written;
  crlf.replace("\n", "\r\n");
  FileResult result;
  const auto back = Import(ExchangeFormat::Json, crlf, &result);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(SaveBz(*back), SaveBz(*know));
}

// Records are parsed a batch at a time on other threads: a large base comes
// back whole, and a fault far in stops the reading with the same message.
TEST(Malformed, JsonFaultInALateBatch) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  const LinkPtr root = know->Links.Item(1);
  root->Name = u"R"_s;
  for (int i = 0; i < 20000; ++i) know->CreateSubLink(root, u"n%1"_s.arg(i));
  const QByteArray written = Export(*know, ExchangeFormat::Json);
  FileResult result;
  ASSERT_EQ(SaveBz(*Import(ExchangeFormat::Json, written, &result)), SaveBz(*know));
  ASSERT_TRUE(result.ok) << result.message.toStdString();

  const struct {
    const char* to;
    QString says;
  } rows[] = {{"{\"parent\": -1, \"name\": \"n15000\",", u"запись 15002 "_s},
              {"{\"parent\": 0, \"name\": \"n15000\" ", u"строка 15006:"_s}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.to);
    QByteArray bytes = written;
    bytes.replace("{\"parent\": 0, \"name\": \"n15000\",", row.to);
    const auto back = Import(ExchangeFormat::Json, bytes, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(row.says)) << result.message.toStdString();
    EXPECT_TRUE(back->Links.isEmpty());
  }
}

// Paths are numbers joined by dots: leading zeros read as the plain number,
// anything else is no path.
TEST(Malformed, CsvPathForms) {
  const QByteArray head = "path,name,question,password\r\n1,R,,\r\n";
  FileResult result;
  const auto zeros = Import(ExchangeFormat::Csv, head + "01.001,A,,\r\n", &result);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(SaveBz(*zeros), QByteArray("R|||\r\nA|R||\r\n"));
  for (const char* path : {"1..1", "1.+1", "1.0", "1.-1", "1.1.", "1.x"}) {
    SCOPED_TRACE(path);
    const auto know = Import(ExchangeFormat::Csv, head + path + ",A,,\r\n", &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"строка 3: путь \""_s + QString::fromLatin1(path)))
        << result.message.toStdString();
    EXPECT_TRUE(know->Links.isEmpty());
  }
}

// A JSON file cut short at any byte says so, whether the cut falls inside a
// character, a number, a word or between records; other faults say what they are.
TEST(Malformed, JsonCutShortSaysItEndsEarly) {
  const auto know = LoadBz(readBytes(QStringLiteral(BRIVEL_EXAMPLES) + u"/cold-or-flu.bz"_s));
  ASSERT_TRUE(know);
  const QByteArray whole = Export(*know, ExchangeFormat::Json);
  const qsizetype end = whole.trimmed().size();
  for (qsizetype cut = 1; cut < end; ++cut) {
    SCOPED_TRACE(cut);
    FileResult result;
    Import(ExchangeFormat::Json, whole.left(cut), &result);
    ASSERT_FALSE(result.ok);
    ASSERT_TRUE(result.message.contains(u"обрывается"_s)) << result.message.toStdString();
  }
  const struct {
    const char* bytes;
    const char* says;
  } others[] = {
      {"{\"format\": \"x\xff\"}", "invalid UTF8 string"},
      {"{\"format\": tru}", "ошибка JSON"},
      {"{\"format\": 1}  x", "ошибка JSON"},
      {"{\"format\": \"\\u12x4\"}", "ошибка JSON"},
  };
  for (const auto& row : others) {
    SCOPED_TRACE(row.bytes);
    FileResult result;
    Import(ExchangeFormat::Json, row.bytes, &result);
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(row.says)))
        << result.message.toStdString();
    EXPECT_FALSE(result.message.contains(u"обрывается"_s));
  }
}

// An import watched from another thread counts what it reads, and once told
// to stop ends with nothing, in every format.
TEST(Watched, AnImportCountsItsBytesAndStopsWithNothing) {
  const auto know = LoadBz(readBytes(QStringLiteral(BRIVEL_EXAMPLES) + u"/cold-or-flu.bz"_s));
  ASSERT_TRUE(know);
  TempDir tmp;
  for (const ExchangeFormat format : kRoundTrips) {
    SCOPED_TRACE(FormatName(format).toStdString());
    const QByteArray bytes = Export(*know, format);
    const QString path = tmp.write(u"in"_s, bytes);
    for (const bool stop : {false, true}) {
      ImportWatch watch;
      watch.stop = stop;
      Emmulator read;
      const FileResult result = ImportFile(format, path, read, &watch);
      EXPECT_EQ(result.ok, !stop) << result.message.toStdString();
      EXPECT_EQ(watch.total.load(), bytes.size());
      if (stop) {
        EXPECT_EQ(result.message, ImportStoppedMessage());
        EXPECT_TRUE(read.Links.isEmpty());
      } else {
        EXPECT_EQ(watch.read.load(), bytes.size());
        EXPECT_EQ(SaveBz(read), SaveBz(*know));
      }
    }
  }
}

// A base the writer refuses, in every format: a character Windows-1251 lacks,
// and a node the reader would put under a namesake of its parent.
TEST(Unstorable, RefusedNamingTheNode) {
  auto unencodable = std::make_unique<Emmulator>();
  unencodable->CreateRootLink();
  const LinkPtr root = unencodable->Links.Item(1);
  root->Name = u"База"_s;
  unencodable->CreateSubLink(root, u"Галочка ✓"_s);

  auto elsewhere = std::make_unique<Emmulator>();
  elsewhere->CreateRootLink();
  const LinkPtr r = elsewhere->Links.Item(1);
  r->Name = u"R"_s;
  const LinkPtr p = elsewhere->CreateSubLink(r, u"P"_s);
  elsewhere->CreateSubLink(elsewhere->CreateSubLink(p, u"C1"_s), u"P"_s);
  elsewhere->CreateSubLink(p, u"C2"_s);

  const struct {
    Emmulator* know;
    QString node;
  } rows[] = {{unencodable.get(), u"База → Галочка ✓"_s}, {elsewhere.get(), u"R → P → C2"_s}};
  for (const auto& row : rows)
    for (const ExchangeFormat format : kRoundTrips) {
      SCOPED_TRACE((row.node + u" via "_s + FormatName(format)).toStdString());
      FileResult result;
      const auto back = Import(format, Export(*row.know, format), &result);
      EXPECT_FALSE(result.ok);
      EXPECT_TRUE(result.unstorable);
      EXPECT_TRUE(result.message.contains(u"«"_s + row.node + u"»"_s))
          << result.message.toStdString();
      EXPECT_TRUE(back->Links.isEmpty());
    }
}

// An import refused deep down names the node by the end of its path only.
TEST(Unstorable, ADeepNodeIsNamedByTheEndOfItsPath) {
  Emmulator know;
  know.CreateRootLink();
  LinkPtr deepest = know.Links.Item(1);
  deepest->Name = u"N0"_s;
  for (int i = 1; i <= 100000; ++i)
    deepest = know.CreateSubLink(deepest, u"N"_s + QString::number(i));
  deepest->Name = u"Галочка ✓"_s;
  FileResult result;
  const auto back = Import(ExchangeFormat::Json, Export(know, ExchangeFormat::Json), &result);
  EXPECT_TRUE(result.unstorable);
  EXPECT_LT(result.message.size(), 300) << result.message.left(300).toStdString();
  EXPECT_TRUE(
      result.message.contains(u"«… → N99997 → N99998 → N99999 → Галочка ✓ (глубина 100000)»"_s))
      << result.message.toStdString();
}

// The page's data stands in a script element: no text of the base may end it,
// open a comment there or become markup, and every text must come back whole.
TEST(WebPage, TextsAreDataNeverMarkup) {
  const QString texts[] = {u"<script>alert(1)</script>"_s,
                           u"</script><b>x</b>"_s,
                           u"<!--"_s,
                           u"-->"_s,
                           u"&amp; & \"'"_s,
                           u"</SCRIPT >"_s,
                           u"\u2028"_s};
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  const LinkPtr root = know->Links.Item(1);
  root->Name = texts[0];
  for (const QString& t : texts) know->CreateSubLink(root, t)->Question = t;
  const QString page = QString::fromUtf8(Export(*know, ExchangeFormat::Html));
  // The excerpt that shows the first question, and the whole base.
  QJsonObject parsed;
  qsizetype open = -1, to = -1;
  for (const QString& id : {u"first"_s, u"base"_s}) {
    SCOPED_TRACE(id.toStdString());
    const qsizetype at = page.indexOf(u"<script type=\"application/json\" id=\""_s + id + u"\">"_s);
    ASSERT_GE(at, 0);
    if (open < 0) open = at;
    const qsizetype from = page.indexOf(u'>', at) + 1;
    to = page.indexOf(u"</script>"_s, from);
    const QString data = page.mid(from, to - from);
    EXPECT_FALSE(data.contains(u'<'));
    EXPECT_FALSE(data.contains(u'>'));
    EXPECT_FALSE(data.contains(u'&'));
    parsed = QJsonDocument::fromJson(data.toUtf8()).object();
    EXPECT_EQ(parsed.value(u"n"_s).toArray().at(0).toString(), texts[0]);
  }
  for (int i = 0; i < int(std::size(texts)); ++i) {
    EXPECT_EQ(parsed.value(u"n"_s).toArray().at(i + 1).toString(), texts[i]);
    EXPECT_EQ(parsed.value(u"q"_s).toArray().at(i + 1).toString(), texts[i]);
  }
  // Nothing of the base anywhere outside the data: the title is set by the script.
  EXPECT_FALSE(page.left(open).contains(u"alert"_s));
  EXPECT_FALSE(page.mid(to).contains(u"alert"_s));
}

}  // namespace
}  // namespace brivel
