// The consultation window: what it shows after each move, its timers, its
// layout and its close prompt.
#include "consult/frmplay.h"

#include "consult/linklabel.h"
#include "consult/playlayout.h"
#include "consultkit.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kPink(255, 160, 160);

QColor textOf(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
QColor faceOf(const QPushButton* b) { return b->palette().color(QPalette::Button); }
QColor grey() { return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

struct ListItem {
  QString text;
  int image;
  bool operator==(const ListItem& o) const { return text == o.text && image == o.image; }
};
void PrintTo(const ListItem& i, std::ostream* os) { *os << i.text.toStdString() << '/' << i.image; }

std::vector<ListItem> listOf(const frmPlay& w) {
  std::vector<ListItem> items;
  for (int i = 0; i < w.ListView1->count(); ++i)
    items.push_back({w.ListView1->item(i)->text(), frmPlay::ItemImage(w.ListView1->item(i))});
  return items;
}

class PlayTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    know = writeKnow(tmp, u"fever.bz"_s, feverBase());
    w = startPlay(know);
    ASSERT_TRUE(w);
  }
  void TearDown() override {
    w.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  int visibleOptions() const {
    int n = 0;
    for (std::size_t i = 1; i < w->Option1.size(); ++i) n += w->Option1[i]->isVisible() ? 1 : 0;
    return n;
  }

  ScriptedDialogs dialogs;
  QString know;
  std::unique_ptr<frmPlay> w;
};

TEST_F(PlayTest, StartsAtTheFirstQuestion) {
  EXPECT_EQ(w->Class, u"Play"_s);
  EXPECT_EQ(w->FileName, know);
  EXPECT_EQ(w->SelNode, w->Links.Nodes(1));
  EXPECT_FALSE(w->SelNode.isNull());
  EXPECT_EQ(pathNames(*w), QStringList{u"Начало"_s});
  EXPECT_EQ(w->Curl, 1);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->Timer1->isActive() && w->Timer3->isActive());
  EXPECT_EQ(w->Timer1->interval(), 100);

  EXPECT_EQ(w->windowTitle(), u"Form1"_s);
  w->Timer1_Timer();
  EXPECT_EQ(w->windowTitle(), u"Тест"_s);
  w->Timer3_Timer();
  EXPECT_EQ(w->Label1->text(), u"Есть температура?"_s);

  // The path list waits for Timer2, which stops once it has run.
  EXPECT_TRUE(w->Timer2->isActive());
  EXPECT_EQ(w->ListView1->count(), 0);
  w->Timer2_Timer();
  EXPECT_FALSE(w->Timer2->isActive());
  EXPECT_EQ(listOf(*w), (std::vector<ListItem>{{u"Тест"_s, 5}, {u"Начало"_s, 9}}));

  EXPECT_TRUE(w->Frame1->isVisible() && w->Command1->isVisible() && w->Command2->isVisible());
  EXPECT_EQ(textOf(w->Label2), grey());
  EXPECT_EQ(textOf(w->Label4), grey());
}

TEST_F(PlayTest, ChoicesAreOptionButtons25PixelsApart) {
  w->Command1_Click();  // Высокая: three children
  ASSERT_EQ(w->Option1.size(), 4u);
  EXPECT_FALSE(w->Option1[0]->isVisible());
  const int top = w->Option1[0]->y();
  const QStringList names{u"Один"_s, u"Два"_s, u"Три"_s};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(w->Option1[std::size_t(i)]->isVisible());
    EXPECT_EQ(w->Option1[std::size_t(i)]->y(), top + 25 * i);
    EXPECT_EQ(w->Option1[std::size_t(i)]->text(), names[i - 1]);
    EXPECT_EQ(textOf(w->Option1[std::size_t(i)]), QColor(0, 0, 0));
    EXPECT_EQ(w->Option1[std::size_t(i)]->font(), w->Option1[0]->font());
  }
  EXPECT_FALSE(w->Frame1->isVisible() || w->Command1->isVisible() || w->Command2->isVisible());
  EXPECT_EQ(textOf(w->Label2), kBlue);

  // A click on an option answers with its child, even while the button goes away.
  w->Option1[2]->click();
  flushDeletes();
  EXPECT_EQ(w->NowLink->Name, u"Два"_s);
  EXPECT_EQ(w->Option1.size(), 1u);
  EXPECT_FALSE(w->Frame1->isVisible() || w->Command1->isVisible());  // a leaf

  w->Label2_Click();  // back at the choices: the earlier one is red
  ASSERT_EQ(w->Option1.size(), 4u);
  EXPECT_EQ(textOf(w->Option1[1]), QColor(0, 0, 0));
  EXPECT_EQ(textOf(w->Option1[2]), QColor(255, 0, 0));
  EXPECT_EQ(textOf(w->Label4), kBlue);

  w->Label2_Click();  // two children: the options are gone, Да is the earlier answer
  flushDeletes();
  EXPECT_EQ(w->Option1.size(), 1u);
  EXPECT_EQ(w->Frame2->findChildren<QRadioButton*>().size(), 1);
  EXPECT_TRUE(w->Command1->isVisible());
  EXPECT_EQ(faceOf(w->Command1), kPink);
  EXPECT_EQ(faceOf(w->Command2), buttonFace());
  EXPECT_EQ(textOf(w->Label2), grey());

  w->Command2_Click();  // a new answer: nothing marked any more
  EXPECT_EQ(faceOf(w->Command1), buttonFace());
  w->Command2_Click();  // Нормальная has one child: "Нет" does nothing
  EXPECT_EQ(pathNames(*w), (QStringList{u"Начало"_s, u"Нормальная"_s}));
  w->Command1_Click();
  w->Label2_Click();  // one child: neither button marked
  EXPECT_EQ(faceOf(w->Command1), buttonFace());
  EXPECT_EQ(faceOf(w->Command2), buttonFace());
}

