/*
 * Renders Qt strings, lists and byte arrays as quoted, escaped text. List items go through the
 * QString overload and that one through QStringView, so the cut applies to each item, not to the
 * list as a whole.
 */
#include "printers.h"

#include <cstdio>

namespace {
// Beyond this a value is cut: a failure should stay readable.
constexpr qsizetype kShown = 2000;
}  // namespace

void PrintTo(QStringView s, std::ostream* os) {
  QString shown;
  for (const QChar c : s.left(kShown)) {
    const char16_t u = c.unicode();
    // Escaping the backslash keeps a typed \n apart from a real line feed.
    if (u == u'\\' || u == u'"') {
      shown += u'\\';
      shown += c;
    } else if (u == u'\r') {
      shown += QStringLiteral("\\r");
    } else if (u == u'\n') {
      shown += QStringLiteral("\\n");
    } else if (u < 0x20 || u == 0x7f) {
      // Two hex digits, zero-padded: 0x0f becomes \x0f.
      shown += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
    } else {
      shown += c;
    }
  }
  *os << '"' << shown.toStdString() << '"';
  // The size is that of the whole value in UTF-16 units, not of the part shown.
  if (s.size() > kShown) *os << "… (" << s.size() << " characters)";
}

void PrintTo(const QString& s, std::ostream* os) { PrintTo(QStringView(s), os); }

void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[';
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i) *os << ", ";
    PrintTo(list[i], os);
  }
  *os << ']';
}

void PrintTo(const QByteArray& bytes, std::ostream* os) {
  *os << '"';
  for (const char ch : bytes.left(kShown)) {
    // Where char is signed, byte 0xe9 would otherwise be negative, fail the range test's intent
    // and format as ffffffe9.
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\\' || b == '"') {
      *os << '\\' << ch;
    } else if (b >= 0x20 && b < 0x7f) {
      *os << ch;
    } else {
      // Room for the backslash, the x, two digits and the terminating zero.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      *os << hex;
    }
  }
  *os << '"';
  if (bytes.size() > kShown) *os << "… (" << bytes.size() << " bytes)";
}
