#include "consult/frmplay.h"

#include "consult/linklabel.h"
#include "consult/playlayout.h"
#include "model/nameindex.h"
#include "platform/dialogs.h"
#include "platform/widgets/imagelist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr int kImagePath = 5;
constexpr int kImageCurrent = 9;
constexpr int kImageRole = Qt::UserRole;
constexpr int kOptionStep = 25;

const QColor kLinkBlue(0, 0, 255);
const QColor kEarlierButton(255, 160, 160);
const QColor kOptionText(0, 0, 0);
const QColor kEarlierOption(255, 0, 0);

QFont makeFont(const QString& family, qreal points, bool bold = false, bool underline = false) {
  QFont f(family);
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setUnderline(underline);
  return f;
}

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
QColor grayText() {
  return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}
QColor windowColour() { return QApplication::palette().color(QPalette::Base); }
QColor windowText() { return QApplication::palette().color(QPalette::Text); }

// A question may carry CR LF from the file; a label wants bare line ends.
QString displayText(const QString& text) {
  QString shown = text;
  shown.replace(u"\r\n"_s, u"\n"_s);
  return shown;
}

void setImage(QListWidgetItem* item, int image) {
  if (item->data(kImageRole).toInt() == image) return;
  item->setData(kImageRole, image);
  item->setIcon(ImageListIcon(image));
}

}  // namespace

QString frmPlay::NothingToAsk() { return u"В базе знаний нет вопросов."_s; }

frmPlay::frmPlay(QWidget* parent) : QWidget(parent) {
  Engine.View = this;
  setWindowTitle(u"Form1"_s);
  resize(675, 485);
  QPalette white = palette();
  white.setColor(QPalette::Window, QColor(255, 255, 255));
  setPalette(white);
  setAutoFillBackground(true);

  ListView1 = new QListWidget(this);
  ListView1->setGeometry(0, 0, 202, 306);
  ListView1->setIconSize(QSize(16, 16));
  ListView1->setUniformItemSizes(true);
  ListView1->setToolTip(u"Выбранные ответы"_s);
  connect(ListView1, &QListWidget::itemClicked, this, &frmPlay::ListView1_ItemClick);

  Frame3 = new QFrame(this);
  Frame3->setFrameShape(QFrame::NoFrame);
  Frame3->setGeometry(7, 353, 185, 123);
  Label5 = new QLabel(Frame3);
  Label5->setGeometry(6, 18, 166, 89);
  Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label5->setWordWrap(true);
  Label5->setTextFormat(Qt::PlainText);
  Label5->setFont(makeFont(u"Tahoma"_s, 8.25));
  Label5->setToolTip(u"Выберите ответ в верхнем списке для отображения вопроса"_s);

  Frame2 = new QFrame(this);
  Frame2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Frame2->setLineWidth(2);
  Frame2->setGeometry(203, 6, 511, 466);
  QPalette panel = Frame2->palette();
  panel.setColor(QPalette::Window, windowColour());
  panel.setColor(QPalette::WindowText, windowText());
  Frame2->setPalette(panel);
  Frame2->setAutoFillBackground(true);

  Label2 = new LinkLabel(u"Назад"_s, Frame2);
  Label2->setGeometry(5, 3, 39, 17);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label2->setFont(makeFont(u"Tahoma"_s, 8.25, false, true));
  Label2->setToolTip(u"Показать или изменить ответ на предидущий вопрос"_s);
  connect(Label2, &LinkLabel::clicked, this, &frmPlay::Label2_Click);

  Label3 = new QLabel(u"|"_s, Frame2);
  Label3->setGeometry(43, 3, 9, 17);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label3->setFont(makeFont(u"Tahoma"_s, 8.25));

  Label4 = new LinkLabel(u"Вперёд"_s, Frame2);
  Label4->setGeometry(58, 3, 39, 17);
  Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label4->setFont(makeFont(u"Tahoma"_s, 8.25, false, true));
  Label4->setToolTip(u"Показать или изменить ответ на следующий вопрос"_s);
  connect(Label4, &LinkLabel::clicked, this, &frmPlay::Label4_Click);
  // Where Tahoma is missing a wider face stands in: the link must not be cut off.
  Label4->resize(std::max(Label4->width(), Label4->sizeHint().width()), Label4->height());
  for (QLabel* link : {static_cast<QLabel*>(Label2), Label3, static_cast<QLabel*>(Label4)})
    setTextColour(link, kLinkBlue);

  Label1 = new QLabel(u"Вопрос задаваемый пользователю, текст вопроса?"_s, Frame2);
  Label1->setGeometry(-10, 75, 670, 212);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setWordWrap(true);
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(makeFont(u"Arial"_s, 12, true));

  auto* option = new QRadioButton(u"Option1"_s, Frame2);
  option->setGeometry(276, 210, 267, 18);
  option->setFont(makeFont(u"Tahoma"_s, 8.25, true));
  option->hide();
  Option1.push_back(option);

  Frame1 = new QFrame(Frame2);
  Frame1->setFrameShape(QFrame::NoFrame);
  Frame1->setGeometry(129, 230, 443, 177);
  QPalette buttons = Frame1->palette();
  buttons.setColor(QPalette::Window, windowColour());
  Frame1->setPalette(buttons);
  Frame1->setAutoFillBackground(true);
  Command1 = new QPushButton(u"Да"_s, Frame1);
  Command1->setGeometry(71, 51, 142, 42);
  Command2 = new QPushButton(u"Нет"_s, Frame1);
  Command2->setGeometry(218, 51, 142, 42);
  for (QPushButton* button : {Command1, Command2}) {
    button->setFont(makeFont(u"MS Sans Serif"_s, 8.25, true));
    setButtonColour(button, buttonFace());
  }
  connect(Command1, &QPushButton::clicked, this, &frmPlay::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmPlay::Command2_Click);

  Links.Left = 132;
  Links.Top = 237;
  Links.Width = 94;
  Links.Height = 140;

  // Form_Load
  Class = u"Play"_s;
  Timer1 = new QTimer(this);
  Timer2 = new QTimer(this);
  Timer3 = new QTimer(this);
  connect(Timer1, &QTimer::timeout, this, &frmPlay::Timer1_Timer);
  connect(Timer2, &QTimer::timeout, this, &frmPlay::Timer2_Timer);
  connect(Timer3, &QTimer::timeout, this, &frmPlay::Timer3_Timer);
  Timer1->start(100);
  Timer2->start(100);
  Timer3->start(100);
}

