/*
 * Collects text in a QString, encodes it chunk by chunk and writes it to the device, and forms the
 * strings and numbers that go into it. The append functions touch only the QString, so a writer
 * has to call Pace between pieces and Finish at the end.
 */
#include "exchange/textout.h"

#include <QIODevice>

#include <algorithm>
#include <iterator>

namespace brivel {

Utf8Out::Utf8Out(QIODevice* device) : device_(device) { text_.reserve(kChunk + 4096); }

bool Utf8Out::flush() {
  if (ok_ && !text_.isEmpty()) {
    // The encoder keeps its state between calls, so a surrogate pair cut by a chunk's end still
    // comes out whole.
    const QByteArray bytes = encoder_.encode(text_);
    ok_ = device_->write(bytes) == bytes.size();
  }
  // Cleared even after a failure, so that text does not pile up once ok_ is false.
  text_.clear();
  return ok_;
}

void AppendJsonString(QString& out, QStringView s, bool inScript) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  out += u'"';
  const auto special = [inScript](char16_t c) {
    return c < 0x20 || c == u'"' || c == u'\\' || c == 0x2028 || c == 0x2029 ||
           (inScript && (c == u'<' || c == u'>' || c == u'&'));
  };
  AppendEscaped(out, s, special, [](QString& to, char16_t c) {
    switch (c) {
      case u'"':
        to += u"\\\"";
        break;
      case u'\\':
        to += u"\\\\";
        break;
      case u'\n':
        to += u"\\n";
        break;
      case u'\r':
        to += u"\\r";
        break;
      case u'\t':
        to += u"\\t";
        break;
      default: {
        const char16_t u[] = {
            u'\\', u'u', kHex[c >> 12], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
        to += QStringView(u, 6);
      }
    }
  });
  out += u'"';
}

void AppendNumber(QString& out, std::int64_t n) {
  char16_t digits[24];
  char16_t* at = std::end(digits);
  const bool negative = n < 0;
  // Negated as unsigned, since the magnitude of the smallest int64 does not fit the signed type.
  std::uint64_t u = negative ? 0 - std::uint64_t(n) : std::uint64_t(n);
  do {
    *--at = char16_t(u'0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (negative) *--at = u'-';
  out += QStringView(at, std::end(digits) - at);
}

qsizetype LineAt(const QByteArray& bytes, qsizetype offset) {
  offset = std::clamp<qsizetype>(offset, 0, bytes.size());
  return 1 + std::count(bytes.constData(), bytes.constData() + offset, '\n');
}

}  // namespace brivel
