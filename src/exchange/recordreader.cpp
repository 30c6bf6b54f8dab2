#include "exchange/recordreader.h"

#include "exchange/treebuilder.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr qsizetype kChunk = 1 << 20;
constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

const char* find(const char* from, const char* to, char c) {
  return static_cast<const char*>(std::memchr(from, c, std::size_t(to - from)));
}

}  // namespace

RecordReader::RecordReader(QIODevice* device, Ends ends, qsizetype longest)
    : device_(device), ends_(ends), longest_(longest) {}

bool RecordReader::more() {
  if (atEnd_) return false;
  buffer_.remove(0, begin_);  // only the unfinished record stays, at the front
  lfAt_ = lfAt_ >= begin_ ? lfAt_ - begin_ : -1;
  lfSearched_ = std::max<qsizetype>(lfSearched_ - begin_, 0);
  begin_ = 0;
  const qsizetype kept = buffer_.size();
  if (kept >= longest_) {
    atEnd_ = failed_ = tooLong_ = true;
    return false;
  }
  // A record longer than a chunk doubles it, up to the longest allowed.
  const qsizetype want = std::clamp(kept, kChunk, std::max(kChunk, longest_ - kept));
  buffer_.resize(kept + want);
  const qint64 got = device_->read(buffer_.data() + kept, want);
  buffer_.resize(kept + std::max<qint64>(got, 0));
  if (got <= 0) {
    atEnd_ = true;
    failed_ = got < 0;
    return false;
  }
  if (!bomChecked_ && buffer_.size() >= kBom.size()) {
    bomChecked_ = true;
    if (QByteArrayView(buffer_).startsWith(kBom)) {
      buffer_.remove(0, kBom.size());
      scanned_ = 0;  // what was scanned of it holds no break nor quote
      lfAt_ = -1;
      lfSearched_ = 0;
    }
  }
  return true;
}

// The first CR or LF in [at, end). What the search for an LF learnt is kept,
// so that CR-only lines never search the rest of the buffer for an LF each.
const char* RecordReader::lineBreak(const char* at, const char* end) {
  const char* const data = buffer_.constData();
  const qsizetype from = at - data;
  if (lfAt_ < from) {
    lfSearched_ = std::max(lfSearched_, from);
    const char* lf = find(data + lfSearched_, end, '\n');
    lfAt_ = lf ? lf - data : -1;
    lfSearched_ = lf ? lf - data : end - data;
  }
  const char* const lf = lfAt_ >= 0 ? data + lfAt_ : nullptr;
  const char* const cr = find(at, lf ? lf : end, '\r');
  return cr ? cr : lf;
}

bool RecordReader::Next(QByteArrayView& record) {
  for (;;) {
    const char* const data = buffer_.constData();
    const char* const end = data + buffer_.size();
    const char* at = data + begin_ + scanned_;
    const char* stop = nullptr;  // the break that ends the record
    if (ends_ == Ends::LineFeed) {
      stop = find(at, end, '\n');
    } else if (ends_ == Ends::LineBreaks) {
      stop = lineBreak(at, end);
    } else {
      // Most rows hold no quote and end in CR LF or LF: found with memchr alone.
      if (!quoted_) {
        const char* lf = find(at, end, '\n');
        if (lf && !find(at, lf, '"')) {
          const char* cr = find(at, lf, '\r');
          if (!cr || cr == lf - 1) stop = cr ? cr : lf;
        }
      }
      for (; !stop && at < end; ++at) {
        if (*at == '"') {
          quoted_ = !quoted_;
        } else if (quoted_) {
          if (*at == '\n') ++quotedLines_;
        } else if (isBreak(*at)) {
          stop = at;
        }
      }
    }
    // A CR as the last byte read may be the first half of a CR LF.
    const bool crLast = stop && *stop == '\r' && stop + 1 == end && !atEnd_;
    if (crLast) stop = nullptr;
    if (!stop) {
      scanned_ = (crLast ? end - 1 : end) - (data + begin_);
      if (more() || (crLast && !failed_)) continue;  // at the end, the CR ends the record
      if (failed_ || begin_ == buffer_.size()) return false;
      stop = buffer_.constData() + buffer_.size();
    }
    const char* const from = buffer_.constData() + begin_;
    record = QByteArrayView(from, stop - from);
    const char* next = stop;
    if (next < buffer_.constData() + buffer_.size()) {
      ++next;
      if (*stop == '\r' && next < buffer_.constData() + buffer_.size() && *next == '\n') ++next;
    }
    begin_ = next - buffer_.constData();
    scanned_ = 0;
    quoted_ = false;
    line_ = nextLine_;
    nextLine_ += 1 + quotedLines_;
    quotedLines_ = 0;
    return true;
  }
}

FileResult RecordReader::Failure() const {
  if (!tooLong_) return ReadFailed();
  return LineFault(nextLine_,
                   u"строка длиннее %1 МБ: это не файл базы знаний."_s.arg(longest_ >> 20));
}

bool ReadAll(QIODevice* device, QByteArray& bytes) {
  // QIODevice::readAll gives what it got before a failure, as if that were all.
  bytes.clear();
  for (;;) {
    const qsizetype had = bytes.size();
    const qint64 want = std::max<qint64>(kChunk, device->bytesAvailable());
    bytes.resize(had + want);
    const qint64 got = device->read(bytes.data() + had, want);
    bytes.resize(had + std::max<qint64>(got, 0));
    if (got <= 0) return got == 0;
  }
}

qsizetype BadUtf8Line(QByteArrayView text) {
  qsizetype line = 0;
  for (qsizetype from = 0; from <= text.size(); ++line) {
    qsizetype to = text.indexOf('\n', from);
    if (to < 0) to = text.size();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(text.sliced(from, to - from));
    if (utf8.hasError()) return line;
    from = to + 1;
  }
  return -1;
}

}  // namespace brivel