frmPlay::~frmPlay() { Engine.View = nullptr; }

frmPlay* frmPlay::Start(QMdiArea* area, const QString& FileName) {
  auto* w = new frmPlay;
  w->Know.CreateRootLink();
  w->Know.Editor = w;
  w->Know.LoadKnowToFile(FileName);
  w->SelNode = w->Links.Nodes(1);
  if (area) {
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    sub->showMaximized();
  } else {
    w->show();
    w->showMaximized();
  }
  w->FileName = FileName;
  w->SetFirst();
  return w;
}

frmPlay* frmPlay::StartSession(QMdiArea* area, const QString& SessionFileName) {
  SessionRecord record;
  const SessionReadStatus status = ReadSessionFile(SessionFileName, record);
  if (status == SessionReadStatus::Unreadable) {
    MsgBox(u"Невозможно открыть файл сессии."_s, MsgButtons::OK);
    return nullptr;
  }
  frmPlay* w = Start(area, record.KnowFileName);
  w->RestoreSession(record, status);
  return w;
}

void frmPlay::RestoreSession(const SessionRecord& record, SessionReadStatus status) {
  const LinkPtr root = Know.Links.isEmpty() ? nullptr : Know.Links.Item(1);
  std::vector<LinkPtr> path;
  path.reserve(std::size_t(record.Path.size()));
  qsizetype missing = 0;
  LinkPtr current;
  if (root) {
    // One index for every name: the node GetLinkFromName on the root would give.
    const NameIndex index(root);
    for (const QString& name : record.Path) {
      if (LinkPtr node = index.Find(name))
        path.push_back(std::move(node));
      else
        ++missing;
    }
    current = index.Find(record.Current);
  } else {
    missing = record.Path.size();
  }
  // A session saved without a current node has nothing to find.
  const bool nothingSaved = record.Current.isEmpty() && record.Path.isEmpty();
  if (!current && !nothingSaved) ++missing;
  if (!current && !path.empty()) current = path.back();

  QStringList notes;
  if (status != SessionReadStatus::Ok)
    notes << u"Файл сессии повреждён, сессия восстановлена не полностью."_s;
  if (current) {
    Engine.Restore(current, path);
    if (missing > 0) notes << u"Часть ответов сессии не найдена в базе знаний и пропущена."_s;
  } else if (missing > 0) {
    // Nothing of the session is in this knowledge base: keep the fresh start.
    notes << u"Ответы сессии не найдены в базе знаний, консультация начата сначала."_s;
  }
  if (!notes.isEmpty()) MsgBox(notes.join(u'\n'), MsgButtons::OK);
}

