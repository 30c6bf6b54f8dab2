#include "shell/mdi.h"

#include "consult/frmplay.h"
#include "diagram/treediagram.h"
#include "history/comparewindow.h"
#include "model/childwindow.h"
#include "model/knowloader.h"
#include "platform/dialogs.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/helpviewer.h"
#include "shell/accesspassword.h"
#include "shell/exchangecommands.h"
#include "shell/mdlmain.h"
#include "shell/recentfiles.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// A small decision tree: the window's own icon.
QIcon ownIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 120), 2));
  // The lines go first so that the circles drawn later cover their ends at (16, 8), (8, 24) and
  // (24, 24).
  p.drawLine(16, 8, 8, 24);
  p.drawLine(16, 8, 24, 24);
  p.setBrush(QColor(60, 110, 200));
  p.drawEllipse(QPointF(16, 8), 5, 5);
  p.setBrush(QColor(60, 170, 80));
  p.drawEllipse(QPointF(8, 24), 5, 5);
  p.setBrush(QColor(210, 70, 60));
  p.drawEllipse(QPointF(24, 24), 5, 5);
  return QIcon(pixmap);
}

QString programFolder() { return QCoreApplication::applicationDirPath(); }

// Beside the program, as a build runs it; else where an installed program keeps
// it (<prefix>/bin/brivel, <prefix>/share/brivel/brivel.chm).
QString helpFile() {
  const QString beside = programFolder() + u"/brivel.chm"_s;
  const QString installed = QDir::cleanPath(programFolder() + u"/../share/brivel/brivel.chm"_s);
  // The installed copy is taken only when it exists and the one beside the program does not. With
  // neither there, the path beside the program is returned and the callers report that the help
  // could not be shown.
  return QFileInfo::exists(beside) || !QFileInfo::exists(installed) ? beside : installed;
}

}  // namespace

MDI::MDI(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(u"Brivel"_s);
  setWindowIcon(ownIcon());
  resize(660, 528);

  mdiArea = new QMdiArea(this);
  mdiArea->setBackground(palette().brush(QPalette::Dark));
  // A restored child larger than the area can still be reached.
  mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdiArea);

  ui.setupUi(this);
  connect(ui.LoadCancel, &QToolButton::clicked, this, &MDI::LoadCancel_Click);
  connect(ui.LoadCancelKey, &QShortcut::activated, this, &MDI::LoadCancel_Click);
  for (QAction* button : ui.Buttons) {
    if (button->isSeparator()) continue;
    const QString key = button->data().toString();
    connect(button, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
  }

  connect(ui.mnuWindow, &QMenu::aboutToShow, this, &MDI::UpdateWindowList);
  connect(ui.mnuRecent, &QMenu::aboutToShow, this, &MDI::UpdateRecentFiles);
  connect(ui.PlayRecent, &QMenu::aboutToShow, this, &MDI::UpdateRecentFiles);
  connect(ui.ConsultRecent, &QMenu::aboutToShow, this, &MDI::UpdateRecentFiles);

  bindCommands();
  SetCommandHost([this]() -> CommandTarget* { return this; });
  connect(mdiArea, &QMdiArea::subWindowActivated, this, &MDI::updateEditMenu);

  connect(ui.Timer1, &QTimer::timeout, this, &MDI::Timer1_Timer);
  ui.Timer1->start();
  // The start-up state is in place before the window is first shown.
  Timer1_Timer();
  updateEditMenu();
}

MDI::~MDI() {
  // The area's children go after this body: nothing may ask for the active child then.
  disconnect(mdiArea, nullptr, this, nullptr);
  for (QMdiSubWindow* sub : mdiArea->subWindowList())
    if (auto* child = dynamic_cast<ChildWindow*>(sub->widget())) child->CommandsChanged = nullptr;
  SetCommandHost(nullptr);
}

// The whole text counts as one path and is not split at spaces: my base.bz gives the same name
// with quotes around it or without. A text of two quotes passes the first test, becomes empty
// below and reaches Play, which then asks for a file.
void MDI::Form_Load(const QString& commandLine) {
  // Tested before the quotes go: a command line of quotes alone still asks for a file.
  if (commandLine.isEmpty()) return;
  QString FileName = commandLine;
  FileName.remove(QLatin1Char('"'));
  // A session file (double-clicked, say) restores its consultation.
  if (FileName.endsWith(u".ses"_s, Qt::CaseInsensitive)) {
    PlaySession(FileName);
  } else {
    Play(FileName);
  }
}

