// The accessibility tree of the main window with an editor (its panels open)
// and a consultation, walked as a screen reader walks it: every control a user
// can reach has a role and a Russian name, and asking nothing of it crashes.

#include "consult/frmplay.h"
#include "editor/frmeditor.h"
#include "platform/widgets/commands.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAccessible>
#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// What a user acts on: a focusable part, or one of the roles that are acted on.
bool isControl(const QAccessibleInterface& a) {
  switch (a.role()) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
      return true;
    default:
      return a.state().focusable;
  }
}

struct Walked {
  std::vector<QString> unnamed;  // controls without a Russian name, with where they are
  std::vector<QString> names;    // every control's name
};

// Depth first, with no recursion; the rows of a list or a tree only as far
// as a screen shows them.
Walked walk(QAccessibleInterface* top) {
  // Russian, or the name of an exchange format as the menus quote it.
  static const QRegularExpression russian(u"[А-Яа-яЁё]|^(JSON|OPML|Markdown|CSV)…$"_s);
  Walked found;
  std::vector<std::pair<QAccessibleInterface*, QString>> pending{{top, QString()}};
  while (!pending.empty()) {
    auto [a, where] = pending.back();
    pending.pop_back();
    if (!a || !a->isValid()) continue;
    // A closed menu and its items are out of sight, yet a click away: an item
    // is there when its command is.
    const auto* action = qobject_cast<const QAction*>(a->object());
    const bool shown = a->role() == QAccessible::PopupMenu ? true
                       : action                            ? action->isVisible()
                                                           : !a->state().invisible;
    if (a->role() == QAccessible::Separator || !shown) continue;
    const QString name = a->text(QAccessible::Name);
    a->text(QAccessible::Description);
    a->rect();
    const QObject* object = a->object();
    const QString here =
        where + u'/' + (object && !object->objectName().isEmpty() ? object->objectName() : name);
    if (isControl(*a) && a->role() != QAccessible::PopupMenu) {
      found.names.push_back(name);
      if (a->role() == QAccessible::NoRole || !name.contains(russian))
        found.unnamed.push_back(u"%1 (role %2, «%3»)"_s.arg(here).arg(int(a->role())).arg(name));
    }
    const bool rows = a->role() == QAccessible::List || a->role() == QAccessible::Tree;
    const int n = rows ? std::min(a->childCount(), 30) : a->childCount();
    for (int i = n - 1; i >= 0; --i) pending.emplace_back(a->child(i), here);
  }
  return found;
}

class AccessibilityTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    mdlMain::AccessMode = mdlMain::Mode::Author;
    window = std::make_unique<MDI>();
    window->show();
  }
  void TearDown() override {
    for (ChildWindow* child : {static_cast<ChildWindow*>(editor), static_cast<ChildWindow*>(play)})
      if (child) child->Know.Change = false;
    if (play) play->SaveSession = true;
    window.reset();
    mdlMain::AccessMode = mdlMain::Mode::User;
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<MDI> window;
  frmEditor* editor = nullptr;
  frmPlay* play = nullptr;
};

TEST_F(AccessibilityTest, EveryControlOfTheMainWindowAnEditorAndAConsultationHasARussianName) {
  window->mnuNewBD_Click();
  editor = dynamic_cast<frmEditor*>(window->ActiveChild());
  ASSERT_NE(editor, nullptr);
  // The editor's panels, as their commands open them.
  for (Command id : {Command::Find, Command::Check, Command::History})
    if (editor->CanRun(id)) editor->Run(id);
  QString path = tmp.write(u"b.bz"_s, cp1251(u"Тест||Пример|\r\n"
                                             u"Начало|Тест|Есть температура?|\r\n"
                                             u"Да|Начало|Это грипп|\r\n"
                                             u"Нет|Начало|Это простуда|\r\n"_s));
  window->Play(path);
  play = dynamic_cast<frmPlay*>(window->ActiveChild());
  ASSERT_NE(play, nullptr);
  window->Timer1_Timer();
  play->Timer1_Timer();
  editor->Timer1_Timer();
  // Both windows side by side, so that neither hides the other.
  window->MdiArea()->tileSubWindows();
  QCoreApplication::processEvents();

  QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window.get());
  ASSERT_NE(top, nullptr);
  const Walked found = walk(top);
  EXPECT_TRUE(found.unnamed.empty()) << [&] {
    QString all;
    for (const QString& u : found.unnamed) all += u + u'\n';
    return all.toStdString();
  }();
  // The walk reached what matters: the tree and its root, the fields, the
  // answers, the menus and their items, the toolbar, the find bar.
  for (const QString& expected :
       {u"Дерево узлов"_s, u"Корневой элемент"_s, u"Имя узла"_s, u"Пароль"_s, u"Вопрос"_s,
        u"Выбранные ответы"_s, u"Да"_s, u"Нет"_s, u"Назад"_s, u"Новая сессия"_s,
        u"Новая База Знаний"_s, u"Выход"_s, u"Пользователя"_s, u"Найти узел"_s, u"Проблемы базы"_s,
        u"История изменений"_s})
    EXPECT_NE(std::find(found.names.begin(), found.names.end(), expected), found.names.end())
        << expected.toStdString();
}

}  // namespace
}  // namespace brivel