// Presentation

void frmPlay::TransformButton() {
  shown_ = Engine.Present();
  removeOptions();
  const bool yesNo = shown_.Kind == PresentationKind::YesNo;
  Frame1->setVisible(yesNo);
  Command1->setVisible(yesNo);
  Command2->setVisible(yesNo);
  if (yesNo) {
    setButtonColour(Command1, shown_.YesMarked ? kEarlierButton : buttonFace());
    setButtonColour(Command2, shown_.NoMarked ? kEarlierButton : buttonFace());
  }
  if (shown_.Kind == PresentationKind::Choices) ensureOptions();
  if (shown_.Kind == PresentationKind::None) Label1->setText(NothingToAsk());
  setTextColour(Label2, shown_.BackEnabled ? kLinkBlue : grayText());
  setTextColour(Label4, shown_.ForwardEnabled ? kLinkBlue : grayText());
}

void frmPlay::removeOptions() {
  // The button being clicked may be among them: it goes once its click is over.
  while (Option1.size() > 1) {
    QRadioButton* option = Option1.back();
    Option1.pop_back();
    option->hide();
    option->deleteLater();
  }
}

void frmPlay::ensureOptions() {
  if (shown_.Kind != PresentationKind::Choices) return;
  const QRadioButton* model = Option1.front();
  const qsizetype n = shown_.Options.size();
  for (qsizetype i = qsizetype(Option1.size()); i <= n; ++i) {
    const int top = model->y() + kOptionStep * int(i);
    if (top > Frame2->height()) break;
    auto* option = new QRadioButton(shown_.Options.at(i - 1), Frame2);
    option->setFont(model->font());
    option->resize(model->size());
    option->setPalette(model->palette());
    setTextColour(option, shown_.OptionMarked[std::size_t(i - 1)] ? kEarlierOption : kOptionText);
    option->move(model->x(), top);
    option->show();
    const int index = int(i);
    connect(option, &QRadioButton::clicked, this, [this, index] { Option1_Click(index); });
    Option1.push_back(option);
  }
}

void frmPlay::setButtonColour(QPushButton* button, const QColor& colour) {
  // A palette alone is not honoured by every style; the sheet paints the face.
  QPalette p = button->palette();
  p.setColor(QPalette::Button, colour);
  button->setPalette(p);
  button->setStyleSheet(
      u"QPushButton { background-color: %1; border: 1px solid #808080; }"
      u"QPushButton:pressed { border-style: inset; }"_s.arg(colour.name()));
}

void frmPlay::setTextColour(QWidget* widget, const QColor& colour) {
  QPalette p = widget->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::ButtonText, colour);
  widget->setPalette(p);
}

int frmPlay::ItemImage(const QListWidgetItem* item) {
  return item ? item->data(kImageRole).toInt() : 0;
}

void frmPlay::SetCurrentGo() { SetCurrentGo(ListView1); }

