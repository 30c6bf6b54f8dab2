// Comparing, printing and merging bases through the real program, and the
// merge driver and textconv through real git.

#include "clikit.h"
#include "support/testfiles.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Decoded so that the tests can edit the base as text; base() encodes it again. The \r\n ends stay
// as they are in the file.
QString exampleText() {
  return QStringDecoder("windows-1251").decode(readBytes(example("pc-diagnosis.bz")));
}
// The example with «Начало» renamed `to`.
QString renamed(const QString& to) {
  // The name stands in two places: at the start of the node's own record and as the parent in its
  // children's records. Without the second replacement the children would name a parent that is
  // gone. The delimiters keep the same word inside a longer text untouched.
  return exampleText()
      .replace(u"\nНачало|"_s, u'\n' + to + u'|')
      .replace(u"|Начало|"_s, u'|' + to + u'|');
}
// The example with a child added under «Начало», right after its record.
QString withChild() {
  QString text = exampleText();
  // The first search finds the break before the record, the next \r\n from there ends the record,
  // and + 2 steps over that pair: the insertion point is the start of the following record.
  const qsizetype line = text.indexOf(u"\r\n"_s, text.indexOf(u"\nНачало|"_s) + 1) + 2;
  return text.insert(line, u"Не знаю|Начало|Обратитесь в сервис.|\r\n"_s);
}

class HistoryCommands : public TempDirTest {
 protected:
  QString base(const char* name, const QString& text) const {
    return tmp.write(QString::fromUtf8(name), cp1251(text));
  }
};

TEST_F(HistoryCommands, DiffListsChangesAndExits) {
  const QString a = example("pc-diagnosis.bz");
  const QString b = base("b.bz", renamed(u"Старт"_s));
  const Outcome same = brivel({u"--diff"_s, a, a});
  EXPECT_EQ(same.code, 0);
  EXPECT_TRUE(same.out.isEmpty());
  const Outcome differ = brivel({u"--diff"_s, a, b});
  EXPECT_EQ(differ.code, 1);
  // One row, though the children's records changed too: their parent field follows the new name
  // and is no change of their own.
  EXPECT_EQ(differ.out, u"переименован: Диагностика ПК → Начало ⇒ Старт\n"_s);
  const QStringList bad[] = {{u"--diff"_s, a},
                             {u"--diff"_s, a, tmp.file(u"нет.bz"_s)},
                             {u"--diff"_s, a, b, u"-o"_s, tmp.file(u"x"_s)}};
  for (const QStringList& arguments : bad) {
    SCOPED_TRACE(arguments.join(u' ').toStdString());
    const Outcome run = brivel(arguments);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(run.err.isEmpty());
  }
}

TEST_F(HistoryCommands, TextIsANodeALineAndHidesPasswords) {
  const Outcome run = brivel({u"--text"_s, example("pc-diagnosis.bz")});
  EXPECT_EQ(run.code, 0);
  const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
  // A record ends in \r\n, while a break inside a text is stored as other characters (\x13\x0f
  // below), so the pairs count the records.
  EXPECT_EQ(lines.size(), exampleText().count(u"\r\n"_s));
  EXPECT_TRUE(lines.front().startsWith(u"0\tДиагностика ПК\tДиагностика ПК\t"_s));
  EXPECT_TRUE(lines.at(1).startsWith(u"1\tДиагностика ПК → Начало\tНачало\t"_s));

  // The password must not appear, only that there is one. The tab in a name and the break in a
  // text come out as \t and \r\n spelt in letters, or they would split the columns and lines.
  const QString secret =
      base("p.bz", u"Тест||Пример|секрет\r\nДа\tи нет|Тест|Строка\x13\x0fдве|\r\n"_s);
  const Outcome hidden = brivel({u"--text"_s, secret});
  EXPECT_EQ(hidden.out,
            u"0\tТест\tТест\tПример\t[пароль]\n"
            u"1\tТест → Да\\tи нет\tДа\\tи нет\tСтрока\\r\\nдве\n"_s);
}

