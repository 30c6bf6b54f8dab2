#pragma once
// The controls of the consultation window as they stand at design, each named
// by its designer name. The window builds them with setupUi and changes them at
// run time; nothing else here knows the consultation.

#include <QColor>
#include <QScrollArea>

#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace brivel {

class ExtrasView;
class LinkLabel;

// The question panel. Where its content scrolls, a strip at its top stays out of
// the scrolling: the links back and forward stand there, always in sight.
// Its accessible interface lists the links on it too, which a scroll area's
// would leave out (it lists only what it scrolls).
class QuestionPanel : public QScrollArea {
  Q_OBJECT

 public:
  explicit QuestionPanel(QWidget* parent = nullptr);
  void SetTopStrip(int height) { setViewportMargins(0, height, 0, 0); }
  int TopStrip() const { return viewportMargins().top(); }
};

struct frmPlayControls {
  QListWidget* ListView1 = nullptr;   // the answer path
  QFrame* Frame3 = nullptr;           // below the list, holds Label5
  QLabel* Label5 = nullptr;           // the question of a clicked path item
  QuestionPanel* Frame2 = nullptr;    // the question panel; it scrolls when its content is tall
  QWidget* Frame2Contents = nullptr;  // what the panel scrolls: the controls below
  // On the panel, over the top of what it scrolls.
  LinkLabel* Label2 = nullptr;   // "Назад"
  QLabel* Label3 = nullptr;      // "|"
  LinkLabel* Label4 = nullptr;   // "Вперёд"
  QLabel* Label1 = nullptr;      // the question
  ExtrasView* Extras = nullptr;  // under the question: «Почему?» and the pictures
  // Element 0: the hidden template; element i: child i, or nullptr while it
  // is far from sight (a node may have thousands of children).
  std::vector<QRadioButton*> Option1;
  QFrame* Frame1 = nullptr;          // holds the two buttons
  QPushButton* Command1 = nullptr;   // "Да"
  QPushButton* Command2 = nullptr;   // "Нет"
  QLabel* EndLabel = nullptr;        // at a conclusion: the consultation is over
  QPushButton* EndButton = nullptr;  // at a conclusion: back to the first question
  QTimer* Timer1 = nullptr;          // caption upkeep
  QTimer* Timer2 = nullptr;          // rebuild of the path list
  QTimer* Timer3 = nullptr;          // question text and layout upkeep

  // Creates every control on `frmPlay` and sets the form's own design properties.
  // The timers are set up, not started.
  void setupUi(QWidget* frmPlay);
};

// Colour properties, at design and at run time.
QColor LinkColor();   // an enabled link
QColor ButtonFace();  // a button's normal face
void SetForeColor(QWidget* control, const QColor& colour);
void SetBackColor(QPushButton* button, const QColor& colour);

}  // namespace brivel
