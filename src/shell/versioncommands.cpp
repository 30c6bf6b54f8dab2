// What outlives a sitting, in the main window: the versions of a base
// («Файл» → «Версии…») and, at start, the unsaved edits a crash left behind.

#include "editor/frmeditor.h"
#include "history/comparewindow.h"
#include "history/engine/basecopy.h"
#include "model/childwindow.h"
#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/recovery.h"
#include "model/recoverykeeper.h"
#include "model/versionstore.h"
#include "platform/dialogs.h"
#include "platform/historyplaces.h"
#include "platform/safesave.h"
#include "shell/editingpassword.h"
#include "shell/frmversions.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// The rest of a version's opening, once it is read.
void endVersion(const QPointer<frmEditor>& editor, const QString& basePath, bool restore) {
  if (!editor) return;
  editor->UndoStack().clear();
  editor->ShowRootPassword();
  if (!PassEditingPassword(editor)) return;
  if (!restore) {
    // No file of its own: the load named the version's, which no save may replace.
    editor->Doc.SetFileName(QString());
    return editor->SetReadOnly(true);
  }
  // The base's own file, the version's tree, nothing saved yet: not saving undoes it.
  editor->Doc.SetFileName(basePath);
  editor->Doc.SetModified(true);
}

QString offerText(const RecoveryHeader& h) {
  const QLocale ru(QLocale::Russian);
  QString text = u"Найдены несохранённые изменения базы знаний «%1».\n"_s.arg(h.baseName);
  text += h.filePath.isEmpty() ? u"Файл: база ещё не сохранялась.\n"_s
                               : u"Файл: %1\n"_s.arg(QDir::toNativeSeparators(h.filePath));
  text += u"Изменения от %1."_s.arg(ru.toString(h.keptAt.toLocalTime(), u"dd.MM.yyyy HH:mm:ss"_s));
  if (!h.filePath.isEmpty() && h.file.ChangedIn(FileStamp::Of(h.filePath, h.file.size >= 0)))
    text += u"\nФайл базы знаний изменён на диске с тех пор."_s;
  return text + u"\n\nВосстановить их?"_s;
}

}  // namespace

void MDI::mnuVersions_Click() {
  ChildWindow* child = ActiveChild();
  if (!child || child->ReadOnly() || child->FileName.isEmpty()) return;
  const QString basePath = child->FileName;
  auto* list = new frmVersions(basePath, this);
  list->setAttribute(Qt::WA_DeleteOnClose);
  list->Open = [this, basePath](const BaseVersion& v) { OpenVersion(v, basePath, false); };
  list->Restore = [this, basePath](const BaseVersion& v) { OpenVersion(v, basePath, true); };
  list->Compare = [this, basePath](const BaseVersion& v) { CompareWithVersion(basePath, v); };
  list->UpdateButtons();
  list->show();
}

QWidget* MDI::CompareWithVersion(const QString& basePath, const BaseVersion& version) {
  auto old = std::make_unique<Emmulator>();
  old->CreateRootLink();
  if (const FileResult read = VersionStore::Read(version, *old); !read.ok) {
    MsgBox(read.message.isEmpty() ? u"Ошибка при открытии файла"_s : read.message, MsgButtons::OK);
    return nullptr;
  }
  const QLocale ru(QLocale::Russian);
  const QString versionTitle =
      u"Версия от %1"_s.arg(ru.toString(version.time.toLocalTime(), u"dd.MM.yyyy HH:mm:ss"_s));
  const QString title = QFileInfo(basePath).fileName();
  // The window that holds the base, edits and all; else its file as saved.
  for (QMdiSubWindow* sub : mdiArea->subWindowList()) {
    const auto* child = dynamic_cast<const ChildWindow*>(sub->widget());
    if (!child || child->Loading() || child->Know.Links.isEmpty() ||
        !SafeSave::SameFile(child->FileName, basePath))
      continue;
    auto* window = new CompareWindow(std::move(old), versionTitle,
                                     CopyBase(*child->Know.Links.Item(1)), title, this);
    window->show();
    return window;
  }
  auto now = std::make_unique<Emmulator>();
  now->CreateRootLink();
  if (const FileResult read = LoadKnowFile(*now, basePath); !read.ok) {
    MsgBox(read.message.isEmpty() ? u"Ошибка при открытии файла"_s : read.message, MsgButtons::OK);
    return nullptr;
  }
  auto* window = new CompareWindow(std::move(old), versionTitle, std::move(now), title, this);
  window->show();
  return window;
}

