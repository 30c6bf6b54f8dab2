/*
 * Sorts nodes into kinds by their place and number of children, paints an icon for each kind, and
 * builds the rows' tooltips. NodeKindIcon paints a kind at its first request and keeps the icon;
 * NoteMarkedIcon starts from that icon, adds the note's mark and keeps the result apart. Both
 * stores are indexed by the value of NodeKind. The shapes are laid out on a grid of 16 by 16
 * units.
 */
#include "editor/nodeicons.h"

#include "model/link.h"
#include "platform/widgets/imagelist.h"

#include <QPainter>
#include <QPolygonF>
#include <QTextDocument>

#include <array>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

void drawBase(QPainter& p) {
  // A stack of records.
  p.setPen(QPen(QColor(20, 40, 110), 1));
  p.setBrush(QColor(70, 110, 200));
  // A pen one unit wide centred on 3.5 covers exactly 3 to 4, which is why the edges lie on
  // halves.
  p.drawRect(QRectF(3.5, 4.5, 9, 9));
  p.setBrush(QColor(140, 175, 240));
  // Painted after the box so that it covers the box's top edge at 4.5 and reads as a lid.
  p.drawEllipse(QRectF(3.5, 2.5, 9, 4));
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree, counter-clockwise: from 180 over another 180 is the
  // lower half of the ellipse.
  p.drawArc(QRectF(3.5, 6.5, 9, 4), 180 * 16, 180 * 16);
  p.drawArc(QRectF(3.5, 9.5, 9, 4), 180 * 16, 180 * 16);
}

void drawYesNo(QPainter& p) {
  // A decision: green for Да, red for Нет.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 170, 60));
  p.drawPolygon(QPolygonF({{8, 2}, {8, 14}, {2, 8}}));
  p.setBrush(QColor(210, 50, 40));
  p.drawPolygon(QPolygonF({{8, 2}, {14, 8}, {8, 14}}));
  // The outline comes last and runs round both halves, so no line is drawn along their seam at x =
  // 8.
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({{8, 2}, {14, 8}, {8, 14}, {2, 8}}));
}

void drawChoice(QPainter& p) {
  // A decision with several ways out.
  p.setPen(QPen(QColor(150, 90, 0), 1));
  p.setBrush(QColor(255, 190, 40));
  p.drawPolygon(QPolygonF({{8, 1}, {13, 6}, {8, 11}, {3, 6}}));
  p.setPen(QPen(QColor(150, 90, 0), 1.5));
  p.drawLine(QPointF(8, 11), QPointF(8, 15));
  p.drawLine(QPointF(6, 10), QPointF(2.5, 14.5));
  p.drawLine(QPointF(10, 10), QPointF(13.5, 14.5));
}

void drawConclusion(QPainter& p) {
  // An end: a flag.
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.drawLine(QPointF(4, 2), QPointF(4, 15));
  p.setPen(QPen(QColor(0, 100, 140), 1));
  p.setBrush(QColor(40, 170, 220));
  p.drawPolygon(QPolygonF({{4.5, 2.5}, {13.5, 5.5}, {4.5, 8.5}}));
}

void drawSingle(QPainter& p) {
  // It leads straight on.
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(200, 200, 200));
  p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.drawLine(QPointF(5, 8), QPointF(11, 8));
  p.drawLine(QPointF(8.5, 5.5), QPointF(11, 8));
  p.drawLine(QPointF(8.5, 10.5), QPointF(11, 8));
}

QIcon draw(NodeKind kind) {
  // The kind is captured by value, so the function does not depend on this call's variables.
  return DrawnIcon([kind](QPainter& p) {
    switch (kind) {
      case NodeKind::Base:
        drawBase(p);
        break;
      case NodeKind::YesNo:
        drawYesNo(p);
        break;
      case NodeKind::Choice:
        drawChoice(p);
        break;
      case NodeKind::Conclusion:
        drawConclusion(p);
        break;
      case NodeKind::Single:
        drawSingle(p);
        break;
    }
  });
}

}  // namespace

NodeKind KindOf(const link& node) {
  // Tested before the children are counted: the root is the base however many it has.
  if (node.Parent.expired()) return NodeKind::Base;
  switch (node.GetChildCount()) {
    case 0:
      return NodeKind::Conclusion;
    case 1:
      return NodeKind::Single;
    case 2:
      return NodeKind::YesNo;
    default:
      return NodeKind::Choice;
  }
}

QIcon NodeKindIcon(NodeKind kind) {
  // Drawn once per run; never freed: pixmaps must not outlive the application object.
  static auto* icons = new std::array<QIcon, 5>();
  // The slots follow the order of NodeKind, so a new kind needs a larger array here and in
  // NoteMarkedIcon.
  QIcon& icon = (*icons)[std::size_t(kind)];
  if (icon.isNull()) icon = draw(kind);
  return icon;
}

QVariant QuestionTip(const QString& question) {
  constexpr qsizetype kLongest = 600;
  if (question.trimmed().isEmpty()) return {};
  // Cut while still plain text, so no tag or entity can be split. Below, CR LF is replaced before
  // a lone CR, or each pair would give two line ends.
  QString text = question.left(kLongest);
  text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
  // Measured on the question itself, as text may have shrunk when its line ends were replaced.
  if (question.size() > kLongest) text += u'…';
  // The conversion escapes markup, so a tag in a question shows as typed.
  return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QIcon NoteMarkedIcon(NodeKind kind) {
  static auto* icons = new std::array<QIcon, 5>();
  QIcon& icon = (*icons)[std::size_t(kind)];
  if (!icon.isNull()) return icon;
  // A folded yellow sheet in the lower right corner of the kind's icon.
  QPixmap pixmap = NodeKindIcon(kind).pixmap(16, 16);
  // Painting affects this pixmap only; the plain icon kept by NodeKindIcon stays unmarked.
  QPainter p(&pixmap);
  p.setPen(QColor(0x8a, 0x6d, 0x00));
  p.setBrush(QColor(0xff, 0xd8, 0x40));
  p.drawRect(9, 8, 6, 7);
  p.drawLine(10, 10, 13, 10);
  p.drawLine(10, 12, 13, 12);
  // The painter must let go of the pixmap before the icon shares it.
  p.end();
  icon = QIcon(pixmap);
  return icon;
}

QVariant NoteTip(const QVariant& questionTip, const QString& note) {
  if (note.isEmpty()) return questionTip;
  // A null tip gives an empty string, so a note without a question gets no rule above it.
  QString tip = questionTip.toString();
  if (!tip.isEmpty()) tip += u"<hr>"_s;
  // The question's part is rich text already; only the note still needs converting.
  return tip + Qt::convertFromPlainText(u"Заметка: "_s + note.left(600), Qt::WhiteSpaceNormal);
}

}  // namespace brivel
