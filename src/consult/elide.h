#pragma once
// One way to shorten a text that does not fit: cut at the right with "…", the
// whole text in the tooltip. Option captions and path-list items use it alike.

#include <QStyledItemDelegate>

class QFontMetrics;
class QString;

namespace brivel {

// `text` cut to `width` pixels; unchanged when it fits.
QString Elided(const QString& text, const QFontMetrics& metrics, int width);

// Path-list items as wide as the list: a long name is cut, never scrolled to;
// its tooltip, over the item, is then the whole name.
class ElidingItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
  // Whether the item's text is cut in `option.rect`.
  bool IsElided(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace brivel
