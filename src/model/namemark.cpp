/*
 * Forms names with kNameMark appended and, for display, strips the marks or swaps each for
 * kNameMarkShown; an unmarked name comes back as it was.
 */
#include "model/namemark.h"

namespace brivel {

QString MarkedName(const QString& base, int k) { return base + QString(qsizetype(k), kNameMark); }

QString ShownName(const QString& name) {
  if (!name.contains(kNameMark)) return name;
  QString out = name;
  out.remove(kNameMark);
  return out;
}

QString AuthorName(const QString& name) {
  if (!name.contains(kNameMark)) return name;
  QString out = name;
  out.replace(kNameMark, kNameMarkShown);
  return out;
}

}  // namespace brivel
