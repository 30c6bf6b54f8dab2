#include "shell/exchangecommands.h"

#include "editor/frmeditor.h"
#include "model/childwindow.h"
#include "model/walk.h"
#include "platform/commondialog.h"
#include "platform/dialogs.h"
#include "platform/widgets/filewritten.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {

int ImportProgressDelayMs = 300;

namespace {

// Takes what follows the last dot of the dialog filter: one ending in "|*.bz" would give "bz". The
// filter therefore has to end with its pattern.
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
  to.Extras = std::move(from.Extras);  // held by node: the same nodes move
  to.RefreshTree();
  to.Change = true;
}

// The import on a thread of its own, so that the window stays alive: once it
// takes a moment, a modal progress with «Прервать», which stops it at its next
// read. Until then the window takes no input, so no command runs meanwhile.
FileResult importWatched(ExchangeFormat format, const QString& path, Emmulator& read) {
  ImportWatch watch;
  FileResult result;
  std::atomic<bool> done = false;
  const std::unique_ptr<QThread> thread(QThread::create([&] {
    result = ImportFile(format, path, read, &watch);
    done = true;
  }));
  QProgressDialog progress(u"Импорт базы знаний…"_s, u"Прервать"_s, 0, 1000,
                           QApplication::activeWindow());
  progress.setObjectName(u"ImportProgress"_s);
  progress.setWindowTitle(AppTitle());
  progress.setWindowModality(Qt::ApplicationModal);
  progress.setMinimumDuration(std::numeric_limits<int>::max());  // shown below, not by itself
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  QObject::connect(&progress, &QProgressDialog::canceled, [&] { watch.stop = true; });
  QTimer tick;
  tick.setInterval(100);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const std::int64_t total = watch.total, done = watch.read;
    if (total > 0) progress.setValue(int(std::min<std::int64_t>(1000, done * 1000 / total)));
    progress.setLabelText(
        u"Импорт базы знаний: прочитано %1 из %2 КБ"_s.arg(done >> 10).arg(total >> 10));
  });
  QEventLoop loop;
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  tick.start();
  thread->start();
  QTimer::singleShot(ImportProgressDelayMs, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!done) {
    progress.show();
    loop.exec();  // the thread's end quits it, pending or to come
  }
  thread->wait();
  if (watch.stop) return {false, ImportStoppedMessage()};  // asked for after the last read
  return result;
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
  const FileResult result = importWatched(format, dialog.FileName, read);
  if (!result.ok) {
    if (result.message != ImportStoppedMessage()) MsgBox(result.message, MsgButtons::OK);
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
