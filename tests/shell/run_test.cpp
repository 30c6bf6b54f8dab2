// The program's main path: the command line as the platform hands it over,
// the main window loaded with it, the event loop, Qt's Russian texts.

#include "model/childwindow.h"
#include "runguarded.h"
#include "shell/accesspassword.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// A lone argument is quoted when it is empty or holds a blank or a quote, and an inner quote is
// not escaped. Several arguments are joined by one blank, so a path split at its blank reads as
// one path again. No arguments give an empty text and one empty argument gives two quotes, which
// keeps the two cases apart.
TEST(CommandLine, WritesTheArgumentsAsThePlatformWouldSeeThem) {
  struct Case {
    const char* name;
    QStringList arguments;
    QString expected;
  };
  const Case cases[] = {
      {"none", {}, QString()},
      {"one empty argument", {QString()}, u"\"\""_s},
      {"a path", {u"/kb/a.bz"_s}, u"/kb/a.bz"_s},
      {"a path with a blank", {u"/kb/моя база.bz"_s}, u"\"/kb/моя база.bz\""_s},
      {"a quote inside", {u"/kb/a\"b.bz"_s}, u"\"/kb/a\"b.bz\""_s},
      {"several arguments", {u"/kb/моя"_s, u"база.bz"_s}, u"/kb/моя база.bz"_s},
      {"two empty arguments", {QString(), QString()}, u"\"\" \"\""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mdlMain::CommandLine(c.arguments), c.expected);
  }
}

class RunTest : public TempDirTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, as the settings path is taken from its temporary folder.
    TempDirTest::SetUp();
    SetAccessPasswordSettingsFile(tmp.file(u"settings.ini"_s));
  }
  void TearDown() override { SetAccessPasswordSettingsFile(QString()); }

  // Runs the program with `arguments`; once its event loop runs, `look` sees
  // the main window, which is then closed, and that ends the program.
  void run(const QStringList& arguments, const std::function<void(MDI&)>& look) {
    // Captured by reference along with look, which holds because RunGuarded returns only after the
    // event loop has ended.
    bool looked = false;
    // Queued before the program starts, so it fires on the first turn of the event loop, with the
    // window already loaded.
    QTimer::singleShot(0, qApp, [&] {
      MDI* window = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mdi = qobject_cast<MDI*>(w); mdi && mdi->isVisible()) window = mdi;
      if (!window) {
        ADD_FAILURE() << "no main window shown";
        // Ends the loop at once, where the guard would otherwise wait its 20 seconds.
        QCoreApplication::exit(1);
        return;
      }
      look(*window);
      looked = true;
      window->close();
    });
    // Should the window refuse to close, the loop still ends.
    EXPECT_EQ(RunGuarded(arguments), 0);
    // An exit code of 0 alone would not show that look was called.
    EXPECT_TRUE(looked);
  }

  ScriptedDialogs dialogs;
};

TEST_F(RunTest, StartsInUserModeWithNothingOpen) {
  // The mode is global and outlasts a run. Starting from Author proves that the run itself sets
  // User.
  mdlMain::AccessMode = mdlMain::Mode::Author;
  run({}, [&](MDI& window) {
    EXPECT_EQ(mdlMain::AccessMode, mdlMain::Mode::User);
    EXPECT_TRUE(window.Controls().mnuUser->isChecked());
    EXPECT_FALSE(window.Controls().mnuFile->menuAction()->isEnabled());
    EXPECT_TRUE(window.MdiArea()->subWindowList().isEmpty());
  });
  // Read after the run, so this covers the closing of the window as well as its loading.
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(RunTest, OneEmptyArgumentAsksForAFile) {
  // The empty name stands for a dialog left without a choice. It is queued before the run because
  // the question comes during loading.
  dialogs.expectOpen(QString());
  run({QString()}, [&](MDI& window) {
    // Asked while the window loaded, before the loop ran.
    EXPECT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_TRUE(window.MdiArea()->subWindowList().isEmpty());
  });
  // Still the last prompt after the window has closed, so closing with nothing open asked no
  // further question.
  EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Open);
  EXPECT_EQ(dialogs.last().file.filter, u"База знаний (*.bz)|*.bz"_s);
}

TEST_F(RunTest, APathStartsAConsultation) {
  const QString path = tmp.write(u"моя база.bz"_s, cp1251(u"Тест||Пример|\r\n"
                                                          u"Начало|Тест|Есть температура?|\r\n"
                                                          u"Да|Начало|Это грипп|\r\n"
                                                          u"Нет|Начало|Это простуда|\r\n"_s));
  // The file name holds the last blank of the path, so the cut gives "…/моя" and "база.bz". Joined
  // by a blank, the two make the same path as the single argument does.
  const qsizetype blank = path.lastIndexOf(u' ');
  const QStringList forms[] = {{path}, {path.left(blank), path.mid(blank + 1)}};
  for (const QStringList& arguments : forms) {
    SCOPED_TRACE(arguments.join(u'|').toStdString());
    // Closing the window with a consultation open raises this question, and No lets it close
    // unsaved. Each round needs its own answer.
    dialogs.expectMessage(u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s,
                          MsgResult::No);
    run(arguments, [&](MDI& window) {
      const ChildWindow* child = window.ActiveChild();
      // A failed ASSERT leaves only this lambda. The helper still closes the window, so the
      // program ends.
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->Class, u"Play"_s);
      EXPECT_EQ(child->FileName, path);
    });
    dialogs.verify();
  }
}

TEST_F(RunTest, StandardButtonsSpeakRussian) {
  run({}, [](MDI&) {
    // Built while the program runs, since the button texts depend on the translation loaded at
    // that time. The box is never shown; the ampersand removed below only marks the shortcut key.
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), u"Да"_s);
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), u"Нет"_s);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(u'&'), u"Отмена"_s);
  });
  // The translation goes with the program.
  QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), u"Yes"_s);
}

}  // namespace
}  // namespace brivel
