#include "consult/frmplay.h"

#include "consult/elide.h"
#include "consult/frmreport.h"
#include "consult/linklabel.h"
#include "consult/report.h"
#include "editor/treecopy.h"
#include "platform/dialogs.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/treediagram.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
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

constexpr int kImagePath = 5;
constexpr int kImageCurrent = 9;
constexpr int kImageRole = Qt::UserRole;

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
  connect(ui.ListView1, &QListWidget::itemActivated, this, &frmPlay::ListView1_ItemClick);
  connect(ui.EndButton, &QPushButton::clicked, this, &frmPlay::EndButton_Click);
  connect(ui.Frame2->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmPlay::ensureOptions);
  for (QWidget* control : std::initializer_list<QWidget*>{ui.ListView1, ui.Label2, ui.Label4,
                                                          ui.Command1, ui.Command2, ui.EndButton})
    control->installEventFilter(this);
  ui.Frame2->viewport()->installEventFilter(this);
  ui.Frame2->verticalScrollBar()->installEventFilter(this);
  design_ = {ui.Label1->geometry(),    ui.Frame1->geometry(), ui.Frame2->geometry(),
             ui.ListView1->geometry(), ui.Frame3->geometry(), ui.Option1.front()->geometry()};
  {
    const QRadioButton* model = ui.Option1.front();
    optionIndent_ =
        model->sizeHint().width() - model->fontMetrics().horizontalAdvance(model->text());
  }
  // Nothing is asked before the first question comes, with its answers.
  ui.Label1->clear();
  connect(ui.Label2, &LinkLabel::clicked, this, &frmPlay::Label2_Click);
  connect(ui.Label4, &LinkLabel::clicked, this, &frmPlay::Label4_Click);
  connect(ui.Command1, &QPushButton::clicked, this, &frmPlay::Command1_Click);
  connect(ui.Command2, &QPushButton::clicked, this, &frmPlay::Command2_Click);
  connect(ui.Timer1, &QTimer::timeout, this, &frmPlay::Timer1_Timer);
  connect(ui.Timer2, &QTimer::timeout, this, &frmPlay::Timer2_Timer);
  connect(ui.Timer3, &QTimer::timeout, this, &frmPlay::Timer3_Timer);

  AddCommandKeys(*this, this, this);
  mnuReport = CommandAction(Command::Report);
  ui.Frame2->addAction(mnuReport);
  ui.Frame2->setContextMenuPolicy(Qt::ActionsContextMenu);

  // Form_Load
  Class = u"Play"_s;
  for (QTimer* timer : {ui.Timer1, ui.Timer2, ui.Timer3}) timer->start();
}

bool frmPlay::Has(Command id) const { return id == Command::Report || id == Command::Diagram; }

bool frmPlay::CanRun(Command id) const {
  // No report of a base still being read.
  return Has(id) && !(id == Command::Report && Loading());
}

