/*
 * Runs one consultation in a window: it builds or loads a base, passes the user's answers to the
 * engine and shows the state the engine reaches. The engine calls back through ConsultationView to
 * redraw the question, mark the current path item or ask for the path list, which Timer2 fills a
 * moment later. A start from a file goes through begin, and the LoadEnded handler then places the
 * window if that is still to be done, sets the first node and restores a session if there is one.
 * StartCopy does these steps itself, without a load. Saving keeps the record last written, which a
 * close compares with the present state.
 */
#include "consult/frmplay.h"

#include "consult/answerpanel.h"
#include "consult/engine/report.h"
#include "consult/extrasview.h"
#include "consult/frmreport.h"
#include "model/emmulator.h"
#include "model/treecopy.h"
#include "platform/dialogs.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/filewritten.h"
#include "platform/widgets/imagelist.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr int kImagePath = 5;
constexpr int kImageCurrent = 9;
// The image's number is kept in the item's data, since an icon cannot be asked which image it
// shows.
constexpr int kImageRole = Qt::UserRole;

// A question may carry CR LF from the file; a label wants bare line ends.
QString displayText(const QString& text) {
  QString shown = text;
  shown.replace(u"\r\n"_s, u"\n"_s);
  return shown;
}

void setImage(QListWidgetItem* item, int image) {
  // A new item has no number and reads as 0, which differs from both images, so its first icon is
  // always set.
  if (item->data(kImageRole).toInt() == image) return;
  item->setData(kImageRole, image);
  item->setIcon(ImageListIcon(image));
}

}  // namespace

QString frmPlay::NothingToAsk() { return u"В базе знаний нет вопросов."_s; }

frmPlay::frmPlay(QWidget* parent) : QWidget(parent) {
  ui.setupUi(this);
  Engine.View = this;
  // Serves small and large bases alike. For a small one it runs inside Doc.Load, before begin
  // returns; for a large one begin has already used up place_, and the placing here is skipped.
  connect(&Doc, &Document::LoadEnded, this, [this] {
    endLoad();
    // Shown at its full size before the first question: the option buttons that
    // fit depend on it.
    if (const Placer place = std::exchange(place_, {})) place(this);
    endStart();
  });

  connect(ui.ListView1, &QListWidget::itemClicked, this, &frmPlay::ListView1_ItemClick);
  // A click and an activation by key share one handler. Both may come for one action, which does
  // no harm: the handler merely sets a text.
  connect(ui.ListView1, &QListWidget::itemActivated, this, &frmPlay::ListView1_ItemClick);
  panel_ = std::make_unique<AnswerPanel>(ui, this);
  connect(panel_.get(), &AnswerPanel::Yes, this, &frmPlay::Command1_Click);
  connect(panel_.get(), &AnswerPanel::No, this, &frmPlay::Command2_Click);
  connect(panel_.get(), &AnswerPanel::Choose, this, &frmPlay::Option1_Click);
  connect(panel_.get(), &AnswerPanel::Back, this, &frmPlay::Label2_Click);
  connect(panel_.get(), &AnswerPanel::Forward, this, &frmPlay::Label4_Click);
  connect(panel_.get(), &AnswerPanel::First, this, &frmPlay::EndButton_Click);
  connect(ui.Timer1, &QTimer::timeout, this, &frmPlay::Timer1_Timer);
  connect(ui.Timer2, &QTimer::timeout, this, &frmPlay::Timer2_Timer);
  connect(ui.Timer3, &QTimer::timeout, this, &frmPlay::Timer3_Timer);

  // A session names its base: a trial of an unsaved copy has none to name.
  auto sessionable = [this] { return !Loading() && !FileName.isEmpty(); };
  Bind({
      // No report of a base still being read.
      {Command::Report, [this] { ShowReport(); }, [this] { return !Loading(); }},
      {Command::SaveSession, [this] { SaveSessionInPlace(); }, sessionable},
      {Command::SaveSessionAs, [this] { SaveSess(); }, sessionable},
      {Command::Diagram, {}},  // drawn by the main window from DiagramOf
      {Command::Why, [this] { ui.Extras->ShowWhy(); }, [this] { return ui.Extras->HasWhy(); }},
  });
  AddCommandKeys(*this, this, this);
  mnuReport = CommandAction(Command::Report);
  ui.Frame2->addAction(mnuReport);
  ui.Frame2->setContextMenuPolicy(Qt::ActionsContextMenu);

  CloseThroughUnload(this);

  // Form_Load
  Class = u"Play"_s;
  // Timer2 stops itself on its first tick and waits until the engine asks for a path list.
  for (QTimer* timer : {ui.Timer1, ui.Timer2, ui.Timer3}) timer->start();
}

