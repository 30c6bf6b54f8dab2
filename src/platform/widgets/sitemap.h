#pragma once
// The contents (.hhc) and index (.hhk) of an HTML Help file: HTML lists of
// <object type="text/sitemap"> entries, nested by <ul>.

#include <QList>
#include <QString>

namespace brivel {

struct SitemapEntry {
  QString Name;
  QString Local;  // the topic, relative to the file's root: "page.html#part"; may be empty
  int Depth = 0;  // 0 for the outermost list
};

// Entries in document order. Tolerant of the loose HTML these files are written in.
QList<SitemapEntry> ParseSitemap(const QString& html);

}  // namespace brivel
