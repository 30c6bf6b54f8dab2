// Saving a consultation from its window and restoring it from session files,
// good and bad.
#include "consult/frmplay.h"
#include "consultkit.h"
#include "support/scripteddialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class PlaySessionTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    know = writeKnow(tmp, u"fever.bz"_s, feverBase());
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The file name is scripted before SaveSess, since the dialog asks for it during that call. The
  // counter gives each save its own file, s1.ses, s2.ses and so on, so a later save in a test does
  // not replace an earlier one.
  QString save(frmPlay& w) {
    const QString path = tmp.file(u"s%1.ses"_s.arg(++saves));
    dialogs.expectSave(path);
    EXPECT_TRUE(w.SaveSess());
    dialogs.verify();
    return path;
  }
  std::unique_ptr<frmPlay> restore(const QString& session) { return restorePlay(session); }
  // Writes a session by hand in the encoding the window itself saves in. The file lies in the same
  // folder as fever.bz, which matters for the test with relative base paths.
  QString session(const QString& text) { return tmp.write(u"in.ses"_s, cp1251(text)); }

  ScriptedDialogs dialogs;
  QString know;
  int saves = 0;
};

TEST_F(PlaySessionTest, SavedAndRestoredAtTheSamePlace) {
  auto w = startPlay(know);
  w->Yes();
  w->Choose(2);
  w->Back();
  w->Back();  // current at 1 of 3
  const QString path = save(*w);
  EXPECT_TRUE(w->SaveSession);
  // The layout is the base's path, the name of the current node, the number of path entries and
  // then their names, one to a line. All three entries are saved although the current node is the
  // first.
  EXPECT_EQ(readBytes(path), cp1251(know + u"\r\nНачало\r\n3\r\nНачало\r\nВысокая\r\nДва\r\n"_s));

  auto r = restore(path);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->FileName, know);
  // Saving sets SaveSession, but restoring does not, which is why closing the restored window at
  // the end of the test asks again.
  EXPECT_FALSE(r->SaveSession);
  EXPECT_EQ(pathNames(*r), (QStringList{u"Начало"_s, u"Высокая"_s, u"Два"_s}));
  EXPECT_EQ(r->NowLink->Name, u"Начало"_s);
  EXPECT_EQ(r->Curl, 1);
  // This colour marks the answer with which the path goes on. Высокая follows Начало, so Да is
  // marked even though the consultation now stands before it.
  EXPECT_EQ(r->Controls().Command1->palette().color(QPalette::Button), QColor(255, 160, 160));
  EXPECT_TRUE(r->Controls().Timer2->isActive());
  // The timer is running, but its handler is called directly so that the list is filled without
  // waiting. The two rows are the base itself and Начало.
  r->Timer2_Timer();
  EXPECT_EQ(r->Controls().ListView1->count(), 2);  // the path down to the current node
  r->Forward();
  r->Forward();
  EXPECT_EQ(r->NowLink->Name, u"Два"_s);
  EXPECT_EQ(r->Curl, 3);

  // A restored window asks again on closing, also when nothing was done in it.
  dialogs.expectMessage(u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s,
                        MsgResult::No);
  EXPECT_TRUE(r->close());
}

TEST_F(PlaySessionTest, AConsultationWithNothingToAskSavesAnEmptyCurrentLine) {
  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  const QString missing = tmp.file(u"нет.bz"_s);
  auto w = startPlay(missing);
  const QString path = save(*w);
  // With no current node the second line is empty and the count is 0, so the file still has its
  // three lines.
  EXPECT_EQ(readBytes(path), cp1251(missing + u"\r\n\r\n0\r\n"_s));

  // Restoring opens the missing base once more, so the same message has to be scripted a second
  // time.
  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  auto r = restore(path);  // nothing was saved, so nothing is missing: no further message
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->NowLink);
}