// Engine is declared before the controls and the panel and so outlives them; without a view it
// cannot call into parts already destroyed.
frmPlay::~frmPlay() { Engine.View = nullptr; }

// Another name for the document's own pace, so a change through it also reaches loads started
// elsewhere.
frmPlay::LoadPace& frmPlay::Pace = Document::Pace;

QString frmPlay::LoadingText() { return u"Идёт загрузка базы знаний…"_s; }

frmPlay* frmPlay::Start(const QString& FileName, const Placer& place) {
  return begin(FileName, place, {});
}

frmPlay* frmPlay::StartSession(const QString& SessionFileName, const Placer& place) {
  SessionRecord record;
  const SessionReadStatus status = ReadSessionFile(SessionFileName, record);
  // A session cut short or with a bad count goes on: its status travels with the record, and
  // RestoreSession tells the user what was lost.
  if (status == SessionReadStatus::Unreadable) {
    MsgBox(u"Невозможно открыть файл сессии."_s, MsgButtons::OK);
    return nullptr;
  }
  // Taken before the record is moved into the callback below.
  const QString knowFile = SessionKnowPath(record, SessionFileName);
  frmPlay* w = begin(knowFile, place, [record = std::move(record), status](frmPlay& w) {
    w.RestoreSession(record, status);
  });
  w->SessionFile = SessionFileName;
  return w;
}

frmPlay* frmPlay::StartCopy(const link& root, const link* at, const QString& caption,
                            const Placer& place) {
  // Nothing is loaded through Doc here, so endStart does not run and Loaded is not emitted.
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
  // Climbs from `at` and notes its place among its siblings at each level, deepest first. For the
  // second child of the root's first child this gives {2, 1}. The climb ends at the node without a
  // parent, so the positions fit the copy when `root` is that node.
  for (const link* n = at; n; n = n->Parent.lock().get())
    if (const LinkPtr parent = n->Parent.lock()) positions.push_back(parent->PositionOf(n));
  // Places count from 1; a 0 means that a parent does not list the node, so no path can be
  // followed and the start is at the first node.
  if (std::find(positions.begin(), positions.end(), 0) != positions.end()) positions.clear();
  // Read backwards, the positions lead down the copy: {2, 1} takes child 1 of the top, then child
  // 2 of that. The top itself is not in the chain.
  std::vector<LinkPtr> chain;
  for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    chain.push_back((chain.empty() ? top : chain.back())->Childs.Item(*it));
  // Explanations and pictures are held beside the tree, by base, not in the nodes, so copying the
  // nodes does not bring them. A tree without a base has none to copy.
  if (root.Emmulator) CopyExtras(root.Emmulator->Extras, root, w->Know.Extras, *top);
  w->Know.RefreshTree();
  w->SelNode = w->Links.Nodes(1);
  // Placed before the first question for the same reason as after a load: the room for option
  // buttons must be known.
  if (place) place(w);
  if (chain.empty())
    w->SetFirst();
  else
    w->Engine.Restore(chain.back(), chain);
  // Sets the title now instead of at the timer's next tick.
  w->Timer1_Timer();
  return w;
}

frmPlay* frmPlay::begin(const QString& FileName, const Placer& place, AfterLoad then) {
  auto* w = new frmPlay;
  w->Know.CreateRootLink();
  w->Know.Editor = w;
  // What follows the load and the placing are stored before Load, since the load may end inside
  // that call.
  w->afterLoad_ = std::move(then);
  w->place_ = place;
  w->Doc.Load(FileName);
  if (!w->Loading()) return w;
  // A large base: the window now, the rest of the base a slice at a time.
  if (const Placer now = std::exchange(w->place_, {})) now(w);
  w->TransformButton();  // no question and no answers yet
  w->ui.Timer3->stop();  // it would say that there is nothing to ask
  // Comes after TransformButton, which has just put the nothing-to-ask text in the same place.
  w->ui.Label1->setText(LoadingText());
  return w;
}

void frmPlay::endLoad() {
  const FileResult& result = Doc.LoadResult();
  if (!result.ok) MsgBox(result.message, MsgButtons::OK);
  // Set after a failed load as well: begin made a root before loading.
  SelNode = Links.Nodes(1);
}

void frmPlay::endStart() {
  // Stopped by begin for a large base; from here the question it shows is a real one.
  ui.Timer3->start();
  SetFirst();
  // Runs after SetFirst, so a restored session replaces the first node. Taken out of the member,
  // it runs once.
  if (const AfterLoad then = std::exchange(afterLoad_, {})) then(*this);
  // Announced after the restore, when loading is over and the current node is known: the commands'
  // enabled states depend on both.
  announceCommands();
  emit Loaded();
}

