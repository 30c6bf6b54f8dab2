// Where the first save of each kind of file starts (the active base's folder,
// else the last folder of any kind, never the program's own), and the status
// bar naming every file written from a consultation.

#include "consult/frmplay.h"
#include "consult/frmreport.h"
#include "exchange/exchange.h"
#include "platform/commondialog.h"
#include "platform/widgets/filewritten.h"
#include "shell/exchangecommands.h"
#include "shell/mdi.h"
#include "shell/mdlmain.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class SavedFilesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const QString& folder : {u"bases"_s, u"sessions"_s})
      ASSERT_TRUE(QDir(tmp.path()).mkdir(folder));
    mdlMain::AccessMode = mdlMain::Mode::User;
    window = std::make_unique<MDI>();
    window->show();
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  frmPlay* consult(const QString& name) {
    QString path = tmp.write(name, cp1251(u"Тест||Пример|\r\n"
                                          u"Начало|Тест|Есть температура?|\r\n"
                                          u"Да|Начало|Это грипп|\r\n"
                                          u"Нет|Начало|Это простуда|\r\n"_s));
    window->Play(path);
    auto* play = dynamic_cast<frmPlay*>(window->ActiveChild());
    if (play) play->SaveSession = true;  // closes without asking
    return play;
  }
  QString status() const { return window->statusBar()->currentMessage(); }
  // The folder the last dialog started in, and the name it proposed.
  QString startedIn() const { return dialogs.last().file.initialDir; }

  ScriptedDialogs dialogs;
  std::unique_ptr<MDI> window;
};

TEST_F(SavedFilesTest, EachKindFirstStartsInTheBasesFolderAndTheFileIsNamedInTheStatusBar) {
  frmPlay* play = consult(u"bases/b.bz"_s);
  ASSERT_NE(play, nullptr);
  const QString bases = tmp.file(u"bases"_s);

  const QString session = tmp.file(u"sessions/s.ses"_s);
  dialogs.expectSave(session);
  ASSERT_TRUE(play->SaveSess());
  EXPECT_EQ(startedIn(), bases);
  EXPECT_EQ(status(), FileWrittenText(session));

  // The last folder used is the sessions', yet a PDF is a kind of its own.
  play->ShowReport();
  frmReport* report = play->ReportWindow();
  ASSERT_NE(report, nullptr);
  const QString proposed = tmp.file(u"bases/Отчёт о консультации.pdf"_s);
  EXPECT_EQ(report->ProposedPdf(), proposed) << "what «Печать…» proposes for a PDF too";
  dialogs.expectSave(proposed);
  ASSERT_TRUE(report->PdfButton_Click());
  EXPECT_EQ(startedIn(), bases);
  EXPECT_EQ(QDir(startedIn()).filePath(QFileInfo(dialogs.last().file.fileName).fileName()),
            proposed);
  EXPECT_EQ(status(), FileWrittenText(proposed));
  report->close();

  const QString page = tmp.file(u"sessions/b.html"_s);
  dialogs.expectSave(page);
  ASSERT_TRUE(ExportChild(*play, ExchangeFormat::Html, window->CommonDialog));
  EXPECT_EQ(startedIn(), bases);
  EXPECT_EQ(status(), FileWrittenText(page));
}

TEST_F(SavedFilesTest, WithoutABaseFolderTheLastFolderOfAnyKindNeverTheProgramsOwn) {
  // A base beside the program: its folder is no place to start either.
  QString beside = QCoreApplication::applicationDirPath() + u"/savedfiles-test.bz"_s;
  ASSERT_TRUE(QFile::copy(tmp.write(u"bases/x.bz"_s, cp1251(u"Тест||Пример|\r\n"
                                                            u"Начало|Тест|Вопрос?|\r\n"_s)),
                          beside));
  window->Play(beside);
  auto* play = dynamic_cast<frmPlay*>(window->ActiveChild());
  ASSERT_NE(play, nullptr);
  play->SaveSession = true;
  dialogs.expectSave(QString());
  play->SaveSess();
  EXPECT_EQ(startedIn(), DialogStartFolder());
  EXPECT_NE(startedIn(), QCoreApplication::applicationDirPath());

  // Once a folder was chosen for any kind, the first of another kind starts there.
  const QString session = tmp.file(u"sessions/s.ses"_s);
  dialogs.expectSave(session);
  ASSERT_TRUE(play->SaveSess());
  dialogs.expectSave(QString());
  ExportChild(*play, ExchangeFormat::Json, window->CommonDialog);
  EXPECT_EQ(startedIn(), tmp.file(u"sessions"_s));
  EXPECT_TRUE(dialogs.last().file.fileName.endsWith(u"savedfiles-test.json"_s));
  window->MdiArea()->closeAllSubWindows();
  QFile::remove(beside);
}

}  // namespace
}  // namespace brivel
