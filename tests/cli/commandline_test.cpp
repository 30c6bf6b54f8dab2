// Every form of the command line, through the real program, without a display.

#include "clikit.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
  // The exit code carries the verdict: 0 with no output for a base without problems, 1 with a row
  // for each problem, 2 when the call itself cannot be carried out.
  const Outcome clean = brivel({u"--check"_s, example("pc-diagnosis.bz")});
  EXPECT_EQ(clean.code, 0) << clean.err.toStdString();
  EXPECT_TRUE(clean.out.isEmpty());

  // A has a single child and an empty text, so both rows name it. The top also has a single child,
  // and B is a leaf; neither gives a row.
  const QString bad =
      tmp.write(u"bad.bz"_s, cp1251(u"Корень||комм|\r\nA|Корень||\r\nB|A|вопрос|\r\n"_s));
  const Outcome found = brivel({u"--check"_s, bad});
  EXPECT_EQ(found.code, 1);
  EXPECT_EQ(found.out,
            u"Корень → A: у вопроса один ответ: ответить «Нет» нельзя; добавьте второй ответ\n"
            u"Корень → A: пустой текст вопроса: напишите вопрос\n"_s);
}

// Each row names its node by the end of its path: a chain's rows stay short.
TEST_F(CommandLine, CheckNamesDeepNodesByTheEndOfTheirPath) {
  constexpr int kDeep = 3000;
  QByteArray chain = "N0||комм|\r\n";
  for (int i = 1; i <= kDeep; ++i)
    chain += "N" + QByteArray::number(i) + "|N" + QByteArray::number(i - 1) + "|q|\r\n";
  const Outcome run = brivel({u"--check"_s, tmp.write(u"chain.bz"_s, chain)});
  EXPECT_EQ(run.code, 1);
  const QStringList rows = run.out.split(u'\n', Qt::SkipEmptyParts);
  // N1 to N2999 give a row each, in order from the top, so rows[i] is about N(i + 1). ASSERT stops
  // the test before the lines below index a short list.
  ASSERT_EQ(rows.size(), kDeep - 1);  // each node between the top and the leaf has one child
  EXPECT_EQ(rows.front(),
            u"N0 → N1: у вопроса один ответ: ответить «Нет» нельзя; добавьте второй ответ"_s);
  // N3 has four names on its path, which are still written whole, without a depth.
  EXPECT_EQ(
      rows[2],
      u"N0 → N1 → N2 → N3: у вопроса один ответ: ответить «Нет» нельзя; добавьте второй ответ"_s);
  // N4 is the first with five names: N0 gives way to the ellipsis, and the depth, 0 at the top, is
  // added because the path no longer shows it.
  EXPECT_EQ(
      rows[3],
      u"… → N1 → N2 → N3 → N4 (глубина 4): у вопроса один ответ: ответить «Нет» нельзя; добавьте второй ответ"_s);
  EXPECT_EQ(rows.back().left(rows.back().indexOf(u':')),
            u"… → N2996 → N2997 → N2998 → N2999 (глубина 2999)"_s);
}

TEST_F(CommandLine, SpellAddsTheMisspeltWordsToTheCheck) {
  const QString base =
      tmp.write(u"spell.bz"_s, cp1251(u"Корень||комм|\r\nДа|Корень|Проверьте кабль и ИБП|\r\n"
                                      u"Нет|Корень|Всё в порядке|\r\n"_s));
  // A home of its own keeps the tester's word list out of the first runs and gives the test a
  // place for one it writes itself.
  const QString home = tmp.file(u"home"_s);
  auto run = [&](const QStringList& arguments) { return brivel(arguments, {}, {}, home); };
  // Without --spell the words are no problem.
  EXPECT_EQ(run({u"--check"_s, base}).code, 0);
  const Outcome found = run({u"--check"_s, u"--spell"_s, base});
  EXPECT_EQ(found.code, 1) << found.err.toStdString();
  EXPECT_EQ(found.out, u"Корень → Да: Орфография: «кабль»\n"_s);
  // The user's own word list counts.
  const QString words = home + u"/data/Brivel/spelling/words.txt"_s;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(words).absolutePath()));
  // tmp.write is given names relative to the temporary folder, so the absolute path is turned back
  // into one. The data folder in it follows from XDG_DATA_HOME, which brivel() sets to home +
  // "/data".
  tmp.write(QDir(tmp.path()).relativeFilePath(words), "кабль\n");
  const Outcome clean = run({u"--check"_s, u"--spell"_s, base});
  EXPECT_EQ(clean.code, 0) << clean.out.toStdString() << clean.err.toStdString();
  EXPECT_EQ(run({u"--check"_s, u"--spell"_s, example("pc-diagnosis.bz")}).code, 0);
  EXPECT_EQ(brivel({u"--export"_s, u"json"_s, u"--spell"_s, base, u"-o"_s, tmp.file(u"x"_s)}).code,
            2);
}

