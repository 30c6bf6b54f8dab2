// Every form of the command line, through the real program, without a display.

#include "clikit.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class CommandLine : public TempDirTest {};

TEST_F(CommandLine, HelpAndVersion) {
  for (const QString& help : {u"--help"_s, u"-h"_s}) {
    const Outcome run = brivel({help});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.contains(u"Использование:"_s));
    EXPECT_TRUE(run.out.contains(u"--diagram"_s));
  }
  const Outcome version = brivel({u"--version"_s});
  EXPECT_EQ(version.code, 0);
  EXPECT_TRUE(version.out.startsWith(u"brivel "_s));
}

TEST_F(CommandLine, CheckPrintsARowAProblem) {
  const Outcome clean = brivel({u"--check"_s, example("pc-diagnosis.bz")});
  EXPECT_EQ(clean.code, 0) << clean.err.toStdString();
  EXPECT_TRUE(clean.out.isEmpty());

  const QString bad =
      tmp.write(u"bad.bz"_s, cp1251(u"Корень||комм|\r\nA|Корень||\r\nB|A|вопрос|\r\n"_s));
  const Outcome found = brivel({u"--check"_s, bad});
  EXPECT_EQ(found.code, 1);
  EXPECT_EQ(found.out,
            u"Корень\\A: у узла один потомок: ответ «Нет» невозможен\n"
            u"Корень\\A: пустой текст вопроса\n"_s);
}

TEST_F(CommandLine, ExportThenImportGivesTheSameFile) {
  const QString base = example("cold-or-flu.bz");
  for (const char* format : {"json", "opml", "md", "csv"}) {
    SCOPED_TRACE(format);
    const QString name = QString::fromUtf8(format);
    const QString out = tmp.file(u"out."_s + name), back = tmp.file(u"back.bz"_s);
    const Outcome exported = brivel({u"--export"_s, name, base, u"-o"_s, out});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    const Outcome imported = brivel({u"--import"_s, name, out, u"-o"_s, back});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_EQ(readBytes(back), readBytes(base));
  }
  const Outcome html = brivel({u"--export"_s, u"html"_s, base, u"-o"_s, tmp.file(u"page.html"_s)});
  EXPECT_EQ(html.code, 0);
  EXPECT_TRUE(readBytes(tmp.file(u"page.html"_s)).startsWith("<!DOCTYPE html>"));
}

TEST_F(CommandLine, ARefusedImportWritesNothing) {
  const QString unstorable = tmp.write(u"in.md"_s, u"- База\n  - Галочка ✓\n"_s.toUtf8());
  const QString malformed = tmp.write(u"bad.md"_s, "- a\n      - b\n");
  const QString out = tmp.file(u"out.bz"_s);
  const Outcome refused = brivel({u"--import"_s, u"md"_s, unstorable, u"-o"_s, out});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains(u"Галочка ✓"_s)) << refused.err.toStdString();
  const Outcome bad = brivel({u"--import"_s, u"md"_s, malformed, u"-o"_s, out});
  EXPECT_EQ(bad.code, 2);
  EXPECT_TRUE(bad.err.contains(u"строка 2"_s)) << bad.err.toStdString();
  EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CommandLine, DiagramInEveryFormat) {
  for (const char* suffix : {"svg", "png", "pdf"}) {
    SCOPED_TRACE(suffix);
    const QString out = tmp.file(u"tree."_s + QString::fromUtf8(suffix));
    const Outcome run = brivel({u"--diagram"_s, example("cold-or-flu.bz"), u"-o"_s, out,
                                u"--depth"_s, u"2"_s, u"--from"_s, u"Начало"_s});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_GT(readBytes(out).size(), 100);
  }
  const QString svg = QString::fromUtf8(readBytes(tmp.file(u"tree.svg"_s)));
  EXPECT_TRUE(svg.contains(u"Высокая температура"_s));
  EXPECT_FALSE(svg.contains(u"Простуда или грипп"_s)) << "drawn from the node, not the top";
  const Outcome nowhere = brivel({u"--diagram"_s, example("cold-or-flu.bz"), u"-o"_s,
                                  tmp.file(u"x.svg"_s), u"--from"_s, u"Нет такого"_s});
  EXPECT_EQ(nowhere.code, 2);
}

