// Saving a consultation from its window and restoring it from session files,
// good and bad.
#include "consult/frmplay.h"
#include "consultkit.h"
#include "support/scripteddialogs.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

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

  QString save(frmPlay& w) {
    const QString path = tmp.file(u"s%1.ses"_s.arg(++saves));
    dialogs.expectSave(path);
    EXPECT_TRUE(w.SaveSess());
    dialogs.verify();
    return path;
  }
  std::unique_ptr<frmPlay> restore(const QString& session) {
    return std::unique_ptr<frmPlay>(frmPlay::StartSession(nullptr, session));
  }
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
  EXPECT_EQ(readBytes(path), cp1251(know + u"\r\nНачало\r\n3\r\nНачало\r\nВысокая\r\nДва\r\n"_s));

  auto r = restore(path);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->FileName, know);
  EXPECT_FALSE(r->SaveSession);
  EXPECT_EQ(pathNames(*r), (QStringList{u"Начало"_s, u"Высокая"_s, u"Два"_s}));
  EXPECT_EQ(r->NowLink->Name, u"Начало"_s);
  EXPECT_EQ(r->Curl, 1);
  EXPECT_EQ(r->Command1->palette().color(QPalette::Button), QColor(255, 160, 160));
  EXPECT_TRUE(r->Timer2->isActive());
  r->Timer2_Timer();
  EXPECT_EQ(r->ListView1->count(), 2);  // the path down to the current node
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
  EXPECT_EQ(readBytes(path), cp1251(missing + u"\r\n\r\n0\r\n"_s));

  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  auto r = restore(path);  // nothing was saved, so nothing is missing: no further message
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->NowLink);
}

TEST_F(PlaySessionTest, DuplicateNamesResolveToTheLastInPreOrder) {
  const QString dup = writeKnow(tmp, u"dup.bz"_s,
                                {u"Б||к|"_s, u"Вход|Б|?|"_s, u"Шаг|Вход|первый|"_s,
                                 u"Другой|Вход|?|"_s, u"Шаг|Другой|второй|"_s});
  auto r = restore(session(dup + u"\r\nШаг\r\n2\r\nВход\r\nШаг\r\n"_s));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->Col.Count(), 2);
  EXPECT_EQ(r->Col.Item(2)->Question, u"второй"_s);
  EXPECT_EQ(r->NowLink, r->Col.Item(2));
  EXPECT_EQ(r->Curl, 2);
}

TEST_F(PlaySessionTest, BadSessionsOpenWhatCanBeRestoredAndSaySo) {
  const QString damaged = u"Файл сессии повреждён, сессия восстановлена не полностью."_s;
  const QString skipped = u"Часть ответов сессии не найдена в базе знаний и пропущена."_s;
  const QString fresh = u"Ответы сессии не найдены в базе знаний, консультация начата сначала."_s;
  struct Case {
    const char* name;
    QString text;  // after line 1
    QString message;
    QStringList path;
    QString current;
  };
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
       skipped,
       {u"Начало"_s, u"Высокая"_s, u"Два"_s},
       u"Два"_s},
      {"unknown current",
       u"Пропало\r\n2\r\nНачало\r\nВысокая\r\n"_s,
       skipped,
       {u"Начало"_s, u"Высокая"_s},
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
    dialogs.expectMessage(c.message, MsgResult::OK);
    auto r = restore(session(know + u"\r\n"_s + c.text));
    dialogs.verify();
    ASSERT_TRUE(r);
    EXPECT_EQ(pathNames(*r), c.path);
    ASSERT_TRUE(r->NowLink);
    EXPECT_EQ(r->NowLink->Name, c.current);
    // Every move still works.
    r->Back();
    r->Forward();
    r->Yes();
    r->No();
    r->Choose(3);
    r->Timer2_Timer();
    r->Timer3_Timer();
  }
}

TEST_F(PlaySessionTest, NoWindowForAFileThatIsNoSession) {
  for (const QString& path :
       {tmp.file(u"нет.ses"_s), tmp.write(u"empty.ses"_s, QByteArray()), tmp.path()}) {
    SCOPED_TRACE(path.toStdString());
    dialogs.expectMessage(u"Невозможно открыть файл сессии."_s, MsgResult::OK);
    EXPECT_FALSE(restore(path));
    dialogs.verify();
  }
}

TEST_F(PlaySessionTest, ASessionOfAnUnreadableBaseOpensWithNothingToAsk) {
  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  dialogs.expectMessage(u"Ответы сессии не найдены в базе знаний, консультация начата сначала."_s,
                        MsgResult::OK);
  auto r = restore(session(tmp.file(u"нет.bz"_s) + u"\r\nНачало\r\n1\r\nНачало\r\n"_s));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->NowLink);
  EXPECT_TRUE(r->Col.isEmpty());
}

}  // namespace
}  // namespace brivel
