#include "exchange/attributescan.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace brivel {

namespace {

// Where `what` next occurs at or past `from`; the end when it does not.
qsizetype after(QByteArrayView xml, qsizetype from, QByteArrayView what) {
  const qsizetype at = xml.indexOf(what, from);
  return at < 0 ? xml.size() : at + what.size();
}

qsizetype pastQuote(QByteArrayView xml, qsizetype from, char quote) {
  const void* at = std::memchr(xml.data() + from, quote, std::size_t(xml.size() - from));
  return at ? static_cast<const char*>(at) - xml.data() + 1 : xml.size();
}

// Past a declaration such as <!DOCTYPE …>, whose internal subset in brackets
// may hold '>' of its own, and quoted strings. `defaults` counts the defaults
// its attribute lists declare (a quoted value or a #word each, #FIXED twice):
// Qt's reader gives each element every one of them.
qsizetype pastDeclaration(QByteArrayView xml, qsizetype i, std::int64_t& defaults) {
  int brackets = 0;
  bool inList = false;  // inside <!ATTLIST …>
  while (i < xml.size()) {
    const char c = xml[i];
    if (c == '"' || c == '\'') {
      defaults += inList;
      i = pastQuote(xml, i + 1, c);
    } else if (xml.sliced(i).startsWith("<!ATTLIST")) {
      inList = true;
      i += 9;
    } else if (c == '>' && inList) {
      inList = false;
      ++i;
    } else if (c == '#' && inList) {
      ++defaults;
      ++i;
    } else if (xml.sliced(i).startsWith("<!--")) {
      i = after(xml, i + 4, "-->");
    } else {
      ++i;
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
      if (c == '>' && brackets <= 0) break;
    }
  }
  return i;
}

std::int64_t scan(QByteArrayView xml, int most) {
  qsizetype i = 0;
  while (i < xml.size()) {
    const void* lt = std::memchr(xml.data() + i, '<', std::size_t(xml.size() - i));
    if (!lt) break;
    const qsizetype tag = static_cast<const char*>(lt) - xml.data();
    const QByteArrayView rest = xml.sliced(tag);
    if (rest.startsWith("<!--")) {
      i = after(xml, tag + 4, "-->");
    } else if (rest.startsWith("<![CDATA[")) {
      i = after(xml, tag + 9, "]]>");
    } else if (rest.startsWith("<?")) {
      i = after(xml, tag + 2, "?>");
    } else if (rest.startsWith("<!")) {
      std::int64_t defaults = 0;
      i = pastDeclaration(xml, tag + 2, defaults);
      if (defaults > most) return 1 + std::count(xml.data(), xml.data() + tag, '\n');
    } else {
      // A start or end tag: each attribute has its one '=' outside quotes.
      int attributes = 0;
      for (i = tag + 1; i < xml.size() && xml[i] != '>';) {
        const char c = xml[i];
        if (c == '"' || c == '\'') {
          i = pastQuote(xml, i + 1, c);
          continue;
        }
        if (c == '=' && ++attributes > most)
          return 1 + std::count(xml.data(), xml.data() + tag, '\n');
        if (c == '<') break;  // no tag ends here: the next one is looked at on its own
        ++i;
      }
    }
  }
  return 0;
}

}  // namespace

std::int64_t CrowdedTagLine(QByteArrayView xml, int most) {
  const auto encoding = QStringConverter::encodingForData(xml, u'<');
  if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1) {
    QStringDecoder decode(*encoding);
    return scan(QString(decode(xml)).toUtf8(), most);
  }
  return scan(xml, most);
}

}  // namespace brivel
