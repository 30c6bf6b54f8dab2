#pragma once
// The consultation window: one knowledge base, its current question, the answer
// controls and the answer path. The moves are the engine's (Consultation); the
// window presents them and keeps the session.

#include "consult/engine/consultation.h"
#include "consult/engine/sessionfile.h"
#include "consult/frmplaycontrols.h"
#include "model/childwindow.h"
#include "model/knowloader.h"
#include "platform/commondialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QKeyEvent;
class QListWidgetItem;
class QTimer;

namespace brivel {

class AnswerPanel;
class frmReport;

class frmPlay : public QWidget, public ChildWindow, private ConsultationView {
  Q_OBJECT

 public:
  explicit frmPlay(QWidget* parent = nullptr);  // loading sets Class and starts the timers
  ~frmPlay() override;

  // Puts a new window where it belongs, shows it and maximizes it; it takes the
  // window over.
  using Placer = std::function<void(QWidget* window)>;

  // A new consultation of FileName: fresh root, bound, loaded, placed, at its
  // first node. Load failures are reported when the load ends; the window is
  // created in any case. A base read within Pace.first is read before the window
  // is placed, and the window returned is at its first node. A larger one: the
  // window is placed at once and returned while Loading(); the rest is read in
  // slices on the event loop, and the start goes on (first node, Loaded) when
  // the load ends.
  static frmPlay* Start(const QString& FileName, const Placer& place);
  // A consultation restored from a session file. Reports what the user must
  // know; returns nullptr, placing nothing, when the file cannot be read. The
  // session is restored once the knowledge base is read.
  static frmPlay* StartSession(const QString& SessionFileName, const Placer& place);
  // A consultation of a copy of the tree under `root` as it stands (names and
  // questions), which later changes of that tree do not reach; no file behind
  // it. It starts at the copy of `at` with the path down to it answered, or at
  // the first node when `at` is null or the root. `caption` names the window.
  static frmPlay* StartCopy(const link& root, const link* at, const QString& caption,
                            const Placer& place);

  // How a start reads: `first` before the window is placed, then `slice` a turn
  // of the event loop (the document's pace). Tests shrink them to force the slices.
  using LoadPace = Document::LoadPace;
  static LoadPace& Pace;

  // What Label1 says while the base is read.
  static QString LoadingText();

  // The consultation state.
  Consultation Engine{Know};
  LinkPtr& NowLink = Engine.NowLink;
  Collection<LinkPtr>& Col = Engine.Col;
  std::int32_t& Curl = Engine.Curl;
  bool SaveSession = false;  // written to a session file
  QString Caption;           // the window's caption when set; else the base's name

  // The moves.
  void SetFirst() { Engine.SetFirst(); }
  void SetNext() { Engine.SetNext(); }
  void Yes() { Engine.Yes(); }
  void No() { Engine.No(); }
  void Choose(int Index) { Engine.Choose(Index); }
  void Back() { Engine.Back(); }
  void Forward() { Engine.Forward(); }
  void First() { Engine.First(); }

  void TransformButton() override;

  // Sessions. SaveSess asks for a file; it returns false only when a chosen
  // file could not be written (the user has been told): the window must then
  // stay open. SaveSessionInPlace writes to SessionFile without asking, once
  // there is one. Neither closes the window; each file written joins the
  // recent files (FileWritten).
  bool SaveSess();
  bool SaveSessionInPlace();
  QString SessionFile;  // the session file restored or last written; empty: none yet
  void Form_Unload(bool& Cancel) override;
  SessionRecord CurrentSession() const;

  // Event handlers; public so that tests drive them.
  void Timer1_Timer();
  void Timer2_Timer();
  void Timer3_Timer();
  void ListView1_ItemClick(QListWidgetItem* Item);
  void Command1_Click() { Yes(); }
  void Command2_Click() { No(); }
  void Label2_Click() { Back(); }
  void Label4_Click() { Forward(); }
  void Option1_Click(int Index) { Choose(Index); }
  void EndButton_Click() { First(); }
  void Form_Resize();  // the layout

  // For tests: the controls, and the image of a path-list item (5 or 9).
  const frmPlayControls& Controls() const { return ui; }
  static int ItemImage(const QListWidgetItem* item);
  // What Label1 says when there is nothing to ask.
  static QString NothingToAsk();

  // "Схема дерева…" (Ctrl+D): the whole tree, the answer path up to the current
  // node highlighted.
  bool DiagramOf(const link*& top, std::vector<const link*>& highlighted) override;

  // The keys of the window, wherever the focus is inside it:
  //   1-9                 the choice of that number; "Да" (1) and "Нет" (2)
  //   Д, Y / Н, N         "Да" / "Нет"
  //   Up, Down, Home, End, PageUp, PageDown   the focus among the choices
  //   Enter, Space        the focused button, choice or link
  //   Alt+Left, Backspace / Alt+Right         "Назад" / "Вперёд"
  // True when the key was taken.
  bool KeyPress(QKeyEvent* event, QObject* target);

  // "Отчёт о консультации…" and "Схема дерева…", from the menu and the keys, are
  // bound as the window is made.
  QString HelpPage() const override { return QStringLiteral("consulting.html"); }
  // "Отчёт о консультации…": also in the question panel's context menu.
  QAction* mnuReport = nullptr;
  // The report window, while it is open.
  frmReport* ReportWindow() const;

 public slots:
  // Opens the report of the consultation as it stands now, or brings the open
  // one up to date and to the front. Nothing while the base is being read.
  void ShowReport();

 signals:
  // The start has ended: the base is read, the first node (or the session) is in place.
  void Loaded();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  using AfterLoad = std::function<void(frmPlay&)>;
  static frmPlay* begin(const QString& FileName, const Placer& place, AfterLoad then);
  // Reports how the load ended and sets SelNode.
  void endLoad();
  // The first node, then what the start was given to do after the load.
  void endStart();
  bool writeSession(const QString& path);
  // Answered on since the session was written: a close must ask again.
  bool movedSinceSaved() const;

  // Marks the path-list item of the current node.
  void SetCurrentGo() override;
  void RequestPathList() override { SetTimer2Interval(1); }
  void SetTimer2Interval(int ms);  // 0 stops the timer
  // Restores the engine from a session read with `status` and tells the user
  // what did not fit.
  void RestoreSession(const SessionRecord& record, SessionReadStatus status);
  // The window that holds this one (a sub-window of the main window) may take
  // the focus itself when activated: the focus then comes back inside.
  void watchHolder();

  frmPlayControls ui;
  std::unique_ptr<AnswerPanel> panel_;  // on ui; it goes before the controls
  brivel::CommonDialog CommonDialog;    // for SaveSess
  brivel::CommonDialog ReportFile;      // for the report's PDF
  QPointer<frmReport> report_;
  std::vector<LinkPtr> listed_;  // the node of each path-list item, by row
  AfterLoad afterLoad_;
  Placer place_;  // until the window is placed: at once for a large base, else as the load ends
  QPointer<QWidget> holder_;
  std::optional<SessionRecord> written_;  // what the last session file holds
};

}  // namespace brivel