TEST_F(HistoryCommands, MergeWritesOverOursAndListsConflicts) {
  const QString original = base("base.bz", exampleText());
  const QString ours = base("ours.bz", renamed(u"Старт"_s));
  const QString theirs = base("theirs.bz", withChild());
  // The output is one of the inputs, as git's merge driver needs it; for ours this is allowed, for
  // the other two it is refused below.
  const Outcome clean = brivel({u"--merge"_s, original, ours, theirs, u"-o"_s, ours});
  EXPECT_EQ(clean.code, 0) << clean.err.toStdString();
  EXPECT_TRUE(clean.out.isEmpty());
  // Compared with the original, the merged file must show both sides' changes: the new child's
  // path already has the new name of its parent.
  const Outcome changes = brivel({u"--diff"_s, original, ours});
  EXPECT_EQ(changes.out,
            u"переименован: Диагностика ПК → Начало ⇒ Старт\n"
            u"добавлен: Диагностика ПК → Старт → Не знаю (узлов: 1)\n"_s);

  const QString other = base("other.bz", renamed(u"Пуск"_s));
  const QByteArray before = readBytes(ours);
  const QString out = tmp.file(u"out.bz"_s);
  const Outcome conflict = brivel({u"--merge"_s, original, ours, other, u"-o"_s, out});
  EXPECT_EQ(conflict.code, 1);
  // Both sides renamed Начало, to Старт and to Пуск. The row names the node as ours has it, and
  // the output equals ours, which still holds the child from the first merge.
  EXPECT_EQ(conflict.out,
            u"конфликт: Диагностика ПК → Старт: изменён по-разному с обеих сторон\n"_s);
  EXPECT_EQ(readBytes(out), before);

  const Outcome noOut = brivel({u"--merge"_s, original, ours, other});
  EXPECT_EQ(noOut.code, 2);
  for (const QString& input : {original, other}) {
    const QByteArray kept = readBytes(input);
    const Outcome overInput = brivel({u"--merge"_s, original, ours, other, u"-o"_s, input});
    EXPECT_EQ(overInput.code, 2);
    EXPECT_EQ(readBytes(input), kept);
  }
  const Outcome unreadable =
      brivel({u"--merge"_s, original, tmp.file(u"нет.bz"_s), other, u"-o"_s, out});
  EXPECT_EQ(unreadable.code, 2);
}

// git in a scratch repository, with the program as its merge driver and textconv.
class GitRepository : public HistoryCommands {
 protected:
  struct Run {
    int code = -1;
    QString out;
  };
  // HOME and GIT_CONFIG_NOSYSTEM shut out the tester's and the machine's git settings. As in
  // brivel(), a run that does not end normally keeps code -1.
  Run git(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, tmp.path());
    env.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
    env.remove(u"DISPLAY"_s);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(repo());
    // Both streams in one text, so a test finds CONFLICT whichever of them git uses.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"git"_s, arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.code = process.exitCode();
    run.out = QString::fromUtf8(process.readAll());
    return run;
  }
  QString repo() const { return tmp.file(u"repo"_s); }
  QString file() const { return repo() + u"/pc.bz"_s; }
  void commit(const QString& text, const QString& message) {
    ASSERT_TRUE(writeBytes(file(), cp1251(text)));
    ASSERT_EQ(git({u"commit"_s, u"-q"_s, u"-am"_s, message}).code, 0);
  }

  void SetUp() override {
    HistoryCommands::SetUp();
    ASSERT_TRUE(QDir().mkpath(repo()));
    const QString program = QStringLiteral(BRIVEL_PROGRAM);
    ASSERT_EQ(git({u"init"_s, u"-q"_s, u"-b"_s, u"main"_s}).code, 0) << "git is missing";
    // git puts the base, ours and theirs in place of %O, %A and %B, takes the result from %A and
    // reads code 1 as a conflict. arg() fills in %1 alone. The quotes hold the program's path
    // together in the shell.
    for (const QStringList& setting :
         {QStringList{u"user.name"_s, u"Автор"_s},
          {u"user.email"_s, u"author@example.org"_s},
          {u"merge.brivel.name"_s, u"Brivel"_s},
          {u"merge.brivel.driver"_s, u"'%1' --merge %O %A %B -o %A"_s.arg(program)},
          {u"diff.brivel.textconv"_s, u"'%1' --text"_s.arg(program)}})
      ASSERT_EQ(git(QStringList{u"config"_s} + setting).code, 0);
    ASSERT_TRUE(writeBytes(repo() + u"/.gitattributes"_s, "*.bz merge=brivel diff=brivel\n"));
    ASSERT_TRUE(writeBytes(file(), readBytes(example("pc-diagnosis.bz"))));
    ASSERT_EQ(git({u"add"_s, u"."_s}).code, 0);
    ASSERT_EQ(git({u"commit"_s, u"-q"_s, u"-m"_s, u"База"_s}).code, 0);
  }
};