TEST_F(CommandLine, ReportOfASession) {
  const QString session = tmp.write(
      u"s.ses"_s, cp1251(example("cold-or-flu.bz") +
                         u"\r\nВысокая температура\r\n2\r\nНачало\r\nВысокая температура\r\n"_s));
  const QString out = tmp.file(u"report.pdf"_s);
  const Outcome run = brivel({u"--report"_s, session, u"-o"_s, out});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(readBytes(out).startsWith("%PDF"));
  EXPECT_EQ(brivel({u"--report"_s, tmp.file(u"none.ses"_s), u"-o"_s, out}).code, 2);
}

TEST_F(CommandLine, BadUseIsCodeTwo) {
  const QString base = example("cold-or-flu.bz");
  const QStringList rows[] = {
      {u"--bogus"_s},
      {u"--check"_s},
      {u"--check"_s, base, u"--export"_s, u"json"_s},
      {u"--export"_s, u"docx"_s, base, u"-o"_s, tmp.file(u"x"_s)},
      {u"--export"_s, u"json"_s, base},
      {u"--import"_s, u"html"_s, base, u"-o"_s, tmp.file(u"x.bz"_s)},
      {u"--check"_s, tmp.file(u"missing.bz"_s)},
      {u"--diagram"_s, base, u"-o"_s, tmp.file(u"x.gif"_s)},
      {u"--diagram"_s, base, u"-o"_s, tmp.file(u"x.svg"_s), u"--depth"_s, u"0"_s},
  };
  for (const QStringList& row : rows) {
    SCOPED_TRACE(row.join(u' ').toStdString());
    const Outcome run = brivel(row);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.startsWith(u"brivel: "_s)) << run.err.toStdString();
  }
}

// An output that is its own input, by any name: refused as bad use, nothing written.
TEST_F(CommandLine, AnOutputThatIsItsInputIsRefused) {
  const QByteArray baseBytes = readBytes(example("cold-or-flu.bz"));
  const QString base = tmp.write(u"base.bz"_s, baseBytes);
  const QString md = tmp.write(u"in.md"_s, "- База\n  - Да\n  - Нет\n");
  const QString session = tmp.write(u"s.ses"_s, cp1251(base + u"\r\nНачало\r\n1\r\nНачало\r\n"_s));
  ASSERT_TRUE(QFile::link(base, tmp.file(u"soft.json"_s)));
  ASSERT_TRUE(QFile::link(base, tmp.file(u"soft.svg"_s)));
  ASSERT_TRUE(QFile::link(base, tmp.file(u"soft.pdf"_s)));
  ASSERT_EQ(::link(QFile::encodeName(md).constData(),
                   QFile::encodeName(tmp.file(u"hard.bz"_s)).constData()),
            0);
  const QStringList rows[] = {
      {u"--export"_s, u"html"_s, base, u"-o"_s, base},
      {u"--export"_s, u"json"_s, base, u"-o"_s, tmp.file(u"soft.json"_s)},
      {u"--export"_s, u"csv"_s, base, u"-o"_s, tmp.path() + u"/./base.bz"_s},
      {u"--import"_s, u"md"_s, md, u"-o"_s, tmp.file(u"hard.bz"_s)},
      {u"--diagram"_s, base, u"-o"_s, tmp.file(u"soft.svg"_s)},
      {u"--report"_s, session, u"-o"_s, session},
      {u"--report"_s, session, u"-o"_s, tmp.file(u"soft.pdf"_s)},  // the session's base
  };
  const QStringList before = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden);
  for (const QStringList& row : rows) {
    SCOPED_TRACE(row.join(u' ').toStdString());
    const Outcome run = brivel(row);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(u"это входной файл"_s)) << run.err.toStdString();
    EXPECT_EQ(readBytes(base), baseBytes);
    EXPECT_EQ(readBytes(md), "- База\n  - Да\n  - Нет\n");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
  }
}

}  // namespace
}  // namespace brivel