TEST_F(PlaySessionTest, RepeatedNamesRestoreTheNodesThatWereReached) {
  // "Да" and "Нет" stand under many questions of this base.
  auto w = startPlay(examplePath(u"cold-or-flu.bz"_s));
  w->Yes();  // Высокая температура
  w->Yes();  // Внезапное начало
  w->No();   // Мышцы не болят
  w->Yes();  // Да: "Возможен грипп."
  w->Back();
  // Items count from 1. The path is Начало, three further questions and the conclusion, and Back
  // moves only the current node, so the conclusion remains as item 5.
  const LinkPtr reached = w->Col.Item(5);
  ASSERT_EQ(reached->Name, u"Да"_s);
  const QString path = save(*w);

  auto r = restore(path);  // no message: the session fits the base
  ASSERT_TRUE(r);
  ASSERT_EQ(r->Col.Count(), 5);
  for (std::int32_t i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    // The two windows load the base separately, so their nodes cannot be compared by pointer. The
    // names repeat, which leaves the question text to tell one "Да" from another.
    EXPECT_EQ(r->Col.Item(i)->Question, w->Col.Item(i)->Question);
  }
  EXPECT_EQ(r->NowLink->Name, u"Мышцы не болят"_s);
  EXPECT_EQ(r->Curl, 4);
  EXPECT_EQ(r->Controls().Command1->palette().color(QPalette::Button), QColor(255, 160, 160));
  r->Forward();
  EXPECT_EQ(r->NowLink->Question, reached->Question);
  r->Back();
  r->Back();
  EXPECT_EQ(r->NowLink->Name, u"Внезапное начало"_s);
}

TEST_F(PlaySessionTest, ASessionOfAChangedBaseSaysSoAndFallsBackToNames) {
  QString text = QStringDecoder("windows-1251")(readBytes(examplePath(u"cold-or-flu.bz"_s)));
  // If the example base lost this text, the replacement would change nothing and the session would
  // still fit.
  ASSERT_TRUE(text.contains(u"Внезапное начало"_s));
  text.replace(u"Внезапное начало"_s, u"Резкое начало"_s);
  const QString changed = tmp.write(u"changed.bz"_s, cp1251(text));

  dialogs.expectMessage(
      u"Сессия не соответствует базе знаний: возможно, база знаний изменилась после сохранения "
      u"сессии. Ответы, начиная с ответа № 3, найдены только по именам и могут относиться к "
      u"другим вопросам.\nЧасть ответов сессии не найдена в базе знаний и пропущена."_s,
      MsgResult::OK);
  // The third of the four entries no longer exists under its parent, so the message counts from
  // answer 3. That entry is dropped, and the "Да" after it can only be looked for by name.
  auto r = restore(session(changed + u"\r\nДа\r\n4\r\nНачало\r\nВысокая температура\r\n"
                                     u"Внезапное начало\r\nДа\r\n"_s));
  dialogs.verify();
  ASSERT_TRUE(r);
  // Where the chain broke, the last node of that name in pre-order stands in.
  EXPECT_EQ(pathNames(*r), (QStringList{u"Начало"_s, u"Высокая температура"_s, u"Да"_s}));
  EXPECT_TRUE(r->NowLink->Question.startsWith(u"Срочно обратитесь к врачу"_s));
  // The current node must be the very node in the path, not another with the same name. It is item
  // 3 because one of the four entries was skipped.
  EXPECT_EQ(r->NowLink, r->Col.Item(3));
}

