/*
 * Checks reading and writing of Windows-1251 text by lines, first against memory buffers, then
 * against devices that fail, then against real files. The reader tests feed bytes in and compare
 * the lines, with ok() telling a clean end from an error or a read past it. The writer tests go
 * the other way and compare the bytes that reach the device, where Close gives the final verdict
 * on everything written before it. The file tests hold to one rule: the old file keeps its bytes
 * until a Close that succeeds.
 */
#include "platform/textstream.h"

#include "support/failingdevice.h"
#include "support/filesizelimit.h"
#include "support/printers.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

// Asks for the end before each read, because a read past the end would turn ok() false. An empty
// input therefore gives no lines and still passes the check.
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
  // The filler takes offsets 0 to 1048574, so the CR lands at 1048575, the last byte of the first
  // chunk, and the LF opens the second. A reader that looked for the pair within one chunk would
  // leave the CR on the line.
  QByteArray bytes(chunk - 1, 'x');
  bytes += "\r\nnext";
  const QStringList lines = readAll(bytes);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].size(), chunk - 1);
  EXPECT_FALSE(lines[0].endsWith(u'\r'));
  EXPECT_EQ(lines[1], u"next"_s);
}

// A line of kMaxLineChars is read whatever its end and wherever the chunks
// fall; one character more is refused, and nothing after it is read.
TEST(TextReader, TheLineLimitIsExact) {
  // The first line has this many characters plus CRLF, so the long line starts at offset 2, 4 or
  // 524290 and meets the chunk borders at different places.
  for (const qsizetype before : {qsizetype(0), qsizetype(2), qsizetype(1) << 19}) {
    for (const char* end : {"\r\n", "\n", ""}) {
      for (const qsizetype extra : {0, 1}) {
        SCOPED_TRACE(testing::Message()
                     << before << " before, end " << std::strlen(end) << ", extra " << extra);
        QByteArray bytes(before, 'a');
        bytes += "\r\n" + QByteArray(kMaxLineChars + extra, 'x') + end;
        // Only a line that has an end can be followed by another; without one, these characters
        // would join the long line and change its length.
        if (*end) bytes += "after\r\n";
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TextReader reader(&buffer);
        // Takes the filler line, which is empty when before is 0, so that the next read is the
        // long one.
        reader.ReadLineView();
        const qsizetype size = reader.ReadLineView().size();
        EXPECT_EQ(reader.ok(), extra == 0);
        // A refused line comes back empty, not cut to the limit. The read after it gives nothing
        // either, though "after" is still there in the bytes.
        EXPECT_EQ(size, extra == 0 ? kMaxLineChars : 0);
        if (*end) {
          EXPECT_EQ(reader.ReadLine(), extra == 0 ? u"after"_s : QString());
        }
      }
    }
  }
}

TEST(TextReader, ReadingPastTheEndTurnsOkFalse) {
  QBuffer buffer;
  buffer.setData("only\r\n");
  buffer.open(QIODevice::ReadOnly);
  TextReader reader(&buffer);
  EXPECT_EQ(reader.ReadLine(), u"only"_s);
  EXPECT_TRUE(reader.ok());
  // Seeing the end is not an error: ok() is still true here, and only the read that follows turns
  // it false.
  EXPECT_TRUE(reader.AtEndOfStream());
  EXPECT_TRUE(reader.ReadLine().isEmpty());
  EXPECT_FALSE(reader.ok());
}

// Only regular files are opened: a FIFO would block, a device might never end.
TEST(TextReader, OnlyRegularFilesAreOpened) {
  TempDir tmp;
  const QString fifo = tmp.file(u"pipe"_s);
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString link = tmp.file(u"link"_s);
  // The link's target, kb.bz, is written inside this call, and the first case below depends on it
  // too.
  ASSERT_TRUE(QFile::link(tmp.write(u"kb.bz"_s, "R||\r\n"), link));
  struct Case {
    QString path;
    OpenStatus status;
  } cases[] = {
      {tmp.file(u"kb.bz"_s), OpenStatus::Opened},
      {link, OpenStatus::Opened},
      {tmp.file(u"missing.bz"_s), OpenStatus::Unreadable},
      {QString(), OpenStatus::Unreadable},
      {tmp.path(), OpenStatus::NotRegular},
      {fifo, OpenStatus::NotRegular},
      {u"/dev/zero"_s, OpenStatus::NotRegular},
      {u"/dev/null"_s, OpenStatus::NotRegular},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path.toStdString());
    // Starts as Opened, so a failed open passes only if it really sets the status.
    OpenStatus status = OpenStatus::Opened;
    std::unique_ptr<TextReader> reader = TextReader::Open(k.path, &status);
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(reader != nullptr, k.status == OpenStatus::Opened);
    if (reader) {
      EXPECT_EQ(reader->ReadLine(), u"R||"_s);
    }
  }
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
  // 127 bytes must give 127 UTF-16 units: one for each byte, with none lost or taken for a line
  // end.
  EXPECT_EQ(lines[0].size(), bytes.size());
  EXPECT_TRUE(TextWriter::Encodable(lines[0]));
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TextWriter writer(&out);
  EXPECT_TRUE(writer.Write(lines[0]));
  ASSERT_TRUE(writer.Close());
  // No WriteLine was called, so the bytes match exactly, with no CRLF added by Close.
  EXPECT_EQ(out.data(), bytes);
}

