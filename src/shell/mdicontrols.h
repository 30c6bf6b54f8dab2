#pragma once
// The main window's own controls as they stand at design, each named by its
// designer name: the menus, the toolbar and the status bar. The window builds
// them with setupUi and keeps them in step with the mode and the active child.
// The menu items are the command table's actions.

#include <array>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QProgressBar;
class QShortcut;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace brivel {

// The 1-based positions of Toolbar1's buttons.
enum ToolbarPosition {
  tbNew = 1,
  tbSeparator1 = 2,
  tbOpen = 3,
  tbSave = 4,
  tbSeparator2 = 5,
  tbEmpty = 6,
  tbPlay = 7,
  tbSeparator3 = 8,
};

struct MDIControls {
  QMenu* mnuFile = nullptr;
  QAction* mnuNewBD = nullptr;
  QAction* mnuOpenDB = nullptr;
  QAction* mnuSaveDB = nullptr;
  QAction* mnuFileSaveAsDB = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuImport = nullptr;  // "Импорт": a file of another format as a new base
  QMenu* mnuExport = nullptr;  // "Экспорт": the active window's base in another format
  QMenu* mnuRecent = nullptr;  // "Последние файлы": the knowledge bases, opened for editing
  QMenu* mnuEdit = nullptr;  // "Правка": shown while an editor is the active child
  QAction* mnuUndo = nullptr;
  QAction* mnuRedo = nullptr;
  QMenu* mnuTools = nullptr;  // "Сервис": shown while an editor or a consultation is active
  QAction* mnuCheck = nullptr;
  QAction* mnuConsultHere = nullptr;
  QAction* mnuReport = nullptr;
  QAction* mnuDiagram = nullptr;
  // "Консультация": the session commands of both modes, and the files to consult.
  QMenu* mnuConsult = nullptr;
  QMenu* ConsultRecent = nullptr;
  QMenu* mnuRechim = nullptr;
  QAction* mnuUser = nullptr;
  QAction* mnuExpert = nullptr;  // "Эксперта"
  QAction* mnuChangePassword = nullptr;
  QMenu* mnuWindow = nullptr;  // "Окно": the window commands, then the open windows
  QAction* mnuHelp = nullptr;

  QToolBar* Toolbar1 = nullptr;
  // Element i - 1: the button at position i; separators are separator actions.
  // A button's data is its key.
  std::array<QAction*, 8> Buttons{};
  QMenu* Toolbar1PlayMenu = nullptr;  // the drop-down of position 7
  QMenu* PlayRecent = nullptr;        // its "Последние файлы": consulted or restored

  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel = nullptr;  // the active child's file
  // The active child's load: the part of the file read and the number of
  // records, with a button (and Esc) that stops it.
  QProgressBar* LoadProgress = nullptr;
  QToolButton* LoadCancel = nullptr;
  QShortcut* LoadCancelKey = nullptr;
  QTimer* Timer1 = nullptr;  // mode and active-child upkeep

  // Creates every control on `MDI`; the timer is set up, not started.
  void setupUi(QMainWindow* MDI);
  QAction* ToolbarButton(ToolbarPosition position) const { return Buttons[position - 1]; }
  QToolButton* PlayButton() const;

 private:
  void setupMenus(QMainWindow* MDI);
  void setupToolbar(QMainWindow* MDI);
  void setupStatusBar(QMainWindow* MDI);
};

}  // namespace brivel
