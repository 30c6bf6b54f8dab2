/*
 * Cuts texts to a width with an ellipsis, and lets list items show their full text as a tooltip
 * when the view has cut it. The delegate repeats the style's own measuring to learn whether that
 * happened.
 */
#include "consult/elide.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace brivel {

// A text that fits comes back unchanged, so callers can compare to see whether it was cut.
QString Elided(const QString& text, const QFontMetrics& metrics, int width) {
  return metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

QSize ElidingItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  // No width of its own: the list gives every item its full width, no more.
  return QSize(1, QStyledItemDelegate::sizeHint(option, index).height());
}

bool ElidingItemDelegate::IsElided(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  // Fills in the item's text and font, which the passed option may lack.
  initStyleOption(&opt, index);
  const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
  // The style keeps a small margin inside the text rectangle.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, opt.widget) + 1;
  // With a rectangle of 100 and a margin of 3, a text of 94 fits and 95 is cut.
  return opt.fontMetrics.horizontalAdvance(opt.text) > text.width() - 2 * margin;
}

bool ElidingItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid() || !IsElided(option, index))
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view, option.rect);
  return true;
}

}  // namespace brivel
