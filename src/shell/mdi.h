#pragma once
// The main window: the MDI area of child windows, the menus, the toolbar and
// the status bar, kept in step with the mode and the active child by Timer1.

#include "platform/command.h"
#include "platform/commondialog.h"
#include "shell/mdicontrols.h"

#include <QMainWindow>
#include <QString>

#include <functional>

class QMdiArea;
class QToolButton;

namespace brivel {

class ChildWindow;
class frmEditor;
struct BaseVersion;

class MDI : public QMainWindow, public CommandTarget {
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
  // «Версии…»: the versions of the active window's base, listed to open, restore or compare.
  void mnuVersions_Click();
  // A version in an editor of its own: read-only, or restored as the base's
  // unsaved state (its file the base's), the editing password asked first.
  frmEditor* OpenVersion(const BaseVersion& version, const QString& basePath, bool restore);
  // The base of `basePath` as its window holds it (or as its file does, with no
  // window) beside one of its versions, in a comparison window.
  QWidget* CompareWithVersion(const QString& basePath, const BaseVersion& version);
  // At start: each base whose unsaved edits a crash left behind, offered
  // to restore, to forget or to keep for later.
  void OfferRecovery();
  void mnuUser_Click();
  void mnuExpert_Click();
  void mnuChangePassword_Click();
  void mnuHelp_Click();
  // F1: the help page of the active window's kind.
  void HelpTopic_Click();
  // The "Окно" menu's list of open windows, the active one checked; the
  // "Последние файлы" menus. Each is made anew as it opens.
  void UpdateWindowList();
  void UpdateRecentFiles();
  // A file of "Последние файлы": opened for editing, or consulted (a session
  // restored); a file that has gone is said so and leaves the list.
  void OpenRecent(const QString& path, bool forEditing);
  void mnuUndo_Click();
  void mnuRedo_Click();

  // The child of the MDI area's current sub-window: it stays current while the
  // main window itself is not focused. Null when there is none.
  ChildWindow* ActiveChild() const;
  QMdiArea* MdiArea() const { return mdiArea; }
  // Separators are separator actions.
  QAction* ToolbarButton(ToolbarPosition position) const;
  QToolButton* PlayButton() const;
  QString StatusText() const;

  // The main window's own commands; the others go to the active child.
  bool Has(Command id) const override;
  bool CanRun(Command id) const override;
  void Run(Command id) override;
  QString Detail(Command id) const override;

  const MDIControls& Controls() const { return ui; }

  // Shared by the file commands, Play and PlaySession.
  brivel::CommonDialog CommonDialog;

  // The active child's load shows once it has run ProgressDelayMs.
  int ProgressDelayMs = 300;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Checks an entry against the access password and tells the user when it is
  // not accepted; true when it is the access password.
  bool acceptsAccessPassword(const QString& entry);
  // Sets up the shared dialog for one use; true and a path when a file was confirmed.
  bool askOpenFile(const QString& filter, QString& FileName);
  void showLoadProgress(const ChildWindow* child);
  // The status bar names the active window's file.
  void showFileName(const ChildWindow& child);
  // The shared dialog for a knowledge base; true when a file was confirmed.
  bool askKnowFile(bool save);
  // The menus follow the active child: each shows what that kind of window has,
  // and every command is enabled as it can run now.
  void updateEditMenu();
  void runOnChild(Command id);
  // "Схема дерева…" of the active child, drawn as the child says.
  void showDiagram();
  // "Сервис" → "Сравнить с…": the active window's base against a file.
  void compareWith();
  // The main window's commands, a row each beside its handler.
  void bindCommands();
  void closeCurrentWindow();
  void closeAllWindows();
  // Open's steps after the dialog: load, password, FileName.
  void openInEditor(frmEditor* opened, const QString& path);

  MDIControls ui;
  QMdiArea* mdiArea = nullptr;
};

}  // namespace brivel
