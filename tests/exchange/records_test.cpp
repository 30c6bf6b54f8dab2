// Line-based files are read a chunk at a time and parsed on several threads:
// however the reads fall and however many batches a file makes, the same
// records come back in order, a fault far in names its own line, and a file
// that cannot be read to its end is refused.

#include "exchange/recordreader.h"
#include "exchangekit.h"
#include "model/link.h"
#include "support/failingdevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

using Ends = RecordReader::Ends;

// Tests the record reader alone, then whole imports that run on top of it. split() drains a reader
// into this struct, keeping each record with the line it starts on and whether the reading failed.
// FailingDevice serves the bytes with a cap per call or in total, which stands for slow or broken
// input. The import tests use star(), a root with numbered children, or a random tree, and compare
// .bz bytes or look for the fault's line in the message.
struct Split {
  std::vector<QByteArray> records;
  std::vector<std::int64_t> lines;
  bool failed = false;
};

Split split(const QByteArray& bytes, Ends ends, FailingDevice::Limits limits) {
  FailingDevice device(bytes, limits);
  RecordReader reader(&device, ends);
  Split out;
  // The record is only a view, so it is copied before the next call to Next. Line() is asked in
  // the same pass, as it speaks of the record just returned.
  for (QByteArrayView record; reader.Next(record);) {
    out.records.push_back(record.toByteArray());
    out.lines.push_back(reader.Line());
  }
  // Next returns false both at the end and on a failure; only Failed tells them apart, so it is
  // read after the loop.
  out.failed = reader.Failed();
  return out;
}