TEST_F(GitRepository, RenameAndChildMergeIntoABaseThatOpens) {
  ASSERT_EQ(git({u"checkout"_s, u"-q"_s, u"-b"_s, u"child"_s}).code, 0);
  commit(withChild(), u"Ответ"_s);
  ASSERT_EQ(git({u"checkout"_s, u"-q"_s, u"main"_s}).code, 0);
  commit(renamed(u"Старт"_s), u"Переименование"_s);
  const Run merged = git({u"merge"_s, u"-q"_s, u"--no-edit"_s, u"child"_s});
  EXPECT_EQ(merged.code, 0) << merged.out.toStdString();
  EXPECT_EQ(brivel({u"--check"_s, file()}).code, 0);
  const Outcome changes = brivel({u"--diff"_s, example("pc-diagnosis.bz"), file()});
  EXPECT_EQ(changes.out,
            u"переименован: Диагностика ПК → Начало ⇒ Старт\n"
            u"добавлен: Диагностика ПК → Старт → Не знаю (узлов: 1)\n"_s);
  // The textconv shows a change as the lines of the nodes.
  const Run shown = git({u"show"_s, u"HEAD~1"_s, u"--"_s, u"pc.bz"_s});
  // HEAD is the merge; HEAD~1, its first parent, is main's rename. The + is the diff's own, the 1
  // after it the node's depth.
  EXPECT_TRUE(shown.out.contains(u"+1\tДиагностика ПК → Старт\tСтарт\t"_s))
      << shown.out.toStdString();
}

TEST_F(GitRepository, TrueConflictLeavesALoadableBase) {
  ASSERT_EQ(git({u"checkout"_s, u"-q"_s, u"-b"_s, u"other"_s}).code, 0);
  commit(renamed(u"Пуск"_s), u"Пуск"_s);
  ASSERT_EQ(git({u"checkout"_s, u"-q"_s, u"main"_s}).code, 0);
  commit(renamed(u"Старт"_s), u"Старт"_s);
  const Run merged = git({u"merge"_s, u"--no-edit"_s, u"other"_s});
  EXPECT_NE(merged.code, 0);
  EXPECT_TRUE(merged.out.contains(u"CONFLICT"_s)) << merged.out.toStdString();
  EXPECT_TRUE(git({u"status"_s, u"--porcelain"_s}).out.contains(u"UU pc.bz"_s));
  // The driver left ours in the file without conflict markers, so it still reads as a base
  // although git holds it unmerged.
  EXPECT_EQ(readBytes(file()), cp1251(renamed(u"Старт"_s)));
  EXPECT_EQ(brivel({u"--check"_s, file()}).code, 0);
}

}  // namespace
}  // namespace brivel
