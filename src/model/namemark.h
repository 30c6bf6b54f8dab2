#pragma once
// How the automatic fix tells apart nodes the author gave one name: it adds
// soft hyphens (U+00AD), which Windows-1251 holds (0xAD), so the file stores
// them and every format reads them back, yet no renderer draws one in the
// middle or at the end of a line. A consultant is shown the name without them,
// as the author wrote it; the editor shows them, so the author sees the nodes
// differ.

#include <QString>
#include <QStringView>

namespace brivel {

inline constexpr char16_t kNameMark = u'\u00AD';
// What the editor's tree draws for a mark: the sign word processors show for
// an optional hyphen.
inline constexpr char16_t kNameMarkShown = u'\u00AC';

// `base` told apart for the `k`-th time (k >= 1): k marks after it.
QString MarkedName(const QString& base, int k);
// The name as a consultant sees it: without marks.
QString ShownName(const QString& name);
// The name as the author's tree shows it: each mark as kNameMarkShown.
QString AuthorName(const QString& name);

}  // namespace brivel
