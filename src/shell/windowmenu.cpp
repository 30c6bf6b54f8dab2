// The main window's "Окно" menu, its window commands and list, and the
// "Последние файлы" menus of Файл and of the play button's drop-down.

#include "platform/dialogs.h"
#include "platform/widgets/commands.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "shell/recentfiles.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace brivel {

void MDI::closeCurrentWindow() {
  // The current one: it stays current while another program has the focus.
  if (QMdiSubWindow* sub = mdiArea->currentSubWindow()) sub->close();
}

void MDI::closeAllWindows() {
  // Each asks as it would alone; a Cancel keeps that one and the rest.
  for (QMdiSubWindow* sub : mdiArea->subWindowList())
    if (QPointer<QMdiSubWindow> guard(sub); guard && !guard->close()) return;
}

// Rebuilds the tail of the menu. Its entries carry the data "window", by which the next call finds
// and deletes them; the fixed commands above lack that mark and stay. With no windows open it
// stops before adding the separator.
void MDI::UpdateWindowList() {
  QMenu* menu = ui.mnuWindow;
  for (QAction* a : menu->actions())
    if (a->data().toString() == u"window") delete a;
  const QList<QMdiSubWindow*> windows = mdiArea->subWindowList();
  if (windows.isEmpty()) return;
  // The group is exclusive, so one window is checked at a time. Its parent is the menu, so without
  // the connection at the end a group would be left behind by each rebuild.
  auto* group = new QActionGroup(menu);
  QAction* separator = menu->addSeparator();
  separator->setData(u"window"_s);
  for (qsizetype i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* sub = windows.at(i);
    QString title = sub->windowTitle();
    // Doubled, an ampersand is shown as itself and does not mark a shortcut letter.
    title.replace(u'&', u"&&"_s);
    // Windows 1 to 9 get their digit as the access key, the tenth reads plainly "10 title". The
    // title is put in last, so a %1 inside it is left alone.
    QAction* a = menu->addAction(i < 9 ? u"&%1 %2"_s.arg(i + 1).arg(title)
                                       : u"%1 %2"_s.arg(i + 1).arg(title));
    a->setData(u"window"_s);
    a->setCheckable(true);
    a->setChecked(sub == mdiArea->currentSubWindow());
    group->addAction(a);
    // A window closed before the menu is rebuilt leaves the pointer null, and the click does
    // nothing.
    connect(a, &QAction::triggered, this, [this, guard = QPointer<QMdiSubWindow>(sub)] {
      if (guard) mdiArea->setActiveSubWindow(guard);
    });
  }
  // The group goes with the last of its actions.
  connect(separator, &QObject::destroyed, group, &QObject::deleteLater);
}

void MDI::UpdateRecentFiles() {
  struct List {
    QMenu* menu;
    bool forEditing;
  };
  for (const List& list :
       {List{ui.mnuRecent, true}, List{ui.PlayRecent, false}, List{ui.ConsultRecent, false}}) {
    list.menu->clear();
    int shown = 0;
    for (const QString& path : RecentFiles()) {
      // Sessions are for consulting, not for the editor.
      const bool session = path.endsWith(u".ses"_s, Qt::CaseInsensitive);
      if (list.forEditing && session) continue;
      ++shown;
      QString text = QDir::toNativeSeparators(path);
      text.replace(u'&', u"&&"_s);
      QAction* a = list.menu->addAction(u"&%1 %2"_s.arg(shown).arg(text));
      connect(a, &QAction::triggered, this,
              [this, path, editing = list.forEditing] { OpenRecent(path, editing); });
    }
    if (shown == 0) list.menu->addAction(u"Список пуст"_s)->setEnabled(false);
  }
}

// Looks for the file before the mode, so a missing one leaves the list in either mode. A directory
// counts as missing too.
void MDI::OpenRecent(const QString& path, bool forEditing) {
  if (!QFileInfo(path).isFile()) {
    RemoveRecentFile(path);
    MsgBox(u"Файл %1 не найден. Он убран из списка последних файлов."_s.arg(
               QDir::toNativeSeparators(path)),
           MsgButtons::OK, AppTitle(), MsgIcon::Warning);
    return;
  }
  QString FileName = path;
  if (forEditing) {
    // Outside Author mode a click on an editing entry opens nothing.
    if (mdlMain::AccessMode != mdlMain::Mode::Author) return;
    openInEditor(NewEditor(), path);
  } else if (path.endsWith(u".ses"_s, Qt::CaseInsensitive)) {
    PlaySession(FileName);
  } else {
    Play(FileName);
  }
}

}  // namespace brivel
