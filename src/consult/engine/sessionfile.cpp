/*
 * Reads and writes a session as plain lines: the knowledge base's file name, the current node's
 * name, the number of path entries, then that many names. Reading fills the record as it goes and
 * ends in a status, so a caller can still use what came before a break. Writing shares one body
 * for an open device and for a path, and refuses a text that would not fit one line or the file's
 * encoding.
 */
#include "consult/engine/sessionfile.h"

#include "platform/textstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <limits>

using namespace Qt::StringLiterals;

namespace brivel {

// Skips leading blanks, takes one sign and the digits after it, and ignores the rest of the line.
// " 12x" gives 12 and "-0" a valid 0; "-3" and an empty line give 0 with `valid` false.
std::int64_t SessionCount(QStringView line, bool* valid) {
  qsizetype i = 0;
  while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) {
    negative = line[i] == u'-';
    ++i;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t n = 0;
  bool digits = false;
  for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
    digits = true;
    const int d = line[i].unicode() - u'0';
    // Tested before multiplying, so a long number stops at kMax instead of overflowing: after
    // 922337203685477580, a 7 gives kMax exactly and an 8 is held at it.
    n = n > (kMax - d) / 10 ? kMax : n * 10 + d;
  }
  const bool ok = digits && !(negative && n != 0);
  if (valid) *valid = ok;
  return ok ? n : 0;
}

SessionReadStatus ReadSession(QIODevice* device, SessionRecord& record) {
  record = SessionRecord();
  if (!device || !device->isReadable()) return SessionReadStatus::Unreadable;
  TextReader reader(device);
  if (reader.AtEndOfStream()) return SessionReadStatus::Unreadable;
  record.KnowFileName = reader.ReadLine();
  // The end is tested before each further read, and what was read so far stays in the record.
  if (reader.AtEndOfStream()) return SessionReadStatus::Incomplete;
  record.Current = reader.ReadLine();
  if (reader.AtEndOfStream()) return SessionReadStatus::Incomplete;
  bool valid = false;
  const std::int64_t count = SessionCount(reader.ReadLineView(), &valid);
  // No reserve(count): the count is whatever the file says.
  for (std::int64_t i = 0; i < count; ++i) {
    if (reader.AtEndOfStream()) return SessionReadStatus::Incomplete;
    record.Path.append(reader.ReadLine());
  }
  // A read error outranks a bad count. A bad count comes back as 0, so the loop above has read no
  // path.
  if (!reader.ok()) return SessionReadStatus::Incomplete;
  return valid ? SessionReadStatus::Ok : SessionReadStatus::BadCount;
}

SessionReadStatus ReadSessionFile(const QString& path, SessionRecord& record) {
  // Cleared here too, so that a file that does not open leaves no earlier session in the record.
  record = SessionRecord();
  // Only a regular file: a device may never end, and opening a FIFO would wait
  // for a writer.
  const std::unique_ptr<QFile> file = OpenRegularFile(path);
  if (!file) return SessionReadStatus::Unreadable;
  return ReadSession(file.get(), record);
}

QString SessionKnowPath(const SessionRecord& record, const QString& sessionPath) {
  const QString& know = record.KnowFileName;
  // A relative name is taken from the session file's folder, not the current directory. An empty
  // one is returned as it is; joined to the folder, it would name the folder itself.
  if (know.isEmpty() || !QDir::isRelativePath(know)) return know;
  return QDir::cleanPath(QFileInfo(sessionPath).absoluteDir().filePath(know));
}

namespace {

const QString kCannotSave = u"Невозможно сохранить сессию в файл "_s;

// Why a text cannot go into a line of the file; empty when it can.
QString problemWith(QStringView text) {
  if (text.contains(u'\n')) return u"т.к текст «%1» содержит перевод строки."_s.arg(text.left(80));
  if (!TextWriter::Encodable(text))
    return u"т.к текст «%1» нельзя записать в кодировке Windows-1251."_s.arg(text.left(80));
  return QString();
}

FileResult refuse(const QString& reason) { return FileResult{false, reason}; }

FileResult writeBody(const SessionRecord& record, TextWriter& writer) {
  auto line = [&writer](QStringView text) -> QString {
    // A line break inside a name would shift every line after it, so it is caught before anything
    // of the text is written.
    if (text.contains(u'\n') || !writer.Write(text)) {
      const QString problem = problemWith(text);
      return problem.isEmpty() ? u"т.к текст «%1» нельзя записать."_s.arg(text.left(80)) : problem;
    }
    writer.WriteLine();
    return QString();
  };
  QString problem = line(record.KnowFileName);
  if (problem.isEmpty()) problem = line(record.Current);
  if (problem.isEmpty()) problem = line(QString::number(record.Path.size()));
  for (qsizetype i = 0; problem.isEmpty() && i < record.Path.size(); ++i)
    problem = line(record.Path.at(i));
  if (!problem.isEmpty()) return refuse(problem);
  if (!writer.Close()) return refuse(u"т.к произошла ошибка записи."_s);
  return FileResult{};
}

}  // namespace

FileResult WriteSession(const SessionRecord& record, QIODevice* device) {
  if (!device || !device->isWritable()) return refuse(u"т.к файл не открыт для записи."_s);
  TextWriter writer(device);
  return writeBody(record, writer);
}

FileResult SaveSessionFile(const SessionRecord& record, const QString& path) {
  FileResult result;
  QString why;
  if (const std::unique_ptr<TextWriter> writer = TextWriter::Create(path, &why)) {
    result = writeBody(record, *writer);  // a writer dropped unclosed leaves the file alone
    // The writer's own error, when it has one, tells more than the reason worked out from the
    // text.
    if (!result.ok && !writer->errorString().isEmpty()) result.message = writer->errorString();
  } else {
    result = refuse(why);
  }
  if (!result.ok) result.message = kCannotSave + path + u"\n"_s + result.message;
  return result;
}

}  // namespace brivel
