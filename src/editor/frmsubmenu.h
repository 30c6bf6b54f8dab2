#pragma once
// The form that holds the node popup menu mnuLink. It is never shown; its
// commands work on the main window's active child when that is an editor.

#include "model/link.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace brivel {

class ChildWindow;
class frmEditor;

class frmSubMenu : public QWidget {
  Q_OBJECT

 public:
  // Created, hidden, on first use; it stays until the program ends.
  static frmSubMenu& Instance();

  // Where the commands find the main window's active child; the main window
  // sets it. Unset, the commands do nothing.
  static void SetActiveChild(std::function<ChildWindow*()> source);

  QMenu* mnuLink = nullptr;  // "Узлы"
  QAction* mnuNewLink = nullptr;
  QAction* mnuSeparator3 = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuInsert = nullptr;
  QAction* mnuSeparatop1 = nullptr;
  QAction* mnuDeleteLink = nullptr;
  QAction* mnuSeparator4 = nullptr;
  QAction* mnuUndo = nullptr;  // "Отменить"
  QAction* mnuRedo = nullptr;  // "Повторить"
  QAction* mnuSeparator5 = nullptr;
  QAction* mnuCheck = nullptr;        // "Проверить базу"
  QAction* mnuConsultHere = nullptr;  // "Консультировать отсюда"
  QAction* mnuDiagram = nullptr;      // "Схема дерева…"

  void mnuNewLink_Click();
  void mnuCopy_Click();
  void mnuInsert_Click();
  void mnuDeleteLink_Click();
  void mnuUndo_Click();
  void mnuRedo_Click();
  void mnuCheck_Click();
  void mnuConsultHere_Click();
  void mnuDiagram_Click();

  // Copies of FromLink's children, each with its subtree as it stood when the
  // paste began, appended under toLink. No recursion; also when toLink lies
  // below FromLink.
  void IerarchiCopy(const LinkPtr& FromLink, const LinkPtr& toLink);

 private:
  frmSubMenu();
  frmEditor* activeEditor() const;
};

}  // namespace brivel
