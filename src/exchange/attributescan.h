#pragma once
// Qt's XML reader takes time quadratic in the attributes of one element: a
// file with a few hundred thousand on one tag would hold the import for
// minutes. A plain byte scan finds such a tag first, in linear time.

#include <QByteArrayView>

#include <cstdint>

namespace brivel {

// The most attributes an element of an imported outline may have; the writer
// writes three.
inline constexpr int kMostAttributes = 64;

// The 1-based line on which the first start tag of `xml` with more than
// `most` attributes opens, or that of a DOCTYPE whose attribute lists declare
// more than `most` defaults (which every element would then carry); 0 when
// there is none. Comments, CDATA and processing instructions are skipped; a
// document in UTF-16 or UTF-32 is scanned as its UTF-8.
std::int64_t CrowdedTagLine(QByteArrayView xml, int most = kMostAttributes);

}  // namespace brivel
