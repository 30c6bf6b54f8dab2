/*
 * Composes a 16 x 16 icon from a given one and a round badge with an exclamation mark at its lower
 * right, and caches the result. MarkedDecoration unpacks a model's QVariant and passes it to
 * MarkedIcon; without an icon in it the badge stands alone.
 */
#include "platform/widgets/markedicon.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace brivel {

namespace {

constexpr int kSize = 16;

QIcon draw(const QIcon& plain, bool severe) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (!plain.isNull()) plain.paint(&p, QRect(0, 0, kSize, kSize));
  p.setPen(QPen(severe ? QColor(255, 255, 255) : QColor(120, 90, 0), 1));
  p.setBrush(severe ? QColor(210, 30, 30) : QColor(250, 200, 40));
  p.drawEllipse(QRectF(7.5, 7.5, 8, 8));
  p.setPen(QPen(severe ? QColor(Qt::white) : QColor(60, 40, 0), 1.6));
  p.drawLine(QPointF(11.5, 9.3), QPointF(11.5, 12.3));
  p.drawPoint(QPointF(11.5, 14));
  p.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon MarkedIcon(const QIcon& plain, int level) {
  // Drawn once per picture and level; never freed: pixmaps must not outlive the application.
  static auto* cache = new QHash<QPair<qint64, bool>, QIcon>();
  const bool severe = level >= 2;
  // cacheKey names the icon's contents, so copies of one icon share an entry, while an icon built
  // anew adds another. Any level below 2 shares the yellow entry.
  const QPair<qint64, bool> key(plain.isNull() ? 0 : plain.cacheKey(), severe);
  auto it = cache->find(key);
  if (it == cache->end()) it = cache->insert(key, draw(plain, severe));
  return *it;
}

QVariant MarkedDecoration(const QVariant& plain, int level) {
  return MarkedIcon(plain.canConvert<QIcon>() ? plain.value<QIcon>() : QIcon(), level);
}

}  // namespace brivel