// FileName is written only on confirmation. After a cancel the callers still hold the empty name
// they came with, and their second isEmpty test ends the command.
bool MDI::askOpenFile(const QString& filter, QString& FileName) {
  CommonDialog.InitDir = DialogStartFolder();
  CommonDialog.Filter = filter;
  // Only a confirmed dialog counts: a name it still holds from before is no choice.
  if (!CommonDialog.ShowOpen()) return false;
  FileName = CommonDialog.FileName;
  return true;
}

void MDI::Play(QString& FileName) {
  if (FileName.isEmpty()) askOpenFile(u"База знаний (*.bz)|*.bz"_s, FileName);
  if (FileName.isEmpty()) return;
  frmPlay::Start(FileName, [this](QWidget* child) { AddChild(child); });
  // A base is listed if it is an existing file, whatever came of the start; PlaySession lists a
  // session only when StartSession reports success.
  if (QFileInfo(FileName).isFile()) AddRecentFile(FileName);
}

void MDI::PlaySession(QString& FileName) {
  if (FileName.isEmpty()) askOpenFile(u"Сессия (*.ses)|*.ses"_s, FileName);
  if (FileName.isEmpty()) return;
  if (frmPlay::StartSession(FileName, [this](QWidget* child) { AddChild(child); }))
    AddRecentFile(FileName);
}

void MDI::AddChild(QWidget* child) {
  // The menus follow what the active child can run as it changes.
  if (auto* window = dynamic_cast<ChildWindow*>(child)) {
    window->CommandsChanged = [this, window] {
      if (ActiveChild() == window) updateEditMenu();
    };
    window->FileWritten = [](const QString& path) { AddRecentFile(path); };
    connect(&window->Doc, &Document::FileNameChanged, this, [this, window] {
      if (ActiveChild() == window) showFileName(*window);
    });
  }
  const QSize design = child->size();
  QMdiSubWindow* sub = mdiArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->show();
  // The area maximizes a new window itself while the current one is: a resize
  // then would leave it maximized at the design size, in the corner.
  if (sub->isMaximized()) sub->showNormal();
  // Restored, the child comes back at its design size, not at the least its frame allows.
  sub->resize(sub->size() + (design - child->size()));
  sub->showMaximized();
  // The keys that close a window are the "Окно" menu's: twice they would be ambiguous.
  const QList<QKeySequence> closeKeys = CommandAction(Command::CloseWindow)->shortcuts();
  for (QAction* a : sub->systemMenu()->actions())
    for (const QKeySequence& key : a->shortcuts())
      if (closeKeys.contains(key)) a->setShortcuts({});
}

void MDI::Timer1_Timer() {
  const bool author = mdlMain::AccessMode == mdlMain::Mode::Author;
  ui.mnuExpert->setChecked(author);
  ui.mnuUser->setChecked(!author);
  ui.mnuChangePassword->setEnabled(author);
  // The file buttons and their separators show in Author mode only.
  for (ToolbarPosition pos : {tbNew, tbSeparator1, tbOpen, tbSave, tbSeparator2})
    ToolbarButton(pos)->setVisible(author);
  ToolbarButton(tbEmpty)->setVisible(false);
  ToolbarButton(tbSeparator3)->setVisible(false);
  ui.mnuFile->menuAction()->setEnabled(author);

  // Without an active child the status text and the buttons' states stay as
  // they were, but for Save: there is nothing to save.
  const ChildWindow* child = ActiveChild();
  showLoadProgress(child);
  if (!child) return ToolbarButton(tbSave)->setEnabled(false);
  showFileName(*child);
  for (ToolbarPosition pos : {tbSave, tbSeparator2, tbEmpty})
    ToolbarButton(pos)->setEnabled(child->Edits());
  ToolbarButton(tbPlay)->setEnabled(true);
  ToolbarButton(tbSeparator3)->setEnabled(false);
}

void MDI::showFileName(const ChildWindow& child) {
  if (ui.StatusPanel->text() != child.FileName) ui.StatusPanel->setText(child.FileName);
}

