// The knowledge-base file: its exact bytes, round trips, the forms of record the
// reader accepts, and every way a load can fail.

#include "model/knowfile.h"

#include "modelsupport.h"
#include "support/child.h"
#include "support/failingdevice.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QString kOpenError = u"Ошибка при открытии файла"_s;

// "Тест" with the comment "Пример"; "Начало" asks "Есть температура?", with "Да"
// ("Это грипп") and "Нет" ("Это простуда"). Spelled in Windows-1251 byte by byte.
const QByteArray kExample = QByteArrayLiteral(
    "\xd2\xe5\xf1\xf2||\xcf\xf0\xe8\xec\xe5\xf0|\r\n"
    "\xcd\xe0\xf7\xe0\xeb\xee|\xd2\xe5\xf1\xf2|"
    "\xc5\xf1\xf2\xfc \xf2\xe5\xec\xef\xe5\xf0\xe0\xf2\xf3\xf0\xe0?|\r\n"
    "\xc4\xe0|\xcd\xe0\xf7\xe0\xeb\xee|\xdd\xf2\xee \xe3\xf0\xe8\xef\xef|\r\n"
    "\xcd\xe5\xf2|\xcd\xe0\xf7\xe0\xeb\xee|\xdd\xf2\xee \xef\xf0\xee\xf1\xf2\xf3\xe4\xe0|\r\n");

const std::vector<QString> kExampleOutline = {
    u"0 Тест | Пример | "_s,
    u"1 Начало | Есть температура? | "_s,
    u"2 Да | Это грипп | "_s,
    u"2 Нет | Это простуда | "_s,
};

class KnowFile : public TempDirTest {};

TEST_F(KnowFile, ExampleIsWrittenByteForByte) {
  TestWindow w;
  w.Know.CreateRootLink();
  const LinkPtr root = w.Know.GetRootLink();
  root->Name = u"Тест"_s;
  root->Question = u"Пример"_s;
  const LinkPtr start = addNode(w.Know, root, u"Начало"_s, u"Есть температура?"_s);
  addNode(w.Know, start, u"Да"_s, u"Это грипп"_s);
  addNode(w.Know, start, u"Нет"_s, u"Это простуда"_s);

  const QString path = tmp.file(u"example.bz"_s);
  ASSERT_TRUE(w.Know.SaveKnowToFile(path));
  EXPECT_EQ(readBytes(path), kExample);
  EXPECT_FALSE(w.Know.Change);

  // Saving again replaces the file rather than appending to it.
  ASSERT_TRUE(w.Know.SaveKnowToFile(path));
  EXPECT_EQ(readBytes(path), kExample);
}

TEST_F(KnowFile, ExampleIsReadIntoTreeAndView) {
  TestWindow w;
  w.Know.CreateRootLink();
  w.Know.Change = false;
  w.Know.LoadKnowToFile(tmp.write(u"example.bz"_s, kExample));
  EXPECT_EQ(outline(w.Know.GetRootLink()), kExampleOutline);
  EXPECT_TRUE(w.Know.Change);
  EXPECT_EQ(itemsOf(w.Links), (std::vector<QString>{
                                  u"root 0#|Тест|4|"_s,
                                  u"root 0# 1#|Начало|4|root 0#"_s,
                                  u"root 0# 1# 1#|Да|4|root 0# 1#"_s,
                                  u"root 0# 1# 2#|Нет|4|root 0# 1#"_s,
                              }));
}

