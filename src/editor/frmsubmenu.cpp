/*
 * Keeps a single hidden form whose popup menu is filled from the command table, and opens that
 * menu from the keyboard at a tree's current row. The menu's commands are enabled afresh each time
 * it is about to show.
 */
#include "editor/frmsubmenu.h"

#include "model/emmulator.h"
#include "model/treecopy.h"
#include "platform/widgets/commands.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// A QPointer turns null when the form is destroyed, so Instance can test it and the exit routine's
// delete is harmless then.
QPointer<frmSubMenu>& instance() {
  static QPointer<frmSubMenu> form;
  return form;
}

}  // namespace

frmSubMenu& frmSubMenu::Instance() {
  if (!instance()) {
    instance() = new frmSubMenu;
    // Widgets must go while the application object still exists.
    qAddPostRoutine([] { delete instance().data(); });
  }
  return *instance();
}

frmSubMenu::frmSubMenu() {
  setObjectName(u"frmSubMenu"_s);
  mnuLink = new QMenu(u"Узлы"_s, this);
  mnuLink->setObjectName(u"mnuLink"_s);
  AddCommands(mnuLink, kNodePopup);
  mnuNewLink = CommandAction(Command::AddNode);
  mnuCopy = CommandAction(Command::CopyNode);
  mnuInsert = CommandAction(Command::PasteNode);
  mnuDeleteLink = CommandAction(Command::DeleteNode);
  mnuUndo = CommandAction(Command::Undo);
  mnuRedo = CommandAction(Command::Redo);
  mnuCheck = CommandAction(Command::Check);
  mnuConsultHere = CommandAction(Command::ConsultHere);
  mnuDiagram = CommandAction(Command::Diagram);
  connect(mnuLink, &QMenu::aboutToShow, this, [] { EnableCommands(kNodePopup); });
}

// Does nothing on a null node or a source without an Emmulator. The copies are all made before the
// first is attached: pasting A's children B and C under B gives B two new children and does not
// copy those again.
void frmSubMenu::IerarchiCopy(const LinkPtr& FromLink, const LinkPtr& toLink) {
  if (!FromLink || !toLink || !FromLink->Emmulator) return;
  Emmulator& know = *FromLink->Emmulator;
  for (const LinkPtr& copy : CopyChildren(*FromLink, &know)) know.Attach(toLink, 0, copy);
}

void AddPopupKeys(QAbstractItemView* tree) {
  auto* keys = new QAction(tree);
  keys->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
  keys->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(keys, &QAction::triggered, tree, [tree] {
    const QRect row = tree->visualRect(tree->currentIndex());
    // With no current row the rectangle is invalid and the menu opens at the viewport's corner.
    const QPoint at = row.isValid() ? QPoint(row.left() + 16, row.bottom()) : QPoint(0, 0);
    frmSubMenu::Instance().mnuLink->popup(tree->viewport()->mapToGlobal(at));
  });
  // The shortcuts work only once the action is added to the tree.
  tree->addAction(keys);
}

}  // namespace brivel
