// The consultation report: what it says for a consultation, its PDF read back
// as text, a PDF that cannot be written, and the window that shows it.
#include "consult/engine/report.h"

#include "consult/frmreport.h"
#include "consult/reportprint.h"
#include "consultkit.h"
#include "support/failingdevice.h"
#include "support/filesizelimit.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {

// Found by argument-dependent lookup when EXPECT_EQ compares vectors of answers. Lookup does not
// look into the unnamed namespace nested in brivel, so this has to stay outside it.
bool operator==(const ReportAnswer& a, const ReportAnswer& b) {
  return a.Question == b.Question && a.Answer == b.Answer;
}
// GoogleTest calls this by name for each element of a failed vector comparison. Without it the
// failure would show the raw bytes of the strings instead of their texts.
void PrintTo(const ReportAnswer& a, std::ostream* os) {
  *os << '{' << a.Question.toStdString() << " -> " << a.Answer.toStdString() << '}';
}

namespace {

// A fixed moment, so that the printed date can be compared exactly. Day, month and minute have one
// digit each, so "05.03.2024 14:07" also checks the leading zeros.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(14, 7));

// Тест ─ Начало (Да/Нет) ─┬ Высокая (three choices) ─ Один, Два, Три
//                         └ Нормальная (one child)   ─ Кашель
struct Fever {
  // The base is built in memory, with no file. The order of the add calls fixes the positions of
  // the children, and the tests rely on them: "c2" must land on Два, and Childs.Item(2) of Начало
  // must be Нормальная.
  Fever() {
    know.CreateRootLink();
    const LinkPtr root = know.GetRootLink();
    root->Name = u"Тест"_s;
    root->Question = u"Комментарий базы"_s;
    auto add = [this](const LinkPtr& parent, const QString& name, const QString& question) {
      LinkPtr node = know.CreateSubLink(parent, name);
      node->Question = question;
      return node;
    };
    // The question holds a CR LF pair on purpose. kStart below repeats this text exactly, so the
    // two must be changed together.
    const LinkPtr start = add(root, u"Начало"_s, u"Есть температура?\r\nИзмерьте её."_s);
    const LinkPtr high = add(start, u"Высокая"_s, u"Сколько дней?"_s);
    add(high, u"Один"_s, u"Ждите."_s);
    add(high, u"Два"_s, u"Вызовите врача."_s);
    add(high, u"Три"_s, u"Срочно к врачу."_s);
    add(add(start, u"Нормальная"_s, u"Кашель есть?"_s), u"Кашель"_s, u"Простуда."_s);
    // Comes after the tree is complete, because it places the consultation on Начало, the question
    // the cases below start from.
    engine.SetFirst();
  }

  // Moves are separated by spaces: y and n answer Да and Нет, c with a number picks that choice, b
  // goes back and f goes forward.
  void play(const QString& moves) { PlayMoves(engine, moves); }

