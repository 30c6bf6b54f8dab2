#pragma once
// A file taken a record (a line, or a CSV row) at a time, read a chunk at a
// time: no copy of the whole file is made, which in UTF-8 and with its markup
// is several times the size of the base it holds.

#include "model/fileresult.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

class QIODevice;

namespace brivel {

class RecordReader {
 public:
  enum class Ends {
    LineFeed,        // a record ends at LF; a CR before it stays in the record
    LineBreaks,      // at CR, LF or CR LF, as a text line does on any system
    UnquotedBreaks,  // at CR, LF or CR LF outside double quotes, as CSV rows do
  };
  // Far past any text of a base: a longer record is some other file, read in bounded memory.
  static constexpr qsizetype kLongest = qsizetype(1) << 28;
  RecordReader(QIODevice* device, Ends ends, qsizetype longest = kLongest);

  // The next record without its break, valid until the next call; false at
  // the end of the file, or when it cannot be read or holds a record too long
  // for any base (see Failed).
  bool Next(QByteArrayView& record);
  // The 1-based line the record last given starts on.
  std::int64_t Line() const { return line_; }
  bool Failed() const { return failed_; }
  // Why, once Failed; TooLong when a record was longer than `longest`.
  FileResult Failure() const;
  bool TooLong() const { return tooLong_; }

 private:
  bool more();
  bool isBreak(char c) const { return c == '\n' || (ends_ == Ends::UnquotedBreaks && c == '\r'); }
  const char* lineBreak(const char* at, const char* end);

  QIODevice* device_;
  const Ends ends_;
  const qsizetype longest_;
  QByteArray buffer_;
  qsizetype begin_ = 0;    // of the next record
  qsizetype scanned_ = 0;  // how far past begin_ the search for its end has come
  bool quoted_ = false;    // the scan stands inside double quotes
  std::int64_t line_ = 0;
  std::int64_t nextLine_ = 1;     // where the next record starts
  std::int64_t quotedLines_ = 0;  // line feeds inside quotes scanned so far
  bool atEnd_ = false;
  bool failed_ = false;
  bool bomChecked_ = false;
  bool tooLong_ = false;
  // For LineBreaks: an LF found ahead of the scan (-1: none), and how far the
  // buffer is known to hold no other.
  qsizetype lfAt_ = -1;
  qsizetype lfSearched_ = 0;
};

// The whole of what `device` holds; false when it cannot be read to its end.
bool ReadAll(QIODevice* device, QByteArray& bytes);

// The 0-based line of `text` whose bytes are the first that are no UTF-8;
// -1 when all are.
qsizetype BadUtf8Line(QByteArrayView text);

}  // namespace brivel