TEST_F(CommandLine, ExportThenImportGivesTheSameFile) {
  const QString base = example("cold-or-flu.bz");
  // These four formats go both ways. html is tried after the loop, since it can be exported but
  // not imported.
  for (const char* format : {"json", "opml", "md", "csv"}) {
    SCOPED_TRACE(format);
    const QString name = QString::fromUtf8(format);
    const QString out = tmp.file(u"out."_s + name), back = tmp.file(u"back.bz"_s);
    const Outcome exported = brivel({u"--export"_s, name, base, u"-o"_s, out});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    const Outcome imported = brivel({u"--import"_s, name, out, u"-o"_s, back});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    // Compared byte by byte: names, texts, order, encoding and line ends must all survive the way
    // out and back.
    EXPECT_EQ(readBytes(back), readBytes(base));
  }
  const Outcome html = brivel({u"--export"_s, u"html"_s, base, u"-o"_s, tmp.file(u"page.html"_s)});
  EXPECT_EQ(html.code, 0);
  EXPECT_TRUE(readBytes(tmp.file(u"page.html"_s)).startsWith("<!DOCTYPE html>"));
}

TEST_F(CommandLine, ARefusedImportWritesNothing) {
  // ✓ has no place in windows-1251, the encoding of a base: the text is read, but the base cannot
  // be stored, which is code 1.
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
  // A starting node that the base does not hold counts as bad use, not as an empty drawing.
  const Outcome nowhere = brivel({u"--diagram"_s, example("cold-or-flu.bz"), u"-o"_s,
                                  tmp.file(u"x.svg"_s), u"--from"_s, u"Нет такого"_s});
  EXPECT_EQ(nowhere.code, 2);
}

TEST_F(CommandLine, ReportOfASession) {
  // The lines of a session: the base's path, a node's name, a count and that many names; here 2,
  // then Начало and Высокая температура.
  const QString session = tmp.write(
      u"s.ses"_s, cp1251(example("cold-or-flu.bz") +
                         u"\r\nВысокая температура\r\n2\r\nНачало\r\nВысокая температура\r\n"_s));
  const QString out = tmp.file(u"report.pdf"_s);
  const Outcome run = brivel({u"--report"_s, session, u"-o"_s, out});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(readBytes(out).startsWith("%PDF"));
  EXPECT_EQ(brivel({u"--report"_s, tmp.file(u"none.ses"_s), u"-o"_s, out}).code, 2);

  const Outcome base = brivel({u"--report"_s, example("cold-or-flu.bz"), u"-o"_s, out});
  EXPECT_EQ(base.code, 2);
  EXPECT_TRUE(base.err.contains(u"сессии"_s)) << base.err.toStdString();
}

TEST_F(CommandLine, ReportFindsARelativeBaseBesideTheSession) {
  ASSERT_TRUE(QDir(tmp.path()).mkpath(u"kept/here"_s));
  ASSERT_TRUE(QFile::copy(example("cold-or-flu.bz"), tmp.file(u"kept/here/cold.bz"_s)));
  // The base's path is relative. The program runs in the temporary folder, where here/cold.bz does
  // not exist; it lies under kept, so the report succeeds only if the path is taken from the
  // session's folder.
  const QString session = tmp.write(
      u"kept/s.ses"_s,
      cp1251(u"here/cold.bz\r\nВысокая температура\r\n2\r\nНачало\r\nВысокая температура\r\n"_s));
  const QString out = tmp.file(u"report.pdf"_s);
  const Outcome run = brivel({u"--report"_s, session, u"-o"_s, out}, tmp.path());
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(readBytes(out).startsWith("%PDF"));
}

