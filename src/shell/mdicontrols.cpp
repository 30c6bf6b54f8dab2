/*
 * Builds the main window's menus, toolbar and status bar and keeps pointers to them, so setupUi
 * must run before the window connects any of their signals. Menu items are the shared actions
 * CommandAction returns, so a state set through one shows wherever that action is placed. Toolbar
 * buttons are separate actions carrying a key, by which the window routes a click. The Edit and
 * Tools menus and the load controls start hidden, and the window shows them as the active child
 * calls for it.
 */
#include "shell/mdicontrols.h"

#include "platform/widgets/commands.h"
#include "platform/widgets/imagelist.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace brivel {

void MDIControls::setupUi(QMainWindow* MDI) {
  setupMenus(MDI);
  setupToolbar(MDI);
  setupStatusBar(MDI);
  Timer1 = new QTimer(MDI);
  // The timer is left stopped: the main window connects its slot first and then starts it, to
  // refresh the toolbar and load progress about ten times a second.
  Timer1->setInterval(100);
}

void MDIControls::setupMenus(QMainWindow* MDI) {
  QMenuBar* bar = MDI->menuBar();
  mnuFile = bar->addMenu(u"&Файл"_s);
  AddCommands(mnuFile, kFileMenu);
  mnuNewBD = CommandAction(Command::New);
  mnuOpenDB = CommandAction(Command::Open);
  mnuSaveDB = CommandAction(Command::Save);
  mnuFileSaveAsDB = CommandAction(Command::SaveAs);
  mnuFileExit = CommandAction(Command::Exit);
  // The exchange formats sit above the separator before "Выход".
  QAction* beforeExit = mnuFile->actions().at(mnuFile->actions().indexOf(mnuFileExit) - 1);
  mnuImport = new QMenu(u"&Импорт"_s, mnuFile);
  AddCommands(mnuImport, kImportMenu);
  mnuExport = new QMenu(u"&Экспорт"_s, mnuFile);
  AddCommands(mnuExport, kExportMenu);
  mnuFile->insertMenu(beforeExit, mnuImport);
  mnuFile->insertMenu(beforeExit, mnuExport);
  // An export needs a base that has finished loading, which can change without a switch of window,
  // so the items are enabled afresh as the menu opens.
  QObject::connect(mnuExport, &QMenu::aboutToShow, mnuExport, [] { EnableCommands(kExportMenu); });
  mnuRecent = new QMenu(u"Последние файлы"_s, MDI);
  mnuRecent->setObjectName(u"mnuRecent"_s);
  // The position is looked up again because the inserts moved it: with Exit at 5 and the separator
  // at 4, they are now at 7 and 6, so this menu goes in at 6, just below Export.
  mnuFile->insertMenu(mnuFile->actions().at(mnuFile->actions().indexOf(mnuFileExit) - 1),
                      mnuRecent);

  mnuEdit = bar->addMenu(u"&Правка"_s);
  AddCommands(mnuEdit, kEditMenu);
  mnuUndo = CommandAction(Command::Undo);
  mnuRedo = CommandAction(Command::Redo);
  // The menu bar is hidden from the shortcuts of a hidden menu: the window keeps them.
  MDI->addAction(mnuUndo);
  MDI->addAction(mnuRedo);
  // Stays hidden until the active child has an Undo command; updateEditMenu then shows it.
  mnuEdit->menuAction()->setVisible(false);

  // Its keys work inside the child windows, which take the same actions.
  mnuTools = bar->addMenu(u"С&ервис"_s);
  AddCommands(mnuTools, kToolsMenu);
  mnuCheck = CommandAction(Command::Check);
  mnuConsultHere = CommandAction(Command::ConsultHere);
  mnuReport = CommandAction(Command::Report);
  mnuDiagram = CommandAction(Command::Diagram);
  mnuTools->menuAction()->setVisible(false);

  // The File menu is the author's: a consultant reaches the sessions here.
  mnuConsult = bar->addMenu(u"&Консультация"_s);
  mnuConsult->setObjectName(u"mnuConsult"_s);
  AddCommands(mnuConsult, kConsultMenu);
  mnuConsult->addSeparator();
  ConsultRecent = mnuConsult->addMenu(u"Последние &файлы"_s);
  ConsultRecent->setObjectName(u"ConsultRecent"_s);

  mnuRechim = bar->addMenu(u"&Режим"_s);
  AddCommands(mnuRechim, kModeMenu);
  mnuUser = CommandAction(Command::UserMode);
  mnuExpert = CommandAction(Command::AuthorMode);
  mnuChangePassword = CommandAction(Command::ChangePassword);

  mnuWindow = bar->addMenu(u"&Окно"_s);
  AddCommands(mnuWindow, kWindowMenu);
  // The window keeps their keys, as it keeps Undo's; F1 is in no menu.
  for (Command id : kWindowMenu)
    if (QAction* a = CommandAction(id)) MDI->addAction(a);
  MDI->addAction(CommandAction(Command::HelpTopic));

  mnuHelp = CommandAction(Command::Help);
  bar->addAction(mnuHelp);
}

