#include "editor/frmeditorcontrols.h"

#include "platform/treeview.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QToolButton>
#include <QUndoView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QFont makeFont(const QString& family, qreal points) {
  QFont f(family);
  f.setPointSizeF(points);
  return f;
}

template <typename Control, typename... Args>
Control* make(const QString& name, QWidget* parent, Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  return control;
}

void fillBackground(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(role, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// A holder one pixel larger than its field: the grey shows as a line. Its
// fields keep their own faces.
QWidget* holder(const QString& name, QWidget* parent, const QRect& geometry) {
  auto* h = make<QWidget>(name, parent);
  h->setGeometry(geometry);
  fillBackground(h, QPalette::Window, QColor(192, 192, 192));
  return h;
}

TextBox* textBox(const QString& name, QWidget* parent, const QString& tip) {
  auto* t = make<TextBox>(name, parent);
  t->setGeometry(0, 0, 167, 19);
  t->setFrame(false);
  t->setFont(makeFont(u"MS Sans Serif"_s, 8.25));
  fillBackground(t, QPalette::Base, QApplication::palette().color(QPalette::Button));
  t->setToolTip(tip);
  return t;
}

QLabel* label(const QString& name, QWidget* parent, const QString& text, const QRect& geometry) {
  auto* l = make<QLabel>(name, parent, text);
  l->setGeometry(geometry);
  return l;
}

}  // namespace

void frmEditorControls::setupUi(QWidget* frmEditor, TreeView* surface) {
  frmEditor->setObjectName(u"frmEditor"_s);
  frmEditor->setWindowTitle(u"Новая база знаний"_s);
  frmEditor->resize(730, 550);
  frmEditor->setFont(makeFont(u"Tahoma"_s, 8.25));

  surface->Left = 8;
  surface->Top = 8;
  surface->Width = 713;
  surface->Height = 324;
  Links = make<TreeWidget>(u"Links"_s, frmEditor, surface);
  Links->syncGeometry();
  Links->setToolTip(u"Дерево узлов"_s);
  Links->setAccessibleName(u"Дерево узлов"_s);

  Frame1 = make<QFrame>(u"Frame1"_s, frmEditor);
  Frame1->setFrameShape(QFrame::NoFrame);
  Frame1->setAccessibleName(u"Свойства узла"_s);
  Frame1->setGeometry(4, 437, 658, 110);

  Label2 = label(u"Label2"_s, Frame1, u"Имя узла:"_s, QRect(13, 5, 57, 17));
  Picture1 = holder(u"Picture1"_s, Frame1, QRect(70, 5, 167, 20));
  Text1 = textBox(u"Text1"_s, Picture1, u"Название узла"_s);
  Text1->setAccessibleName(u"Имя узла"_s);

  Label3 = label(u"Label3"_s, Frame1, u"Пароль:"_s, QRect(13, 34, 57, 17));
  Picture3 = holder(u"Picture3"_s, Frame1, QRect(70, 34, 167, 20));
  Text2 = textBox(u"Text2"_s, Picture3, u"Пароль для редактирования базы"_s);
  Text2->setAccessibleName(u"Пароль"_s);
  Text2->setEchoMode(QLineEdit::Password);

  NameHint = label(u"NameHint"_s, Frame1, QString(), QRect(13, 57, 228, 52));
  NameHint->setWordWrap(true);
  NameHint->setTextFormat(Qt::RichText);
  NameHint->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  NameHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  NameHint->setFont(makeFont(u"Tahoma"_s, 7.5));
  NameHint->setForegroundRole(QPalette::BrightText);
  {
    QPalette p = NameHint->palette();
    p.setColor(QPalette::BrightText, QColor(170, 0, 0));
    NameHint->setPalette(p);
  }
  NameHint->hide();

  Label1 = label(u"Label1"_s, Frame1, u"Вопрос:"_s, QRect(248, 7, 41, 17));
  Picture2 = holder(u"Picture2"_s, Frame1, QRect(293, 7, 353, 83));
  RichTextBox1 = make<RichTextBox>(u"RichTextBox1"_s, Picture2);
  RichTextBox1->setGeometry(1, 1, 351, 81);
  RichTextBox1->setFrameShape(QFrame::NoFrame);
  RichTextBox1->setFont(makeFont(u"Tahoma"_s, 8.25));
  RichTextBox1->setToolTip(u"Вопрос в виде форматированного текста RTF"_s);
  RichTextBox1->setAccessibleName(u"Вопрос"_s);

  QWidget::setTabOrder(Links, Text1);
  QWidget::setTabOrder(Text1, RichTextBox1);
  QWidget::setTabOrder(RichTextBox1, Text2);

  Timer1 = make<QTimer>(u"Timer1"_s, frmEditor);
  Timer1->setInterval(100);

  FindBar = make<QFrame>(u"FindBar"_s, frmEditor);
  FindBar->setFrameShape(QFrame::StyledPanel);
  FindBar->setAutoFillBackground(true);
  auto* row = new QHBoxLayout(FindBar);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  FindText = make<QLineEdit>(u"FindText"_s, FindBar);
  FindText->setPlaceholderText(u"Найти узел"_s);
  FindText->setToolTip(u"Имя или текст вопроса, без учёта регистра"_s);
  FindText->setClearButtonEnabled(true);
  FindText->setAccessibleName(u"Найти узел"_s);
  FindPrevious = make<QToolButton>(u"FindPrevious"_s, FindBar);
  FindPrevious->setArrowType(Qt::UpArrow);
  FindPrevious->setToolTip(u"Предыдущий (Shift+F3)"_s);
  FindPrevious->setAccessibleName(u"Предыдущий"_s);
  FindNext = make<QToolButton>(u"FindNext"_s, FindBar);
  FindNext->setArrowType(Qt::DownArrow);
  FindNext->setToolTip(u"Следующий (F3)"_s);
  FindNext->setAccessibleName(u"Следующий"_s);
  FindStatus = make<QLabel>(u"FindStatus"_s, FindBar);
  FindClose = make<QToolButton>(u"FindClose"_s, FindBar);
  FindClose->setText(u"×"_s);
  FindClose->setToolTip(u"Закрыть (Esc)"_s);
  FindClose->setAccessibleName(u"Закрыть поиск"_s);
  FindClose->setAutoRaise(true);
  row->addWidget(FindText, 1);
  row->addWidget(FindPrevious);
  row->addWidget(FindNext);
  row->addWidget(FindStatus);
  row->addWidget(FindClose);
  FindBar->resize(FindBar->sizeHint());
  FindBar->hide();

  CheckPanel = make<QFrame>(u"CheckPanel"_s, frmEditor);
  CheckPanel->setFrameShape(QFrame::StyledPanel);
  CheckPanel->setAccessibleName(u"Проблемы базы"_s);
  auto* column = new QVBoxLayout(CheckPanel);
  column->setContentsMargins(4, 2, 4, 4);
  column->setSpacing(2);
  auto* head = new QHBoxLayout;
  CheckTitle = make<QLabel>(u"CheckTitle"_s, CheckPanel);
  CheckClose = make<QToolButton>(u"CheckClose"_s, CheckPanel);
  CheckClose->setText(u"×"_s);
  CheckClose->setToolTip(u"Закрыть список (Esc)"_s);
  CheckClose->setAccessibleName(u"Закрыть список"_s);
  CheckClose->setAutoRaise(true);
  head->addWidget(CheckTitle, 1);
  head->addWidget(CheckClose);
  column->addLayout(head);
  CheckList = make<QListView>(u"CheckList"_s, CheckPanel);
  CheckList->setUniformItemSizes(true);
  CheckList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CheckList->setToolTip(u"Щелчок или Enter показывает узел в дереве"_s);
  CheckList->setAccessibleName(u"Проблемы базы"_s);
  column->addWidget(CheckList, 1);
  CheckPanel->hide();

  HistoryPanel = make<QFrame>(u"HistoryPanel"_s, frmEditor);
  HistoryPanel->setFrameShape(QFrame::StyledPanel);
  HistoryPanel->setAccessibleName(u"История изменений"_s);
  auto* history = new QVBoxLayout(HistoryPanel);
  history->setContentsMargins(4, 2, 4, 4);
  history->setSpacing(2);
  auto* top = new QHBoxLayout;
  auto* title = make<QLabel>(u"HistoryTitle"_s, HistoryPanel, u"История изменений"_s);
  HistoryClose = make<QToolButton>(u"HistoryClose"_s, HistoryPanel);
  HistoryClose->setText(u"×"_s);
  HistoryClose->setToolTip(u"Закрыть историю (Esc)"_s);
  HistoryClose->setAccessibleName(u"Закрыть историю"_s);
  HistoryClose->setAutoRaise(true);
  top->addWidget(title, 1);
  top->addWidget(HistoryClose);
  history->addLayout(top);
  HistoryList = make<QUndoView>(u"HistoryList"_s, HistoryPanel);
  HistoryList->setEmptyLabel(u"Исходное состояние"_s);
  HistoryList->setCleanIcon(ImageListIcon(3));  // the saved state
  HistoryList->setToolTip(u"Щелчок по шагу возвращает базу к нему"_s);
  HistoryList->setAccessibleName(u"История изменений"_s);
  history->addWidget(HistoryList, 1);
  HistoryPanel->hide();
}

}  // namespace brivel
