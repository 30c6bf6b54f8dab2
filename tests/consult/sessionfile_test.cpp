// The session file on devices and on disk: the exact layout, and every kind of
// file a user may hand to the reader.
#include "consult/engine/sessionfile.h"

#include "consultkit.h"
#include "support/failingdevice.h"
#include "support/filesizelimit.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Checks the session format both as bytes on an in-memory device and as a file on disk. example()
// and kExampleText hold the same record, once as an object and once as text, so a write is
// compared with the text in code page 1251 and a read with the object. readSession() hands raw
// bytes to the reader, while the on-disk tests go through ReadSessionFile and SaveSessionFile in a
// temporary folder. A save that must fail is judged by its message and, where an older file is at
// stake, by the bytes still in that file.
SessionRecord example() {
  return {
      u"C:\\Базы\\pc.bz"_s, u"Блок питания"_s, {u"Питание"_s, u"Блок питания"_s, u"Вентилятор"_s}};
}

// The order is KnowFileName, Current, the number of names in Path, then the names. The 3 must
// agree with the size of Path in example().
const QString kExampleText =
    u"C:\\Базы\\pc.bz\r\nБлок питания\r\n3\r\nПитание\r\nБлок питания\r\nВентилятор\r\n"_s;

SessionReadStatus readSession(const QByteArray& bytes, SessionRecord& record) {
  // QBuffer takes a pointer to a non-const QByteArray, hence the copy.
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return ReadSession(&buffer, record);
}

TEST(SessionFile, WritesTheSixLinesOfTheExample) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteSession(example(), &buffer).ok);
  EXPECT_EQ(bytes, cp1251(kExampleText));

  SessionRecord back;
  EXPECT_EQ(readSession(bytes, back), SessionReadStatus::Ok);
  EXPECT_EQ(back.KnowFileName, example().KnowFileName);
  EXPECT_EQ(back.Current, example().Current);
  EXPECT_EQ(back.Path, example().Path);
}

TEST(SessionFile, RoundTripKeepsBlanksAndEmptyNames) {
  // The empty Current and the empty second name become blank lines, which must count as values and
  // not be skipped. The name with a blank at each end shows that lines are not trimmed.
  const SessionRecord record{u"база.bz"_s, QString(), {u" с пробелами "_s, QString(), u"Ё|ё"_s}};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteSession(record, &buffer).ok);
  SessionRecord back;
  EXPECT_EQ(readSession(bytes, back), SessionReadStatus::Ok);
  // Qt compares a null and an empty QString as equal, so this holds whichever of them the reader
  // gives.
  EXPECT_EQ(back.Current, QString());
  EXPECT_EQ(back.Path, record.Path);
}

TEST(SessionFile, CountIsTheNumberAtTheStartOfTheLine) {
  struct Case {
    const char16_t* line;
    std::int64_t count;
    bool valid;
  };
  // Blanks and a sign may come before the digits and text may follow them, so "5 штук" counts 5. A
  // minus set apart from its digits makes the line invalid, and so does a value below zero, though
  // -0 passes as 0. A number too large for 64 bits is held at the maximum instead of wrapping
  // round.
  const Case cases[] = {
      {u"3", 3, true},
      {u"  7", 7, true},
      {u"\t2", 2, true},
      {u"5 штук", 5, true},
      {u"+4", 4, true},
      {u"-0", 0, true},
      {u"", 0, false},
      {u"три", 0, false},
      {u"-2", 0, false},
      {u"- 2", 0, false},
      {u"1000000000", 1000000000, true},
      {u"99999999999999999999999", std::numeric_limits<std::int64_t>::max(), true},
  };
  for (const Case& c : cases) {
    const QString line = QString::fromUtf16(c.line);
    SCOPED_TRACE(line.toStdString());
    // Starts as the opposite of the expected value, so a SessionCount() that left it unset would
    // fail.
    bool valid = !c.valid;
    EXPECT_EQ(SessionCount(line, &valid), c.count);
    EXPECT_EQ(valid, c.valid);
  }
}