TEST(RecordReader, SplitsRecordsWithTheirLinesHoweverTheReadsFall) {
  const struct {
    const char* name;
    Ends ends;
    QByteArray bytes;
    std::vector<QByteArray> records;
    std::vector<std::int64_t> lines;
  } rows[] = {
      {"lines", Ends::LineFeed, "a\nb", {"a", "b"}, {1, 2}},
      {"mark_cr_empty",
       Ends::LineFeed,
       "\xEF\xBB\xBF"
       "a\r\n\nb\n",
       {"a\r", "", "b"},
       {1, 2, 3}},
      {"empty", Ends::LineFeed, "", {}, {}},
      {"csv_breaks",
       Ends::UnquotedBreaks,
       "a\r\nb\rc\n\"x\ny\"\r\nz",
       {"a", "b", "c", "\"x\ny\"", "z"},
       {1, 2, 3, 4, 6}},
      {"csv_quotes",
       Ends::UnquotedBreaks,
       "\"a\"\"\r\nb\",c\r\n,\r\n",
       {"\"a\"\"\r\nb\",c", ","},
       {1, 3}},
      {"csv_cr_last", Ends::UnquotedBreaks, "a\r", {"a"}, {1}},
      {"csv_unclosed", Ends::UnquotedBreaks, "a\n\"b\nc", {"a", "\"b\nc"}, {1, 2}},
      {"text_breaks",
       Ends::LineBreaks,
       "a\rb\r\nc\n\r\"d\ne\"\r",
       {"a", "b", "c", "", "\"d", "e\""},
       {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& row : rows)
    for (const qint64 perCall : {qint64(1), qint64(2), qint64(3), qint64(1) << 30}) {
      SCOPED_TRACE(std::string(row.name) + " by " + std::to_string(perCall));
      FailingDevice::Limits limits;
      // One byte a call splits the byte-order mark, CR LF and doubled quotes between reads; the
      // largest value delivers each row at once. Both must give the same records.
      limits.perCall = perCall;
      const Split got = split(row.bytes, row.ends, limits);
      EXPECT_EQ(got.records, row.records);
      EXPECT_EQ(got.lines, row.lines);
      EXPECT_FALSE(got.failed);
    }
}

TEST(RecordReader, ARecordOfManyChunksComesWhole) {
  const QByteArray longest(3 << 20, 'x');
  for (const Ends ends : {Ends::LineFeed, Ends::UnquotedBreaks}) {
    const Split got = split(longest + "\n" + longest + "\ny", ends, {});
    ASSERT_EQ(got.records.size(), 3u);
    EXPECT_EQ(got.records[1], longest);
    EXPECT_EQ(got.lines.back(), 3);
  }
}

TEST(RecordReader, AReadThatFailsEndsNoRecordAndSaysSo) {
  FailingDevice::Limits limits;
  // Five bytes are "ab", the break and "cd". At a true end an unterminated last record is
  // returned, as "b" is in the first row above; after a failed read it must not be.
  limits.total = 5;
  const Split got = split("ab\ncd\nef\n", Ends::LineFeed, limits);
  EXPECT_EQ(got.records, std::vector<QByteArray>{"ab"});  // not the "cd" cut short
  EXPECT_TRUE(got.failed);
}

TEST(RecordReader, ARecordPastTheLongestEndsTheReadingNamingItsLine) {
  const QByteArray longest(3 << 20, 'x');
  for (const Ends ends : {Ends::LineFeed, Ends::UnquotedBreaks}) {
    // The limit is 2 MB and the second record 3 MB, so "a" comes through, the long record fails,
    // and "b" is never reached.
    FailingDevice device("a\n" + longest + "\nb\n", {});
    RecordReader reader(&device, ends, 2 << 20);
    QByteArrayView record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_FALSE(reader.Next(record));
    EXPECT_TRUE(reader.Failed());
    EXPECT_TRUE(reader.TooLong());
    EXPECT_TRUE(reader.Failure().message.contains(u"строка 2: строка длиннее 2 МБ"_s))
        << reader.Failure().message.toStdString();
  }
}

std::unique_ptr<Emmulator> star(int children) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  const LinkPtr root = know->Links.Item(1);
  root->Name = u"R"_s;
  // The question gives every child a line of its own in Markdown, which the md_stray row below
  // searches for. Child n15000 is the 15001st, hence its CSV path 1.15001.
  for (int i = 0; i < children; ++i) know->CreateSubLink(root, u"n%1"_s.arg(i))->Question = u"?"_s;
  return know;
}

// Takes any device, where Import takes bytes, so that short and failing reads can reach the
// importers.
FileResult importFrom(QIODevice& device, ExchangeFormat format, Emmulator& know) {
  return ImportBase(format, &device, know);
}

TEST(RecordReader, ImportsReadTheSameInTrickles) {
  const auto know = RandomBase(7, 300);
  for (const ExchangeFormat format : kRoundTrips) {
    SCOPED_TRACE(FormatName(format).toStdString());
    FailingDevice::Limits limits;
    limits.perCall = 3;
    FailingDevice device(Export(*know, format), limits);
    Emmulator back;
    const FileResult result = importFrom(device, format, back);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(SaveBz(back), SaveBz(*know));
  }
}

TEST(RecordReader, AnImportCutShortIsRefused) {
  const auto know = star(20000);
  for (const ExchangeFormat format : kRoundTrips) {
    SCOPED_TRACE(FormatName(format).toStdString());
    const QByteArray bytes = Export(*know, format);
    FailingDevice::Limits limits;
    // Half of a large file is delivered before the error, so nodes read by then must not be left
    // in the container.
    limits.total = bytes.size() / 2;
    FailingDevice device(bytes, limits);
    Emmulator back;
    const FileResult result = importFrom(device, format, back);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"ошибка чтения файла"_s)) << result.message.toStdString();
    EXPECT_TRUE(back.Links.isEmpty());
  }
}