void MDI::showLoadProgress(const ChildWindow* child) {
  const KnowLoader* load = child ? child->Loading() : nullptr;
  // A load that ends within ProgressDelayMs never brings up the bar, which would otherwise flash
  // by for small files.
  const bool shown = load && load->ElapsedMs() >= ProgressDelayMs;
  if (shown) {
    // Per mille of the bytes: a file of gigabytes still fits the bar's int.
    const std::int64_t total = load->BytesTotal();
    ui.LoadProgress->setRange(0, total > 0 ? 1000 : 0);  // 0..0: busy, the size unknown
    // With 2500 of 10000 bytes read the value is 250 of 1000. The minimum keeps the bar within its
    // range should more bytes be read than the total said, and an unknown total must not reach the
    // division.
    if (total > 0)
      ui.LoadProgress->setValue(
          int(std::min<std::int64_t>(1000, load->BytesDone() * 1000 / total)));
    ui.LoadProgress->setFormat(u"Загрузка: прочитано записей: %1"_s.arg(load->Records()));
  }
  ui.LoadProgress->setVisible(shown);
  ui.LoadCancel->setVisible(shown);
  // The shortcut is live only along with the button, so its key stays free for other uses while
  // there is nothing to cancel.
  ui.LoadCancelKey->setEnabled(shown);
}

void MDI::LoadCancel_Click() {
  if (ChildWindow* child = ActiveChild()) child->CancelLoad();
  Timer1_Timer();
}

void MDI::Toolbar1_ButtonClick(const QString& key) {
  if (key == u"New") {
    mnuNewBD_Click();
  } else if (key == u"Open") {
    mnuOpenDB_Click();
  } else if (key == u"Save") {
    mnuSaveDB_Click();
  } else if (key == u"Play") {
    // The empty name makes Play ask for a file, so the button does not reuse the base of the
    // active window.
    QString FileName;
    Play(FileName);
  }
}

void MDI::Toolbar1_ButtonMenuClick(const QString& key) {
  QString FileName;
  if (key == u"Play") {
    Play(FileName);
  } else if (key == u"Session") {
    PlaySession(FileName);
  }
}

// Goes through closeEvent, so a child window can still refuse and keep the program open.
void MDI::mnuFileExit_Click() { close(); }

void MDI::updateEditMenu() {
  const ChildWindow* child = ActiveChild();
  auto has = [child](Command id) { return child && child->Has(id); };
  ui.mnuEdit->menuAction()->setVisible(has(Command::Undo));
  // "Сервис" serves both kinds of window, each with its own tools.
  bool tools = false;
  for (Command id : kToolsMenu) {
    if (QAction* a = CommandAction(id)) {
      // The comparison is the main window's, with any window's base.
      const bool shown = id == Command::CompareWith ? child != nullptr : has(id);
      a->setVisible(shown);
      tools = tools || shown;
    }
  }
  ui.mnuTools->menuAction()->setVisible(tools);
  EnableAllCommands(*this);
}

void MDI::runOnChild(Command id) {
  // The command may close the child, so the pointer is not used after Run; updateEditMenu looks up
  // the active child again.
  if (ChildWindow* child = ActiveChild(); child && child->Has(id)) child->Run(id);
  updateEditMenu();
}

void MDI::mnuUndo_Click() { runOnChild(Command::Undo); }

void MDI::mnuRedo_Click() { runOnChild(Command::Redo); }

void MDI::bindCommands() {
  auto author = [] { return mdlMain::AccessMode == mdlMain::Mode::Author; };
  auto windows = [this] { return !mdiArea->subWindowList().isEmpty(); };
  // An export needs a whole base to write.
  auto whole = [this] {
    const ChildWindow* child = ActiveChild();
    return child && !child->Loading();
  };
  auto exportAs = [this](ExchangeFormat format) {
    return [this, format] {
      if (ChildWindow* child = ActiveChild()) ExportChild(*child, format, CommonDialog);
    };
  };
  auto importAs = [this](ExchangeFormat format) {
    return [this, format] { ImportToEditor(format, CommonDialog, [this] { return NewEditor(); }); };
  };
  Bind({
      {Command::New, [this] { mnuNewBD_Click(); }},
      {Command::Open, [this] { mnuOpenDB_Click(); }},
      // Nothing to save without a window; a version shown is written only under
      // another name.
      {Command::Save, [this] { mnuSaveDB_Click(); },
       [this] {
         const ChildWindow* child = ActiveChild();
         return child && !child->ReadOnly();
       }},
      {Command::SaveAs, [this] { mnuFileSaveAsDB_Click(); },
       [this] { return ActiveChild() != nullptr; }},
      // Only a base with a file has versions.
      {Command::Versions, [this] { mnuVersions_Click(); },
       [this] {
         const ChildWindow* child = ActiveChild();
         return child && !child->ReadOnly() && !child->FileName.isEmpty();
       }},
      {Command::Exit, [this] { mnuFileExit_Click(); }},
      {Command::UserMode, [this] { mnuUser_Click(); }},
      {Command::AuthorMode, [this] { mnuExpert_Click(); }},
      {Command::ChangePassword, [this] { mnuChangePassword_Click(); }, author},
      {Command::Help, [this] { mnuHelp_Click(); }},
      {Command::HelpTopic, [this] { HelpTopic_Click(); }},
      {Command::Play,
       [this] {
         QString FileName;
         Play(FileName);
       }},
      {Command::PlaySession,
       [this] {
         QString FileName;
         PlaySession(FileName);
       }},
      {Command::ExportHtml, exportAs(ExchangeFormat::Html), whole},
      {Command::ExportJson, exportAs(ExchangeFormat::Json), whole},
      {Command::ExportOpml, exportAs(ExchangeFormat::Opml), whole},
      {Command::ExportMarkdown, exportAs(ExchangeFormat::Markdown), whole},
      {Command::ExportCsv, exportAs(ExchangeFormat::Csv), whole},
      {Command::ImportJson, importAs(ExchangeFormat::Json)},
      {Command::ImportOpml, importAs(ExchangeFormat::Opml)},
      {Command::ImportMarkdown, importAs(ExchangeFormat::Markdown)},
      {Command::ImportCsv, importAs(ExchangeFormat::Csv)},
      {Command::Cascade, [this] { mdiArea->cascadeSubWindows(); }, windows},
      {Command::Tile, [this] { mdiArea->tileSubWindows(); }, windows},
      {Command::NextWindow, [this] { mdiArea->activateNextSubWindow(); }, windows},
      {Command::PreviousWindow, [this] { mdiArea->activatePreviousSubWindow(); }, windows},
      {Command::CloseWindow, [this] { closeCurrentWindow(); }, windows},
      {Command::CloseAllWindows, [this] { closeAllWindows(); }, windows},
      {Command::CompareWith, [this] { compareWith(); }, whole},
  });
}

