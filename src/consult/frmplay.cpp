#include "consult/frmplay.h"

#include "consult/linklabel.h"
#include "consult/playlayout.h"
#include "platform/dialogs.h"
#include "platform/widgets/imagelist.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr int kImagePath = 5;
constexpr int kImageCurrent = 9;
constexpr int kImageRole = Qt::UserRole;
constexpr int kOptionStep = 25;

const QColor kEarlierButton(255, 160, 160);
const QColor kOptionText(0, 0, 0);
const QColor kEarlierOption(255, 0, 0);

QColor grayText() {
  return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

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
  ui.setupUi(this);
  Engine.View = this;

  connect(ui.ListView1, &QListWidget::itemClicked, this, &frmPlay::ListView1_ItemClick);
  connect(ui.Label2, &LinkLabel::clicked, this, &frmPlay::Label2_Click);
  connect(ui.Label4, &LinkLabel::clicked, this, &frmPlay::Label4_Click);
  connect(ui.Command1, &QPushButton::clicked, this, &frmPlay::Command1_Click);
  connect(ui.Command2, &QPushButton::clicked, this, &frmPlay::Command2_Click);
  connect(ui.Timer1, &QTimer::timeout, this, &frmPlay::Timer1_Timer);
  connect(ui.Timer2, &QTimer::timeout, this, &frmPlay::Timer2_Timer);
  connect(ui.Timer3, &QTimer::timeout, this, &frmPlay::Timer3_Timer);

  // Form_Load
  Class = u"Play"_s;
  for (QTimer* timer : {ui.Timer1, ui.Timer2, ui.Timer3}) timer->start();
}

frmPlay::~frmPlay() {
  Engine.View = nullptr;
  Know.Editor = nullptr;  // a load cut off here draws nothing
  loader_.reset();
}

frmPlay::LoadPace frmPlay::Pace;

QString frmPlay::LoadingText() { return u"Идёт загрузка базы знаний…"_s; }

frmPlay* frmPlay::Start(const QString& FileName, const Placer& place) {
  return begin(FileName, place, {});
}

frmPlay* frmPlay::StartSession(const QString& SessionFileName, const Placer& place) {
  SessionRecord record;
  const SessionReadStatus status = ReadSessionFile(SessionFileName, record);
  if (status == SessionReadStatus::Unreadable) {
    MsgBox(u"Невозможно открыть файл сессии."_s, MsgButtons::OK);
    return nullptr;
  }
  const QString knowFile = record.KnowFileName;
  return begin(knowFile, place, [record = std::move(record), status](frmPlay& w) {
    w.RestoreSession(record, status);
  });
}

frmPlay* frmPlay::begin(const QString& FileName, const Placer& place, AfterLoad then) {
  auto* w = new frmPlay;
  w->Know.CreateRootLink();
  w->Know.Editor = w;
  w->afterLoad_ = std::move(then);
  w->loader_ = std::make_unique<KnowLoader>(w->Know, FileName);
  if (!w->loader_->Step(Pace.first)) {
    w->endLoad();
    // Shown at its full size before the first question: the option buttons that
    // fit depend on it.
    if (place) place(w);
    w->FileName = FileName;
    w->endStart();
    return w;
  }
  // A large base: the window now, the rest of the base a slice at a time.
  if (place) place(w);
  w->FileName = FileName;
  w->TransformButton();  // no question and no answers yet
  w->ui.Timer3->stop();  // it would say that there is nothing to ask
  w->ui.Label1->setText(LoadingText());
  w->loadTimer_ = new QTimer(w);
  connect(w->loadTimer_, &QTimer::timeout, w, &frmPlay::LoadSlice);
  w->loadTimer_->start(0);
  return w;
}

void frmPlay::LoadSlice() {
  if (!loader_ || loader_->Step(Pace.slice)) return;
  endLoad();
  endStart();
}

void frmPlay::CancelLoad() {
  if (!loader_) return;
  loader_->Cancel();
  endLoad();
  endStart();
}

void frmPlay::endLoad() {
  if (loadTimer_) loadTimer_->stop();
  const FileResult result = loader_->Result();
  loader_.reset();
  if (!result.ok) MsgBox(result.message, MsgButtons::OK);
  SelNode = Links.Nodes(1);
}

void frmPlay::endStart() {
  ui.Timer3->start();
  SetFirst();
  if (const AfterLoad then = std::exchange(afterLoad_, {})) then(*this);
  emit Loaded();
}

void frmPlay::RestoreSession(const SessionRecord& record, SessionReadStatus status) {
  const RestoreOutcome outcome = Engine.Restore(record, status);
  QStringList notes;
  if (outcome.Damaged) notes << u"Файл сессии повреждён, сессия восстановлена не полностью."_s;
  if (outcome.Fit == RestoreFit::Mismatch) {
    if (outcome.FirstByName > 0)
      notes << u"Сессия не соответствует базе знаний: возможно, база знаний изменилась после "
               u"сохранения сессии. Ответы, начиная с ответа № %1, найдены только по именам и "
               u"могут относиться к другим вопросам."_s.arg(outcome.FirstByName);
    else
      notes << u"Сессия не соответствует базе знаний: текущий вопрос сессии не входит в её путь "
               u"ответов и найден только по имени."_s;
  }
  if (outcome.Fit == RestoreFit::NothingFound)
    notes << u"Ответы сессии не найдены в базе знаний, консультация начата сначала."_s;
  else if (outcome.Skipped > 0)
    notes << u"Часть ответов сессии не найдена в базе знаний и пропущена."_s;
  if (!notes.isEmpty()) MsgBox(notes.join(u'\n'), MsgButtons::OK);
}