void frmPlay::Run(Command id) {
  if (id == Command::Report) ShowReport();
  if (id == Command::Diagram) ShowDiagram();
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

frmPlay* frmPlay::StartCopy(const link& root, const link* at, const QString& caption,
                            const Placer& place) {
  auto* w = new frmPlay;
  w->Caption = caption;
  w->Know.CreateRootLink();
  w->Know.Editor = w;
  const LinkPtr top = w->Know.Links.Item(1);
  top->Name = root.Name;
  top->Question = root.Question;
  for (const LinkPtr& child : CopyChildren(root, &w->Know)) {
    child->Parent = top;
    top->Childs.Add(child);
  }
  // The copy of `at`: the same positions down from the top.
  std::vector<std::int32_t> positions;
  for (const link* n = at; n; n = n->Parent.lock().get())
    if (const LinkPtr parent = n->Parent.lock()) positions.push_back(parent->PositionOf(n));
  if (std::find(positions.begin(), positions.end(), 0) != positions.end()) positions.clear();
  std::vector<LinkPtr> chain;
  for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    chain.push_back((chain.empty() ? top : chain.back())->Childs.Item(*it));
  w->Know.RefreshTree();
  w->SelNode = w->Links.Nodes(1);
  if (place) place(w);
  if (chain.empty())
    w->SetFirst();
  else
    w->Engine.Restore(chain.back(), chain);
  w->Timer1_Timer();
  return w;
}

frmPlay* frmPlay::begin(const QString& FileName, const Placer& place, AfterLoad then) {
  auto* w = new frmPlay;
  w->Know.CreateRootLink();
  w->Know.Editor = w;
  w->afterLoad_ = std::move(then);
  // Until the whole file is read, a save onto it must ask first.
  w->Know.PartlyLoaded = FileName;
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
  if (result.ok) Know.PartlyLoaded.clear();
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
  const bool end = shown_.Kind == PresentationKind::End;
  ui.Frame1->setVisible(yesNo);
  ui.Command1->setVisible(yesNo);
  ui.Command2->setVisible(yesNo);
  ui.EndLabel->setVisible(end);
  ui.EndButton->setVisible(end);
  if (yesNo) {
    SetBackColor(ui.Command1, shown_.YesMarked ? kEarlierButton : ButtonFace());
    SetBackColor(ui.Command2, shown_.NoMarked ? kEarlierButton : ButtonFace());
  }
  // The question comes with its answers, not a tick later.
  setQuestion(NowLink ? displayText(NowLink->Question) : NothingToAsk());
  for (QPushButton* button : {ui.Command1, ui.Command2})
    button->setAccessibleDescription(ui.Label1->text());
  optionWidth_ = 0;
  if (shown_.Kind == PresentationKind::Choices) {
    ui.Option1.resize(std::size_t(shown_.Options.size()) + 1, nullptr);
    const QFontMetrics metrics(ui.Option1.front()->font());
    for (const QString& name : std::as_const(shown_.Options))
      optionWidth_ = std::max(optionWidth_, metrics.horizontalAdvance(name));
    optionWidth_ += optionIndent_;
  }
  SetForeColor(ui.Label2, shown_.BackEnabled ? LinkColor() : grayText());
  SetForeColor(ui.Label4, shown_.ForwardEnabled ? LinkColor() : grayText());
  ui.Frame2->verticalScrollBar()->setValue(0);
  Form_Resize();
  focusAnswer();
}

void frmPlay::setQuestion(const QString& text) {
  if (ui.Label1->text() == text) return;
  ui.Label1->setText(text);
  ui.Label1->setAccessibleName(text);
}

void frmPlay::focusAnswer() {
  switch (shown_.Kind) {
    case PresentationKind::YesNo:
      (shown_.NoMarked && !shown_.YesMarked ? ui.Command2 : ui.Command1)->setFocus();
      break;
    case PresentationKind::Choices: {
      const auto marked = std::find(shown_.OptionMarked.begin(), shown_.OptionMarked.end(), true);
      focusOption(
          marked == shown_.OptionMarked.end() ? 1 : int(marked - shown_.OptionMarked.begin()) + 1);
      break;
    }
    case PresentationKind::End:
      ui.EndButton->setFocus();
      break;
    case PresentationKind::None:
      break;
  }
}

void frmPlay::removeOptions() {
  // The button being clicked may be among them: it goes once its click is over.
  for (std::size_t i = 1; i < ui.Option1.size(); ++i) {
    if (QRadioButton* option = ui.Option1[i]) {
      option->hide();
      option->deleteLater();
    }
  }
  ui.Option1.resize(1);
}

void frmPlay::placeOption(int index, QRadioButton* option) const {
  const QRect& model = placed_.Option1;
  option->setGeometry(model.left(), OptionTop(model.top(), index), model.width(), model.height());
  const QString& name = shown_.Options.at(index - 1);
  const QString caption = Elided(name, option->fontMetrics(), model.width() - optionIndent_);
  if (option->text() != caption) {
    option->setText(caption);
    option->setToolTip(caption == name ? QString() : name);
  }
}

QRadioButton* frmPlay::makeOption(int index) {
  const QRadioButton* model = ui.Option1.front();
  auto* option = new QRadioButton(ui.Frame2Contents);
  option->setObjectName(model->objectName());
  option->setFont(model->font());
  option->setPalette(model->palette());
  option->setAutoExclusive(false);
  option->setFocusPolicy(model->focusPolicy());
  SetForeColor(option, shown_.OptionMarked[std::size_t(index - 1)] ? kEarlierOption : kOptionText);
  option->setAccessibleName(shown_.Options.at(index - 1));
  option->setAccessibleDescription(
      u"Вариант %1 из %2. %3"_s.arg(index).arg(shown_.Options.size()).arg(ui.Label1->text()));
  placeOption(index, option);
  option->installEventFilter(this);
  connect(option, &QRadioButton::clicked, this, [this, index] { Option1_Click(index); });
  // Tab goes through the choices in their order, whenever each was made.
  QWidget* before = ui.Label4;
  for (int i = index - 1; i >= 1; --i)
    if (QRadioButton* made = ui.Option1[std::size_t(i)]) {
      before = made;
      break;
    }
  setTabOrder(before, option);
  option->show();
  ui.Option1[std::size_t(index)] = option;
  return option;
}

void frmPlay::ensureOptions() {
  if (shown_.Kind != PresentationKind::Choices) return;
  const int n = int(shown_.Options.size());
  // A page above and below the visible part stays made, so that scrolling shows no gap.
  const int view = ui.Frame2->viewport()->height();
  const int from = ui.Frame2->verticalScrollBar()->value() - view;
  const int to = from + 3 * view;
  const int base = placed_.Option1.top(), height = placed_.Option1.height();
  const int first = std::max(1, (from - base - height) / kOptionStep);
  const int last = std::min(n, std::max(0, (to - base) / kOptionStep + 1));
  const QWidget* focused = QApplication::focusWidget();
  for (int i = 1; i <= n; ++i) {
    QRadioButton*& option = ui.Option1[std::size_t(i)];
    if (i >= first && i <= last) {
      if (!option) makeOption(i);
    } else if (option && option != focused) {
      option->hide();
      option->deleteLater();
      option = nullptr;
    }
  }
}

void frmPlay::focusOption(int index) {
  if (shown_.Kind != PresentationKind::Choices || shown_.Options.isEmpty()) return;
  index = std::clamp(index, 1, int(shown_.Options.size()));
  const int top = OptionTop(placed_.Option1.top(), index);
  ui.Frame2->ensureVisible(placed_.Option1.left(), top + placed_.Option1.height() / 2, 0,
                           placed_.Option1.height());
  ensureOptions();
  QRadioButton* option = ui.Option1[std::size_t(index)];
  if (!option) option = makeOption(index);
  option->setFocus(Qt::OtherFocusReason);
}

int frmPlay::optionIndex(const QObject* control) const {
  for (std::size_t i = 1; i < ui.Option1.size(); ++i)
    if (ui.Option1[i] == control) return int(i);
  return 0;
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

// Keys

void frmPlay::ShowDiagram() {
  if (Loading()) {
    MsgBox(
        u"База знаний ещё читается: схему дерева можно будет построить, когда чтение закончится."_s);
    return;
  }
  if (Know.Links.Count() == 0) return;
  const LinkPtr root = Know.Links.Item(1);
  std::vector<const link*> path{root.get()};
  for (std::int32_t i = 1; i <= std::min(Curl, Col.Count()); ++i) path.push_back(Col.Item(i).get());
  if (NowLink) path.push_back(NowLink.get());
  ShowTreeDiagram(this, *root, path);
}

bool frmPlay::KeyPress(QKeyEvent* event, QObject* target) {
  // Whoever uses the keys sees where the focus is, from the first key on, not
  // only after a Tab.
  if (QWidget* top = window(); !top->testAttribute(Qt::WA_KeyboardFocusChange)) {
    top->setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focused = QApplication::focusWidget()) focused->update();
  }
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (mods == Qt::AltModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
    key == Qt::Key_Left ? Back() : Forward();
    return true;
  }
  if (mods & ~Qt::ShiftModifier) return false;
  if (key == Qt::Key_Backspace) {
    Back();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    auto* button = qobject_cast<QAbstractButton*>(target);
    if (!button) return false;
    button->click();
    return true;
  }
  if (const int at = optionIndex(target)) {
    const int page = std::max(1, ui.Frame2->viewport()->height() / kOptionStep - 1);
    const int n = int(shown_.Options.size());
    const std::pair<int, int> moves[] = {
        {Qt::Key_Up, at - 1}, {Qt::Key_Down, at + 1},      {Qt::Key_Home, 1},
        {Qt::Key_End, n},     {Qt::Key_PageUp, at - page}, {Qt::Key_PageDown, at + page}};
    for (const auto& [moveKey, to] : moves)
      if (key == moveKey) {
        focusOption(to);
        return true;
      }
  }
  const QString text = event->text();
  if (text.size() != 1) return false;
  const QChar typed = text.front().toLower();
  const bool choices = shown_.Kind == PresentationKind::Choices;
  const bool yesNo = shown_.Kind == PresentationKind::YesNo;
  if (typed >= u'1' && typed <= u'9' && (choices || yesNo)) {
    const int number = typed.digitValue();
    if (yesNo && number <= 2)
      number == 1 ? Yes() : No();
    else if (choices && number <= shown_.Options.size())
      Choose(number);
    return true;
  }
  if (yesNo && (typed == u'д' || typed == u'y')) {
    Yes();
    return true;
  }
  if (yesNo && (typed == u'н' || typed == u'n')) {
    No();
    return true;
  }
  return false;
}

void frmPlay::keyPressEvent(QKeyEvent* event) {
  if (!KeyPress(event, this)) QWidget::keyPressEvent(event);
}

bool frmPlay::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && KeyPress(static_cast<QKeyEvent*>(event), watched))
    return true;
  if (watched == holder_ && event->type() == QEvent::FocusIn) {
    // After the activation that gave it the focus has run its course.
    QTimer::singleShot(0, this, [this] {
      if (!holder_ || !holder_->hasFocus()) return;
      QWidget* last = focusWidget();
      if (last && last != this && last->isVisible())
        last->setFocus(Qt::OtherFocusReason);
      else
        focusAnswer();
    });
  }
  // A new width of the panel's inside (a scroll bar came or went) is a new layout.
  if (watched == ui.Frame2->viewport() && event->type() == QEvent::Resize) Form_Resize();
  if (watched == ui.Frame2->verticalScrollBar() && event->type() == QEvent::Show) Form_Resize();
  return QWidget::eventFilter(watched, event);
}

