/*
 * Reads and writes records of bar-separated fields with nothing but decoding, splitting and file
 * work. Both loaders pass decoded text to one splitter, which appends to a flat list of fields and
 * marks where each record ends. The saver walks those marks to join the fields into lines again.
 */
#include "floors.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <unistd.h>

namespace brivel::bench {
namespace {

// Splits the whole lines of text[pos..) into fields; returns where the first
// unfinished line starts (the end of `text` when `last`).
qsizetype SplitLines(const QString& text, qsizetype pos, bool last, Fields& out) {
  const qsizetype size = text.size();
  while (pos < size) {
    qsizetype end = text.indexOf(u'\n', pos);
    if (end < 0) {
      if (!last) return pos;
      end = size;
    }
    qsizetype stop = end;
    // Lines ending in LF and in CR LF give the same fields.
    if (stop > pos && text.at(stop - 1) == u'\r') --stop;
    const QString line = text.mid(pos, stop - pos);
    qsizetype from = 0;
    for (;;) {
      const qsizetype bar = line.indexOf(u'|', from);
      if (bar < 0) break;
      out.fields.push_back(line.mid(from, bar - from));
      from = bar + 1;
    }
    // A bar at the end leaves an empty last field: "a|b|" gives a, b and an empty string.
    out.fields.push_back(line.mid(from));
    out.recordEnd.push_back(std::uint32_t(out.fields.size()));
    pos = end + 1;
  }
  return pos;
}

}  // namespace

bool LoadFloor(const QString& path, Fields& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  out.fields.clear();
  out.recordEnd.clear();
  QStringDecoder decoder("windows-1251");
  QString text;
  for (;;) {
    const QByteArray bytes = file.read(1 << 20);
    if (bytes.isEmpty()) break;
    text += decoder.decode(bytes);
    // Drops the finished lines and keeps the rest for the next piece: after "a|b\nc|" the text is
    // "c|".
    text.remove(0, SplitLines(text, 0, false, out));
  }
  // An empty read means the end or a failure; only the error tells which.
  if (file.error() != QFileDevice::NoError) return false;
  SplitLines(text, 0, true, out);
  return true;
}

bool LoadFloorWhole(const QString& path, Fields& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  file.close();
  QStringDecoder decoder("windows-1251");
  const QString text = decoder.decode(bytes);
  // Frees the raw bytes, so they don't take up memory beside the fields.
  bytes = QByteArray();
  out.fields.clear();
  out.recordEnd.clear();
  SplitLines(text, 0, true, out);
  return true;
}

bool SaveFloor(const Fields& in, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QStringEncoder encoder("windows-1251");
  QString text;
  bool ok = true;
  std::uint32_t field = 0;
  for (const std::uint32_t end : in.recordEnd) {
    for (std::uint32_t f = field; f < end; ++f) {
      if (f != field) text += u'|';
      text += in.fields[f];
    }
    text += u"\r\n";
    field = end;
    if (text.size() > (1 << 16)) {
      const QByteArray bytes = encoder.encode(text);
      ok = ok && file.write(bytes) == bytes.size();
      text.clear();
    }
  }
  const QByteArray bytes = encoder.encode(text);
  ok = ok && file.write(bytes) == bytes.size();
  // As a safe save does before it keeps the file (free on a RAM disk).
  ok = ok && file.flush() && ::fdatasync(file.handle()) == 0;
  file.close();
  // A character with no place in Windows-1251 also makes the save fail.
  return ok && !encoder.hasError() && file.error() == QFileDevice::NoError;
}

}  // namespace brivel::bench