TEST(SessionFile, BadFilesAreReadAsFarAsTheyGo) {
  struct Case {
    const char* name;
    QString text;
    SessionReadStatus status;
    QStringList path;
  };
  // The path column holds what is kept even when the status is not Ok: a count of 3 followed by
  // two names gives both names and Incomplete. In "a billion" a reader that reserved room by the
  // count would ask for gigabytes to hold a single name.
  const Case cases[] = {
      {"empty", QString(), SessionReadStatus::Unreadable, {}},
      {"path only", u"a.bz\r\n"_s, SessionReadStatus::Incomplete, {}},
      {"no count", u"a.bz\r\nТек\r\n"_s, SessionReadStatus::Incomplete, {}},
      {"fewer names",
       u"a.bz\r\nТек\r\n3\r\nА\r\nБ\r\n"_s,
       SessionReadStatus::Incomplete,
       {u"А"_s, u"Б"_s}},
      {"a billion",
       u"a.bz\r\nТек\r\n1000000000\r\nА\r\n"_s,
       SessionReadStatus::Incomplete,
       {u"А"_s}},
      {"huge count",
       u"a.bz\r\nТек\r\n99999999999999999999\r\n"_s,
       SessionReadStatus::Incomplete,
       {}},
      {"negative", u"a.bz\r\nТек\r\n-3\r\nА\r\n"_s, SessionReadStatus::BadCount, {}},
      {"not a number", u"a.bz\r\nТек\r\nпять\r\nА\r\n"_s, SessionReadStatus::BadCount, {}},
      {"zero", u"a.bz\r\n\r\n0\r\n"_s, SessionReadStatus::Ok, {}},
      {"bare LF, no last end", u"a.bz\nТек\n2\nА\nБ"_s, SessionReadStatus::Ok, {u"А"_s, u"Б"_s}},
      {"lines after the path",
       u"a.bz\r\nТек\r\n1\r\nА\r\nлишнее\r\n"_s,
       SessionReadStatus::Ok,
       {u"А"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so names read in the case before cannot satisfy the check of
    // Path.
    SessionRecord record;
    EXPECT_EQ(readSession(cp1251(c.text), record), c.status);
    EXPECT_EQ(record.Path, c.path);
  }

  SessionRecord record;
  // The length is given because the first byte is NUL, where a C string would end. The six bytes
  // hold one line end, so the data stops before a count.
  EXPECT_EQ(readSession(QByteArray("\x00\xff\x98\r\n\x01", 6), record),
            SessionReadStatus::Incomplete);
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that use the temporary
// folder have their own.
class SessionFileOnDisk : public TempDirTest {};

TEST_F(SessionFileOnDisk, OnlyRegularFilesAreRead) {
  // A FIFO would block the opening; /dev/zero would never end.
  const QString fifo = tmp.file(u"fifo.ses"_s);
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  SessionRecord record;
  for (const QString& path :
       {tmp.file(u"нет.ses"_s), tmp.path(), QString(), u"/dev/zero"_s, u"/dev/null"_s, fifo}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(ReadSessionFile(path, record), SessionReadStatus::Unreadable);
  }
  // Uses the record the refused paths were given, so a size of 3 also shows that they left no
  // names in it.
  const QString path = tmp.write(u"s.ses"_s, cp1251(kExampleText));
  EXPECT_EQ(ReadSessionFile(path, record), SessionReadStatus::Ok);
  EXPECT_EQ(record.Path.size(), 3);
}

TEST_F(SessionFileOnDisk, AFailedSaveSaysWhereAndLeavesTheOldFile) {
  const QString old = tmp.write(u"old.ses"_s, QByteArray("old\r\n"));
  struct Case {
    const char* name;
    SessionRecord record;
    QString path;
  };
  // A line break inside a name would be read back as two lines and upset the count, and characters
  // that code page 1251 lacks could not be restored. These records are refused although their
  // target can be written.
  const Case cases[] = {
      {"missing folder", example(), tmp.file(u"нет/s.ses"_s)},
      {"a folder", example(), tmp.path()},
      {"line break in a name", {u"a.bz"_s, u"А"_s, {u"А\nБ"_s}}, old},
      {"outside the code page", {u"a.bz"_s, u"日本"_s, {u"日本"_s}}, old},
      {"path outside the code page", {u"C:\\日本.bz"_s, u"А"_s, {u"А"_s}}, old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileResult result = SaveSessionFile(c.record, c.path);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Невозможно сохранить сессию в файл "_s + c.path))
        << result.message.toStdString();
  }
  EXPECT_EQ(readBytes(old), QByteArray("old\r\n"));
  // The save must not create the folder that was missing.
  EXPECT_FALSE(QFile::exists(tmp.file(u"нет"_s)));

  // The same target takes a valid record, so the refusals above were due to the records.
  ASSERT_TRUE(SaveSessionFile(example(), old).ok);
  EXPECT_EQ(readBytes(old), cp1251(kExampleText));
}

TEST(SessionFile, AFullDiskIsAFailedWrite) {
  // A total of 10 ends inside the first line, which needs 15 bytes: 13 for the path and 2 for CR
  // LF.
  FailingDevice disk(FailingDevice::Limits{/*total=*/10});
  EXPECT_FALSE(WriteSession(example(), &disk).ok);
}

// A disk that fills up while the session is written: the save fails, and the
// session saved before stays as it was.
TEST(SessionFile, ASaveOntoAFullDiskKeepsTheOldFile) {
  TempDir tmp;
  // 17 bytes repeated 500 times make 8500, so among the limits below 4096 is smaller than the old
  // file and 20000 is larger.
  const QByteArray old = cp1251(u"old.bz\r\nА\r\n1\r\nА\r\n"_s).repeated(500);
  const QString path = tmp.write(u"s.ses"_s, old);
  SessionRecord big = example();
  // Each name takes 12 characters, its digits and a line end, so 2000 of them pass 28000 bytes,
  // beyond even the largest limit.
  for (int i = 0; i < 2000; ++i) big.Path.append(u"Ответ номер %1"_s.arg(i));
  for (const qint64 limit : {0, 1, 4096, 20000}) {
    SCOPED_TRACE(limit);
    const std::optional<QByteArray> outcome = RunWithFileSizeLimit(limit, [&] {
      const FileResult r = SaveSessionFile(big, path);
      return r.ok ? QByteArray("ok") : r.message.toUtf8();
    });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->startsWith("Невозможно сохранить сессию в файл")) << outcome->constData();
    EXPECT_EQ(readBytes(path), old);
  }
}

}  // namespace
}  // namespace brivel
