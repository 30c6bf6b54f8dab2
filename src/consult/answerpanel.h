#pragma once
// The question panel of the consultation window: the question, the answers
// (Да/Нет, the option buttons of the choices, the end mark), where they stand
// and the keys that give them. It shows what it is given to present and asks
// for the moves by its signals; the consultation itself is the window's.

#include "consult/engine/consultation.h"
#include "consult/frmplaycontrols.h"
#include "consult/playlayout.h"

#include <QObject>
#include <QString>

class QKeyEvent;
class QRadioButton;
class QWidget;

namespace brivel {

class AnswerPanel : public QObject {
  Q_OBJECT

 public:
  // On the controls that setupUi made on `window`; both outlive the panel.
  AnswerPanel(frmPlayControls& ui, QWidget* window);

  // Shows `shown`, asking `question`, scrolled to its top, the focus on the
  // answer given before (or the first).
  void Show(const Presentation& shown, const QString& question);
  void SetQuestion(const QString& text);
  // Places the controls for the window's size as it is now.
  void LayOut();
  void FocusAnswer();
  // A key the window received at `target`; true when it was taken (the keys
  // are listed at frmPlay::KeyPress).
  bool KeyPress(QKeyEvent* event, QObject* target);

 signals:
  // The moves asked for by a click or a key.
  void Yes();
  void No();
  void Choose(int Index);
  void Back();
  void Forward();
  void First();

 protected:
  // The keys of the window's controls, wherever the focus is inside it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class LayoutWatch;

  void removeOptions();
  // Keeps option buttons only in and near the visible part of the panel: a
  // node may have more children than a window can hold widgets.
  void ensureOptions();
  QRadioButton* makeOption(int index);
  void placeOption(int index, QRadioButton* option) const;
  // Scrolls to choice `index`, makes its button and gives it the focus.
  void focusOption(int index);
  int questionHeight(int width);
  int optionIndex(const QObject* control) const;  // 0 when no choice

  frmPlayControls& ui;
  QWidget* window_;
  Presentation shown_;    // what the last Show presented
  PlayLayout design_;     // the places of the layout steps, before fitting
  PanelPlaces placed_;    // where the panel's controls stand now
  int optionWidth_ = 0;   // the widest caption of the choices shown
  int optionIndent_ = 0;  // an option button's width beside its caption
  QString questionText_;  // questionHeight's last text, width and result
  int questionWidth_ = -1;
  int questionHeight_ = 0;
  bool layingOut_ = false;
  static constexpr int kLinksStrip = 23;  // the links' height and a margin below them
};

}  // namespace brivel