// Far past the first batches: the fault is still found, on its own line.
TEST(RecordReader, AFaultInALateBatchNamesItsLine) {
  const auto know = star(20000);
  // Each edit spoils one place in a good export. In csv_fields a semicolon replaces the comma
  // after the name, so "n15000;?" becomes one field and the row has 3 instead of 4. In md_stray
  // the spoilt line is put in below the first matched one, hence down is 1.
  const struct {
    const char* name;
    ExchangeFormat format;
    QByteArray from, to;  // `from` starts with the break before its first line
    int down;             // the fault's line below that first line
    QString says;
  } rows[] = {
      {"md_indent", ExchangeFormat::Markdown, "\n  - n15000\n", "\n   - n15000\n", 0,
       u"нечётное"_s},
      {"md_escape", ExchangeFormat::Markdown, "\n  - n15000\n", "\n  - n15000\\q\n", 0,
       u"обратная косая"_s},
      {"md_utf8", ExchangeFormat::Markdown, "\n  - n15000\n", "\n  - n15000\xff\n", 0, u"UTF-8"_s},
      {"md_stray", ExchangeFormat::Markdown, "\n    > ?\n  - n15001\n",
       "\n    > ?\n  x\n  - n15001\n", 1, u"не относится"_s},
      {"csv_place", ExchangeFormat::Csv, "\n1.15001,n15000", "\n1.15003,n15000", 0,
       u"не на своём месте"_s},
      {"csv_utf8", ExchangeFormat::Csv, "\n1.15001,n15000", "\n1.15001,n15000\xc0", 0, u"UTF-8"_s},
      {"opml_no_text", ExchangeFormat::Opml, "\n<outline text=\"n15000\"",
       "\n<outline txt=\"n15000\"", 0, u"нет атрибута text"_s},
      {"csv_fields", ExchangeFormat::Csv, "\n1.15001,n15000,", "\n1.15001,n15000;", 0,
       u"полей 3"_s},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QByteArray bytes = Export(*know, row.format);
    FileResult result;
    // The untouched export must import cleanly first, so that the refusal below can only come from
    // the edit.
    ASSERT_EQ(SaveBz(*Import(row.format, bytes, &result)), SaveBz(*know));
    const qsizetype at = bytes.indexOf(row.from);
    ASSERT_GE(at, 0);
    // The match begins with the break that ends the line before, and at + 1 includes that break in
    // the count: in "a\nb\n" a match of "\nb" is at 1, one break is counted, and the line is 2.
    const qsizetype line = 1 + bytes.left(at + 1).count('\n') + row.down;
    bytes.replace(at, row.from.size(), row.to);
    const auto back = Import(row.format, bytes, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"строка %1: "_s.arg(line)))
        << result.message.toStdString() << " line " << line;
    EXPECT_TRUE(result.message.contains(row.says)) << result.message.toStdString();
    EXPECT_TRUE(back->Links.isEmpty());
  }
}

// JSON and OPML are read as the writer lays them out; in any other layout
// the same document reads the same.
TEST(RecordReader, OtherLayoutsOfTheSameDocumentReadTheSame) {
  const auto know = RandomBase(11, 200);
  const struct {
    const char* name;
    ExchangeFormat format;
    QByteArray from, to;
  } rows[] = {
      {"json_crlf", ExchangeFormat::Json, "\n", "\r\n"},
      {"json_indented", ExchangeFormat::Json, "\n{", "\n  {"},
      {"json_one_line", ExchangeFormat::Json, "\n", " "},
      {"opml_crlf", ExchangeFormat::Opml, "\n", "\r\n"},
      {"opml_indented", ExchangeFormat::Opml, "\n<outline", "\n  <outline"},
      {"opml_two_a_line", ExchangeFormat::Opml, "/>\n<outline", "/><outline"},
      {"opml_comment", ExchangeFormat::Opml, "\n</body>", "\n<!-- -->\n</body>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QByteArray bytes = Export(*know, row.format);
    ASSERT_TRUE(bytes.contains(row.from));
    // Replaces every occurrence, unlike the single edit in the test above. In JSON this touches
    // layout only, because a raw line break cannot stand inside a string there.
    bytes.replace(row.from, row.to);
    FileResult result;
    const auto back = Import(row.format, bytes, &result);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(SaveBz(*back), SaveBz(*know));
  }
}

}  // namespace
}  // namespace brivel
