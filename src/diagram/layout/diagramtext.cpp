#include "diagram/layout/diagramtext.h"

using namespace Qt::StringLiterals;

namespace brivel {

QString DiagramVisibleText(const QString& text) {
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const char16_t c = out.at(i).unicode();
    if (c < 0x20) {
      out[i] = QChar(char16_t(0x2400 + c));
    } else if (c == 0x7f) {
      out[i] = QChar(u'\x2421');
    } else if (QChar::isHighSurrogate(c) && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
      if (QChar::isNonCharacter(QChar::surrogateToUcs4(c, out.at(i + 1).unicode())))
        out.replace(i, 2, QChar(QChar::ReplacementCharacter));
      else
        ++i;
    } else if (QChar::isSurrogate(c) || QChar::isNonCharacter(c)) {
      out[i] = QChar(QChar::ReplacementCharacter);
    }
  }
  return out;
}

QByteArray DiagramLabel(const QStringList& lines) {
  QByteArray label;
  for (const QString& line : lines) {
    if (!label.isEmpty()) label += "\\n";
    QByteArray bytes = line.toUtf8();
    // "\" starts Graphviz's escapes; an "&" starts an entity, which Graphviz
    // decodes when it makes the label (its SVG then escapes what it holds).
    bytes.replace('\\', "\\\\");
    bytes.replace('&', "&amp;");
    label += bytes;
  }
  return label;
}

}  // namespace brivel
