#pragma once
// The form that holds the node popup menu mnuLink. It is never shown; its
// items are the command table's actions, run on the active child.

#include "model/link.h"

#include <QWidget>

class QAbstractItemView;
class QAction;
class QMenu;

namespace brivel {

class frmSubMenu : public QWidget {
  Q_OBJECT

 public:
  // Created, hidden, on first use; it stays until the program ends.
  static frmSubMenu& Instance();

  QMenu* mnuLink = nullptr;  // "Узлы"
  QAction* mnuNewLink = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuInsert = nullptr;
  QAction* mnuDeleteLink = nullptr;
  QAction* mnuUndo = nullptr;         // "Отменить"
  QAction* mnuRedo = nullptr;         // "Повторить"
  QAction* mnuCheck = nullptr;        // "Проверить базу"
  QAction* mnuConsultHere = nullptr;  // "Консультировать отсюда"
  QAction* mnuDiagram = nullptr;      // "Схема дерева…"

  // Copies of FromLink's children, each with its subtree as it stood when the
  // paste began, appended under toLink. No recursion; also when toLink lies
  // below FromLink.
  void IerarchiCopy(const LinkPtr& FromLink, const LinkPtr& toLink);

 private:
  frmSubMenu();
};

// The Menu key and Shift+F10 on `tree` open the popup under its current row.
void AddPopupKeys(QAbstractItemView* tree);

}  // namespace brivel
