/*
 * Paints small icons from vector shapes on a 16 x 16 grid and keeps the numbered ones for reuse. A
 * position becomes a slot in a static array, and an empty slot is filled by running that number's
 * drawing routine on a fresh canvas. Callers with a picture of their own reach the same canvas
 * through a callback. The cache takes no lock and pixmaps belong to the GUI thread, so calls must
 * come from there.
 */
#include "platform/widgets/imagelist.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <array>

namespace brivel {

namespace {

constexpr int kSize = 16;
constexpr int kCount = 9;

void drawNewPage(QPainter& p) {
  // The cut corner runs from (10, 1) to (13, 4); the two lines after the outline meet at (10, 4)
  // and make the fold.
  const QPolygonF page({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
  p.setPen(QPen(QColor(64, 64, 64), 1));
  p.setBrush(Qt::white);
  p.drawPolygon(page);
  p.drawLine(QPointF(10, 1), QPointF(10, 4));
  p.drawLine(QPointF(10, 4), QPointF(13, 4));
  p.setPen(QPen(QColor(0, 0, 220), 2));
  p.drawLine(QPointF(8, 7), QPointF(8, 13));
  p.drawLine(QPointF(5, 10), QPointF(11, 10));
}

void drawOpenFolder(QPainter& p) {
  p.setPen(QPen(QColor(128, 96, 0), 1));
  p.setBrush(QColor(230, 190, 60));
  p.drawPolygon(QPolygonF({{1, 4}, {5, 4}, {6, 5}, {12, 5}, {12, 14}, {1, 14}}));
  p.setBrush(QColor(255, 220, 90));
  p.drawPolygon(QPolygonF({{3, 8}, {15, 8}, {12, 14}, {1, 14}}));
  p.setPen(QPen(QColor(0, 0, 220), 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(9, 5), QPointF(12, 2));
  p.setBrush(QColor(0, 0, 220));
  p.drawPolygon(QPolygonF({{10, 1}, {14, 1}, {14, 5}}));
}

void drawDiskette(QPainter& p) {
  p.setPen(QPen(QColor(20, 20, 60), 1));
  p.setBrush(QColor(40, 60, 140));
  p.drawPolygon(QPolygonF({{1, 1}, {14, 1}, {15, 2}, {15, 15}, {1, 15}}));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRectF(4, 1, 8, 5));
  p.setBrush(QColor(40, 60, 140));
  p.drawRect(QRectF(9, 2, 2, 3));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(3, 9, 10, 6));
}

void drawDiamond(QPainter& p) {
  p.setPen(QPen(QColor(0, 128, 128), 1));
  p.setBrush(QColor(0, 255, 255));
  p.drawPolygon(QPolygonF({{8, 3}, {13, 8}, {8, 13}, {3, 8}}));
}

void drawBall(QPainter& p) {
  // The gradient starts up and left of the ball's centre at (8, 8), which puts the highlight there
  // and the darkest green at the lower right.
  QRadialGradient shade(QPointF(6, 6), 7);
  shade.setColorAt(0, QColor(180, 255, 180));
  shade.setColorAt(1, QColor(0, 140, 0));
  p.setPen(QPen(QColor(0, 90, 0), 1));
  p.setBrush(shade);
  p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
}

void drawTriangle(QPainter& p, const QColor& fill, const QColor& edge) {
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawPolygon(QPolygonF({{4, 2}, {13, 8}, {4, 14}}));
}

QIcon draw(int index) {
  return DrawnIcon([index](QPainter& p) {
    switch (index) {
      case 1:
        drawNewPage(p);
        break;
      case 2:
        drawOpenFolder(p);
        break;
      case 3:
        drawDiskette(p);
        break;
      case 4:
        drawDiamond(p);
        break;
      case 5:
        drawBall(p);
        break;
      case 6:
        drawTriangle(p, QColor(0, 190, 0), QColor(0, 100, 0));
        break;
      case 9:
        drawTriangle(p, QColor(230, 0, 0), QColor(128, 0, 0));
        break;
      default:
        break;
    }
  });
}

}  // namespace

QIcon DrawnIcon(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  // The painter must let go of the pixmap before the icon takes it.
  p.end();
  return QIcon(pixmap);
}

QIcon ImageListIcon(int index) {
  // Drawn once per run; positions outside the list share the blank picture. Never
  // freed: pixmaps must not outlive the application object at exit.
  static auto* icons = new std::array<QIcon, kCount + 1>();
  const int slot = (index >= 1 && index <= kCount) ? index : 0;
  QIcon& icon = (*icons)[std::size_t(slot)];
  // A blank picture counts as drawn: a transparent pixmap still gives an icon that is not null, so
  // slots 0, 7 and 8 are filled once too.
  if (icon.isNull()) icon = draw(slot);
  return icon;
}

}  // namespace brivel
