/*
 * Builds the editor window's controls at fixed pixel positions and stores a pointer to each.
 * setupUi works from the window down: the tree over its surface, the property frame with its
 * holders and fields, the tab order, the timer, then the panels. Local helpers create, name and
 * colour the simple widgets. Parents own what is made here, so the stored pointers hold only while
 * the window lives.
 */
#include "editor/frmeditorcontrols.h"

#include "editor/findpanel.h"
#include "editor/problempanel.h"
#include "editor/undopanel.h"
#include "platform/treeview.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// Goes through setPointSizeF because QFont's constructor takes whole points; 8.25 points is 11
// pixels at 96 dpi.
QFont makeFont(const QString& family, qreal points) {
  QFont f(family);
  f.setPointSizeF(points);
  return f;
}

// The parent goes last, after the other arguments, so Control needs a constructor of that shape: a
// QLabel gets (text, parent).
template <typename Control, typename... Args>
Control* make(const QString& name, QWidget* parent, Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setObjectName(name);
  return control;
}

// palette() gives a copy, so the change counts only once it is set back. Without
// autoFillBackground a plain child QWidget would not paint the colour.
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
  // The holders are 167 by 20, so a field 19 high at the top leaves one grey row below it, an
  // underline.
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

// Meant for one call per window: a second would build another set of widgets and overwrite the
// pointers to the first.
void frmEditorControls::setupUi(QWidget* frmEditor, TreeView* surface) {
  frmEditor->setObjectName(u"frmEditor"_s);
  frmEditor->setWindowTitle(u"Новая база знаний"_s);
  frmEditor->resize(730, 550);
  frmEditor->setFont(makeFont(u"Tahoma"_s, 8.25));

  // The surface has its place before the widget is made over it and syncGeometry runs. The tree
  // ends at 8 + 324 = 332, well above Frame1 at 437.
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

  // Fits the free corner: it ends at 13 + 228 = 241, short of Label1 at 248, and at 57 + 52 = 109
  // in a frame 110 high.
  NameHint = label(u"NameHint"_s, Frame1, QString(), QRect(13, 57, 228, 52));
  NameHint->setWordWrap(true);
  NameHint->setTextFormat(Qt::RichText);
  NameHint->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  NameHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  NameHint->setFont(makeFont(u"Tahoma"_s, 8.25));  // the form's own: readable
  // The label draws its text in its foreground role, so the dark red set for BrightText below
  // colours this label alone.
  NameHint->setForegroundRole(QPalette::BrightText);
  {
    QPalette p = NameHint->palette();
    p.setColor(QPalette::BrightText, QColor(170, 0, 0));
    NameHint->setPalette(p);
  }
  // Hidden explicitly, or showing the window would show it with the other children.
  NameHint->hide();

  Label1 = label(u"Label1"_s, Frame1, u"Вопрос:"_s, QRect(248, 7, 41, 17));
  Picture2 = holder(u"Picture2"_s, Frame1, QRect(293, 7, 353, 83));
  RichTextBox1 = make<RichTextBox>(u"RichTextBox1"_s, Picture2);
  // 351 by 81 at (1, 1) inside 353 by 83 leaves a grey line on all four sides.
  RichTextBox1->setGeometry(1, 1, 351, 81);
  RichTextBox1->setFrameShape(QFrame::NoFrame);
  RichTextBox1->setFont(makeFont(u"Tahoma"_s, 8.25));
  RichTextBox1->setToolTip(u"Вопрос в виде форматированного текста RTF"_s);
  RichTextBox1->setAccessibleName(u"Вопрос"_s);

  // Each call places its second widget after its first, so the chain is built front to back. The
  // question comes before the password, though it is created later.
  QWidget::setTabOrder(Links, Text1);
  QWidget::setTabOrder(Text1, RichTextBox1);
  QWidget::setTabOrder(RichTextBox1, Text2);

  Timer1 = make<QTimer>(u"Timer1"_s, frmEditor);
  Timer1->setInterval(100);

  FindBar = new FindPanel(frmEditor);
  // The panel owns these controls; the pointers are shortcuts and can be read only once it is
  // built.
  FindText = FindBar->Text;
  FindPrevious = FindBar->Previous;
  FindNext = FindBar->Next;
  FindStatus = FindBar->Status;
  FindClose = FindBar->Close;

  CheckPanel = new ProblemPanel(frmEditor);
  CheckTitle = CheckPanel->Title;
  CheckList = CheckPanel->List;
  CheckClose = CheckPanel->Close;

  HistoryPanel = new UndoPanel(frmEditor);
  HistoryList = HistoryPanel->List;
  HistoryClose = HistoryPanel->Close;

  // The type is qualified because the member of the same name hides it in this scope.
  ExtrasPanel = new brivel::ExtrasPanel(frmEditor);
}

}  // namespace brivel
