#include "shell/mdi.h"

#include "consult/frmplay.h"
#include "editor/frmeditor.h"
#include "editor/frmsubmenu.h"
#include "model/childwindow.h"
#include "model/knowloader.h"
#include "platform/dialogs.h"
#include "platform/widgets/helpviewer.h"
#include "platform/widgets/imagelist.h"
#include "shell/accesspassword.h"
#include "shell/mdlmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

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

  createMenus();
  createToolbar();

  StatusBar1 = statusBar();
  statusPanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(statusPanel, 1);
  LoadProgress = new QProgressBar(StatusBar1);
  LoadProgress->setObjectName(u"LoadProgress"_s);
  LoadProgress->setTextVisible(true);
  LoadProgress->setMinimumWidth(
      LoadProgress->fontMetrics().horizontalAdvance(u"Загрузка: прочитано записей: 00000000"_s) +
      24);
  LoadCancel = new QToolButton(StatusBar1);
  LoadCancel->setObjectName(u"LoadCancel"_s);
  LoadCancel->setText(u"Прервать"_s);
  LoadCancel->setToolTip(u"Прервать загрузку базы знаний (Esc)"_s);
  connect(LoadCancel, &QToolButton::clicked, this, &MDI::LoadCancel_Click);
  StatusBar1->addPermanentWidget(LoadProgress);
  StatusBar1->addPermanentWidget(LoadCancel);
  LoadProgress->hide();
  LoadCancel->hide();
  loadCancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  loadCancelKey->setEnabled(false);
  connect(loadCancelKey, &QShortcut::activated, this, &MDI::LoadCancel_Click);

  frmSubMenu::SetActiveChild([this] { return ActiveChild(); });
  connect(mdiArea, &QMdiArea::subWindowActivated, this, &MDI::updateEditMenu);

  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &MDI::Timer1_Timer);
  Timer1->start();
  // The start-up state is in place before the window is first shown.
  Timer1_Timer();
}

MDI::~MDI() {
  // The area's children go after this body: nothing may ask for the active child then.
  disconnect(mdiArea, nullptr, this, nullptr);
  frmSubMenu::SetActiveChild(nullptr);
}

void MDI::createMenus() {
  QMenuBar* bar = menuBar();

  mnuFile = bar->addMenu(u"&Файл"_s);
  mnuNewBD = mnuFile->addAction(u"&Новая База Знаний"_s, this, &MDI::mnuNewBD_Click);
  mnuFileSeparator1 = mnuFile->addSeparator();
  mnuOpenDB = mnuFile->addAction(u"&Открыть Базу Знаний"_s, this, &MDI::mnuOpenDB_Click);
  mnuSaveDB = mnuFile->addAction(u"&Сохранить Базу"_s, this, &MDI::mnuSaveDB_Click);
  mnuFileSaveAsDB =
      mnuFile->addAction(u"Сохранить Базу Как..."_s, this, &MDI::mnuFileSaveAsDB_Click);
  mnuFileSeparator2 = mnuFile->addSeparator();
  mnuFileExit = mnuFile->addAction(u"&Выход"_s, this, &MDI::mnuFileExit_Click);
  mnuNewBD->setShortcut(QKeySequence::New);
  mnuOpenDB->setShortcut(QKeySequence::Open);
  mnuSaveDB->setShortcut(QKeySequence::Save);
  mnuFileSaveAsDB->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_S);

  mnuEdit = bar->addMenu(u"Правка"_s);
  mnuUndo = mnuEdit->addAction(u"Отменить"_s, this, &MDI::mnuUndo_Click);
  mnuUndo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
  mnuRedo = mnuEdit->addAction(u"Повторить"_s, this, &MDI::mnuRedo_Click);
  mnuRedo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The menu bar is hidden from the shortcuts of a hidden menu: the window keeps them.
  addAction(mnuUndo);
  addAction(mnuRedo);
  mnuEdit->menuAction()->setVisible(false);
  createToolsMenu();

  mnuRechim = bar->addMenu(u"&Режим"_s);
  mnuUser = mnuRechim->addAction(u"Пользователя"_s, this, &MDI::mnuUser_Click);
  mnuUser->setCheckable(true);
  mnuExpert = mnuRechim->addAction(u"Эксперта"_s, this, &MDI::mnuExpert_Click);
  mnuExpert->setCheckable(true);
  mnuRechim->addSeparator();
  mnuChangePassword =
      mnuRechim->addAction(u"Сменить пароль доступа..."_s, this, &MDI::mnuChangePassword_Click);

  mnuHelp = bar->addAction(u"&Справка"_s, this, &MDI::mnuHelp_Click);
}

