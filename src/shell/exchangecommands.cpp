#include "shell/exchangecommands.h"

#include "editor/frmeditor.h"
#include "model/childwindow.h"
#include "model/walk.h"
#include "platform/commondialog.h"
#include "platform/dialogs.h"
#include "platform/widgets/filewritten.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString suffixOf(ExchangeFormat format) {
  const QString filter = ExchangeFilter(format);
  return filter.mid(filter.lastIndexOf(u'.') + 1);
}

// The tree of `from` becomes the tree of `to`, whose own tree goes.
void moveTree(Emmulator& from, Emmulator& to) {
  const LinkPtr root = from.Links.Item(1);
  from.Links.Clear();
  to.Links.Clear();
  root->Emmulator = &to;
  WalkSubtree(*root, [&](const LinkPtr& node, const link&, std::int32_t, std::int32_t) {
    node->Emmulator = &to;
    return true;
  });
  to.Links.Add(root);
  to.RefreshTree();
  to.Change = true;
}

}  // namespace

bool ExportChild(ChildWindow& child, ExchangeFormat format, CommonDialog& dialog) {
  if (child.Loading()) {
    MsgBox(u"Невозможно экспортировать базу знаний: она ещё загружается."_s, MsgButtons::OK);
    return false;
  }
  if (child.Know.Links.isEmpty()) return false;
  dialog.InitDir = BaseFolder(child.FileName);
  dialog.Filter = ExchangeFilter(format);
  if (!child.FileName.isEmpty()) {
    const QFileInfo base(child.FileName);
    dialog.FileName = base.dir().filePath(base.completeBaseName() + u'.' + suffixOf(format));
  }
  if (!dialog.ShowSave()) return false;
  const FileResult written =
      ExportFile(*child.Know.Links.Item(1), format, dialog.FileName, child.FileName);
  if (!written.ok) {
    MsgBox(written.message, MsgButtons::OK);
    return false;
  }
  ShowFileWritten(dialog.FileName);
  return true;
}

frmEditor* ImportToEditor(ExchangeFormat format, CommonDialog& dialog,
                          const std::function<frmEditor*()>& newEditor) {
  if (!Importable(format)) return nullptr;
  dialog.InitDir = DialogStartFolder();
  dialog.Filter = ExchangeFilter(format);
  if (!dialog.ShowOpen()) return nullptr;
  Emmulator read;
  const FileResult result = ImportFile(format, dialog.FileName, read);
  if (!result.ok) {
    MsgBox(result.message, MsgButtons::OK);
    return nullptr;
  }
  const QString password = read.Links.Item(1)->Password;
  if (!password.isEmpty() &&
      InputBox(u"Введите пароль для редактирования базы знаний"_s, u"Доступ"_s, QString(),
               /*masked=*/true) != password) {
    MsgBox(u"Неверный пароль"_s, MsgButtons::OK, AppTitle());
    return nullptr;
  }
  QPointer<frmEditor> editor = newEditor();
  if (!editor) return nullptr;
  moveTree(read, editor->Know);
  editor->UndoStack().clear();
  editor->ShowRootPassword();
  return editor;  // a new base: no file yet
}

}  // namespace brivel
