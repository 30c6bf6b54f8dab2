/*
 * Gathers text in a QString and sends it to a device as UTF-8 in chunks, with helpers that append
 * JSON strings and numbers to it. Callers append through text(), call Pace as they go and Finish
 * at the end. After a failed write, later text is dropped unwritten.
 */
#include "exchange/textout.h"

#include <QIODevice>

#include <algorithm>
#include <iterator>

namespace brivel {

Utf8Out::Utf8Out(QIODevice* device) : device_(device) { text_.reserve(kChunk + 4096); }

bool Utf8Out::flush() {
  if (ok_ && !text_.isEmpty()) {
    // The encoder keeps its state between calls, so a surrogate pair split across two chunks still
    // encodes whole.
    const QByteArray bytes = encoder_.encode(text_);
    ok_ = device_->write(bytes) == bytes.size();
  }
  text_.clear();
  return ok_;
}

void AppendJsonString(QString& out, QStringView s, bool inScript) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  out += u'"';
  qsizetype plain = 0;  // start of the run not copied yet
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    const bool special = c < 0x20 || c == u'"' || c == u'\\' || c == 0x2028 || c == 0x2029 ||
                         (inScript && (c == u'<' || c == u'>' || c == u'&'));
    if (!special) continue;
    out += s.mid(plain, i - plain);
    plain = i + 1;
    switch (c) {
      case u'"':
        out += u"\\\"";
        break;
      case u'\\':
        out += u"\\\\";
        break;
      case u'\n':
        out += u"\\n";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\t':
        out += u"\\t";
        break;
      default: {
        const char16_t u[] = {
            u'\\', u'u', kHex[c >> 12], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
        out += QStringView(u, 6);
      }
    }
  }
  out += s.mid(plain);
  out += u'"';
}

void AppendNumber(QString& out, std::int64_t n) {
  char16_t digits[24];
  char16_t* at = std::end(digits);
  const bool negative = n < 0;
  // Negated as unsigned, since the lowest int64 has no positive counterpart.
  std::uint64_t u = negative ? 0 - std::uint64_t(n) : std::uint64_t(n);
  do {
    *--at = char16_t(u'0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) *--at = u'-';
  out += QStringView(at, std::end(digits) - at);
}

qsizetype LineAt(const QByteArray& bytes, qsizetype offset) {
  // A line feed at the offset itself is not counted: it belongs to the line it ends.
  offset = std::clamp<qsizetype>(offset, 0, bytes.size());
  return 1 + std::count(bytes.constData(), bytes.constData() + offset, '\n');
}

}  // namespace brivel
