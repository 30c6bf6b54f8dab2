#pragma once
// The main window: the MDI area of child windows, the menus, the toolbar and
// the status bar, kept in step with the mode and the active child by Timer1.

#include "platform/commondialog.h"

#include <QMainWindow>
#include <QString>

#include <array>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QShortcut;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace brivel {

class ChildWindow;
class frmEditor;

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

class MDI : public QMainWindow {
  Q_OBJECT

 public:
  explicit MDI(QWidget* parent = nullptr);
  ~MDI() override;

  // The command line as one string, everything after the program's name: a
  // path ending in ".ses" restores that session, any other starts a consultation.
  void Form_Load(const QString& commandLine);

  // Empty FileName: asks for the file; a cancelled dialog ends the command.
  void Play(QString& FileName);
  void PlaySession(QString& FileName);

  // Places a new child window in the MDI area, shown maximized; closing it
  // deletes it.
  void AddChild(QWidget* child);

  void Timer1_Timer();
  // The load progress's cancel button (and Esc while it shows).
  void LoadCancel_Click();
  void Toolbar1_ButtonClick(const QString& key);
  void Toolbar1_ButtonMenuClick(const QString& key);

  // A new editor window, placed and shown maximized, with a new knowledge base.
  frmEditor* NewEditor();

  void mnuNewBD_Click();
  void mnuOpenDB_Click();
  void mnuSaveDB_Click();
  void mnuFileSaveAsDB_Click();
  void mnuFileExit_Click();
  void mnuUser_Click();
  void mnuExpert_Click();
  void mnuChangePassword_Click();
  void mnuHelp_Click();
  void mnuUndo_Click();
  void mnuRedo_Click();
  void mnuCheck_Click();
  void mnuConsultHere_Click();
  void mnuReport_Click();
  void mnuDiagram_Click();

  // The child of the MDI area's current sub-window: it stays current while the
  // main window itself is not focused. Null when there is none.
  ChildWindow* ActiveChild() const;
  QMdiArea* MdiArea() const { return mdiArea; }
  // Separators are separator actions.
  QAction* ToolbarButton(ToolbarPosition position) const;
  QToolButton* PlayButton() const;
  QString StatusText() const;

  // Shared by the file commands, Play and PlaySession.
  brivel::CommonDialog CommonDialog;

  QMenu* mnuFile = nullptr;
  QAction* mnuNewBD = nullptr;
  QAction* mnuFileSeparator1 = nullptr;
  QAction* mnuOpenDB = nullptr;
  QAction* mnuSaveDB = nullptr;
  QAction* mnuFileSaveAsDB = nullptr;
  QAction* mnuFileSeparator2 = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuEdit = nullptr;  // "Правка": shown while an editor is the active child
  QAction* mnuUndo = nullptr;
  QAction* mnuRedo = nullptr;
  QMenu* mnuTools = nullptr;  // "Сервис": shown while an editor or a consultation is active
  QAction* mnuCheck = nullptr;
  QAction* mnuConsultHere = nullptr;
  QAction* mnuToolsSeparator = nullptr;
  QAction* mnuReport = nullptr;
  QAction* mnuDiagram = nullptr;
  QMenu* mnuRechim = nullptr;
  QAction* mnuUser = nullptr;
  QAction* mnuExpert = nullptr;  // "Эксперта"
  QAction* mnuChangePassword = nullptr;
  QAction* mnuHelp = nullptr;

  QToolBar* Toolbar1 = nullptr;
  QMenu* Toolbar1PlayMenu = nullptr;  // the drop-down of position 7
  QStatusBar* StatusBar1 = nullptr;
  QTimer* Timer1 = nullptr;
  // The active child's load, once it has run ProgressDelayMs: the part of the
  // file read and the number of records, with a button that stops it.
  QProgressBar* LoadProgress = nullptr;
  QToolButton* LoadCancel = nullptr;
  int ProgressDelayMs = 300;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void createMenus();
  // "Сервис", the tools on the active editor's base.
  void createToolsMenu();
  void createToolbar();
  // Checks an entry against the access password and tells the user when it is
  // not accepted; true when it is the access password.
  bool acceptsAccessPassword(const QString& entry);
  // Sets up the shared dialog for one use; true and a path when a file was confirmed.
  bool askOpenFile(const QString& filter, QString& FileName);
  void showLoadProgress(const ChildWindow* child);
  // The shared dialog for a knowledge base; true when a file was confirmed.
  bool askKnowFile(bool save);
  // "Правка" follows the active child: shown for an editor, its steps enabled.
  void updateEditMenu();

  QMdiArea* mdiArea = nullptr;
  QLabel* statusPanel = nullptr;
  QShortcut* loadCancelKey = nullptr;
  std::array<QAction*, 8> buttons{};
};

}  // namespace brivel
