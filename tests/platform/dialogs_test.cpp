/*
 * Checks how filters, message boxes and file dialogs behave without opening a real window.
 * ScriptedDialogs installs itself in place of the current dialogs: a test queues an answer, makes
 * the call that uses it up, then reads the request back through last(). A CommonDialog takes its
 * kind from Filter, so Filter and InitDir must be set before it is shown. The folder chosen for a
 * kind is kept in the settings, so one dialog object can see what another remembered, while the
 * file name stays with the object.
 */
#include "platform/dialogs.h"

#include "platform/commondialog.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

TEST(Dialogs, QtNameFilters) {
  struct Case {
    const char* name;
    QString filter;
    QStringList expected;
  };
  // A filter is a row of "description|patterns" pairs. The patterns end up in brackets, with
  // spaces for semicolons: "*.txt;*.log" becomes "(*.txt *.log)". Brackets in the description that
  // already list the patterns are replaced, while others, as in "Старые (копии)", stay and the
  // patterns are added after them. With no description the patterns serve as one.
  const Case cases[] = {
      {"one pair", u"База знаний (*.bz)|*.bz"_s, {u"База знаний (*.bz)"_s}},
      {"several pairs",
       u"База знаний (*.bz)|*.bz|Сессия (*.ses)|*.ses"_s,
       {u"База знаний (*.bz)"_s, u"Сессия (*.ses)"_s}},
      {"description without patterns", u"Все файлы|*.*"_s, {u"Все файлы (*.*)"_s}},
      {"several patterns", u"Тексты (*.txt;*.log)|*.txt;*.log"_s, {u"Тексты (*.txt *.log)"_s}},
      {"parentheses that say something else",
       u"Старые (копии)|*.bak"_s,
       {u"Старые (копии) (*.bak)"_s}},
      {"no description", u"|*.bz"_s, {u"*.bz (*.bz)"_s}},
      {"empty", QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QtNameFilters(c.filter), c.expected);
  }
}

TEST(Dialogs, InstallingRestoresTheOneBefore) {
  Dialogs* before = &CurrentDialogs();
  {
    ScriptedDialogs outer;
    {
      ScriptedDialogs inner;
      EXPECT_EQ(&CurrentDialogs(), &inner);
    }
    EXPECT_EQ(&CurrentDialogs(), &outer);
    // InstallDialogs returns the dialogs it replaces, which is what lets a caller put them back.
    EXPECT_EQ(InstallDialogs(nullptr), &outer);
    EXPECT_EQ(&CurrentDialogs(), before);  // nullptr is the default again
    // Outer is installed again so that it is the current one when its scope ends, as it would be
    // without the detour.
    InstallDialogs(&outer);
  }
  EXPECT_EQ(&CurrentDialogs(), before);
}

#ifdef QT_NO_DEBUG
// Built only where QT_NO_DEBUG is defined. With nothing installed, each dialog answers as if the
// user had cancelled: Cancel, an empty text, or false.
TEST(Dialogs, WithoutInstalledDialogsEverythingIsRefused) {
  Dialogs* old = InstallDialogs(nullptr);
  EXPECT_EQ(MsgBox(u"?"_s, MsgButtons::YesNoCancel), MsgResult::Cancel);
  EXPECT_TRUE(InputBox(u"?"_s, QString()).isEmpty());
  CommonDialog cd;
  cd.FileName = u"/kept.bz"_s;
  EXPECT_FALSE(cd.ShowOpen());
  EXPECT_FALSE(cd.ShowSave());
  EXPECT_EQ(cd.FileName, u"/kept.bz"_s);
  // Whatever was installed before the test is put back for those that follow.
  InstallDialogs(old);
}
#endif