  // Declared before engine, which is constructed from it: members are initialised in order of
  // declaration and destroyed in reverse.
  Emmulator know;
  Consultation engine{know};
};

const QString kStart = u"Есть температура?\r\nИзмерьте её."_s;

// Plays each list of moves on a fresh base and compares the whole report. For "y c2 b" the path
// runs Начало, Высокая, Два and back to Высокая, so one answer is left and "Сколько дней?" is
// pending again.
TEST(ReportContent, CoversThePathUpToTheCurrentNode) {
  struct Case {
    const char* name;
    const char* moves;
    std::vector<ReportAnswer> answers;
    bool concluded;
    QString text;  // the conclusion, or the question now asked
  };
  const Case cases[] = {
      {"nothing answered yet", "", {}, false, kStart},
      {"yes, then a choice",
       "y c2",
       {{kStart, u"Да"_s}, {u"Сколько дней?"_s, u"Два"_s}},
       true,
       u"Вызовите врача."_s},
      {"no, then the only child is yes",
       "n y",
       {{kStart, u"Нет"_s}, {u"Кашель есть?"_s, u"Да"_s}},
       true,
       u"Простуда."_s},
      // Answers left beyond the current node by Back are not given now.
      {"back from a conclusion", "y c2 b", {{kStart, u"Да"_s}}, false, u"Сколько дней?"_s},
      {"back to the first question", "y c2 b b", {}, false, kStart},
      {"forward again",
       "y c2 b b f f",
       {{kStart, u"Да"_s}, {u"Сколько дней?"_s, u"Два"_s}},
       true,
       u"Вызовите врача."_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fever f;
    f.play(QString::fromLatin1(c.moves));
    // Cleared after the tree is built and played, so that only MakeReport can be the cause if the
    // flag is set at the check below.
    f.know.Change = false;
    const ConsultationReport report = MakeReport(f.engine, kWhen);
    EXPECT_EQ(report.Title, u"Тест"_s);
    EXPECT_EQ(report.Comment, u"Комментарий базы"_s);
    EXPECT_EQ(report.When, kWhen);
    EXPECT_EQ(report.Answers, c.answers);
    EXPECT_EQ(report.Concluded, c.concluded);
    // Exactly one of the two texts is filled: Conclusion at a node without children, Pending at
    // one that still asks. The next check makes sure that the other stays empty.
    EXPECT_EQ(c.concluded ? report.Conclusion : report.Pending, c.text);
    EXPECT_TRUE((c.concluded ? report.Pending : report.Conclusion).isEmpty());
    EXPECT_FALSE(f.know.Change) << "a report marks the base modified";
  }
}

// Two states that playing from Начало does not reach: a root without children, whose report keeps
// its title but has no answers or texts, and a restored session that is inconsistent with its
// path.
TEST(ReportContent, NoCurrentNodeAndACurrentNodeOffThePath) {
  {
    SCOPED_TRACE("a base with no questions");
    Emmulator know;
    know.CreateRootLink();
    know.GetRootLink()->Name = u"Пусто"_s;
    Consultation engine(know);
    engine.SetFirst();
    const ConsultationReport report = MakeReport(engine, kWhen);
    EXPECT_EQ(report.Title, u"Пусто"_s);
    EXPECT_TRUE(report.Answers.empty());
    EXPECT_FALSE(report.Concluded);
    EXPECT_TRUE(report.Pending.isEmpty());
    EXPECT_TRUE(report.Conclusion.isEmpty());
  }
  {
    // A session restored by name whose current node lies off its path: the
    // current node answers the last question of the path, by its name.
    SCOPED_TRACE("current node off the path");
    Fever f;
    // Childs.Item counts from 1, so this is Начало, the only child of the root.
    const LinkPtr start = f.know.GetRootLink()->Childs.Item(1);
    const LinkPtr high = start->Childs.Item(1);
    const LinkPtr cough = start->Childs.Item(2)->Childs.Item(1);
    // Кашель is a child of Нормальная, not of Высокая, the last node of the path. The first answer
    // is still Да, because Высокая follows Начало on the path. The second question gets the name
    // Кашель, and the report is concluded because that node has no children.
    f.engine.Restore(cough, {start, high});
    const ConsultationReport report = MakeReport(f.engine, kWhen);
    EXPECT_EQ(report.Answers,
              (std::vector<ReportAnswer>{{kStart, u"Да"_s}, {u"Сколько дней?"_s, u"Кашель"_s}}));
    EXPECT_TRUE(report.Concluded);
    EXPECT_EQ(report.Conclusion, u"Простуда."_s);
  }
}

// Filled by hand, without an engine, to put markup characters into the title and a question. The
// CR LF pair must become a single <br>, and that tag must not be escaped along with the text.
// Concluded is left unset, and the page has to say that the consultation is unfinished.
TEST(ReportPages, TextsAreEscapedAndKeepTheirLineBreaks) {
  ConsultationReport report;
  report.Title = u"База <1> & Co"_s;
  report.When = kWhen;
  report.Answers = {{u"Боль <сильная>?\r\nИли нет?"_s, u"Да"_s}};
  report.Pending = u"Где болит?"_s;
  const QString html = ReportHtml(report);
  EXPECT_TRUE(html.contains(u"База &lt;1&gt; &amp; Co"_s)) << html.toStdString();
  EXPECT_TRUE(html.contains(u"Боль &lt;сильная&gt;?<br>Или нет?"_s)) << html.toStdString();
  EXPECT_TRUE(html.contains(u"05.03.2024 14:07"_s));
  EXPECT_TRUE(html.contains(u"Консультация не завершена"_s));
  EXPECT_TRUE(html.contains(u"Где болит?"_s));
}

// The text of a PDF file as pdftotext reads it; empty when it cannot.
QString pdfText(const QString& path) {
  // The last argument "-" sends the text to standard output. A tool that does not start, runs over
  // 30 seconds or exits with an error gives an empty string, so the callers' contains checks fail.
  QProcess p;
  p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  // Lines wrapped in the page are one text here.
  return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class ReportPdfTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // A skip here returns from SetUp with document still null, which does no harm because the test
    // body is then not run.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Ends on Два, so the document has two answers and a conclusion to look for.
    f.play(u"y c2"_s);
    document = ReportDocument(MakeReport(f.engine, kWhen));
  }
  Fever f;
  std::unique_ptr<QTextDocument> document;
};

TEST_F(ReportPdfTest, ThePdfSaysWhatTheConsultationCameTo) {
  const QString path = tmp.file(u"отчёт.pdf"_s);
  const FileResult result = SaveReportPdf(*document, path);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const QString text = pdfText(path);
  // The two lines of the first question are looked for separately, so the check does not depend on
  // how the break between them is read back.
  for (const QString& expected :
       {u"Отчёт о консультации"_s, u"Тест"_s, u"Комментарий базы"_s, u"05.03.2024 14:07"_s,
        u"Есть температура?"_s, u"Измерьте её."_s, u"Ответ: Да"_s, u"Сколько дней?"_s,
        u"Ответ: Два"_s, u"Вызовите врача."_s})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
  EXPECT_TRUE(readBytes(path).startsWith("%PDF"));
}

// Every way of failing must come back as a result that is not ok. The blocks share one temporary
// folder, so the listing at the end would also show a file left by the first of them.
TEST_F(ReportPdfTest, APdfThatCannotBeWrittenLeavesNothingBehind) {
  {
    SCOPED_TRACE("no such folder");
    const QString path = tmp.file(u"нет/отчёт.pdf"_s);
    const FileResult result = SaveReportPdf(*document, path);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Невозможно сохранить отчёт в файл "_s + path))
        << result.message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
  }
  {
    SCOPED_TRACE("a device that fails part way");
    FailingDevice device(FailingDevice::Limits{500});
    EXPECT_FALSE(WriteReportPdf(*document, &device).ok);
  }
  {
    // Laid out whole, it would wrap round the layout's coordinates into blank pages.
    SCOPED_TRACE("more pages than a PDF can lay out");
    QTextDocument huge;
    huge.setPlainText(QString(20'000'000, u'я'));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_FALSE(WriteReportPdf(huge, &buffer).ok);
    // The refusal has to come before the first byte is written, not after a partial PDF.
    EXPECT_TRUE(bytes.isEmpty());
  }
  {
    // As on a full disk: the old file stays whole, and no half PDF lies beside it.
    SCOPED_TRACE("the disk fills up");
    const QString path = tmp.write(u"отчёт.pdf"_s, "old report");
    // The callback returns bytes rather than a bool, and the optional is checked first, so a run
    // that gave no result is not mistaken for a refusal.
    const std::optional<QByteArray> ok = RunWithFileSizeLimit(2000, [&] {
      return SaveReportPdf(*document, path).ok ? QByteArray("saved") : QByteArray("refused");
    });
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, QByteArray("refused"));
    EXPECT_EQ(readBytes(path), QByteArray("old report"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{u"отчёт.pdf"_s});
  }
}

class ReportWindowTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    w = startPlay(writeKnow(tmp, u"fever.bz"_s, feverBase()));
    w->activateWindow();
    // The test sends its key press to the focus widget, and there is none until a window of the
    // application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
  void TearDown() override {
    // The window goes first, so that deletions it defers while being destroyed are carried out by
    // the next line and do not reach the following test.
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ScriptedDialogs dialogs;
  std::unique_ptr<frmPlay> w;
};

TEST_F(ReportWindowTest, CtrlPShowsTheReportAndItsPdfIsSavedWhereChosen) {
  w->Yes();
  // Sent to whatever control has the focus, as a real key press would be, so the shortcut must
  // work from there without the control taking the key as an answer.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
  frmReport* report = w->ReportWindow();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->isVisible());
  EXPECT_TRUE(report->Text1->toPlainText().contains(u"Есть температура?"_s));
  EXPECT_TRUE(report->Text1->toPlainText().contains(u"Сколько дней?"_s));
  EXPECT_EQ(w->NowLink->Name, u"Высокая"_s) << "Ctrl+P answered a question";