void frmPlay::SetCurrentGo(QListWidget* List) {
  if (!List || List->count() == 0 || !NowLink) return;
  const QString& name = NowLink->Name;
  for (int i = 0; i < List->count(); ++i) {
    QListWidgetItem* item = List->item(i);
    setImage(item, item->text() == name ? kImageCurrent : kImagePath);
  }
}

void frmPlay::SetTimer2Interval(int ms) {
  if (ms <= 0)
    Timer2->stop();
  else
    Timer2->start(ms);
}

// Timers and events

void frmPlay::Timer1_Timer() {
  const QString name = Know.GetDBName();
  if (windowTitle() != name) setWindowTitle(name);
}

void frmPlay::Timer2_Timer() {
  if (!NowLink || NowLink->Node.isNull()) return;  // try again at the next tick
  const QStringList pieces = NowLink->Node.FullPath().split(Links.PathSeparator);
  ListView1->setUpdatesEnabled(false);
  ListView1->clear();
  for (qsizetype k = 0; k < pieces.size(); ++k) {
    auto* item = new QListWidgetItem(pieces.at(k));
    setImage(item, k == Curl ? kImageCurrent : kImagePath);
    ListView1->addItem(item);
  }
  ListView1->setUpdatesEnabled(true);
  SetTimer2Interval(0);
}

void frmPlay::Timer3_Timer() {
  Label1->setText(NowLink ? displayText(NowLink->Question) : NothingToAsk());
  Form_Resize();
}

void frmPlay::ListView1_ItemClick(QListWidgetItem* Item) {
  if (!Item || Know.Links.isEmpty()) return;
  if (const LinkPtr node = Know.Links.Item(1)->GetLinkFromName(Item->text()))
    Label5->setText(displayText(node->Question));
}

void frmPlay::Form_Resize() {
  PlayLayout g{Label1->geometry(),    Frame1->geometry(), Frame2->geometry(),
               ListView1->geometry(), Frame3->geometry(), Option1.front()->geometry()};
  LayOut(g, width(), height());
  Label1->setGeometry(g.Label1);
  Frame1->setGeometry(g.Frame1);
  Frame2->setGeometry(g.Frame2);
  ListView1->setGeometry(g.ListView1);
  Frame3->setGeometry(g.Frame3);
  for (QRadioButton* option : Option1) option->move(g.Option1.left(), option->y());
  ensureOptions();  // the panel may have grown
}

void frmPlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmPlay::paintEvent(QPaintEvent* event) {
  Form_Resize();
  QWidget::paintEvent(event);
}

// Sessions

SessionRecord frmPlay::CurrentSession() const {
  SessionRecord record;
  record.KnowFileName = FileName;
  if (NowLink) record.Current = NowLink->Name;
  record.Path.reserve(Col.Count());
  for (const LinkPtr& entry : Col) record.Path.append(entry ? entry->Name : QString());
  return record;
}

bool frmPlay::SaveSess() {
  CommonDialog.InitDir = QCoreApplication::applicationDirPath();
  CommonDialog.Filter = u"Сессия (*.ses)|*.ses"_s;
  if (!CommonDialog.ShowSave()) return true;  // nothing chosen, nothing written
  const FileResult result = SaveSessionFile(CurrentSession(), CommonDialog.FileName);
  if (!result.ok) {
    // Unsaved it stays: the next close asks again instead of losing the consultation.
    MsgBox(result.message, MsgButtons::OK);
    return false;
  }
  SaveSession = true;
  return true;
}

void frmPlay::Form_Unload(bool& Cancel) {
  if (SaveSession) return;
  const MsgResult answer = MsgBox(u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s,
                                  MsgButtons::YesNoCancel, u"Предупреждение"_s);
  if (answer == MsgResult::Cancel) {
    Cancel = true;
  } else if (answer == MsgResult::Yes) {
    if (!SaveSess()) Cancel = true;
  }
}

void frmPlay::closeEvent(QCloseEvent* event) {
  bool Cancel = false;
  Form_Unload(Cancel);
  if (Cancel)
    event->ignore();
  else
    event->accept();
}

}  // namespace brivel
