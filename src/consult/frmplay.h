#pragma once
// The consultation window: one knowledge base, its current question, the answer
// controls and the answer path. The moves are the engine's (Consultation); the
// window presents them and keeps the session.

#include "consult/consultation.h"
#include "consult/sessionfile.h"
#include "model/childwindow.h"
#include "platform/commondialog.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QTimer;

namespace brivel {

class LinkLabel;

class frmPlay : public QWidget, public ChildWindow, private ConsultationView {
  Q_OBJECT

 public:
  explicit frmPlay(QWidget* parent = nullptr);  // loading sets Class and starts the timers
  ~frmPlay() override;

  // A new consultation of FileName in a new sub-window of `area` (a window of its
  // own without one): fresh root, bound, loaded, shown maximized, at its first node.
  // Load failures are reported by the loader; the window is created in any case.
  static frmPlay* Start(QMdiArea* area, const QString& FileName);
  // A consultation restored from a session file in a new sub-window of `area`.
  // Reports what the user must know; returns nullptr when no window was opened.
  static frmPlay* StartSession(QMdiArea* area, const QString& SessionFileName);

  // The consultation state.
  Consultation Engine{Know};
  LinkPtr& NowLink = Engine.NowLink;
  Collection<LinkPtr>& Col = Engine.Col;
  std::int32_t& Curl = Engine.Curl;
  bool SaveSession = false;  // written to a session file

  // The moves.
  void SetFirst() { Engine.SetFirst(); }
  void SetNext() { Engine.SetNext(); }
  void Yes() { Engine.Yes(); }
  void No() { Engine.No(); }
  void Choose(int Index) { Engine.Choose(Index); }
  void Back() { Engine.Back(); }
  void Forward() { Engine.Forward(); }

  // Presentation.
  void TransformButton() override;
  void SetCurrentGo(QListWidget* List);
  // What the last TransformButton presented.
  const Presentation& Shown() const { return shown_; }
  // The image of a path-list item (5 or 9).
  static int ItemImage(const QListWidgetItem* item);

  // Sessions. SaveSess returns false only when a chosen file could not be
  // written (the user has been told); the window must then stay open.
  bool SaveSess();
  void Form_Unload(bool& Cancel);
  SessionRecord CurrentSession() const;
  // Replaces the path and the current node from a session read with `status`,
  // and tells the user what could not be restored.
  void RestoreSession(const SessionRecord& record, SessionReadStatus status);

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
  void Form_Resize();  // the layout
  // 0 stops the timer.
  void SetTimer2Interval(int ms);

  // What Label1 says when there is nothing to ask.
  static QString NothingToAsk();

  // Controls, with their designer names.
  QListWidget* ListView1 = nullptr;
  QFrame* Frame3 = nullptr;
  QLabel* Label5 = nullptr;
  QFrame* Frame2 = nullptr;
  LinkLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  LinkLabel* Label4 = nullptr;
  QLabel* Label1 = nullptr;
  std::vector<QRadioButton*> Option1;  // element 0: the hidden template
  QFrame* Frame1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;
  brivel::CommonDialog CommonDialog;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetCurrentGo() override;
  void RequestPathList() override { SetTimer2Interval(1); }
  void removeOptions();
  // Creates the option buttons that reach into the panel; those below its lower
  // edge would be out of sight, and wait until the panel grows.
  void ensureOptions();
  void setButtonColour(QPushButton* button, const QColor& colour);
  void setTextColour(QWidget* widget, const QColor& colour);

  Presentation shown_;
};

}  // namespace brivel