TEST(CommonDialog, KeepsTheNameBetweenUsesAndOnCancel) {
  ScriptedDialogs dialogs;
  CommonDialog cd;
  cd.InitDir = QDir::tempPath();  // a folder that is there
  cd.Filter = u"База знаний (*.bz)|*.bz"_s;

  dialogs.expectOpen(u"/data/a.bz"_s);
  EXPECT_TRUE(cd.ShowOpen());
  EXPECT_EQ(cd.FileName, u"/data/a.bz"_s);
  // Copied, because last() describes the newest dialog and changes with the next one shown.
  const FileRequest first = dialogs.last().file;
  EXPECT_EQ(first.initialDir, QDir::tempPath());
  EXPECT_EQ(first.filter, u"База знаний (*.bz)|*.bz"_s);
  EXPECT_TRUE(first.fileName.isEmpty());

  dialogs.expectSave(QString());  // cancelled
  // An empty answer stands for cancelling. ShowSave then returns false, and FileName keeps the
  // path from the open dialog, as both uses share the one field.
  EXPECT_FALSE(cd.ShowSave());
  EXPECT_EQ(dialogs.last().kind, ScriptedDialogs::Kind::Save);
  EXPECT_EQ(dialogs.last().file.fileName, u"/data/a.bz"_s);  // shown in the name field
  EXPECT_EQ(cd.FileName, u"/data/a.bz"_s);

  dialogs.expectSave(u"/data/b.bz"_s);
  EXPECT_TRUE(cd.ShowSave());
  EXPECT_EQ(cd.FileName, u"/data/b.bz"_s);
}

TEST_F(TempDirTest, CommonDialogRemembersEachKindsFolderAndKeepsANameToItsKind) {
  const QString bz = u"База знаний (*.bz)|*.bz"_s;
  const QString ses = u"Сессия (*.ses)|*.ses"_s;
  const QString pictures = u"Рисунок SVG (*.svg)|*.svg|Рисунок PNG (*.png)|*.png"_s;
  for (const QString& folder : {u"start"_s, u"bases"_s, u"sessions"_s, u"pictures"_s})
    ASSERT_TRUE(QDir(tmp.path()).mkdir(folder));
  const QString start = tmp.file(u"start"_s);
  ScriptedDialogs dialogs;
  CommonDialog cd;
  cd.InitDir = start;
  // Returns what the dialog was asked, not what it answered, so a test can look at the proposed
  // folder and name. The answer takes effect in the dialog that follows: to see what was
  // remembered, show is called once more with an empty answer.
  auto show = [&](const QString& filter, const QString& answer) {
    cd.Filter = filter;
    dialogs.expectSave(answer);
    cd.ShowSave();
    return dialogs.last().file;
  };

  // Nothing is remembered for this kind yet, so InitDir decides.
  EXPECT_EQ(show(bz, tmp.file(u"bases/a.bz"_s)).initialDir, start);
  FileRequest asked = show(ses, tmp.file(u"sessions/s.ses"_s));
  EXPECT_EQ(asked.initialDir, start) << "a kind of its own";
  EXPECT_TRUE(asked.fileName.isEmpty()) << "the base's name is no session's";
  asked = show(bz, QString());  // cancelled
  // The base's folder comes back although a session was saved elsewhere in between: folders are
  // remembered by kind.
  EXPECT_EQ(asked.initialDir, tmp.file(u"bases"_s));
  EXPECT_TRUE(asked.fileName.isEmpty()) << "the session's name is no base's";
  EXPECT_EQ(cd.FileName, tmp.file(u"sessions/s.ses"_s)) << "a cancel keeps the name";
  asked = show(ses, QString());
  EXPECT_EQ(asked.initialDir, tmp.file(u"sessions"_s));
  EXPECT_EQ(asked.fileName, tmp.file(u"sessions/s.ses"_s));
  show(pictures, tmp.file(u"pictures/tree.png"_s));
  // The kept name ends in .png, which matches the second pattern of the filter. A check against
  // the first pattern alone would have dropped it.
  EXPECT_EQ(show(pictures, QString()).fileName, tmp.file(u"pictures/tree.png"_s))
      << "any pattern of the filter";

  // Another dialog, as a later run has, finds the folders in the settings.
  CommonDialog later;
  later.InitDir = start;
  later.Filter = bz;
  dialogs.expectOpen(QString());
  later.ShowOpen();
  EXPECT_EQ(dialogs.last().file.initialDir, tmp.file(u"bases"_s));
  // A folder that has gone is no place to start.
  ASSERT_TRUE(QDir(tmp.file(u"bases"_s)).removeRecursively());
  dialogs.expectOpen(QString());
  later.ShowOpen();
  EXPECT_EQ(dialogs.last().file.initialDir, start);
}

