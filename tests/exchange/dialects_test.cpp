// What other tools write reads as the base it holds: Markdown outlines with
// other bullets and indents, CSV from a Russian spreadsheet, OPML notes under
// another name. Each reads as the program's own dialect of the same tree does.

#include "exchangekit.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Imports the same small tree from many spellings and compares the results as .bz bytes, so one
// comparison covers names, questions and nesting. The helpers turn UTF-16 literals into UTF-8 or
// Windows-1251 file bytes, and expected() makes the reference from the two-blank Markdown. The
// second test takes files whose indents, encodings or notes contradict themselves: each must fail
// with its line and a telling fragment of the message, and leave the container empty.
QByteArray utf8(const char16_t* text) { return QString::fromUtf16(text).toUtf8(); }
QByteArray cp(const char16_t* text) { return cp1251(QString::fromUtf16(text)); }

// The tree every row below holds, in the program's own Markdown.
QByteArray expected() {
  FileResult result;
  const auto know =
      Import(ExchangeFormat::Markdown,
             utf8(u"- Простуда\n  > Есть жар?\n  - Да\n    - Грипп\n  - Нет\n"), &result);
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
  // in a function that returns one.
  EXPECT_TRUE(result.ok) << result.message.toStdString();
  return SaveBz(*know);
}

TEST(Dialects, OtherToolsFilesReadAsTheSameTree) {
  const QByteArray bom = "\xEF\xBB\xBF";
  // Depth cannot be a fixed number of blanks: four blanks put Грипп two levels down in the * row,
  // but Да only one level down in the + row. The CSV rows likewise leave separator and encoding to
  // be found from the bytes. A row with empty bytes asks the loop to build its file from an
  // export.
  const struct {
    const char* what;
    ExchangeFormat format;
    QByteArray bytes;
  } rows[] = {
      {"md: * bullets", ExchangeFormat::Markdown,
       utf8(u"* Простуда\n  > Есть жар?\n  * Да\n    * Грипп\n  * Нет\n")},
      {"md: + bullets, four blanks a level", ExchangeFormat::Markdown,
       utf8(u"+ Простуда\n    > Есть жар?\n    + Да\n        + Грипп\n    + Нет\n")},
      {"md: numbered with dots, a tab a level", ExchangeFormat::Markdown,
       utf8(u"1. Простуда\n\t> Есть жар?\n\t1. Да\n\t\t1. Грипп\n\t2. Нет\n")},
      {"md: numbered with brackets and dashes mixed, CR LF", ExchangeFormat::Markdown,
       utf8(u"1) Простуда\r\n    > Есть жар?\r\n    1) Да\r\n        - Грипп\r\n    2) Нет\r\n")},
      {"csv: semicolons, UTF-8", ExchangeFormat::Csv,
       utf8(u"path;name;question;password\r\n1;Простуда;Есть жар?;\r\n1.1;Да;;\r\n"
            u"1.1.1;Грипп;;\r\n1.2;Нет;;\r\n")},
      {"csv: semicolons, a byte-order mark, quotes", ExchangeFormat::Csv,
       bom + utf8(u"path;name;question;password\r\n1;\"Простуда\";\"Есть жар?\";\r\n1.1;Да;;\r\n"
                  u"1.1.1;Грипп;;\r\n1.2;Нет;;\r\n")},
      {"csv: semicolons, Windows-1251", ExchangeFormat::Csv,
       cp(u"path;name;question;password\r\n1;Простуда;Есть жар?;\r\n1.1;Да;;\r\n"
          u"1.1.1;Грипп;;\r\n1.2;Нет;;\r\n")},
      {"csv: commas, Windows-1251", ExchangeFormat::Csv,
       cp(u"path,name,question,password\r\n1,Простуда,Есть жар?,\r\n1.1,Да,,\r\n"
          u"1.1.1,Грипп,,\r\n1.2,Нет,,\r\n")},
      {"opml: note, not _note", ExchangeFormat::Opml,
       utf8(u"<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><body>\n"
            u"<outline text=\"Простуда\" note=\"Есть жар?\">\n<outline text=\"Да\">\n"
            u"<outline text=\"Грипп\"/>\n</outline>\n<outline text=\"Нет\"/>\n</outline>\n"
            u"</body></opml>\n")},
      {"opml: note in the writer's own layout", ExchangeFormat::Opml, QByteArray()},
  };
  const QByteArray want = expected();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    QByteArray bytes = row.bytes;
    if (bytes.isEmpty()) {  // the writer's own file, its _note renamed
      const auto know = LoadBz(want);
      bytes = Export(*know, ExchangeFormat::Opml);
      // Without this check a writer that stopped using _note would make the replace below a no-op,
      // and the row would pass without trying the other name. The blank and the quote in the
      // pattern tie it to an attribute.
      ASSERT_TRUE(bytes.contains(" _note=\""));
      bytes.replace(" _note=\"", " note=\"");
    }
    FileResult result;
    const auto know = Import(row.format, bytes, &result);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(SaveBz(*know), want);
  }
}

TEST(Dialects, WhatStaysAmbiguousIsRefusedNamingTheLine) {
  const struct {
    const char* what;
    ExchangeFormat format;
    QByteArray bytes;
    int line;
    QString says;
  } rows[] = {
      {"md: a heading is no level", ExchangeFormat::Markdown, utf8(u"# База\n- R\n  - A\n"), 1,
       u"заголовок"_s},
      {"md: tabs, then blanks", ExchangeFormat::Markdown, "- R\n\t- A\n  - B\n", 3,
       u"пробелами, а выше в файле — табуляциями"_s},
      {"md: tabs and blanks in one indent", ExchangeFormat::Markdown, "- R\n \t- A\n", 2,
       u"смешивает"_s},
      {"md: four blanks a level, then six", ExchangeFormat::Markdown, "- R\n    - A\n      - B\n",
       3, u"четыре"_s},
      {"csv: a mark, then Windows-1251", ExchangeFormat::Csv,
       "\xEF\xBB\xBF" + cp(u"path;name;question;password\r\n1;R;;\r\n1.1;Да;;\r\n"), 3, u"UTF-8"_s},
      {"csv: UTF-8, then Windows-1251", ExchangeFormat::Csv,
       utf8(u"path,name,question,password\r\n1,R,,\r\n1.1,Да,,\r\n") + cp(u"1.2,Нет,,\r\n"), 4,
       u"строка 3 — в UTF-8"_s},
      {"opml: two different notes", ExchangeFormat::Opml,
       "<opml version=\"2.0\"><body>\n<outline text=\"R\" _note=\"a\" note=\"b\"/>\n</body></opml>",
       2, u"_note и note"_s},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    FileResult result;
    const auto know = Import(row.format, row.bytes, &result);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(u"строка %1: "_s.arg(row.line)))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(row.says)) << result.message.toStdString();
    EXPECT_TRUE(know->Links.isEmpty());
  }
}

}  // namespace
}  // namespace brivel