frmEditor* MDI::OpenVersion(const BaseVersion& version, const QString& basePath, bool restore) {
  QPointer<frmEditor> editor = NewEditor();
  editor->Veil(true);
  connect(
      editor, &frmEditor::Loaded, this,
      [editor, basePath, restore] { endVersion(editor, basePath, restore); },
      Qt::SingleShotConnection);
  editor->Load(version.file);
  return editor;
}

void MDI::OfferRecovery() {
  const HistorySettings settings = ReadHistorySettings();
  for (std::unique_ptr<RecoveryEntry>& entry :
       RecoveryEntry::TakeOrphans(settings.recoveryFolder)) {
    if (entry->Damaged()) {
      if (MsgBox(u"Найдены сохранённые для восстановления изменения, которые не удаётся прочитать: "
                 u"они повреждены. Удалить их?"_s,
                 MsgButtons::YesNo, AppTitle(), MsgIcon::Warning, MsgResult::No) == MsgResult::Yes)
        entry->Remove();
      continue;
    }
    const RecoveryHeader header = entry->Header();
    MessageRequest offer;
    offer.prompt = offerText(header);
    offer.buttons = MsgButtons::YesNoCancel;
    offer.icon = MsgIcon::Question;
    offer.yesText = u"Восстановить"_s;
    offer.noText = u"Удалить"_s;
    offer.cancelText = u"Позже"_s;
    const MsgResult answer = CurrentDialogs().MsgBox(offer);
    if (answer == MsgResult::No) {
      if (MsgBox(
              u"Удалить несохранённые изменения базы знаний «%1»? Вернуть их будет нельзя."_s.arg(
                  header.baseName),
              MsgButtons::YesNo, AppTitle(), MsgIcon::Warning, MsgResult::No) == MsgResult::Yes)
        entry->Remove();
      continue;
    }
    if (answer != MsgResult::Yes) continue;  // kept for later
    // An editor is for Author mode: in User mode the access password comes first.
    if (mdlMain::AccessMode != mdlMain::Mode::Author) {
      const QString access = InputBox(u"Введите пароль доступа к нтерфейсу эксперта?"_s,
                                      u"Пароль"_s, QString(), /*masked=*/true);
      if (!acceptsAccessPassword(access)) continue;
      mdlMain::AccessMode = mdlMain::Mode::Author;
      Timer1_Timer();
    }
    QPointer<frmEditor> editor = NewEditor();
    editor->Veil(true);
    bool extrasKept = false;
    const FileResult restored = entry->Restore(editor->Know, &extrasKept);
    if (!editor) continue;
    if (!restored.ok) {
      MsgBox(restored.message, MsgButtons::OK);
      editor->SetReadOnly(true);  // nothing of the author's is in it
      editor->close();
      continue;
    }
    // An entry of an older format kept the tree alone: its extras are those
    // beside the file as last saved, so that saving it does not drop them.
    if (!extrasKept && !header.filePath.isEmpty()) {
      QStringList unfound;
      if (const FileResult extras = LoadCompanion(editor->Know, header.filePath, &unfound);
          !extras.ok) {
        MsgBox(extras.message, MsgButtons::OK);
      } else if (!unfound.isEmpty()) {
        unfound << u"Эти дополнения сохранятся вместе с базой, пока автор их не удалит."_s;
        MsgBox(unfound.join(u'\n'), MsgButtons::OK);
      }
      if (!editor) continue;
    }
    editor->UndoStack().clear();
    editor->ShowRootPassword();
    editor->ShowFirstLevel();
    if (!PassEditingPassword(editor)) continue;  // refused: the entry stays for later
    editor->Doc.SetFileName(header.filePath);
    editor->Recovery().Adopt(std::move(entry));
    editor->Doc.SetModified(true);
  }
}

}  // namespace brivel