// Presentation

void frmPlay::TransformButton() {
  shown_ = Engine.Present();
  removeOptions();
  const bool yesNo = shown_.Kind == PresentationKind::YesNo;
  ui.Frame1->setVisible(yesNo);
  ui.Command1->setVisible(yesNo);
  ui.Command2->setVisible(yesNo);
  if (yesNo) {
    SetBackColor(ui.Command1, shown_.YesMarked ? kEarlierButton : ButtonFace());
    SetBackColor(ui.Command2, shown_.NoMarked ? kEarlierButton : ButtonFace());
  }
  if (shown_.Kind == PresentationKind::Choices) ensureOptions();
  if (shown_.Kind == PresentationKind::None) ui.Label1->setText(NothingToAsk());
  SetForeColor(ui.Label2, shown_.BackEnabled ? LinkColor() : grayText());
  SetForeColor(ui.Label4, shown_.ForwardEnabled ? LinkColor() : grayText());
}

void frmPlay::removeOptions() {
  // The button being clicked may be among them: it goes once its click is over.
  while (ui.Option1.size() > 1) {
    QRadioButton* option = ui.Option1.back();
    ui.Option1.pop_back();
    option->hide();
    option->deleteLater();
  }
}

void frmPlay::ensureOptions() {
  if (shown_.Kind != PresentationKind::Choices) return;
  const QRadioButton* model = ui.Option1.front();
  const qsizetype n = shown_.Options.size();
  for (qsizetype i = qsizetype(ui.Option1.size()); i <= n; ++i) {
    const int top = model->y() + kOptionStep * int(i);
    if (top > ui.Frame2->height()) break;
    auto* option = new QRadioButton(shown_.Options.at(i - 1), ui.Frame2);
    option->setObjectName(model->objectName());
    option->setFont(model->font());
    option->resize(model->size());
    option->setPalette(model->palette());
    SetForeColor(option, shown_.OptionMarked[std::size_t(i - 1)] ? kEarlierOption : kOptionText);
    option->move(model->x(), top);
    option->show();
    const int index = int(i);
    connect(option, &QRadioButton::clicked, this, [this, index] { Option1_Click(index); });
    ui.Option1.push_back(option);
  }
}

int frmPlay::ItemImage(const QListWidgetItem* item) {
  return item ? item->data(kImageRole).toInt() : 0;
}

void frmPlay::SetCurrentGo() {
  // By node, not by name: of several items of one name only the current node's is marked.
  const int count = std::min(ui.ListView1->count(), int(listed_.size()));
  for (int row = 0; row < count; ++row)
    setImage(ui.ListView1->item(row),
             listed_[std::size_t(row)] == NowLink ? kImageCurrent : kImagePath);
}

void frmPlay::SetTimer2Interval(int ms) {
  if (ms <= 0)
    ui.Timer2->stop();
  else
    ui.Timer2->start(ms);
}

// Timers and events

void frmPlay::Timer1_Timer() {
  const QString name = Know.GetDBName();
  if (windowTitle() != name) setWindowTitle(name);
}

void frmPlay::Timer2_Timer() {
  SetTimer2Interval(0);  // without a current node there is nothing to list
  if (!NowLink) return;
  // The current node's own chain, root first: each item keeps its node.
  std::vector<LinkPtr> chain;
  for (LinkPtr node = NowLink; node; node = node->Parent.lock()) chain.push_back(node);
  std::reverse(chain.begin(), chain.end());
  QListWidget* list = ui.ListView1;
  list->setUpdatesEnabled(false);
  list->clear();
  for (const LinkPtr& node : chain) {
    auto* item = new QListWidgetItem(node->Name);
    setImage(item, node == NowLink ? kImageCurrent : kImagePath);
    list->addItem(item);
  }
  list->setUpdatesEnabled(true);
  listed_ = std::move(chain);
}

void frmPlay::Timer3_Timer() {
  ui.Label1->setText(NowLink ? displayText(NowLink->Question) : NothingToAsk());
  Form_Resize();
}

void frmPlay::ListView1_ItemClick(QListWidgetItem* Item) {
  const int row = Item ? ui.ListView1->row(Item) : -1;
  if (row < 0 || std::size_t(row) >= listed_.size()) return;
  ui.Label5->setText(displayText(listed_[std::size_t(row)]->Question));
}

void frmPlay::Form_Resize() {
  PlayLayout g{ui.Label1->geometry(),    ui.Frame1->geometry(), ui.Frame2->geometry(),
               ui.ListView1->geometry(), ui.Frame3->geometry(), ui.Option1.front()->geometry()};
  LayOut(g, width(), height());
  ui.Label1->setGeometry(g.Label1);
  ui.Frame1->setGeometry(g.Frame1);
  ui.Frame2->setGeometry(g.Frame2);
  ui.ListView1->setGeometry(g.ListView1);
  ui.Frame3->setGeometry(g.Frame3);
  for (QRadioButton* option : ui.Option1) option->move(g.Option1.left(), option->y());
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
  CommonDialog.InitDir = DialogStartFolder();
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
  // While the base is read there is no consultation yet, and nothing to save.
  if (SaveSession || loader_) return;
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
  if (Cancel) {
    event->ignore();
    return;
  }
  if (loadTimer_) loadTimer_->stop();  // a closed window reads no further
  event->accept();
}

}  // namespace brivel
