#include "editor/frmsubmenu.h"

#include "editor/frmeditor.h"
#include "model/emmulator.h"
#include "model/treecopy.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

std::function<ChildWindow*()>& activeChildSource() {
  static std::function<ChildWindow*()> source;
  return source;
}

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

void frmSubMenu::SetActiveChild(std::function<ChildWindow*()> source) {
  activeChildSource() = std::move(source);
}

frmSubMenu::frmSubMenu() {
  setObjectName(u"frmSubMenu"_s);
  mnuLink = new QMenu(u"Узлы"_s, this);
  mnuLink->setObjectName(u"mnuLink"_s);
  mnuNewLink = mnuLink->addAction(u"Добавить узел"_s, this, &frmSubMenu::mnuNewLink_Click);
  mnuSeparator3 = mnuLink->addSeparator();
  mnuCopy = mnuLink->addAction(u"Копировать узел"_s, this, &frmSubMenu::mnuCopy_Click);
  mnuInsert = mnuLink->addAction(u"Вставить узел"_s, this, &frmSubMenu::mnuInsert_Click);
  mnuSeparatop1 = mnuLink->addSeparator();
  mnuDeleteLink = mnuLink->addAction(u"Удалить узел"_s, this, &frmSubMenu::mnuDeleteLink_Click);
  mnuSeparator4 = mnuLink->addSeparator();
  mnuUndo = mnuLink->addAction(u"Отменить"_s, this, &frmSubMenu::mnuUndo_Click);
  mnuRedo = mnuLink->addAction(u"Повторить"_s, this, &frmSubMenu::mnuRedo_Click);
  // Shown for reference; the keys themselves are the main window's and the tree's.
  mnuUndo->setShortcut(QKeySequence::Undo);
  mnuRedo->setShortcut(Qt::CTRL | Qt::Key_Y);
  mnuSeparator5 = mnuLink->addSeparator();
  mnuCheck = mnuLink->addAction(u"Проверить базу"_s, this, &frmSubMenu::mnuCheck_Click);
  mnuConsultHere =
      mnuLink->addAction(u"Консультировать отсюда"_s, this, &frmSubMenu::mnuConsultHere_Click);
  mnuDiagram = mnuLink->addAction(u"Схема дерева…"_s, this, &frmSubMenu::mnuDiagram_Click);
  mnuCheck->setShortcut(Qt::Key_F7);
  mnuConsultHere->setShortcut(Qt::Key_F5);
  mnuDiagram->setShortcut(Qt::CTRL | Qt::Key_D);
  for (QAction* a : {mnuUndo, mnuRedo, mnuCheck, mnuConsultHere, mnuDiagram})
    a->setShortcutContext(Qt::WidgetShortcut);
  connect(mnuLink, &QMenu::aboutToShow, this, [this] {
    const frmEditor* editor = activeEditor();
    mnuUndo->setEnabled(editor && editor->UndoStack().canUndo());
    mnuRedo->setEnabled(editor && editor->UndoStack().canRedo());
  });
}

frmEditor* frmSubMenu::activeEditor() const {
  const auto& source = activeChildSource();
  return source ? dynamic_cast<frmEditor*>(source()) : nullptr;
}

void frmSubMenu::mnuNewLink_Click() {
  if (frmEditor* e = activeEditor()) e->AddNode();
}

void frmSubMenu::mnuCopy_Click() {
  if (frmEditor* e = activeEditor()) e->CopyNode();
}

void frmSubMenu::mnuInsert_Click() {
  if (frmEditor* e = activeEditor()) e->PasteNode();
}

void frmSubMenu::mnuDeleteLink_Click() {
  if (frmEditor* e = activeEditor()) e->DeleteNode();
}

void frmSubMenu::mnuUndo_Click() {
  if (frmEditor* e = activeEditor()) e->Undo();
}

void frmSubMenu::mnuRedo_Click() {
  if (frmEditor* e = activeEditor()) e->Redo();
}

void frmSubMenu::mnuCheck_Click() {
  if (frmEditor* e = activeEditor()) e->ShowProblems();
}

void frmSubMenu::mnuConsultHere_Click() {
  if (frmEditor* e = activeEditor()) e->ConsultFromHere();
}

void frmSubMenu::mnuDiagram_Click() {
  if (frmEditor* e = activeEditor()) e->ShowDiagram();
}

void frmSubMenu::IerarchiCopy(const LinkPtr& FromLink, const LinkPtr& toLink) {
  if (!FromLink || !toLink || !FromLink->Emmulator) return;
  Emmulator& know = *FromLink->Emmulator;
  for (const LinkPtr& copy : CopyChildren(*FromLink, &know)) know.Attach(toLink, 0, copy);
}

}  // namespace brivel