TEST_F(PlayTest, StepsMoveTheMarkAndAnswersRebuildTheList) {
  w->Command1_Click();
  w->Option1_Click(3);
  w->Timer2_Timer();
  EXPECT_EQ(listOf(*w), (std::vector<ListItem>{
                            {u"Тест"_s, 5}, {u"Начало"_s, 5}, {u"Высокая"_s, 5}, {u"Три"_s, 9}}));
  w->Back();
  w->Back();
  EXPECT_FALSE(w->Timer2->isActive());  // steps do not rebuild
  EXPECT_EQ(listOf(*w), (std::vector<ListItem>{
                            {u"Тест"_s, 5}, {u"Начало"_s, 9}, {u"Высокая"_s, 5}, {u"Три"_s, 5}}));

  w->ListView1_ItemClick(w->ListView1->item(0));
  EXPECT_EQ(w->Label5->text(), u"Комментарий базы"_s);
  w->ListView1_ItemClick(w->ListView1->item(2));
  EXPECT_EQ(w->Label5->text(), u"Сколько дней?"_s);
  w->ListView1->item(2)->setText(u"нет такого"_s);
  w->ListView1_ItemClick(w->ListView1->item(2));
  EXPECT_EQ(w->Label5->text(), u"Сколько дней?"_s);

  w->Command2_Click();
  EXPECT_TRUE(w->Timer2->isActive());
  w->Timer2_Timer();
  EXPECT_EQ(listOf(*w),
            (std::vector<ListItem>{{u"Тест"_s, 5}, {u"Начало"_s, 5}, {u"Нормальная"_s, 9}}));
}

TEST_F(PlayTest, ManyChildrenMakeOnlyTheButtonsThatReachThePanel) {
  QStringList records{u"Много||к|"_s, u"Начало|Много|?|"_s};
  for (int i = 1; i <= 2000; ++i) records << u"Ответ %1|Начало||"_s.arg(i);
  auto many = startPlay(writeKnow(tmp, u"many.bz"_s, records));
  const std::size_t made = many->Option1.size() - 1;
  EXPECT_GT(made, 3u);
  EXPECT_LT(made, 2000u);
  for (std::size_t i = 1; i < many->Option1.size(); ++i)
    EXPECT_LE(many->Option1[i]->y(), many->Frame2->height());
  many->Option1_Click(2000);  // beyond sight it is still an answer
  EXPECT_EQ(many->NowLink->Name, u"Ответ 2000"_s);
}

TEST_F(PlayTest, LayoutKeepsTheControlsInPlace) {
  w->resize(1000, 700);
  w->Form_Resize();
  w->Form_Resize();  // the first two steps catch up one layout later
  EXPECT_EQ(w->Frame2->geometry(), QRect(203, -2, 1000 - 203 + 2, 704));
  EXPECT_EQ(w->Label1->geometry().left(), 10);
  EXPECT_EQ(w->Label1->width(), w->Frame2->width() - 20);
  EXPECT_EQ(w->Frame1->x(), w->Frame2->width() / 2 - w->Frame1->width() / 2);
  EXPECT_EQ(w->Frame1->y(), w->Frame2->height() - w->Frame1->height());
  EXPECT_EQ(w->Frame3->geometry(), QRect(0, 700 - 123, 203, 123));
  EXPECT_EQ(w->ListView1->geometry(), QRect(0, 0, 201, 700 - 123));
  EXPECT_EQ(w->Option1[0]->x(), w->Frame2->width() / 2 - w->Option1[0]->width() / 2);
}