void MDI::createToolsMenu() {
  mnuTools = menuBar()->addMenu(u"Сервис"_s);
  mnuCheck = mnuTools->addAction(u"Проверить базу"_s, this, &MDI::mnuCheck_Click);
  mnuConsultHere =
      mnuTools->addAction(u"Консультировать отсюда"_s, this, &MDI::mnuConsultHere_Click);
  // Shown for reference: the keys are the editor window's own.
  mnuToolsSeparator = mnuTools->addSeparator();
  mnuReport = mnuTools->addAction(u"Отчёт о консультации…"_s, this, &MDI::mnuReport_Click);
  mnuDiagram = mnuTools->addAction(u"Схема дерева…"_s, this, &MDI::mnuDiagram_Click);
  // Shown for reference: the keys are the child windows' own.
  mnuCheck->setShortcut(Qt::Key_F7);
  mnuConsultHere->setShortcut(Qt::Key_F5);
  mnuReport->setShortcut(QKeySequence::Print);
  mnuDiagram->setShortcut(Qt::CTRL | Qt::Key_D);
  for (QAction* a : {mnuCheck, mnuConsultHere, mnuReport, mnuDiagram})
    a->setShortcutContext(Qt::WidgetShortcut);
  mnuTools->menuAction()->setVisible(false);
}

void MDI::createToolbar() {
  Toolbar1 = new QToolBar(this);
  Toolbar1->setObjectName(u"Toolbar1"_s);
  Toolbar1->setMovable(false);
  Toolbar1->setFloatable(false);
  Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
  Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar1->setIconSize(QSize(16, 16));
  Toolbar1->setFixedHeight(28);
  addToolBar(Qt::TopToolBarArea, Toolbar1);

  auto button = [this](const QString& key, int image) {
    QAction* a = Toolbar1->addAction(image ? ImageListIcon(image) : QIcon(), QString());
    a->setData(key);
    connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    return a;
  };
  buttons[tbNew - 1] = button(u"New"_s, 1);
  buttons[tbSeparator1 - 1] = Toolbar1->addSeparator();
  buttons[tbOpen - 1] = button(u"Open"_s, 2);
  buttons[tbSave - 1] = button(u"Save"_s, 3);
  buttons[tbSeparator2 - 1] = Toolbar1->addSeparator();
  buttons[tbEmpty - 1] = button(QString(), 0);
  buttons[tbPlay - 1] = button(u"Play"_s, 6);
  buttons[tbSeparator3 - 1] = Toolbar1->addSeparator();

  Toolbar1PlayMenu = new QMenu(this);
  auto item = [this](const QString& key, const QString& text) {
    QAction* a = Toolbar1PlayMenu->addAction(text);
    a->setData(key);
    connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonMenuClick(key); });
  };
  item(u"Play"_s, u"Новая сессия"_s);
  item(u"Session"_s, u"Восстановить сессию"_s);
  ToolbarButton(tbPlay)->setMenu(Toolbar1PlayMenu);

  for (ToolbarPosition pos : {tbNew, tbOpen, tbSave, tbEmpty, tbPlay}) {
    auto* tb = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(ToolbarButton(pos)));
    if (!tb) continue;
    if (pos == tbPlay) {
      // The arrow needs room of its own beside the 23-pixel button.
      tb->setPopupMode(QToolButton::MenuButtonPopup);
      tb->setFixedHeight(22);
      tb->setMinimumWidth(23);
    } else {
      tb->setFixedSize(23, 22);
    }
  }
}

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
}

