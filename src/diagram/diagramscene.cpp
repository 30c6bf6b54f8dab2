/*
 * Turns a finished layout into graphics items that use the layout's coordinates unchanged.
 * DrawDiagram empties the scene, adds the edges with their arrows and labels, and then one
 * NodeItem for each node. A NodeItem keeps a copy of its node and measures its text once, when it
 * is made, so the layout may go away afterwards and painting only applies the stored sizes.
 */
#include "diagram/diagramscene.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The same colours as the strings LayOutDiagram gives to Graphviz; change both together, or the
// SVG will differ from the window.
const QColor kInk(0x28, 0x3c, 0x78), kFill(0xee, 0xf3, 0xfb);
const QColor kPath(0xc0, 0x00, 0x00), kPathFill(0xfd, 0xe9, 0xe7);
const QColor kSummary(0x8c, 0x8c, 0x8c), kSummaryFill(0xf4, 0xf4, 0xf4);

// Sized in pixels, so that a scene unit is one Graphviz point on every device,
// as Graphviz measured the text.
QFont diagramFont(int size) {
  QFont font(u"DejaVu Sans"_s);
  font.setPixelSize(size);
  return font;
}

// A node: a rounded box and its lines, shrunk where Qt's text is wider than
// Graphviz measured it.
class NodeItem : public QGraphicsItem {
 public:
  explicit NodeItem(const DiagramLayout::Node& node) : node_(node), font_(diagramFont(10)) {
    const QFontMetricsF metrics(font_);
    lineHeight_ = metrics.height();
    // Starts at 1, so that a node with empty text does not divide by zero below.
    double widest = 1;
    for (const QString& line : node_.Lines)
      widest = std::max(widest, metrics.horizontalAdvance(line));
    const double tall = lineHeight_ * double(node_.Lines.size());
    // The tighter side decides, and text is never enlarged. A box 100 wide leaves 94 for text, so
    // a line of 117.5 gives a scale of 0.8.
    scale_ = std::min({1.0, (node_.Box.width() - 6) / widest, (node_.Box.height() - 2) / tall});
    width_ = widest;
    setToolTip(node_.Lines.join(u'\n'));
  }

  // The thickest pen, 2.5, reaches 1.25 beyond the box; the margin must cover that, or moving the
  // view would leave traces.
  QRectF boundingRect() const override { return node_.Box.adjusted(-2, -2, 2, 2); }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
    const QColor ink = node_.Summary ? kSummary : node_.OnPath ? kPath : kInk;
    const QColor fill = node_.Summary ? kSummaryFill : node_.OnPath ? kPathFill : kFill;
    painter->setPen(QPen(ink, node_.OnPath ? 2.5 : 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(node_.Box, 5, 5);
    // Unreadably small: the box alone.
    if (option->levelOfDetailFromTransform(painter->worldTransform()) * scale_ < 0.25) return;
    painter->save();
    // The origin moves to the middle of the box, so the text shrinks towards it and stays centred.
    painter->translate(node_.Box.center());
    painter->scale(scale_, scale_);
    painter->setFont(font_);
    painter->setPen(node_.Summary ? kSummary : Qt::black);
    double y = -lineHeight_ * double(node_.Lines.size()) / 2;
    for (const QString& line : node_.Lines) {
      painter->drawText(QRectF(-width_ / 2 - 2, y, width_ + 4, lineHeight_), Qt::AlignCenter, line);
      y += lineHeight_;
    }
    painter->restore();
  }

 private:
  DiagramLayout::Node node_;
  QFont font_;
  double lineHeight_ = 0;
  double width_ = 0;
  double scale_ = 1;
};

// A triangle with its base centred on `from`, 7 wide. From (0, 0) to (0, 10) the base corners are
// (-3.5, 0) and (3.5, 0). Equal points have no direction and give an empty polygon.
QPolygonF arrowHead(QPointF from, QPointF tip) {
  const QPointF d = tip - from;
  const double length = std::hypot(d.x(), d.y());
  if (length <= 0) return {};
  const QPointF side(-d.y() / length * 3.5, d.x() / length * 3.5);
  return QPolygonF({tip, from + side, from - side});
}

}  // namespace

void DrawDiagram(QGraphicsScene& scene, const DiagramLayout& layout) {
  // Deletes the old items, so pointers to them do not survive a redraw.
  scene.clear();
  scene.setBackgroundBrush(Qt::white);
  scene.setSceneRect(layout.Bounds.adjusted(-8, -8, 8, 8));
  const QFont labelFont = diagramFont(9);
  for (const DiagramLayout::Edge& edge : layout.Edges) {
    const QColor ink = edge.OnPath ? kPath : kInk;
    const QPen pen(ink, edge.OnPath ? 2.5 : 1);
    if (edge.Curve.size() >= 1) {
      QPainterPath path(edge.Curve.front());
      // The curve is a start point followed by threes: two control points and an end. Seven points
      // make two segments; an incomplete three at the end is not drawn.
      for (qsizetype k = 1; k + 2 < edge.Curve.size(); k += 3)
        path.cubicTo(edge.Curve[k], edge.Curve[k + 1], edge.Curve[k + 2]);
      // Below the nodes, which stay at 0, so a box covers the line where they meet.
      scene.addPath(path, pen)->setZValue(-1);
      if (edge.Arrow) {
        // Fills the gap between the end of the curve and the tip.
        const QPolygonF head = arrowHead(edge.Curve.back(), edge.ArrowTip);
        scene.addPolygon(head, QPen(ink, 1), QBrush(ink))->setZValue(-1);
      }
    }
    if (!edge.Label.isEmpty()) {
      auto* label = scene.addSimpleText(edge.Label, labelFont);
      label->setBrush(ink);
      // setPos places the text's origin, so its centre is subtracted to bring the middle onto
      // LabelAt.
      label->setPos(edge.LabelAt - label->boundingRect().center());
    }
  }
  // The scene takes ownership of the items.
  for (const DiagramLayout::Node& node : layout.Nodes) scene.addItem(new NodeItem(node));
}

}  // namespace brivel
