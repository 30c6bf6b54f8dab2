/*
 * Builds the consultation window's controls at fixed pixel places and dresses them with fonts,
 * colours, tooltips and accessible names. setupUi makes parents before children, since a control's
 * geometry is relative to the parent that make gives it. The question panel has two layers: the
 * links are children of the panel itself, while the question, the answers and the closing block
 * are children of the scrolled Frame2Contents. The colour helpers edit a copy of a control's
 * palette and set it back, so roles they do not name keep their colours.
 */
#include "consult/frmplaycontrols.h"

#include "consult/elide.h"
#include "consult/extrasview.h"
#include "consult/linklabel.h"
#include "platform/widgets/fonts.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QFont makeFont(const QString& family, qreal points, bool bold = false, bool underline = false) {
  QFont f(family);
  // The floating-point setter keeps sizes such as 8.25; setPointSize takes whole points only.
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setUnderline(underline);
  return f;
}

// The system window colours, as a panel paints its background and its text.
void setWindowColours(QWidget* control, bool withText) {
  QPalette p = control->palette();
  p.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
  if (withText) p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Text));
  control->setPalette(p);
  // A plain child widget does not paint its Window colour by itself; without this the colour set
  // above would not show.
  control->setAutoFillBackground(true);
}

// The parent goes last in the constructor call, so a text label is built as LinkLabel(text,
// parent). That parent then owns the control; with a null parent, the caller must find it an
// owner.
template <typename Control, typename... Args>
Control* make(const QString& name, QWidget* parent, Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  return control;
}

// Qt asks with the class name from the meta-object, so the key includes the namespace. The null
// result lets Qt go on to other factories and base classes for every other widget.
QAccessibleInterface* questionPanelFactory(const QString& key, QObject* object) {
  return key == u"brivel::QuestionPanel"_s
             ? new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane)
             : nullptr;
}

}  // namespace

QuestionPanel::QuestionPanel(QWidget* parent) : QScrollArea(parent) {
  // The comma expression gives the void call a value, so a static can hold it: the factory is
  // installed once, with the first panel, however many follow.
  static const bool installed = (QAccessible::installFactory(&questionPanelFactory), true);
  Q_UNUSED(installed);
}

QColor LinkColor() { return QColor(0, 0, 255); }

QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

// Labels draw their text with WindowText and push buttons with ButtonText; setting both lets one
// function serve either kind.
void SetForeColor(QWidget* control, const QColor& colour) {
  QPalette p = control->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  control->setPalette(p);
}

void SetBackColor(QPushButton* button, const QColor& colour) {
  // A palette alone is not honoured by every style; the sheet paints the face.
  QPalette p = button->palette();
  p.setColor(QPalette::Button, colour);
  button->setPalette(p);
  // A border in a style sheet replaces the native one, so the pressed and focused looks have to be
  // spelled out too. The colour goes in as #rrggbb, without its alpha.
  button->setStyleSheet(
      u"QPushButton { background-color: %1; border: 1px solid #808080; }"
      u"QPushButton:pressed { border-style: inset; }"
      u"QPushButton:focus { border: 2px solid palette(highlight); }"_s.arg(colour.name()));
}

