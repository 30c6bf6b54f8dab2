#pragma once
// Texts of a diagram as literals: what the window shows and what Graphviz is
// given for its labels, so that its SVG shows the same and always parses.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brivel {

// The text with what XML cannot hold made visible: control characters as
// their pictures ("\x01" as "␁"), noncharacters and lone surrogates as "�".
QString DiagramVisibleText(const QString& text);

// Lines as a Graphviz label that it reads back literally, in UTF-8: its
// escapes ("\N", "\G", …) and the entities it decodes ("&amp;", "&#12;") come
// out as typed. The lines should be visible texts already.
QByteArray DiagramLabel(const QStringList& lines);

}  // namespace brivel