  // Again, after another answer: the same window, brought up to date.
  w->Choose(3);
  w->ShowReport();
  EXPECT_EQ(w->ReportWindow(), report);
  EXPECT_TRUE(report->Document().toPlainText().contains(u"Срочно к врачу."_s));

  const QString path = tmp.file(u"r.pdf"_s);
  // Dialog replies are queued before the call that opens the dialogs. A save that fails needs two
  // of them, the file name and then the error message, as in the cases further down.
  dialogs.expectSave(path);
  EXPECT_TRUE(report->PdfButton_Click());
  EXPECT_EQ(dialogs.last().file.filter, u"PDF (*.pdf)|*.pdf"_s);
  EXPECT_EQ(dialogs.last().file.initialDir, BaseFolder(tmp.file(u"fever.bz"_s)));
  EXPECT_TRUE(readBytes(path).startsWith("%PDF"));

  const QString bad = tmp.file(u"нет/r.pdf"_s);
  dialogs.expectSave(bad).expectMessage(QString(), MsgResult::OK);
  EXPECT_FALSE(report->PdfButton_Click());
  EXPECT_TRUE(dialogs.messages().back().startsWith(u"Невозможно сохранить отчёт в файл "_s));

  dialogs.expectSave(QString());  // cancelled: nothing written, nothing said
  EXPECT_FALSE(report->PdfButton_Click());