TEST_F(PlaySessionTest, BadSessionsOpenWhatCanBeRestoredAndSaySo) {
  const QString damaged = u"Файл сессии повреждён, сессия восстановлена не полностью."_s;
  const QString skipped = u"Часть ответов сессии не найдена в базе знаний и пропущена."_s;
  const QString fresh = u"Ответы сессии не найдены в базе знаний, консультация начата сначала."_s;
  // The number filled in is the place, counted from 1, of the first entry that does not follow
  // from the one before it.
  const QString mismatch =
      u"Сессия не соответствует базе знаний: возможно, база знаний изменилась после сохранения "
      u"сессии. Ответы, начиная с ответа № %1, найдены только по именам и могут относиться к "
      u"другим вопросам."_s;
  const QString offPath =
      u"Сессия не соответствует базе знаний: текущий вопрос сессии не входит в её путь ответов и "
      u"найден только по имени."_s;
  struct Case {
    const char* name;
    QString text;  // after line 1
    QString message;
    QStringList path;
    QString current;
  };
  // In "unknown entry", Пропало is the second entry, so the mismatch starts at 2, and the two
  // names after it are still found. In "out of order" the chain fails at entry 1, yet both names
  // are kept in the file's order. An unknown current node gives way to the last entry restored.
  // Where the count is unusable the path stays empty, but the current node is still found by its
  // name.
  const Case cases[] = {
      {"ends early",
       u"Высокая\r\n3\r\nНачало\r\nВысокая\r\n"_s,
       damaged,
       {u"Начало"_s, u"Высокая"_s},
       u"Высокая"_s},
      {"a billion", u"Начало\r\n1000000000\r\nНачало\r\n"_s, damaged, {u"Начало"_s}, u"Начало"_s},
      {"not a count", u"Начало\r\nмного\r\nНачало\r\n"_s, damaged, {}, u"Начало"_s},
      {"negative", u"Начало\r\n-1\r\n"_s, damaged, {}, u"Начало"_s},
      {"unknown entry",
       u"Два\r\n4\r\nНачало\r\nПропало\r\nВысокая\r\nДва\r\n"_s,
       mismatch.arg(2) + u"\n"_s + skipped,
       {u"Начало"_s, u"Высокая"_s, u"Два"_s},
       u"Два"_s},
      {"unknown current",
       u"Пропало\r\n2\r\nНачало\r\nВысокая\r\n"_s,
       skipped,
       {u"Начало"_s, u"Высокая"_s},
       u"Высокая"_s},
      {"current off the path",
       u"Высокая\r\n1\r\nНачало\r\n"_s,
       offPath,
       {u"Начало"_s},
       u"Высокая"_s},
      {"out of order",
       u"Высокая\r\n2\r\nВысокая\r\nНачало\r\n"_s,
       mismatch.arg(1),
       {u"Высокая"_s, u"Начало"_s},
       u"Высокая"_s},
      {"nothing known", u"Икс\r\n1\r\nИгрек\r\n"_s, fresh, {u"Начало"_s}, u"Начало"_s},
      {"both",
       u"Икс\r\n2\r\nНачало\r\n"_s,
       damaged + u"\n"_s + skipped,
       {u"Начало"_s},
       u"Начало"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // When two things are wrong they come in one message, joined by a line break, and the order of
    // the parts is checked as well.
    dialogs.expectMessage(c.message, MsgResult::OK);
    auto r = restore(session(know + u"\r\n"_s + c.text));
    dialogs.verify();
    ASSERT_TRUE(r);
    EXPECT_EQ(pathNames(*r), c.path);
    ASSERT_TRUE(r->NowLink);
    EXPECT_EQ(r->NowLink->Name, c.current);
  }
}

TEST_F(PlaySessionTest, NoWindowForAFileThatIsNoSession) {
  const QString fifo = tmp.file(u"fifo.ses"_s);
  // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does
  // here, so a restore that simply opened it would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Besides a missing and an empty file there are a folder and /dev/zero, which never reaches an
  // end and so cannot be read whole.
  for (const QString& path : {tmp.file(u"нет.ses"_s), tmp.write(u"empty.ses"_s, QByteArray()),
                              tmp.path(), u"/dev/zero"_s, fifo}) {
    SCOPED_TRACE(path.toStdString());
    dialogs.expectMessage(u"Невозможно открыть файл сессии."_s, MsgResult::OK);
    EXPECT_FALSE(restore(path));
    dialogs.verify();
  }
}

// A session moved with its base finds it, whatever the working folder.
TEST_F(PlaySessionTest, ARelativeBasePathCountsFromTheSessionsFolder) {
  // The folder has to exist, because the system resolves "sub/.." only through a real folder.
  ASSERT_TRUE(QDir().mkpath(tmp.file(u"sub"_s)));
  // If the tests ran in the temporary folder, a path counted from the working folder would also
  // find the base and the test would prove nothing.
  ASSERT_NE(QDir::currentPath(), tmp.path());
  for (const QString& named : {u"fever.bz"_s, u"sub/../fever.bz"_s}) {
    SCOPED_TRACE(named.toStdString());
    auto r = restore(session(named + u"\r\nВысокая\r\n2\r\nНачало\r\nВысокая\r\n"_s));
    ASSERT_TRUE(r);
    // Both spellings must end as the same full path, with "sub/.." removed.
    EXPECT_EQ(r->FileName, know);
    ASSERT_TRUE(r->NowLink);
    EXPECT_EQ(r->NowLink->Name, u"Высокая"_s);
  }
}

TEST_F(PlaySessionTest, ASessionOfAnUnreadableBaseOpensWithNothingToAsk) {
  // The messages are scripted in the order they appear, first for the base and then for the
  // answers that could not be found in it.
  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  dialogs.expectMessage(u"Ответы сессии не найдены в базе знаний, консультация начата сначала."_s,
                        MsgResult::OK);
  auto r = restore(session(tmp.file(u"нет.bz"_s) + u"\r\nНачало\r\n1\r\nНачало\r\n"_s));
  ASSERT_TRUE(r);
  // Starting again would normally lead to the first question, but a base that was not read has
  // none, so both the current node and the path are empty.
  EXPECT_FALSE(r->NowLink);
  EXPECT_TRUE(r->Col.isEmpty());
}

}  // namespace
}  // namespace brivel