void MDI::PlaySession(QString& FileName) {
  if (FileName.isEmpty()) askOpenFile(u"Сессия (*.ses)|*.ses"_s, FileName);
  if (FileName.isEmpty()) return;
  frmPlay::StartSession(FileName, [this](QWidget* child) { AddChild(child); });
}

void MDI::AddChild(QWidget* child) {
  const QSize design = child->size();
  QMdiSubWindow* sub = mdiArea->addSubWindow(child);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->show();
  // Restored, the child comes back at its design size, not at the least its frame allows.
  sub->resize(sub->size() + (design - child->size()));
  sub->showMaximized();
}

void MDI::Timer1_Timer() {
  const bool author = mdlMain::AccessMode == mdlMain::Mode::Author;
  mnuExpert->setChecked(author);
  mnuUser->setChecked(!author);
  mnuChangePassword->setEnabled(author);
  // The file buttons and their separators show in Author mode only.
  for (ToolbarPosition pos : {tbNew, tbSeparator1, tbOpen, tbSave, tbSeparator2})
    ToolbarButton(pos)->setVisible(author);
  ToolbarButton(tbEmpty)->setVisible(false);
  ToolbarButton(tbSeparator3)->setVisible(false);
  mnuFile->menuAction()->setEnabled(author);

  // Without an active child the status text and the buttons' states stay as they were.
  const ChildWindow* child = ActiveChild();
  showLoadProgress(child);
  if (!child) return;
  if (child->Class == u"Play" || child->Class == u"Editor") {
    if (statusPanel->text() != child->FileName) statusPanel->setText(child->FileName);
  }
  updateEditMenu();
  const bool editor = child->Class == u"Editor";
  for (ToolbarPosition pos : {tbSave, tbSeparator2, tbEmpty})
    ToolbarButton(pos)->setEnabled(editor);
  ToolbarButton(tbPlay)->setEnabled(true);
  ToolbarButton(tbSeparator3)->setEnabled(false);
}