// HOME pointed at a folder of the test's own, so the documents folder is known.
class DialogStartFolderTest : public TempDirTest {
 protected:
  void SetUp() override {
    // The base class goes first, as the steps below need its temporary folder.
    TempDirTest::SetUp();
    // Both variables belong to the whole process, so their values are saved before they are
    // changed and put back in TearDown.
    home_ = qgetenv("HOME");
    xdgConfig_ = qgetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(QDir(tmp.path()).mkdir(u"home"_s));
    qputenv("HOME", QFile::encodeName(tmp.file(u"home"_s)));
    qunsetenv("XDG_CONFIG_HOME");  // no user-dirs.dirs naming another documents folder
  }
  void TearDown() override {
    qputenv("HOME", home_);
    // qgetenv gives a null array for a variable that was not set. Such a variable must be removed
    // again, as setting it to an empty text is not the same.
    if (xdgConfig_.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", xdgConfig_);
    }
  }

 private:
  QByteArray home_;
  QByteArray xdgConfig_;
};

TEST_F(DialogStartFolderTest, DocumentsElseHomeThenTheLastFolderOfAnyKindNeverTheProgramsOwn) {
  const QString home = tmp.file(u"home"_s);
  const QString documents = home + u"/Documents"_s;
  // Without a documents folder the home folder stands in.
  EXPECT_EQ(DialogStartFolder(), home);
  ASSERT_TRUE(QDir(home).mkdir(u"Documents"_s));
  EXPECT_EQ(DialogStartFolder(), documents);

  ScriptedDialogs dialogs;
  CommonDialog cd;
  cd.Filter = u"Сессия (*.ses)|*.ses"_s;
  // The program's folder, even where it can be written, is never a place to start.
  cd.InitDir = QCoreApplication::applicationDirPath();
  dialogs.expectSave(QString());
  cd.ShowSave();
  // InitDir is the program's folder here, and it is passed over in favour of the documents folder.
  EXPECT_EQ(dialogs.last().file.initialDir, documents);
  ASSERT_TRUE(QFileInfo(cd.InitDir).isWritable()) << "the case this guards";

  ASSERT_TRUE(QDir(tmp.path()).mkdir(u"sessions"_s));
  dialogs.expectSave(tmp.file(u"sessions/a.ses"_s));
  ASSERT_TRUE(cd.ShowSave());
  EXPECT_EQ(DialogStartFolder(), tmp.file(u"sessions"_s)) << "the last folder of any kind";
  // A program folder chosen by hand is remembered for its kind, but starts nothing.
  dialogs.expectSave(QCoreApplication::applicationDirPath() + u"/b.ses"_s);
  ASSERT_TRUE(cd.ShowSave());
  // The program's folder is now the last one used, yet it is refused as a start. The choice falls
  // back to the documents folder, not to the sessions folder used before it.
  EXPECT_EQ(DialogStartFolder(), documents);
  dialogs.expectSave(QString());
  cd.ShowSave();
  EXPECT_EQ(dialogs.last().file.initialDir, documents);
}