void MDIControls::setupToolbar(QMainWindow* MDI) {
  Toolbar1 = new QToolBar(MDI);
  Toolbar1->setObjectName(u"Toolbar1"_s);
  Toolbar1->setMovable(false);
  Toolbar1->setFloatable(false);
  // Keeps a right-click from reaching the main window, whose standard popup would let the user
  // hide the toolbar.
  Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
  Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Toolbar1->setIconSize(QSize(16, 16));
  Toolbar1->setFixedHeight(28);
  MDI->addToolBar(Qt::TopToolBarArea, Toolbar1);

  // The buttons have their own states (Save is off for a consultation, while its
  // menu item is not): they are buttons of their own with the commands' icons.
  auto button = [this](const QString& key, Command command) {
    const QAction* shown = CommandAction(command);
    QAction* a = Toolbar1->addAction(shown ? shown->icon() : QIcon(), QString());
    // The window copies this key into the click handler when it connects the buttons, so a key
    // changed after that has no effect.
    a->setData(key);
    if (QWidget* w = Toolbar1->widgetForAction(a); w && shown)
      w->setAccessibleName(QString(shown->text()).remove(u'&'));
    return a;
  };
  // A button's array index is its position less one; the order of these calls is also the order on
  // screen.
  Buttons[tbNew - 1] = button(u"New"_s, Command::New);
  Buttons[tbSeparator1 - 1] = Toolbar1->addSeparator();
  Buttons[tbOpen - 1] = button(u"Open"_s, Command::Open);
  Buttons[tbSave - 1] = button(u"Save"_s, Command::Save);
  Buttons[tbSeparator2 - 1] = Toolbar1->addSeparator();
  // The empty key matches no branch of Toolbar1_ButtonClick, and Timer1_Timer keeps this button
  // hidden.
  Buttons[tbEmpty - 1] = button(QString(), Command::Separator);
  Buttons[tbPlay - 1] = button(u"Play"_s, Command::Play);
  Buttons[tbSeparator3 - 1] = Toolbar1->addSeparator();

  Toolbar1PlayMenu = new QMenu(MDI);
  AddCommands(Toolbar1PlayMenu, kPlayMenu);
  Toolbar1PlayMenu->addSeparator();
  PlayRecent = Toolbar1PlayMenu->addMenu(u"Последние файлы"_s);
  PlayRecent->setObjectName(u"PlayRecent"_s);
  CommandAction(Command::Play)->setData(u"Play"_s);
  CommandAction(Command::PlaySession)->setData(u"Session"_s);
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

void MDIControls::setupStatusBar(QMainWindow* MDI) {
  StatusBar1 = MDI->statusBar();
  StatusPanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(StatusPanel, 1);
  LoadProgress = new QProgressBar(StatusBar1);
  LoadProgress->setObjectName(u"LoadProgress"_s);
  LoadProgress->setTextVisible(true);
  LoadProgress->setAccessibleName(u"Загрузка базы знаний"_s);
  // Wide enough for a record count of eight digits, plus 24 pixels to spare.
  LoadProgress->setMinimumWidth(
      LoadProgress->fontMetrics().horizontalAdvance(u"Загрузка: прочитано записей: 00000000"_s) +
      24);
  LoadCancel = new QToolButton(StatusBar1);
  LoadCancel->setObjectName(u"LoadCancel"_s);
  LoadCancel->setText(u"Прервать"_s);
  LoadCancel->setToolTip(u"Прервать загрузку базы знаний (Esc)"_s);
  StatusBar1->addPermanentWidget(LoadProgress);
  StatusBar1->addPermanentWidget(LoadCancel);
  LoadProgress->hide();
  LoadCancel->hide();
  // Enabled only while the load progress shows; otherwise it would take Esc from the widgets
  // inside the main window.
  LoadCancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), MDI);
  LoadCancelKey->setEnabled(false);
}

// Call only after setupToolbar, which sets both the toolbar and the button read here.
QToolButton* MDIControls::PlayButton() const {
  return qobject_cast<QToolButton*>(Toolbar1->widgetForAction(ToolbarButton(tbPlay)));
}

}  // namespace brivel