TEST(Windows1251, ACharacterTheCodePageLacksIsReported) {
  // The last one is a surrogate pair, two UTF-16 units for one character, and must be refused like
  // the single units.
  for (const QString& text : {u"ä"_s, u"中"_s, u"😀"_s}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(TextWriter::Encodable(text));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TextWriter writer(&out);
    // The whole text is reported as failed although its first three characters can be encoded.
    EXPECT_FALSE(writer.Write(u"Да "_s + text));
    EXPECT_TRUE(writer.Write(u"Нет"_s));  // the error does not stick to later texts
  }
  EXPECT_TRUE(TextWriter::Encodable(u"€ Да"_s));
}

// About 200 KB of lines, more than one flush of the writer.
void writeLines(TextWriter& writer) {
  // Six Cyrillic letters and CRLF make 8 bytes a line, 160000 in all. The limits used by the tests
  // below are chosen against that size. The results of Write are ignored, so an error on the way
  // must still show up in Close.
  for (int i = 0; i < 20000; ++i) {
    writer.Write(u"строка"_s);
    writer.WriteLine();
  }
}

TEST(TextWriter, ADeviceThatFailsOrStallsReportsTheError) {
  using Limits = FailingDevice::Limits;
  // The largest total is 100000, short of the 160000 bytes written, so no device here can take
  // everything.
  for (const Limits limits :
       {Limits{0}, Limits{10}, Limits{100000}, Limits{100000, 999, true}, Limits{0, 1, true}}) {
    SCOPED_TRACE(testing::Message() << limits.total << (limits.stall ? " stalls" : " fails"));
    FailingDevice device(limits);
    TextWriter writer(&device);
    writeLines(writer);
    EXPECT_FALSE(writer.Close());
    if (!limits.stall) {
      EXPECT_EQ(writer.errorString(), u"device failed"_s);
    }
    EXPECT_FALSE(writer.Close());  // stays failed
    EXPECT_LT(device.calls(), 1000) << "a stalled device is not asked forever";
  }
}

TEST(TextWriter, ShortWritesAreContinuedUntilAllIsWritten) {
  QBuffer whole;
  whole.open(QIODevice::WriteOnly);
  // Writes the same lines to a plain buffer first, which gives both the expected bytes and the
  // exact room the device below needs.
  TextWriter reference(&whole);
  writeLines(reference);
  ASSERT_TRUE(reference.Close());

  FailingDevice device(FailingDevice::Limits{whole.size(), 1000});
  TextWriter writer(&device);
  writeLines(writer);
  EXPECT_TRUE(writer.Close());
  // Compared inside EXPECT_TRUE so that a mismatch does not print both 160000-byte arrays.
  EXPECT_TRUE(device.written() == whole.data());
}

TEST(TextReader, AReadErrorTurnsOkFalse) {
  QByteArray bytes;
  for (int i = 0; i < 100000; ++i) bytes += "line\r\n";
  // The input is 600000 bytes and the device gives out at 300000, after about 50000 of the 100000
  // lines.
  FailingDevice device(bytes, {bytes.size() / 2, 8192});
  TextReader reader(&device);
  qsizetype lines = 0;
  // Both conditions are tested because the loop must stop whether the reader shows the error as an
  // end or only through ok().
  while (!reader.AtEndOfStream() && reader.ok()) {
    if (reader.ReadLine() == u"line"_s) ++lines;
  }
  EXPECT_FALSE(reader.ok());
  EXPECT_LT(lines, 100000);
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
    // The writer lives only in this inner scope and is destroyed without a Close, which must count
    // as giving up the save.
    auto writer = TextWriter::Create(path);
    ASSERT_NE(writer, nullptr);
    EXPECT_FALSE(writer->Write(u"中"_s));                            // the caller gives up on it
    for (int i = 0; i < 20000; ++i) writer->Write(u"more text "_s);  // past a flush
  }
  EXPECT_EQ(readBytes(path), "old\r\n");
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{u"kb.bz"_s});  // no leftovers
}

// A full disk, played by a file-size limit in a child process: the commit must
// not replace the old file with what fitted.
TEST_F(SaveFile, AFullDiskFailsTheCloseAndKeepsTheOldFile) {
  const QString path = tmp.write(u"kb.bz"_s, "old\r\n");
  // Every limit is below the 160000 bytes of writeLines, from no room at all to running out near
  // the end, at 150000.
  for (const qint64 limit : {qint64(0), qint64(100), qint64(65536), qint64(150000)}) {
    SCOPED_TRACE(limit);
    // The writing runs in the child and its outcome comes back as bytes. Comparing with "failed"
    // also catches a child that could not create the writer, or one that gave no answer.
    const std::optional<QByteArray> closed = RunWithFileSizeLimit(limit, [&path] {
      auto writer = TextWriter::Create(path);
      if (!writer) return QByteArray("no writer");
      writeLines(*writer);
      return QByteArray(writer->Close() ? "closed" : "failed");
    });
    EXPECT_EQ(closed, std::optional<QByteArray>("failed"));
    EXPECT_EQ(readBytes(path), "old\r\n");
    // Hidden files are listed too, so a dot-named temporary left by the failed save would show up.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kb.bz"_s});
  }
}

TEST_F(SaveFile, AFileThatCannotBeCreatedGivesNoStreamAndAReason) {
  QString error;
  // The parent folders do not exist, so creation fails at once: the caller gets a null writer and
  // a reason, not a writer that fails later.
  EXPECT_EQ(TextWriter::Create(tmp.file(u"no/such/folder/kb.bz"_s), &error), nullptr);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace brivel