TEST_F(CommandLine, TheWindowWithoutADisplaySaysSoAndEndsWithCodeTwo) {
  // No display named at all, and one named that is not there.
  for (const QString& display : {QString(), u":93"_s}) {
    SCOPED_TRACE(display.toStdString());
    for (const QStringList& row : {QStringList{}, QStringList{example("cold-or-flu.bz")}}) {
      const Outcome run = brivel(row, QString(), display);
      // Qt aborts the process when it finds no platform to run on, and brivel() would give -1 for
      // that. Code 2 shows that the program ended by itself.
      EXPECT_EQ(run.code, 2) << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(u"нет дисплея"_s)) << run.err.toStdString();
    }
  }
}

TEST_F(CommandLine, BadUseIsCodeTwo) {
  const QString base = example("cold-or-flu.bz");
  // Besides options that are unknown or lack an operand, the rows hold a format that only goes out
  // (html for --import), a suffix no drawing is made for (gif), a depth of 0 and a file that is
  // missing.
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
      // Repeated or stray: a second value or argument is never dropped unseen.
      {u"--export"_s, u"json"_s, base, u"-o"_s, tmp.file(u"a"_s), u"-o"_s, tmp.file(u"b"_s)},
      {u"--export"_s, u"json"_s, base, u"--output"_s, tmp.file(u"a"_s), u"-o"_s, tmp.file(u"b"_s)},
      {u"--check"_s, base, u"--check"_s},
      {u"--export"_s, u"json"_s, u"--export"_s, u"csv"_s, base, u"-o"_s, tmp.file(u"a"_s)},
      {u"--diagram"_s, base, u"-o"_s, tmp.file(u"x.svg"_s), u"--depth"_s, u"2"_s, u"--depth"_s,
       u"3"_s},
      {u"--version"_s, u"extra"_s},
      {u"--version"_s, u"--check"_s, base},
      {u"--help"_s, u"--help"_s},
  };
  for (const QStringList& row : rows) {
    SCOPED_TRACE(row.join(u' ').toStdString());
    const Outcome run = brivel(row);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.startsWith(u"brivel: "_s)) << run.err.toStdString();
  }
  // a and b are the outputs of the rows with a repeated option: neither the first nor the last
  // value may have been taken.
  EXPECT_FALSE(QFile::exists(tmp.file(u"a"_s)) || QFile::exists(tmp.file(u"b"_s)));
}

// An output that is its own input, by any name: refused as bad use, nothing written.
TEST_F(CommandLine, AnOutputThatIsItsInputIsRefused) {
  const QByteArray baseBytes = readBytes(example("cold-or-flu.bz"));
  const QString base = tmp.write(u"base.bz"_s, baseBytes);
  const QString md = tmp.write(u"in.md"_s, "- База\n  - Да\n  - Нет\n");
  const QString session = tmp.write(u"s.ses"_s, cp1251(base + u"\r\nНачало\r\n1\r\nНачало\r\n"_s));
  // The links carry the suffix of the format asked for, so the refusal cannot come from an
  // unsuitable name.
  ASSERT_TRUE(QFile::link(base, tmp.file(u"soft.json"_s)));
  ASSERT_TRUE(QFile::link(base, tmp.file(u"soft.svg"_s)));
  ASSERT_TRUE(QFile::link(base, tmp.file(u"soft.pdf"_s)));
  // QFile::link makes a symbolic link on Unix, so the hard link needs the system call. It has a
  // resolved path of its own: comparing resolved paths cannot find it, only the identity of the
  // file can.
  ASSERT_EQ(::link(QFile::encodeName(md).constData(),
                   QFile::encodeName(tmp.file(u"hard.bz"_s)).constData()),
            0);
  // The same path, symbolic links, a path with /./ in it and a hard link. The last row names the
  // base that the session points to: the report reads it too, so it counts as an input.
  const QStringList rows[] = {
      {u"--export"_s, u"html"_s, base, u"-o"_s, base},
      {u"--export"_s, u"json"_s, base, u"-o"_s, tmp.file(u"soft.json"_s)},
      {u"--export"_s, u"csv"_s, base, u"-o"_s, tmp.path() + u"/./base.bz"_s},
      {u"--import"_s, u"md"_s, md, u"-o"_s, tmp.file(u"hard.bz"_s)},
      {u"--diagram"_s, base, u"-o"_s, tmp.file(u"soft.svg"_s)},
      {u"--report"_s, session, u"-o"_s, session},
      {u"--report"_s, session, u"-o"_s, tmp.file(u"soft.pdf"_s)},  // the session's base
  };
  // Taken once the links exist and with hidden names included, so that a temporary file left by a
  // refused run shows as a difference.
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