void MDI::showLoadProgress(const ChildWindow* child) {
  const KnowLoader* load = child ? child->Loading() : nullptr;
  const bool shown = load && load->ElapsedMs() >= ProgressDelayMs;
  if (shown) {
    // Per mille of the bytes: a file of gigabytes still fits the bar's int.
    const std::int64_t total = load->BytesTotal();
    LoadProgress->setRange(0, total > 0 ? 1000 : 0);  // 0..0: busy, the size unknown
    if (total > 0)
      LoadProgress->setValue(int(std::min<std::int64_t>(1000, load->BytesDone() * 1000 / total)));
    LoadProgress->setFormat(u"Загрузка: прочитано записей: %1"_s.arg(load->Records()));
  }
  LoadProgress->setVisible(shown);
  LoadCancel->setVisible(shown);
  loadCancelKey->setEnabled(shown);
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

void MDI::mnuFileExit_Click() { close(); }

void MDI::updateEditMenu() {
  const auto* editor = dynamic_cast<const frmEditor*>(ActiveChild());
  mnuEdit->menuAction()->setVisible(editor != nullptr);
  const auto* play = dynamic_cast<const frmPlay*>(ActiveChild());
  // "Сервис" serves both kinds of window, each with its own tools.
  mnuTools->menuAction()->setVisible(editor || play);
  mnuCheck->setVisible(editor != nullptr);
  mnuConsultHere->setVisible(editor != nullptr);
  mnuToolsSeparator->setVisible(editor != nullptr);
  mnuReport->setVisible(play != nullptr);
  mnuReport->setEnabled(play && play->mnuReport->isEnabled());
  mnuUndo->setEnabled(editor && editor->UndoStack().canUndo());
  mnuRedo->setEnabled(editor && editor->UndoStack().canRedo());
}

void MDI::mnuUndo_Click() {
  if (auto* editor = dynamic_cast<frmEditor*>(ActiveChild())) editor->Undo();
  updateEditMenu();
}

void MDI::mnuRedo_Click() {
  if (auto* editor = dynamic_cast<frmEditor*>(ActiveChild())) editor->Redo();
  updateEditMenu();
}

void MDI::mnuCheck_Click() {
  if (auto* editor = dynamic_cast<frmEditor*>(ActiveChild())) editor->ShowProblems();
}

void MDI::mnuConsultHere_Click() {
  if (auto* editor = dynamic_cast<frmEditor*>(ActiveChild())) editor->ConsultFromHere();
}

void MDI::mnuReport_Click() {
  if (auto* play = dynamic_cast<frmPlay*>(ActiveChild())) play->ShowReport();
}

void MDI::mnuDiagram_Click() {
  if (auto* editor = dynamic_cast<frmEditor*>(ActiveChild()))
    editor->ShowDiagram();
  else if (auto* play = dynamic_cast<frmPlay*>(ActiveChild()))
    play->ShowDiagram();
}

void MDI::mnuUser_Click() {
  mdlMain::AccessMode = mdlMain::Mode::User;
  Timer1_Timer();
}

bool MDI::acceptsAccessPassword(const QString& entry) {
  switch (CheckAccessPassword(entry)) {
    case AccessCheck::Right:
      return true;
    case AccessCheck::Wrong:
      MsgBox(u"Неверный пароль"_s, MsgButtons::OK, AppTitle());
      break;
    case AccessCheck::Reset:
      MsgBox(
          u"Сохранённый пароль доступа был повреждён и сброшен. "
          u"Снова действует пароль доступа по умолчанию."_s,
          MsgButtons::OK, AppTitle(), MsgIcon::Warning);
      break;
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
}

void MDI::mnuChangePassword_Click() {
  if (mdlMain::AccessMode != mdlMain::Mode::Author) return;
  const QString title = u"Смена пароля доступа"_s;
  const QString current =
      InputBox(u"Введите текущий пароль доступа к интерфейсу эксперта"_s, title, QString(), true);
  if (!acceptsAccessPassword(current)) return;
  // Cancel yields an empty text, so an empty password cannot be told from a Cancel.
  const QString fresh = InputBox(u"Введите новый пароль доступа"_s, title, QString(), true);
  if (fresh.isEmpty()) {
    MsgBox(u"Пароль доступа не может быть пустым. Пароль доступа не изменён."_s, MsgButtons::OK,
           title, MsgIcon::Warning);
    return;
  }
  const QString again = InputBox(u"Повторите новый пароль доступа"_s, title, QString(), true);
  if (again != fresh) {
    MsgBox(u"Пароли не совпадают. Пароль доступа не изменён."_s, MsgButtons::OK, title,
           MsgIcon::Warning);
    return;
  }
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

ChildWindow* MDI::ActiveChild() const {
  QMdiSubWindow* sub = mdiArea->currentSubWindow();
  return sub ? dynamic_cast<ChildWindow*>(sub->widget()) : nullptr;
}

QAction* MDI::ToolbarButton(ToolbarPosition position) const {
  return buttons[std::size_t(position - 1)];
}

QToolButton* MDI::PlayButton() const {
  return qobject_cast<QToolButton*>(Toolbar1->widgetForAction(ToolbarButton(tbPlay)));
}

QString MDI::StatusText() const { return statusPanel->text(); }

void MDI::closeEvent(QCloseEvent* event) {
  // One by one, each with its own prompt; the first refusal keeps everything running.
  const QList<QMdiSubWindow*> children = mdiArea->subWindowList();
  for (QMdiSubWindow* sub : children) {
    QPointer<QMdiSubWindow> guard(sub);
    if (guard && !guard->close()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

}  // namespace brivel
