// The keyboard user of the main window: where the focus goes as windows open,
// the consultation's commands in a menu of both modes, and what they save.

#include "consult/frmplay.h"
#include "editor/frmeditor.h"
#include "platform/widgets/commands.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"
#include "shell/accesspassword.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "shell/recentfiles.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class KeyboardTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetAccessPasswordSettingsFile(tmp.file(u"settings.ini"_s));
    mdlMain::AccessMode = mdlMain::Mode::Author;
    window = std::make_unique<MDI>();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
      if (auto* child = dynamic_cast<ChildWindow*>(sub->widget())) {
        child->Doc.SetModified(false);
        if (child->FileName.isEmpty()) child->Doc.SetFileName(u"x"_s);
        if (auto* play = dynamic_cast<frmPlay*>(child)) play->SaveSession = true;
      }
    window.reset();
    SetAccessPasswordSettingsFile(QString());
    mdlMain::AccessMode = mdlMain::Mode::User;
  }

  QString base(const QString& name, const QString& password = QString()) {
    return tmp.write(name, cp1251(u"Тест||Пример|"_s + password +
                                  u"\r\nНачало|Тест|Есть температура?|\r\n"
                                  u"Да|Начало|Это грипп|\r\nНет|Начало|Это простуда|\r\n"_s));
  }
  // Letters typed wherever the focus is, as a keyboard gives them.
  static void typeHere(const QString& text) {
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
  }

  ScriptedDialogs dialogs;  // outlives the window
  std::unique_ptr<MDI> window;
};

// Ctrl+N twice, Insert, a name: the second editor's tree takes the keys, and
// the password stays empty; so after an open, with or without a password.
TEST_F(KeyboardTest, ANewOrOpenedEditorGivesItsTreeTheFocus) {
  frmEditor* first = window->NewEditor();
  frmEditor* second = window->NewEditor();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), second->Controls().Links);
  typeHere(u"abc"_s);
  EXPECT_TRUE(second->Controls().Text2->text().isEmpty());
  EXPECT_TRUE(second->Know.GetRootLink()->Password.isEmpty());
  EXPECT_TRUE(first->Know.GetRootLink()->Password.isEmpty());

  for (const QString& password : {QString(), u"секрет"_s}) {
    SCOPED_TRACE(password.toStdString());
    const QString path = base(u"b"_s + password + u".bz"_s, password);
    dialogs.expectOpen(path);
    if (!password.isEmpty()) dialogs.expectInput(password);
    window->mnuOpenDB_Click();
    auto* opened = dynamic_cast<frmEditor*>(window->ActiveChild());
    ASSERT_NE(opened, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), opened->Controls().Links);
    typeHere(u"xyz"_s);
    EXPECT_EQ(opened->Know.GetRootLink()->Password, password);
  }
}

}  // namespace
}  // namespace brivel
