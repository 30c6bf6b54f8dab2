#include "platform/textstream.h"

#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

QStringList readAll(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  TextReader reader(&buffer);
  QStringList lines;
  while (!reader.AtEndOfStream()) lines << reader.ReadLine();
  EXPECT_TRUE(reader.ok());
  return lines;
}

struct LineCase {
  const char* name;
  QByteArray bytes;
  QStringList lines;
};

TEST(TextReader, LineEnds) {
  const LineCase cases[] = {
      {"crlf", "a\r\nb\r\n", {u"a"_s, u"b"_s}},
      {"bare lf", "a\nb\n", {u"a"_s, u"b"_s}},
      {"mixed", "a\r\nb\nc\r\n", {u"a"_s, u"b"_s, u"c"_s}},
      {"last line without end", "a\r\nb", {u"a"_s, u"b"_s}},
      {"empty lines kept", "\r\n\r\nx\r\n", {QString(), QString(), u"x"_s}},
      {"cr inside a line stays", "a\rb\r\n", {u"a\rb"_s}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readAll(c.bytes), c.lines);
  }
}

TEST(TextReader, CrLfSplitAcrossReadChunks) {
  // The reader fills in 1 MiB chunks: put the CR last in the first one.
  const qsizetype chunk = 1 << 20;
  QByteArray bytes(chunk - 1, 'x');
  bytes += "\r\nnext";
  const QStringList lines = readAll(bytes);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].size(), chunk - 1);
  EXPECT_FALSE(lines[0].endsWith(u'\r'));
  EXPECT_EQ(lines[1], u"next"_s);
}

TEST(TextReader, ReadingPastTheEndTurnsOkFalse) {
  QBuffer buffer;
  buffer.setData("only\r\n");
  buffer.open(QIODevice::ReadOnly);
  TextReader reader(&buffer);
  EXPECT_EQ(reader.ReadLine(), u"only"_s);
  EXPECT_TRUE(reader.ok());
  EXPECT_TRUE(reader.AtEndOfStream());
  EXPECT_TRUE(reader.ReadLine().isEmpty());
  EXPECT_FALSE(reader.ok());
}

TEST(TextReader, OpenOfAMissingFileGivesNoStream) {
  TempDir tmp;
  EXPECT_EQ(TextReader::Open(tmp.file(u"missing.bz"_s)), nullptr);
}

TEST(Windows1251, CyrillicBytesExactBothWays) {
  const QString text = u"Корневой элемент Ёё №"_s;
  const QByteArray bytes =
      "\xCA\xEE\xF0\xED\xE5\xE2\xEE\xE9 \xFD\xEB\xE5\xEC\xE5\xED\xF2 \xA8\xB8 \xB9";
  EXPECT_EQ(readAll(bytes + "\r\n"), QStringList{text});

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TextWriter writer(&out);
  EXPECT_TRUE(writer.Write(text));
  writer.WriteLine();
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(out.data(), bytes + "\r\n");
}

TEST(Windows1251, EveryDefinedHighByteRoundTrips) {
  QByteArray bytes;
  for (int b = 0x80; b <= 0xFF; ++b)
    if (b != 0x98) bytes += char(b);  // 0x98 is the one unassigned byte
  const QStringList lines = readAll(bytes);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].size(), bytes.size());
  EXPECT_TRUE(TextWriter::Encodable(lines[0]));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TextWriter writer(&out);
  EXPECT_TRUE(writer.Write(lines[0]));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(out.data(), bytes);
}

TEST(Windows1251, ACharacterTheCodePageLacksIsReported) {
  for (const QString& text : {u"ä"_s, u"中"_s, u"😀"_s}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(TextWriter::Encodable(text));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TextWriter writer(&out);
    EXPECT_FALSE(writer.Write(u"Да "_s + text));
    EXPECT_TRUE(writer.Write(u"Нет"_s));  // the error does not stick to later texts
  }
  EXPECT_TRUE(TextWriter::Encodable(u"€ Да"_s));
}

// Accepts `limit` bytes, then refuses every write.
class FailingDevice : public QIODevice {
 public:
  explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
  QByteArray written;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override {
    const qint64 n = qMin(len, limit_ - qint64(written.size()));
    if (n <= 0) {
      setErrorString(u"disk full"_s);
      return -1;
    }
    written.append(data, n);
    return n;
  }

 private:
  qint64 limit_;
};

TEST(TextWriter, ADeviceThatFailsAfterNBytesReportsTheError) {
  for (const qint64 limit : {qint64(0), qint64(10), qint64(100000)}) {
    SCOPED_TRACE(limit);
    FailingDevice device(limit);
    TextWriter writer(&device);
    for (int i = 0; i < 20000; ++i) {  // about 200 KB, more than one flush
      writer.Write(u"строка"_s);
      writer.WriteLine();
    }
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(writer.errorString(), u"disk full"_s);
    EXPECT_FALSE(writer.Close());  // stays failed
  }
}

class SaveFile : public TempDirTest {};

TEST_F(SaveFile, CommitReplacesTheFileOnClose) {
  const QString path = tmp.write(u"kb.bz"_s, "old\r\n");
  auto writer = TextWriter::Create(path);
  ASSERT_NE(writer, nullptr);
  writer->Write(u"новое"_s);
  writer->WriteLine();
  EXPECT_EQ(readBytes(path), "old\r\n");  // nothing reaches the file before Close
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(readBytes(path), cp1251(u"новое\r\n"_s));
}

TEST_F(SaveFile, ADroppedWriterLeavesTheOldFileUntouched) {
  const QString path = tmp.write(u"kb.bz"_s, "old\r\n");
  {
    auto writer = TextWriter::Create(path);
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->Write(u"中"_s));                            // the caller gives up on it
    for (int i = 0; i < 20000; ++i) writer->Write(u"more text "_s);  // past a flush
  }
  EXPECT_EQ(readBytes(path), "old\r\n");
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{u"kb.bz"_s});  // no leftovers
}

TEST_F(SaveFile, AFileThatCannotBeCreatedGivesNoStreamAndAReason) {
  QString error;
  EXPECT_EQ(TextWriter::Create(tmp.file(u"no/such/folder/kb.bz"_s), &error), nullptr);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace brivel
