// The knowledge-base file commands of the main window: New, Open (with the
// editing password), Save and Save as, on editor and consultation windows alike.

#include "consult/frmplay.h"
#include "editor/carefulsave.h"
#include "editor/frmeditor.h"
#include "model/childwindow.h"
#include "platform/dialogs.h"
#include "shell/editingpassword.h"
#include "shell/mdi.h"
#include "shell/recentfiles.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

const QString kKnowFilter = u"База знаний (*.bz)|*.bz"_s;

// A base still being read would be saved as the part read so far.
bool stillLoading(const ChildWindow* child) {
  if (!child->Loading()) return false;
  MsgBox(u"Невозможно сохранить базу знаний: она ещё загружается."_s, MsgButtons::OK);
  return true;
}

// The rest of an opening, once the base is read: the editing password.
void endOpen(const QPointer<frmEditor>& editor, const QString& path) {
  if (!editor) return;
  editor->UndoStack().clear();
  editor->ShowRootPassword();
  if (QFileInfo(path).isFile()) AddRecentFile(path);
  (void)PassEditingPassword(editor);
}

}  // namespace

bool PassEditingPassword(const QPointer<frmEditor>& editor) {
  if (!editor) return false;
  const LinkPtr root = editor->Know.GetRootLink();
  const QString password = root ? root->Password : QString();
  if (password.isEmpty()) {
    editor->Veil(false);
    return true;
  }
  // The base stays hidden behind the prompt until the right password is given.
  editor->Veil(true);
  const QString entry = InputBox(u"Введите пароль для редактирования базы знаний"_s, u"Доступ"_s,
                                 QString(), /*masked=*/true);
  if (!editor) return false;
  if (entry == password) {
    editor->Veil(false);
    return true;
  }
  MsgBox(u"Неверный пароль"_s, MsgButtons::OK, AppTitle());
  if (!editor) return false;
  // Nothing was changed here: the window closes without asking.
  editor->Doc.SetModified(false);
  editor->SetReadOnly(true);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
    sub->close();
  else
    editor->close();
  return false;
}

frmEditor* MDI::NewEditor() {
  auto* editor = new frmEditor;
  editor->ConsultCopy = [this](const link& root, const link* at, const QString& caption) {
    frmPlay::StartCopy(root, at, caption, [this](QWidget* child) { AddChild(child); });
  };
  AddChild(editor);
  editor->CreateNewBZ();
  editor->FocusTree();
  return editor;
}

bool MDI::askKnowFile(bool save) {
  CommonDialog.InitDir = DialogStartFolder();
  CommonDialog.Filter = kKnowFilter;
  return save ? CommonDialog.ShowSave() : CommonDialog.ShowOpen();
}

void MDI::mnuNewBD_Click() { NewEditor(); }

void MDI::mnuOpenDB_Click() {
  // The window exists before the dialog; a cancelled dialog leaves it empty.
  QPointer<frmEditor> editor = NewEditor();
  if (!askKnowFile(false) || !editor) return;
  openInEditor(editor, CommonDialog.FileName);
}

void MDI::openInEditor(frmEditor* opened, const QString& path) {
  QPointer<frmEditor> editor = opened;
  // Hidden until its editing password is known: the first records come in at once.
  editor->Veil(true);
  connect(
      editor, &frmEditor::Loaded, this, [editor, path] { endOpen(editor, path); },
      Qt::SingleShotConnection);
  editor->Load(path);
  // A large base: the window shows it coming in, unless it asks for a password
  // (its root, the first record, has been read); the opening ends with the load.
  if (!editor || !editor->Loading()) return;
  if (const LinkPtr root = editor->Know.GetRootLink(); root && root->Password.isEmpty())
    editor->Veil(false);
}

void MDI::mnuSaveDB_Click() {
  ChildWindow* child = ActiveChild();
  if (!child || child->ReadOnly() || stillLoading(child)) return;
  const bool fromDialog = child->FileName.isEmpty();
  QString path = child->FileName;
  if (fromDialog) {
    if (!askKnowFile(true)) return;
    path = CommonDialog.FileName;
  } else {
    CommonDialog.FileName = path;
  }
  if (!MayOverwrite(child->Know, path)) return;
  // A window refers to a file only once the file holds its base.
  if (child->Doc.SaveAs(path)) AddRecentFile(path);
}

void MDI::mnuFileSaveAsDB_Click() {
  ChildWindow* child = ActiveChild();
  if (!child || stillLoading(child) || !askKnowFile(true)) return;
  const QString path = CommonDialog.FileName;
  if (MayOverwrite(child->Know, path) && child->Doc.SaveAs(path)) AddRecentFile(path);
}

}  // namespace brivel