void frmPlay::RestoreSession(const SessionRecord& record, SessionReadStatus status) {
  // The engine does the matching; the rest gathers what it reports into a single message, so the
  // user answers one box however many things did not fit.
  const RestoreOutcome outcome = Engine.Restore(record, status);
  QStringList notes;
  if (outcome.Damaged) notes << u"Файл сессии повреждён, сессия восстановлена не полностью."_s;
  if (outcome.Fit == RestoreFit::Mismatch) {
    // FirstByName is the number of the first answer matched by name alone. At 0 the answers fit,
    // and it is the current question that was found outside the path.
    if (outcome.FirstByName > 0)
      notes << u"Сессия не соответствует базе знаний: возможно, база знаний изменилась после "
               u"сохранения сессии. Ответы, начиная с ответа № %1, найдены только по именам и "
               u"могут относиться к другим вопросам."_s.arg(outcome.FirstByName);
    else
      notes << u"Сессия не соответствует базе знаний: текущий вопрос сессии не входит в её путь "
               u"ответов и найден только по имени."_s;
  }
  // With nothing found, the count of skipped answers would add nothing, so one of the two notes is
  // given at most.
  if (outcome.Fit == RestoreFit::NothingFound)
    notes << u"Ответы сессии не найдены в базе знаний, консультация начата сначала."_s;
  else if (outcome.Skipped > 0)
    notes << u"Часть ответов сессии не найдена в базе знаний и пропущена."_s;
  if (!notes.isEmpty()) MsgBox(notes.join(u'\n'), MsgButtons::OK);
}

// Presentation

void frmPlay::TransformButton() {
  // Without a current node, empty extras hide the view instead of leaving the last node's pictures
  // on it.
  ui.Extras->Show(NowLink ? Know.Extras.Of(*NowLink) : NodeExtras());
  panel_->Show(Engine.Present(), NowLink ? displayText(NowLink->Question) : NothingToAsk());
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

// Starting a running timer begins its wait anew, so several requests in quick succession end in
// one refill of the list.
void frmPlay::SetTimer2Interval(int ms) {
  if (ms <= 0)
    ui.Timer2->stop();
  else
    ui.Timer2->start(ms);
}

// Keys

bool frmPlay::DiagramOf(const link*& top, std::vector<const link*>& highlighted) {
  if (Loading()) {
    MsgBox(
        u"База знаний ещё читается: схему дерева можно будет построить, когда чтение закончится."_s);
    return false;
  }
  // Without any node there is nothing to draw, and no message is given.
  if (Know.Links.Count() == 0) return false;
  top = Know.Links.Item(1).get();
  highlighted = {top};
  // Path entries beyond Curl stay unmarked: with Curl 2 and five entries, two are added. The top
  // or the current node may come in twice.
  for (std::int32_t i = 1; i <= std::min(Curl, Col.Count()); ++i)
    highlighted.push_back(Col.Item(i).get());
  if (NowLink) highlighted.push_back(NowLink.get());
  return true;
}

bool frmPlay::KeyPress(QKeyEvent* event, QObject* target) {
  return panel_->KeyPress(event, target);
}

void frmPlay::keyPressEvent(QKeyEvent* event) {
  // A key the panel does not take goes to QWidget, which passes it on to the parent.
  if (!KeyPress(event, this)) QWidget::keyPressEvent(event);
}

bool frmPlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == holder_ && event->type() == QEvent::FocusIn) {
    // After the activation that gave it the focus has run its course.
    QTimer::singleShot(0, this, [this] {
      // Asked again, since by now the holder may be gone or the focus may have moved elsewhere.
      if (!holder_ || !holder_->hasFocus()) return;
      // The child that had the focus last in this window gets it back; if it is hidden, or there
      // is none, the focus goes to an answer.
      QWidget* last = focusWidget();
      if (last && last != this && last->isVisible())
        last->setFocus(Qt::OtherFocusReason);
      else
        panel_->FocusAnswer();
    });
  }
  // The event is watched, not consumed, so the holder still handles its own focus.
  return QWidget::eventFilter(watched, event);
}

void frmPlay::watchHolder() {
  // Taken off the former holder first; otherwise its focus events would still arrive here after a
  // move to another parent.
  if (holder_) holder_->removeEventFilter(this);
  holder_ = parentWidget();
  if (holder_) holder_->installEventFilter(this);
}

bool frmPlay::event(QEvent* event) {
  // Placing the window in a sub-window changes its parent, and this is where the new holder
  // becomes known.
  if (event->type() == QEvent::ParentChange) watchHolder();
  return QWidget::event(event);
}

// Timers and events

