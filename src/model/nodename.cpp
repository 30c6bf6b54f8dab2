/*
 * Builds a short path from the last four names above and including a node. The link overload
 * climbs from the node and hands its names and depth to the list overload, which trims and joins
 * them.
 */
#include "model/nodename.h"

#include "model/link.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString cutName(const QString& name) {
  if (name.size() <= kPathNameChars) return name;
  qsizetype end = kPathNameChars;
  if (name.at(end - 1).isHighSurrogate()) --end;  // never half a character
  return name.left(end) + u'…';
}

}  // namespace

QString BoundedPath(const QStringList& tail, std::int64_t depth) {
  const qsizetype shown = std::min(tail.size(), kPathNames);
  QString path;
  // Depth 5 means six names on the path; with four shown, 6 > 4 and the path is cut.
  const bool cut = depth + 1 > shown;
  if (cut) path = u"…"_s;
  for (qsizetype i = tail.size() - shown; i < tail.size(); ++i) {
    if (!path.isEmpty()) path += u" → "_s;
    path += cutName(tail.at(i));
  }
  if (cut) path += u" (глубина %1)"_s.arg(depth);
  return path;
}

QString BoundedPath(const link& node, std::int64_t depth) {
  QStringList names;
  std::shared_ptr<link> keep;  // a parent of a node taken out, alive while named
  const link* n = &node;
  while (n && names.size() < kPathNames) {
    names.prepend(n->Name);
    if (link* up = n->StandingParent()) {
      n = up;
    } else {
      keep = n->Parent.lock();
      n = keep.get();
    }
  }
  if (depth < 0) {
    // Four names make 3, and each ancestor still above n adds one: two more give depth 5.
    depth = names.size() - 1;
    while (n) {
      ++depth;
      if (link* up = n->StandingParent()) {
        n = up;
      } else {
        keep = n->Parent.lock();
        n = keep.get();
      }
    }
  }
  return BoundedPath(names, depth);
}

}  // namespace brivel