  // The base the report is made from is never replaced by it.
  const QString base = tmp.file(u"fever.bz"_s);
  // Read before the attempt, so that the comparison at the end shows the base unchanged byte for
  // byte.
  const QByteArray bytes = readBytes(base);
  dialogs.expectSave(base).expectMessage(QString(), MsgResult::OK);
  EXPECT_FALSE(report->PdfButton_Click());
  EXPECT_TRUE(dialogs.messages().back().contains(u"Это исходный файл"_s))
      << dialogs.messages().back().toStdString();
  EXPECT_EQ(readBytes(base), bytes);
}

TEST_F(ReportWindowTest, PrintingProposesTheFileThatSaveAsPdfWould) {
  w->ShowReport();
  frmReport* report = w->ReportWindow();
  ASSERT_NE(report, nullptr);
  const QString proposed = tmp.file(u"Отчёт о консультации.pdf"_s);
  EXPECT_EQ(report->ProposedPdf(), proposed) << "the base's folder";
  // Nothing is printed: the test only reads back the settings that SetUpReportPrinter leaves on
  // the printer.
  QPrinter printer;
  SetUpReportPrinter(printer, report->Document(), report->ProposedPdf());
  EXPECT_EQ(printer.outputFileName(), proposed);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);

  // A PDF saved elsewhere is what both propose next.
  ASSERT_TRUE(QDir(tmp.path()).mkdir(u"pdf"_s));
  // The folder is created first, since saving into a missing one fails and the window would then
  // have no new file to propose.
  const QString chosen = tmp.file(u"pdf/итог.pdf"_s);
  dialogs.expectSave(chosen);
  ASSERT_TRUE(report->PdfButton_Click());
  EXPECT_EQ(report->ProposedPdf(), chosen);
}

}  // namespace
}  // namespace brivel