// Texts that must come back exactly, in the root's comment and in a question.
TEST(KnowFileRoundTrip, TextsComeBackExactly) {
  struct Case {
    const char* what;
    QString text;
  } cases[] = {
      {"CR LF", u"первая\r\nвторая\r\n"_s},
      {"lone LF and CR", u"a\nb\rc"_s},
      {"backspace, tabs, form feed", u"a\bb\vc\fd\te"_s},
      {"neighbours of the escapes", u"a"_s + QChar(14) + QChar(20) + QChar(7) + u"b"_s},
      {"empty", QString()},
      {"whole alphabet",
       u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№€«»"_s},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Emmulator saved;
    saved.CreateRootLink();
    const LinkPtr root = saved.GetRootLink();
    root->Name = u"База"_s;
    root->Question = k.text;
    root->Password = k.text;
    const LinkPtr a = addNode(saved, root, u"Вопрос"_s, k.text, k.text);
    addNode(saved, a, u"Да"_s, k.text);
    bool ok = false;
    const QByteArray bytes = saveBytes(saved, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(bytes.count("\r\n"), 3) << "one line per node, whatever the texts";

    Emmulator read;
    read.CreateRootLink();
    ASSERT_TRUE(loadBytes(read, bytes));
    EXPECT_EQ(outline(read.GetRootLink()), outline(root));
  }
}

// Texts read share their storage: changing one in place, growing or
// shrinking it, leaves its neighbours and the next save as they should be.
TEST(KnowFileRoundTrip, ChangingOneReadTextLeavesTheOthers) {
  Emmulator know;
  know.CreateRootLink();
  ASSERT_TRUE(loadBytes(know, kExample));
  const LinkPtr root = know.GetRootLink();
  const LinkPtr start = root->Childs.Item(1);
  const LinkPtr yes = start->Childs.Item(1), no = start->Childs.Item(2);
  yes->Name[0] = u'Д';
  yes->Name += u" и ещё"_s;
  no->Question.truncate(3);
  no->Question.append(u"!"_s);
  start->Name.clear();
  QString copy = root->Question;
  copy[0] = u'X';
  EXPECT_EQ(outline(root), (std::vector<QString>{
                               u"0 Тест | Пример | "_s,
                               u"1  | Есть температура? | "_s,
                               u"2 Да и ещё | Это грипп | "_s,
                               u"2 Нет | Это! | "_s,
                           }));
  EXPECT_EQ(root->Question.utf16()[root->Question.size()], u'\0');
}

TEST(KnowFileRoundTrip, RepeatedNamesReadBackUnchanged) {
  // Many answers named "Да" and "Нет", none below a node of its own name.
  Emmulator saved;
  saved.CreateRootLink();
  const LinkPtr root = saved.GetRootLink();
  std::vector<LinkPtr> level{root};
  int n = 0;
  for (int depth = 0; depth < 5; ++depth) {
    std::vector<LinkPtr> next;
    for (const LinkPtr& parent : level) {
      const LinkPtr q = addNode(saved, parent, u"Вопрос "_s + QString::number(++n), u"?"_s);
      next.push_back(addNode(saved, q, u"Да"_s, QString::number(++n)));
      next.push_back(addNode(saved, q, u"Нет"_s, QString::number(++n)));
    }
    level = next;
  }
  // "Да" and "Нет" hold questions of their own, so children name them as parents.
  Emmulator read;
  read.CreateRootLink();
  ASSERT_TRUE(loadBytes(read, saveBytes(saved)));
  EXPECT_EQ(outline(read.GetRootLink()), outline(root));
}

// Forms of record the reader accepts, each against the tree it must give.
TEST(KnowFileRead, AcceptedRecordForms) {
  struct Case {
    const char* what;
    QByteArray bytes;
    std::vector<QString> expected;
  } cases[] = {
      {"three fields: empty password", "R||c\r\nA|R|q\r\n", {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"fields after the fourth ignored",
       "R||c|p|x|y\r\nA|R|q|p2|z\r\n",
       {u"0 R | c | p"_s, u"1 A | q | p2"_s}},
      {"root's parent field ignored",
       "R|Nobody|c|\r\nA|R|q|\r\n",
       {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"no CR LF after the last record", "R||c|\r\nA|R|q|", {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"escapes decoded",
       "R||a\x13\x0f"
       "b|\x10\x11\x12\r\n",
       {u"0 R | a\\13;\\10;b | \\8;\\11;\\12;"_s}},
      {"empty names", "||c|\r\n||q|\r\n||r|\r\n", {u"0  | c | "_s, u"1  | q | "_s, u"2  | r | "_s}},
      {"a parent named by a later sibling's subtree",
       "R||c|\r\nA|R|1|\r\nB|R|2|\r\nA|B|3|\r\nX|A|4|\r\n",
       {u"0 R | c | "_s, u"1 A | 1 | "_s, u"1 B | 2 | "_s, u"2 A | 3 | "_s, u"3 X | 4 | "_s}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TestWindow w;
    w.Know.CreateRootLink();
    ASSERT_TRUE(loadBytes(w.Know, k.bytes));
    EXPECT_EQ(outline(w.Know.GetRootLink()), k.expected);
    EXPECT_EQ(w.Links.Nodes.Count(), std::int32_t(k.expected.size()));
  }
}

// Names are not escaped, so a child of B named like B's ancestor captures that
// ancestor's later children: the file of R{A{B{A}, X}} reads as R{A{B{A{X}}}}.
// The writer refuses that tree (knowfile_save_test); files from elsewhere may hold it.
TEST(KnowFileRead, ParentNamedInsideItsOwnSubtreeCapturesLaterChildren) {
  Emmulator read;
  read.CreateRootLink();
  ASSERT_TRUE(loadBytes(read, "R|||\r\nA|R||\r\nB|A||\r\nA|B||\r\nX|A||\r\n"));
  EXPECT_EQ(outline(read.GetRootLink()), (std::vector<QString>{
                                             u"0 R |  | "_s,
                                             u"1 A |  | "_s,
                                             u"2 B |  | "_s,
                                             u"3 A |  | "_s,
                                             u"4 X |  | "_s,
                                         }));
}

// Every way a load stops: the message, then the tree, the view and Change.
TEST_F(KnowFile, LoadFailures) {
  struct Case {
    const char* what;
    QByteArray bytes;
    std::vector<QString> tree;  // what was read before the load stopped
  } cases[] = {
      {"empty file", "", {u"0 Корневой элемент |  | "_s}},
      {"empty first line", "\r\nA|R|q|\r\n", {u"0  |  | "_s}},
      {"first record without \"|\" still names the root",
       cp1251(u"Имя\r\nA|Имя|q|\r\n"_s),
       {u"0 Имя |  | "_s}},
      {"first record with two fields", "R|x\r\n", {u"0 R |  | "_s}},
      {"a later record with two fields",
       "R||c|\r\nA|R|q|\r\nB|A\r\nC|A|q|\r\n",
       {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"a later record without \"|\"",
       "R||c|\r\nA|R|q|\r\nB\r\n",
       {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"an empty line in the middle",
       "R||c|\r\nA|R|q|\r\n\r\nB|A|q|\r\n",
       {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"an empty line at the end", "R||c|\r\nA|R|q|\r\n\r\n", {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"no node of the parent's name",
       "R||c|\r\nA|R|q|\r\nB|Z|q|\r\nC|A|q|\r\n",
       {u"0 R | c | "_s, u"1 A | q | "_s}},
      {"parent named in another case", "R||c|\r\nA|r|q|\r\n", {u"0 R | c | "_s}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TestWindow w;
    w.Know.CreateRootLink();
    w.Know.Change = false;
    {
      ScriptedDialogs dialogs;
      dialogs.expectMessage(kOpenError, MsgResult::OK);
      w.Know.LoadKnowToFile(tmp.write(u"bad.bz"_s, k.bytes));
      ASSERT_EQ(dialogs.prompts().size(), 1u);
      EXPECT_EQ(dialogs.last().buttons, MsgButtons::OK);
      EXPECT_TRUE(dialogs.last().title.isEmpty()) << "the program's title";
    }
    EXPECT_EQ(outline(w.Know.GetRootLink()), k.tree);
    EXPECT_TRUE(w.Know.Change);
    {
      TestWindow again;
      again.Know.CreateRootLink();
      std::int64_t appended = -1;
      EXPECT_FALSE(LoadKnowFile(again.Know, tmp.file(u"bad.bz"_s), &appended).ok);
      EXPECT_EQ(appended, std::int64_t(k.tree.size()) - 1);
    }
    // The view holds every node that was created (the root's item, drawn at its
    // creation, keeps its text until the next redraw).
    EXPECT_EQ(w.Links.Nodes.Count(), std::int32_t(k.tree.size()));
    if (k.tree.size() > 1) {
      EXPECT_EQ(w.Links.Nodes(2).Text(), u"A"_s);
    }
  }
}

TEST_F(KnowFile, UnopenableFiles) {
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "Change was True" : "Change was False");
    TestWindow w;
    w.Know.CreateRootLink();
    w.Know.Change = before;
    {
      ScriptedDialogs dialogs;
      dialogs.expectMessage(kOpenError, MsgResult::OK);
      w.Know.LoadKnowToFile(tmp.file(u"missing.bz"_s));
    }
    EXPECT_EQ(w.Know.Change, before) << "a file that is not there changes nothing";
    {
      ScriptedDialogs dialogs;
      dialogs.expectMessage(kOpenError, MsgResult::OK);
      w.Know.LoadKnowToFile(QString());
    }
    EXPECT_EQ(w.Know.Change, before);
  }
}

// Only a regular file is read: a FIFO would block the program, /dev/zero would
// fill its memory. Nothing is opened, and no stream means this message.
TEST_F(KnowFile, NoRegularFileNoStream) {
  const QString fifo = tmp.file(u"pipe.bz"_s);
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path : {tmp.path(), fifo, u"/dev/zero"_s}) {
    SCOPED_TRACE(path.toStdString());
    TestWindow w;
    w.Know.CreateRootLink();
    w.Know.Change = false;
    {
      ScriptedDialogs dialogs;
      dialogs.expectMessage(u"Невозможно открыть базу знаний."_s, MsgResult::OK);
      w.Know.LoadKnowToFile(path);
    }
    EXPECT_TRUE(w.Know.Change);
    EXPECT_EQ(outline(w.Know.GetRootLink()), std::vector<QString>{u"0 Корневой элемент |  | "_s});
    EXPECT_EQ(w.Links.Nodes.Count(), 1);
  }
}

// A read that fails in the middle of a file stops the load as a bad record does.
TEST(KnowFileRead, ReadErrorInTheMiddleIsReported) {
  QByteArray bytes = "R||c|\r\n";
  for (int i = 0; i < 20000; ++i) bytes += "N" + QByteArray::number(i) + "|R|q|\r\n";
  const qint64 failAt = bytes.size() / 2;
  TestWindow w;
  w.Know.CreateRootLink();
  FailingDevice device(bytes, {failAt, 4096});
  std::int64_t appended = -1;
  const FileResult result = ReadKnow(w.Know, &device, &appended);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, kOpenError);
  const LinkPtr root = w.Know.GetRootLink();
  EXPECT_GT(appended, 0);
  EXPECT_LT(appended, 20000);
  EXPECT_EQ(root->GetChildCount(), appended);
  EXPECT_EQ(bytes.indexOf("N" + QByteArray::number(appended - 1) + "|R|q|\r\n") < failAt, true)
      << "every node read was complete before the failure";
  EXPECT_EQ(w.Links.Nodes.Count(), appended + 1) << "the view shows every node read";
}

// What we ship must load without a word and save back to the very same bytes.
TEST_F(KnowFile, ShippedExamplesLoadAndSaveBackByteIdentical) {
  const QDir examples(QStringLiteral(BRIVEL_EXAMPLES));
  const QStringList files = examples.entryList({u"*.bz"_s}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    ScriptedDialogs dialogs;  // any message fails
    TestWindow w;
    w.Know.CreateRootLink();
    w.Know.LoadKnowToFile(examples.filePath(name));
    EXPECT_GT(w.Know.GetRootLink()->GetChildCount(), 0);
    const QString saved = tmp.file(name);
    ASSERT_TRUE(w.Know.SaveKnowToFile(saved));
    EXPECT_EQ(readBytes(saved), readBytes(examples.filePath(name)));
  }
}

TEST_F(KnowFile, SaveWithoutRoot) {
  const QString path = tmp.write(u"old.bz"_s, kExample);
  Emmulator know;
  {
    ScriptedDialogs dialogs;
    dialogs.expectMessage(u"Невозможно сохранить базу знаний. т.к не найден корневой узел"_s,
                          MsgResult::OK);
    EXPECT_FALSE(know.SaveKnowToFile(path));
    EXPECT_EQ(dialogs.last().buttons, MsgButtons::OK);
    EXPECT_TRUE(dialogs.last().title.isEmpty());
  }
  EXPECT_EQ(readBytes(path), kExample);
  EXPECT_TRUE(know.Change);
  EXPECT_FALSE(WriteKnow(know, nullptr).ok);
  EXPECT_TRUE(know.Change);
}

TEST(KnowFileRead, GarbageAndHugeLinesLoadWithoutACrash) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    QByteArray garbage(1 + int(random() % 100000), Qt::Uninitialized);
    for (char& c : garbage) c = char(random() % 256);
    if (round % 2) garbage.replace('\0', '|');  // more fields, more records that parse
    TestWindow w;
    w.Know.CreateRootLink();
    loadBytes(w.Know, garbage);
    EXPECT_EQ(w.Know.GetRootLink()->GetAllChildCount(), std::int64_t(w.Links.Nodes.Count()));
  }

  const QByteArray huge(16 << 20, 'x');
  {
    TestWindow w;
    w.Know.CreateRootLink();
    EXPECT_FALSE(loadBytes(w.Know, huge));
    EXPECT_EQ(w.Know.GetRootLink()->Name.size(), huge.size());
  }
  {
    TestWindow w;
    w.Know.CreateRootLink();
    ASSERT_TRUE(loadBytes(w.Know, "R||c|\r\nA|R|" + huge + "|\r\nB|A|q|\r\n"));
    EXPECT_EQ(w.Know.GetRootLink()->Childs.Item(1)->Question.size(), huge.size());
    EXPECT_EQ(w.Know.GetRootLink()->GetAllChildCount(), 3);
  }
}

// A huge file that is no base (512 MB of zeros, as a session might name) is
// refused after a bounded read, not taken whole into memory. Measured in a
// child, whose peak memory is its own.
TEST_F(KnowFile, AHugeFileThatIsNoBaseIsRefusedInBoundedMemory) {
  const QString path = tmp.file(u"huge.bz"_s);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(512) << 20));  // sparse: no disk taken
  }
  const std::optional<QByteArray> grown = RunInChild(
      [] { return true; },
      [&path] {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        TestWindow w;
        w.Know.CreateRootLink();
        const bool ok = LoadKnowFile(w.Know, path).ok;
        ::getrusage(RUSAGE_SELF, &after);
        return ok ? QByteArray("loaded") : QByteArray::number(after.ru_maxrss - before.ru_maxrss);
      });
  ASSERT_TRUE(grown.has_value());
  bool number = false;
  const qint64 kib = grown->toLongLong(&number);
  ASSERT_TRUE(number) << grown->toStdString();
  EXPECT_LT(kib, 400 << 10) << "KiB taken to refuse it";
}

}  // namespace
}  // namespace brivel
