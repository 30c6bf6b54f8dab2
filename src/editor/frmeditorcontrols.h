#pragma once
// The controls of the editor window as they stand at design, each named by its
// designer name, and its panels: the find bar, the problem list and the undo
// history. The window builds them with setupUi and changes them at run time.

#include "editor/extraspanel.h"
#include "editor/findpanel.h"
#include "editor/problempanel.h"
#include "editor/undopanel.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;
class QUndoView;
class QWidget;

namespace brivel {

class RichTextBox;
class TextBox;
class TreeView;
class TreeWidget;

struct frmEditorControls {
  TreeWidget* Links = nullptr;          // shows the window's TreeView surface
  QFrame* Frame1 = nullptr;             // "Свойства узла": the property panel
  QLabel* Label2 = nullptr;             // "Имя узла:"
  QWidget* Picture1 = nullptr;          // holder of Text1
  TextBox* Text1 = nullptr;             // the name field
  QLabel* NameHint = nullptr;           // under the fields: why the name would not save
  QLabel* Label3 = nullptr;             // "Пароль:"
  QWidget* Picture3 = nullptr;          // holder of Text2
  TextBox* Text2 = nullptr;             // the password field
  QLabel* Label1 = nullptr;             // "Вопрос:"
  QWidget* Picture2 = nullptr;          // holder of RichTextBox1
  RichTextBox* RichTextBox1 = nullptr;  // the question field
  QTimer* Timer1 = nullptr;             // caption upkeep

  // The panels, each its own widget; the pointers after each reach its controls.
  FindPanel* FindBar = nullptr;  // over the tree, hidden until asked for
  QLineEdit* FindText = nullptr;
  QToolButton* FindPrevious = nullptr;
  QToolButton* FindNext = nullptr;
  QLabel* FindStatus = nullptr;
  QToolButton* FindClose = nullptr;

  ProblemPanel* CheckPanel = nullptr;  // below the tree, hidden until the base is checked
  QLabel* CheckTitle = nullptr;
  QListView* CheckList = nullptr;  // a row a problem
  QToolButton* CheckClose = nullptr;

  UndoPanel* HistoryPanel = nullptr;           // beside the tree, hidden until asked for
  brivel::ExtrasPanel* ExtrasPanel = nullptr;  // beside the tree too, hidden until asked for
  QUndoView* HistoryList = nullptr;            // a row a step; the first is the state before them
  QToolButton* HistoryClose = nullptr;

  // Creates every control on `frmEditor`, the tree over the surface `Links`,
  // and sets the form's own design properties. The timer is set up, not started.
  void setupUi(QWidget* frmEditor, TreeView* Links);
};

}  // namespace brivel