bool MDI::Has(Command id) const {
  if (CommandTarget::Has(id)) return true;
  const ChildWindow* child = ActiveChild();
  return child && child->Has(id);
}

bool MDI::CanRun(Command id) const {
  // A command of the other mode only does not run in this one.
  const CommandRow* row = CommandRowOf(id);
  const Modes now = mdlMain::AccessMode == mdlMain::Mode::Author ? Modes::Author : Modes::User;
  if (row && row->modes != Modes::Both && row->modes != now) return false;
  if (CommandTarget::Has(id)) return CommandTarget::CanRun(id);
  const ChildWindow* child = ActiveChild();
  return child && child->Has(id) && child->CanRun(id);
}

QString MDI::Detail(Command id) const {
  const ChildWindow* child = ActiveChild();
  // The main window adds no detail of its own: without a child that has the command the text is
  // empty.
  return child && child->Has(id) ? child->Detail(id) : QString();
}

void MDI::Run(Command id) {
  if (CommandTarget::Has(id)) return CommandTarget::Run(id);
  // The diagram is the child's to choose and the main window's to draw.
  if (id == Command::Diagram) return showDiagram();
  runOnChild(id);
}

void MDI::mnuUser_Click() {
  mdlMain::AccessMode = mdlMain::Mode::User;
  Timer1_Timer();
  updateEditMenu();
}

bool MDI::acceptsAccessPassword(const QString& entry) {
  AccessCheck check = CheckAccessPassword(entry);
  if (check == AccessCheck::Reset) {
    MsgBox(
        u"Сохранённый пароль доступа был повреждён и сброшен. "
        u"Снова действует пароль доступа по умолчанию."_s,
        MsgButtons::OK, AppTitle(), MsgIcon::Warning);
    // The entry is checked against the default now in force: it may be the default.
    check = CheckAccessPassword(entry);
  }
  switch (check) {
    case AccessCheck::Right:
      return true;
    case AccessCheck::Wrong:
      MsgBox(u"Неверный пароль"_s, MsgButtons::OK, AppTitle());
      break;
    // Reset can get here only from the second check, as the first was retried above. A reset that
    // did not hold is reported like a setting that cannot be read.
    case AccessCheck::Reset:
    case AccessCheck::Unreadable:
      MsgBox(
          u"Настройку пароля доступа не удалось прочитать или исправить. "
          u"Пароль доступа не проверен."_s,
          MsgButtons::OK, AppTitle(), MsgIcon::Critical);
      break;
  }
  return false;
}

void MDI::mnuExpert_Click() {
  const QString entry = InputBox(u"Введите пароль доступа к нтерфейсу эксперта?"_s, u"Пароль"_s,
                                 QString(), /*masked=*/true);
  if (acceptsAccessPassword(entry)) mdlMain::AccessMode = mdlMain::Mode::Author;
  // Puts the check marks back at once: a click toggles a checkable item by itself.
  Timer1_Timer();
  updateEditMenu();
}