void frmPlay::Timer1_Timer() {
  const QString name = Caption.isEmpty() ? Know.GetDBName() : Caption;
  // The timer asks again and again, so the title is set only when it differs.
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
  // Updates are held back while the list is emptied and refilled, so the half-filled list is not
  // painted.
  list->setUpdatesEnabled(false);
  list->clear();
  for (const LinkPtr& node : chain) {
    auto* item = new QListWidgetItem(node->Name);
    setImage(item, node == NowLink ? kImageCurrent : kImagePath);
    list->addItem(item);
  }
  list->setUpdatesEnabled(true);
  // Replaced together with the items: row i of the list is listed_[i], which ListView1_ItemClick
  // and SetCurrentGo depend on. The shared pointers also keep the listed nodes alive until the
  // next refill.
  listed_ = std::move(chain);
}

void frmPlay::Timer3_Timer() {
  panel_->SetQuestion(NowLink ? displayText(NowLink->Question) : NothingToAsk());
  Form_Resize();
}

void frmPlay::ListView1_ItemClick(QListWidgetItem* Item) {
  const int row = Item ? ui.ListView1->row(Item) : -1;
  // No item gives row -1, and a row without a node is passed over. Otherwise the earlier question
  // is shown for reading, and the consultation does not move.
  if (row < 0 || std::size_t(row) >= listed_.size()) return;
  ui.Label5->setText(displayText(listed_[std::size_t(row)]->Question));
}

void frmPlay::Form_Resize() { panel_->LayOut(); }

void frmPlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmPlay::paintEvent(QPaintEvent* event) {
  // Some layout steps read places that later steps set, so a layout settles
  // over runs: one before each frame keeps a frame from showing a run behind.
  // It is cheap when nothing moved (the question's height is kept).
  Form_Resize();
  QWidget::paintEvent(event);
}

// The report

frmReport* frmPlay::ReportWindow() const { return report_; }

void frmPlay::ShowReport() {
  // A slot can be called directly, past the command's own enabled check.
  if (Loading()) return;
  const ConsultationReport report = MakeReport(Engine, QDateTime::currentDateTime());
  ReportFile.InitDir = BaseFolder(FileName);
  // Closing deletes the report window, and the QPointer then reads as null, so the next call makes
  // a new one.
  if (report_) {
    report_->SetReport(report);
  } else {
    report_ = new frmReport(report, ReportFile, this);
    report_->setAttribute(Qt::WA_DeleteOnClose);
  }
  report_->Inputs = {FileName};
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
  // The whole path is kept, with the answers beyond the current node, and a missing entry becomes
  // an empty name so that the others keep their positions.
  for (const LinkPtr& entry : Col) record.Path.append(entry ? entry->Name : QString());
  return record;
}

bool frmPlay::SaveSess() {
  CommonDialog.InitDir = BaseFolder(FileName);
  CommonDialog.Filter = u"Сессия (*.ses)|*.ses"_s;
  if (!CommonDialog.ShowSave()) return true;  // nothing chosen, nothing written
  return writeSession(CommonDialog.FileName);
}

bool frmPlay::SaveSessionInPlace() {
  // Until a session has been restored or written there is no file to write to, so the first save
  // asks for one.
  if (SessionFile.isEmpty()) return SaveSess();
  return writeSession(SessionFile);
}

bool frmPlay::writeSession(const QString& path) {
  const FileResult result = SaveSessionFile(CurrentSession(), path);
  if (!result.ok) {
    // Unsaved it stays: the next close asks again instead of losing the consultation.
    MsgBox(result.message, MsgButtons::OK);
    return false;
  }
  // From here a close no longer asks, as long as the record kept below still matches the present
  // state.
  SaveSession = true;
  SessionFile = path;
  written_ = CurrentSession();
  ShowFileWritten(path, this);
  if (FileWritten) FileWritten(path);
  return true;
}

bool frmPlay::movedSinceSaved() const {
  // Before the first write there is nothing to compare with; SaveSession is then still false, and
  // that alone makes a close ask.
  if (!written_) return false;
  const SessionRecord now = CurrentSession();
  // Stepping back changes Current, and a new answer changes the path, so either one makes a close
  // ask again.
  return now.Current != written_->Current || now.Path != written_->Path;
}

void frmPlay::Form_Unload(bool& Cancel) {
  // While the base is read there is no consultation yet, and nothing to save;
  // without a file a session could not name its base.
  if ((SaveSession && !movedSinceSaved()) || Loading() || FileName.isEmpty()) return;
  const MsgResult answer = MsgBox(u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s,
                                  MsgButtons::YesNoCancel, u"Предупреждение"_s);
  if (answer == MsgResult::Cancel) {
    Cancel = true;
  } else if (answer == MsgResult::Yes) {
    // A failed write keeps the window open. A file dialog left without a choice counts as done,
    // and the window closes.
    if (!SaveSess()) Cancel = true;
  }
}

}  // namespace brivel