TEST(PlayLayoutSteps, StepsThatCannotApplyAreSkipped) {
  const PlayLayout design{QRect(-10, 75, 670, 212), QRect(129, 230, 443, 177),
                          QRect(203, 6, 511, 466),  QRect(0, 0, 202, 306),
                          QRect(7, 353, 185, 123),  QRect(276, 210, 267, 18)};
  PlayLayout g = design;
  LayOut(g, 100, 50);  // narrower than the list, lower than the bottom frame
  EXPECT_EQ(g.Label1, QRect(10, 75, 491, 212));  // from the old panel
  EXPECT_EQ(g.Frame1.topLeft(), QPoint(255 - 221, 466 - 177));
  EXPECT_EQ(g.Frame2, design.Frame2);  // width would be negative
  EXPECT_EQ(g.Frame3, QRect(0, 50 - 123, 203, 123));
  EXPECT_EQ(g.ListView1, QRect(0, 0, 202, 306));  // height would be negative
  EXPECT_EQ(g.Option1.left(), 255 - 133);

  g = design;
  LayOut(g, 10, 1000);  // only the panel's width fails
  EXPECT_EQ(g.Frame2, design.Frame2);
  EXPECT_EQ(g.ListView1, QRect(0, 0, 201, 1000 - 123));
}

TEST(PlayNothing, AnUnreadableBaseOpensAWindowWithNothingToAsk) {
  ScriptedDialogs dialogs;
  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  TempDir tmp;
  auto w = startPlay(tmp.file(u"нет.bz"_s));
  dialogs.verify();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->NowLink);
  EXPECT_TRUE(w->Col.isEmpty());
  EXPECT_TRUE(w->SelNode.isNull());
  w->Timer3_Timer();
  EXPECT_EQ(w->Label1->text(), frmPlay::NothingToAsk());
  EXPECT_FALSE(w->Frame1->isVisible() || w->Command1->isVisible());
  EXPECT_EQ(w->Option1.size(), 1u);
  EXPECT_EQ(textOf(w->Label2), grey());
  EXPECT_EQ(textOf(w->Label4), grey());
  w->Command1_Click();
  w->Command2_Click();
  w->Option1_Click(1);
  w->Label2_Click();
  w->Label4_Click();
  w->Timer2_Timer();  // nothing to list: it stays armed
  EXPECT_TRUE(w->Timer2->isActive());
  EXPECT_EQ(w->ListView1->count(), 0);
  EXPECT_EQ(w->CurrentSession().Current, QString());
  EXPECT_TRUE(w->CurrentSession().Path.isEmpty());
}

// The close prompt

const QString kPrompt = u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s;

TEST_F(PlayTest, ClosePromptDecidesWhetherTheWindowGoes) {
  struct Case {
    const char* name;
    MsgResult answer;
    QString savePath;  // empty: the save dialog is cancelled; "-": not shown
    bool closes;
    bool saved;
  };
  const QString file = tmp.file(u"s.ses"_s);
  const Case cases[] = {
      {"cancel keeps it", MsgResult::Cancel, u"-"_s, false, false},
      {"no closes", MsgResult::No, u"-"_s, true, false},
      {"yes, save cancelled, closes", MsgResult::Yes, QString(), true, false},
      {"yes and saved", MsgResult::Yes, file, true, true},
      {"yes, cannot write, stays", MsgResult::Yes, tmp.file(u"нет/s.ses"_s), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file);
    auto play = startPlay(know);
    dialogs.expectMessage(kPrompt, c.answer);
    if (c.savePath != u"-"_s) dialogs.expectSave(c.savePath);
    if (c.answer == MsgResult::Yes && !c.closes) dialogs.expectMessage(QString(), MsgResult::OK);
    dialogs.clearPrompts();
    const bool closed = play->close();
    dialogs.verify();
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(play->SaveSession, c.saved);
    EXPECT_EQ(QFile::exists(file), c.saved);
    ASSERT_FALSE(dialogs.prompts().empty());
    const auto& prompt = dialogs.prompts().front();
    EXPECT_EQ(prompt.title, u"Предупреждение"_s);
    EXPECT_EQ(prompt.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(prompt.icon, MsgIcon::None);
    if (c.savePath != u"-"_s) {
      const auto& save = dialogs.prompts()[1];
      EXPECT_EQ(save.file.filter, u"Сессия (*.ses)|*.ses"_s);
      EXPECT_EQ(save.file.initialDir, QCoreApplication::applicationDirPath());
    }
    if (c.answer == MsgResult::Yes && !c.closes) {
      EXPECT_TRUE(dialogs.messages().back().startsWith(u"Невозможно сохранить сессию в файл "_s));
    }
  }
}

TEST_F(PlayTest, ASavedConsultationClosesWithoutAsking) {
  w->SaveSession = true;
  EXPECT_TRUE(w->close());
}

TEST_F(PlayTest, ACancelledCloseKeepsTheSubWindow) {
  QMdiArea area;
  frmPlay* play = frmPlay::Start(&area, know);
  ASSERT_EQ(area.subWindowList().size(), 1);
  EXPECT_TRUE(area.subWindowList().front()->isMaximized());
  dialogs.expectMessage(kPrompt, MsgResult::Cancel);
  area.closeAllSubWindows();
  flushDeletes();
  EXPECT_EQ(area.subWindowList().size(), 1);
  EXPECT_EQ(area.subWindowList().front()->widget(), play);
  dialogs.expectMessage(kPrompt, MsgResult::No);
  area.closeAllSubWindows();
  flushDeletes();
  EXPECT_TRUE(area.subWindowList().isEmpty());
}

}  // namespace
}  // namespace brivel
