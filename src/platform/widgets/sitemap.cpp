/*
 * Finds the ul, object and param tags of a help contents or index file with one regular expression
 * and turns them into a flat list, without building a tree. The nesting survives as a number: a
 * counter follows the ul tags, and each entry takes its value when its object opens. The param
 * tags then fill the open entry, and the closing object tag appends it. Text between the tags is
 * not looked at.
 */
#include "platform/widgets/sitemap.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// Groups 2 to 4 are the double-quoted, single-quoted and bare forms of a value. A group that took
// no part starts at -1, so name="" gives an empty value instead of falling through to the next
// group. The result is null when the name is absent.
QString attribute(const QString& attributes, const QString& name) {
  static const QRegularExpression pattern(
      u"([A-Za-z_:-]+)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"_s);
  for (auto it = pattern.globalMatch(attributes); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0) continue;
    for (int group = 2; group <= 4; ++group)
      if (m.capturedStart(group) >= 0) return m.captured(group);
  }
  return QString();
}

QString unescape(const QString& value) {
  if (!value.contains(u'&')) return value;
  return QTextDocumentFragment::fromHtml(value).toPlainText();
}

}  // namespace

QList<SitemapEntry> ParseSitemap(const QString& html) {
  static const QRegularExpression tag(u"<\\s*(/?)\\s*(ul|object|param)\\b([^>]*)>"_s,
                                      QRegularExpression::CaseInsensitiveOption);
  QList<SitemapEntry> entries;
  // Starts at -1 so that the first <ul> gives 0; surplus closing tags cannot push it lower.
  int depth = -1;
  bool inEntry = false;
  SitemapEntry entry;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const bool closing = !m.capturedView(1).isEmpty();
    const QString name = m.captured(2).toLower();
    if (name == u"ul") {
      depth = closing ? qMax(-1, depth - 1) : depth + 1;
    } else if (name == u"object") {
      if (!closing) {
        inEntry =
            attribute(m.captured(3), u"type"_s).compare(u"text/sitemap"_s, Qt::CaseInsensitive) ==
            0;
        // Opening any object drops an entry whose closing tag never came; one outside all lists
        // gets depth 0.
        entry = SitemapEntry{QString(), QString(), qMax(0, depth)};
      } else if (inEntry) {
        inEntry = false;
        // An entry without a name is dropped, while one without a Local is kept.
        if (!entry.Name.isEmpty()) entries.append(entry);
      }
    } else if (inEntry && !closing) {
      // An entry may repeat Name and Local for merged files: the first pair counts.
      const QString param = attribute(m.captured(3), u"name"_s).toLower();
      const QString value = unescape(attribute(m.captured(3), u"value"_s));
      if (param == u"name" && entry.Name.isEmpty()) entry.Name = value;
      if (param == u"local" && entry.Local.isEmpty()) entry.Local = value;
    }
  }
  return entries;
}

}  // namespace brivel