void MDI::mnuChangePassword_Click() {
  // Tested here as well as in CanRun, since this method is public and can be called without going
  // through the command.
  if (mdlMain::AccessMode != mdlMain::Mode::Author) return;
  const QString title = u"Смена пароля доступа"_s;
  const QString current =
      InputBox(u"Введите текущий пароль доступа к интерфейсу эксперта"_s, title, QString(), true);
  // The user has already been told why, so there is no further message.
  if (!acceptsAccessPassword(current)) return;
  // Cancel yields an empty text, so an empty password cannot be told from a Cancel.
  const QString fresh = InputBox(u"Введите новый пароль доступа"_s, title, QString(), true);
  if (fresh.isEmpty()) {
    MsgBox(u"Пароль доступа не может быть пустым. Пароль доступа не изменён."_s, MsgButtons::OK,
           title, MsgIcon::Warning);
    return;
  }
  const QString again = InputBox(u"Повторите новый пароль доступа"_s, title, QString(), true);
  // A cancelled repeat gives an empty text, which differs from the non-empty new password and so
  // ends here too.
  if (again != fresh) {
    MsgBox(u"Пароли не совпадают. Пароль доступа не изменён."_s, MsgButtons::OK, title,
           MsgIcon::Warning);
    return;
  }
  // Reached only with the current password accepted and the new one typed twice alike.
  if (!SetAccessPassword(fresh)) {
    MsgBox(u"Не удалось сохранить пароль доступа. Пароль доступа не изменён."_s, MsgButtons::OK,
           title, MsgIcon::Critical);
    return;
  }
  MsgBox(u"Пароль доступа изменён."_s, MsgButtons::OK, title, MsgIcon::Information);
}

void MDI::mnuHelp_Click() {
  if (!ShowHelpFile(helpFile(), this))
    MsgBox(u"Файл справки brivel.chm ненайден!"_s, MsgButtons::OK, AppTitle());
}

void MDI::HelpTopic_Click() {
  const ChildWindow* child = ActiveChild();
  const QString page = child ? child->HelpPage() : QString();
  if (!ShowHelpFile(helpFile(), this)) {
    MsgBox(u"Файл справки brivel.chm ненайден!"_s, MsgButtons::OK, AppTitle());
    return;
  }
  if (!page.isEmpty()) HelpViewer::Instance()->ShowTopic(page);
}

void MDI::showDiagram() {
  QMdiSubWindow* sub = mdiArea->currentSubWindow();
  ChildWindow* child = ActiveChild();
  const link* top = nullptr;
  std::vector<const link*> highlighted;
  // A non-null child was found through the current sub-window, so sub is not null here either.
  // DiagramOf fills top and highlighted, and top is dereferenced only once it has returned true.
  if (child && child->Has(Command::Diagram) && child->DiagramOf(top, highlighted))
    ShowTreeDiagram(sub->widget(), *top, highlighted);
}

void MDI::compareWith() {
  ChildWindow* child = ActiveChild();
  if (!child || child->Loading() || child->Know.Links.isEmpty() || !askKnowFile(false)) return;
  const QString file = child->Doc.FileName();
  const QString title = file.isEmpty() ? child->Know.GetDBName() : QFileInfo(file).fileName();
  CompareWithFile(this, *child->Know.Links.Item(1), title, CommonDialog.FileName);
}

ChildWindow* MDI::ActiveChild() const {
  QMdiSubWindow* sub = mdiArea->currentSubWindow();
  // The cast gives null for a widget that is no ChildWindow, so callers have one null to test for
  // both an empty area and a foreign window.
  return sub ? dynamic_cast<ChildWindow*>(sub->widget()) : nullptr;
}

QAction* MDI::ToolbarButton(ToolbarPosition position) const { return ui.ToolbarButton(position); }

QToolButton* MDI::PlayButton() const { return ui.PlayButton(); }

QString MDI::StatusText() const { return ui.StatusPanel->text(); }

void MDI::closeEvent(QCloseEvent* event) {
  // One by one, each with its own prompt; the first refusal keeps everything running.
  const QList<QMdiSubWindow*> children = mdiArea->subWindowList();
  for (QMdiSubWindow* sub : children) {
    QPointer<QMdiSubWindow> guard(sub);
    if (guard && !guard->close()) {
      // This cancels the exit, but the windows closed in earlier rounds stay closed.
      event->ignore();
      return;
    }
  }
  event->accept();
}

}  // namespace brivel