TEST_F(TempDirTest, AKindsFirstDialogStartsInTheBasesFolderElseTheLastOneOfAnyKind) {
  for (const QString& folder : {u"base"_s, u"other"_s, u"pdf"_s})
    ASSERT_TRUE(QDir(tmp.path()).mkdir(folder));
  const QString base = tmp.file(u"base"_s), other = tmp.file(u"other"_s);
  EXPECT_EQ(BaseFolder(tmp.file(u"base/a.bz"_s)), base);
  // Without a path there is no base, and the empty result leaves InitDir with nothing to offer.
  EXPECT_TRUE(BaseFolder(QString()).isEmpty());
  ScriptedDialogs dialogs;
  CommonDialog session, pdf, picture, page;
  session.Filter = u"Сессия (*.ses)|*.ses"_s;
  pdf.Filter = u"PDF (*.pdf)|*.pdf"_s;
  picture.Filter = u"Рисунок SVG (*.svg)|*.svg|Рисунок PNG (*.png)|*.png"_s;
  page.Filter = u"Веб-страница (*.html)|*.html"_s;

  session.InitDir = base;  // the active base's folder
  // StartFolder tells where a dialog would open without showing it, so no answer has to be queued.
  // Here the kind is new, and InitDir wins.
  EXPECT_EQ(session.StartFolder(), base);
  dialogs.expectSave(tmp.file(u"other/s.ses"_s));
  ASSERT_TRUE(session.ShowSave());
  EXPECT_EQ(dialogs.last().file.initialDir, base);
  // No base: the last folder used for any kind.
  EXPECT_EQ(picture.StartFolder(), other);
  // A base: its folder, for a kind used for the first time.
  page.InitDir = base;
  // InitDir comes before the last folder of any kind: the session's folder was used later, but the
  // base's folder is taken.
  EXPECT_EQ(page.StartFolder(), base);
  // Used once, a kind starts where it was used.
  EXPECT_EQ(session.StartFolder(), other);

  // One proposal for a file: the start folder and the kept name of the kind.
  pdf.InitDir = base;
  // With no kept name, the suggested one is joined to the start folder.
  EXPECT_EQ(pdf.ProposedPath(u"Отчёт.pdf"_s), tmp.file(u"base/Отчёт.pdf"_s));
  // A name ending in .ses does not fit the PDF filter, so neither it nor its folder may enter the
  // proposal.
  pdf.FileName = tmp.file(u"other/s.ses"_s);  // no name of its kind
  EXPECT_EQ(pdf.ProposedPath(u"Отчёт.pdf"_s), tmp.file(u"base/Отчёт.pdf"_s));
  // Chosen records a path as if the dialog had returned it, for a file picked by other means. Both
  // its folder and its name then replace the suggestion, and it counts as the last folder of any
  // kind.
  pdf.Chosen(tmp.file(u"pdf/r.pdf"_s));  // as a print dialog's PDF
  EXPECT_EQ(pdf.ProposedPath(u"Отчёт.pdf"_s), tmp.file(u"pdf/r.pdf"_s));
  EXPECT_EQ(DialogStartFolder(), tmp.file(u"pdf"_s));
}

TEST(ScriptedDialogs, ReportsWhatWasNotScripted) {
  // EXPECT_NONFATAL_FAILURE passes when its block raises exactly one failure containing the given
  // text. ScriptedDialogs is made inside the block so that what it reports on leaving scope is
  // caught there too.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs dialogs;
        EXPECT_EQ(MsgBox(u"Ошибка при открытии файла"_s, MsgButtons::YesNoCancel),
                  MsgResult::Cancel);  // never blocks, refuses safely
      },
      "unexpected message box \"Ошибка при открытии файла\"");
  // The kind of dialog is right but the text is not, and the report names both so the mismatch can
  // be read at once.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(u"Да?"_s, MsgResult::Yes);
        MsgBox(u"Нет?"_s, MsgButtons::YesNo);
      },
      "expected message box \"Да?\", shown message box \"Нет?\"");
  // An input box does not use up an answer queued for an open dialog. It is reported and gets an
  // empty text, and the answer stays for ShowOpen, so one failure arises and not two.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs dialogs;
        dialogs.expectOpen(u"/a.bz"_s);
        EXPECT_TRUE(InputBox(u"Пароль"_s, QString()).isEmpty());
        CommonDialog cd;  // the open answer is still there for the open dialog
        EXPECT_TRUE(cd.ShowOpen());
      },
      "unexpected input box \"Пароль\" (expected open dialog)");
  // No dialog is shown at all: the leftover answer is reported when the object goes out of scope,
  // so a forgotten call cannot pass unnoticed.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs dialogs;
        dialogs.expectSave(u"/a.ses"_s);
      },
      "expected save dialog was never shown");
}

}  // namespace
}  // namespace brivel