void frmPlayControls::setupUi(QWidget* frmPlay) {
  frmPlay->setObjectName(u"frmPlay"_s);
  frmPlay->setWindowTitle(u"Form1"_s);
  frmPlay->resize(675, 485);
  QPalette white = frmPlay->palette();
  white.setColor(QPalette::Window, QColor(255, 255, 255));
  frmPlay->setPalette(white);
  frmPlay->setAutoFillBackground(true);

  ListView1 = make<QListWidget>(u"ListView1"_s, frmPlay);
  ListView1->setGeometry(0, 0, 202, 306);
  ListView1->setIconSize(QSize(16, 16));
  ListView1->setUniformItemSizes(true);
  ListView1->setToolTip(u"Выбранные ответы"_s);
  ListView1->setAccessibleName(u"Выбранные ответы"_s);
  ListView1->setAccessibleDescription(u"Путь ответов от имени базы знаний до текущего вопроса"_s);
  ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListView1->setTextElideMode(Qt::ElideRight);
  ListView1->setResizeMode(QListView::Adjust);
  ListView1->setItemDelegate(new ElidingItemDelegate(ListView1));

  Frame3 = make<QFrame>(u"Frame3"_s, frmPlay);
  Frame3->setFrameShape(QFrame::NoFrame);
  Frame3->setGeometry(7, 353, 185, 123);
  Label5 = make<QLabel>(u"Label5"_s, Frame3);
  Label5->setGeometry(6, 18, 166, 89);
  Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label5->setWordWrap(true);
  // The question is shown literally: text such as <b> in it is not taken as markup.
  Label5->setTextFormat(Qt::PlainText);
  Label5->setFont(makeFont(u"Tahoma"_s, 8.25));
  Label5->setToolTip(u"Выберите ответ в верхнем списке для отображения вопроса"_s);
  Label5->setAccessibleName(u"Вопрос выбранного ответа"_s);
  Frame3->setAccessibleName(Label5->accessibleName());

  Frame2 = make<QuestionPanel>(u"Frame2"_s, frmPlay);
  Frame2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Frame2->setLineWidth(2);
  // A starting place only: it reaches x = 714 on a form 675 wide. LayOut at that width gives 675 -
  // 203 + 2 = 474, two pixels past the edge.
  Frame2->setGeometry(203, 6, 511, 466);
  // It grows downwards only: what is too wide is cut short, never scrolled to.
  Frame2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Frame2->setFocusPolicy(Qt::NoFocus);
  Frame2->setAccessibleName(u"Вопрос и ответы"_s);
  setWindowColours(Frame2, /*withText=*/true);
  setWindowColours(Frame2->viewport(), /*withText=*/true);
  // Created without a parent because setWidget takes ownership. It is sized first, as the scroll
  // area does not resize its widget to the viewport unless widgetResizable is on.
  Frame2Contents = make<QWidget>(u"Frame2Contents"_s, nullptr);
  Frame2Contents->resize(Frame2->viewport()->size());
  setWindowColours(Frame2Contents, /*withText=*/true);
  Frame2->setWidget(Frame2Contents);
  QWidget* panel = Frame2Contents;

  Label2 = make<LinkLabel>(u"Label2"_s, Frame2, u"Назад"_s);
  // Where the top of the content shows: they stay there when it scrolls.
  const QPoint top(Frame2->frameWidth(), Frame2->frameWidth());
  // The frame is 2 pixels wide, so `top` is (2, 2) and this label lands at (7, 5). Created after
  // the viewport, the links are stacked above it.
  Label2->setGeometry(QRect(top + QPoint(5, 3), QSize(39, 17)));
  Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label2->setFont(makeFont(u"Tahoma"_s, 8.25, false, true));
  Label2->setToolTip(u"Показать или изменить ответ на предидущий вопрос"_s);

  Label3 = make<QLabel>(u"Label3"_s, Frame2, u"|"_s);
  Label3->setGeometry(QRect(top + QPoint(43, 3), QSize(9, 17)));
  Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label3->setFont(makeFont(u"Tahoma"_s, 8.25));

  Label4 = make<LinkLabel>(u"Label4"_s, Frame2, u"Вперёд"_s);
  Label4->setGeometry(QRect(top + QPoint(58, 3), QSize(39, 17)));
  Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label4->setFont(makeFont(u"Tahoma"_s, 8.25, false, true));
  Label4->setToolTip(u"Показать или изменить ответ на следующий вопрос"_s);
  // Where Tahoma is missing a wider face stands in: the link must not be cut off.
  Label4->resize(std::max(Label4->width(), Label4->sizeHint().width()), Label4->height());
  for (QLabel* link : {static_cast<QLabel*>(Label2), Label3, static_cast<QLabel*>(Label4)})
    SetForeColor(link, LinkColor());
  for (LinkLabel* link : {Label2, Label4}) {
    // A QLabel takes no focus by default; without this, Space and Enter would never reach the
    // link.
    link->setFocusPolicy(Qt::StrongFocus);
    link->setAccessibleName(link->text());
    link->setAccessibleDescription(link->toolTip());
  }
  Label3->setAccessibleName(u"Разделитель"_s);

  Label1 = make<QLabel>(u"Label1"_s, panel, u"Вопрос задаваемый пользователю, текст вопроса?"_s);
  // LayOut keeps this top and height but replaces the sides: a panel 511 wide gives left 10 and
  // width 491.
  Label1->setGeometry(-10, 75, 670, 212);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(makeFont(u"Arial"_s, 12, true));
  Extras = new ExtrasView(panel);
  Label1->setAccessibleName(u"Вопрос"_s);

  auto* option = make<QRadioButton>(u"Option1"_s, panel, u"Option1"_s);
  // The template stands one step above the first option: with a top of 210, option 1 is at 235 and
  // option 3 at 285.
  option->setGeometry(276, 210, 267, 18);
  // Tahoma's and MS Sans Serif's bold, as the free look-alikes draw it, is no bolder.
  option->setFont(BoldFont(8.25));
  option->hide();
  // The window answers the arrow keys itself: Qt's exclusive buttons would
  // answer the question as soon as the focus moved.
  option->setAutoExclusive(false);
  option->setFocusPolicy(Qt::StrongFocus);
  // Drops whatever the vector held and leaves the template at index 0, so that children count from
  // 1. The vector holds bare pointers; the panel owns the button.
  Option1.assign(1, option);

  Frame1 = make<QFrame>(u"Frame1"_s, panel);
  Frame1->setFrameShape(QFrame::NoFrame);
  Frame1->setGeometry(129, 230, 443, 177);
  setWindowColours(Frame1, /*withText=*/false);
  Command1 = make<QPushButton>(u"Command1"_s, Frame1, u"Да"_s);
  // FitPanel starts from the same two rectangles, kept as constants in playlayout.cpp; a change
  // here has to be made there too. The gap is 218 - (71 + 142) = 5.
  Command1->setGeometry(71, 51, 142, 42);
  Command2 = make<QPushButton>(u"Command2"_s, Frame1, u"Нет"_s);
  Command2->setGeometry(218, 51, 142, 42);
  for (QPushButton* button : {Command1, Command2}) {
    button->setFont(BoldFont(8.25));
    SetBackColor(button, ButtonFace());
  }
  Frame1->setAccessibleName(u"Ответ"_s);
  Command1->setAccessibleName(u"Да"_s);
  Command2->setAccessibleName(u"Нет"_s);

  EndLabel = make<QLabel>(u"EndLabel"_s, panel, u"Консультация завершена."_s);
  EndLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  EndLabel->setFont(BoldFont(8.25));
  EndLabel->setAccessibleName(EndLabel->text());
  EndLabel->hide();
  EndButton = make<QPushButton>(u"EndButton"_s, panel, u"Начать сначала"_s);
  EndButton->setFont(BoldFont(8.25));
  EndButton->setAccessibleName(EndButton->text());
  EndButton->setAccessibleDescription(u"Вернуться к первому вопросу консультации"_s);
  EndButton->setToolTip(EndButton->accessibleDescription());
  SetBackColor(EndButton, ButtonFace());
  // Measured after the font and the style sheet are set, as both change the size hint. A hint of
  // 120 still gives 142; one of 160 gives 160.
  EndButton->resize(std::max(142, EndButton->sizeHint().width()), 42);
  EndButton->hide();

  Timer1 = make<QTimer>(u"Timer1"_s, frmPlay);
  Timer2 = make<QTimer>(u"Timer2"_s, frmPlay);
  Timer3 = make<QTimer>(u"Timer3"_s, frmPlay);
  // In milliseconds: a running timer fires about ten times a second.
  for (QTimer* timer : {Timer1, Timer2, Timer3}) timer->setInterval(100);
}

}  // namespace brivel