void frmPlay::watchHolder() {
  if (holder_) holder_->removeEventFilter(this);
  holder_ = parentWidget();
  if (holder_) holder_->installEventFilter(this);
}

bool frmPlay::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) watchHolder();
  return QWidget::event(event);
}

// Timers and events

void frmPlay::Timer1_Timer() {
  const QString name = Caption.isEmpty() ? Know.GetDBName() : Caption;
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
  setQuestion(NowLink ? displayText(NowLink->Question) : NothingToAsk());
  Form_Resize();
}

void frmPlay::ListView1_ItemClick(QListWidgetItem* Item) {
  const int row = Item ? ui.ListView1->row(Item) : -1;
  if (row < 0 || std::size_t(row) >= listed_.size()) return;
  ui.Label5->setText(displayText(listed_[std::size_t(row)]->Question));
}

int frmPlay::questionHeight(int width) {
  // Measuring a long text is not free, and the layout runs every 100 ms.
  if (width != questionWidth_ || ui.Label1->text() != questionText_) {
    questionText_ = ui.Label1->text();
    questionWidth_ = width;
    questionHeight_ = std::max(0, ui.Label1->heightForWidth(width));
  }
  return questionHeight_;
}

void frmPlay::Form_Resize() {
  if (layingOut_) return;
  layingOut_ = true;
  QuestionPanel* panel = ui.Frame2;
  // A scroll bar takes its width from the panel: the steps centre in what is left.
  // Fitting may bring or take the bar; the second round sees the width that stays.
  for (int round = 0; round < 3; ++round) {
    const int view = panel->viewport()->width();
    PlayLayout g = design_;
    const QRect effective(panel->pos(), QSize(view + 2 * panel->frameWidth(), panel->height()));
    g.Frame2 = effective;
    LayOut(g, width(), height());
    if (g.Frame2 == effective) g.Frame2 = panel->geometry();  // the step was skipped
    design_ = g;
    panel->setGeometry(g.Frame2);
    ui.ListView1->setGeometry(g.ListView1);
    ui.Frame3->setGeometry(g.Frame3);

    PanelContent content;
    content.Kind = shown_.Kind;
    content.ViewWidth = panel->viewport()->width();
    content.QuestionHeight = questionHeight(g.Label1.width());
    content.Options = int(shown_.Options.size());
    content.OptionWidth = optionWidth_;
    const int endLabel = ui.EndLabel->sizeHint().height();
    content.EndHeight = endLabel + 10 + ui.EndButton->height();
    placed_ = FitPanel(g, content);

    ui.Label1->setGeometry(placed_.Label1);
    ui.Frame1->setGeometry(placed_.Frame1);
    ui.Command1->setGeometry(placed_.Command1);
    ui.Command2->setGeometry(placed_.Command2);
    ui.Option1.front()->setGeometry(placed_.Option1);
    const QRect& end = placed_.End;
    ui.EndLabel->setGeometry(end.left(), end.top(), end.width(), endLabel);
    // As wide as its caption wants, or as the panel allows.
    const int button = std::min(std::max(142, ui.EndButton->sizeHint().width()), end.width());
    ui.EndButton->setGeometry(end.left() + (end.width() - button) / 2, end.top() + endLabel + 10,
                              button, ui.EndButton->height());
    for (std::size_t i = 1; i < ui.Option1.size(); ++i)
      if (QRadioButton* option = ui.Option1[i]) placeOption(int(i), option);
    // A content taller than the panel scrolls below the links, which stay in sight.
    const int strip = placed_.Height > panel->height() - 2 * panel->frameWidth() ? kLinksStrip : 0;
    const bool stripChanged = strip != panel->TopStrip();
    if (stripChanged) panel->SetTopStrip(strip);
    ui.Frame2Contents->resize(content.ViewWidth,
                              std::max(panel->viewport()->height(), placed_.Height));
    if (!stripChanged && panel->viewport()->width() == view) break;
  }
  ensureOptions();
  layingOut_ = false;
}

void frmPlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmPlay::paintEvent(QPaintEvent* event) {
  Form_Resize();
  QWidget::paintEvent(event);
}

// The report

frmReport* frmPlay::ReportWindow() const { return report_; }

void frmPlay::ShowReport() {
  if (loader_) return;
  const ConsultationReport report = MakeReport(Engine, QDateTime::currentDateTime());
  if (report_) {
    report_->SetReport(report);
  } else {
    report_ = new frmReport(report, ReportFile, this);
    report_->setAttribute(Qt::WA_DeleteOnClose);
  }
  report_->show();
  report_->raise();
  report_->activateWindow();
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
  // While the base is read there is no consultation yet, and nothing to save;
  // without a file a session could not name its base.
  if (SaveSession || loader_ || FileName.isEmpty()) return;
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
