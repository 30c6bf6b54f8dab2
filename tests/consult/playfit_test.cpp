// The consultation window with texts longer than their places, at several
// window sizes: every answer can be reached, nothing stands over anything.
#include "consult/frmplay.h"
#include "consult/linklabel.h"
#include "consultkit.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

const QString kLongName =
    u"Вариант с очень длинным названием, которое не помещается в ширину кнопки выбора"_s;

QString longText(int repeats) {
  return u"Это длинный вопрос, который не помещается в отведённую ему надпись. "_s.repeated(
      repeats);
}

// Начало: a long question with choices, one of them long; Длинный: a long
// question with Да / Нет; Да: a long conclusion.
QStringList longBase(int choices) {
  QStringList records{u"Длинная||Комментарий|"_s, u"Начало|Длинная|%1|"_s.arg(longText(12))};
  records << u"%1|Начало|%2|"_s.arg(kLongName, longText(8));
  for (int i = 2; i <= choices; ++i) records << u"Ответ %1|Начало|Конец %1.|"_s.arg(i);
  records << u"Да|%1|%2|"_s.arg(kLongName, longText(10)) << u"Нет|%1|Нет.|"_s.arg(kLongName);
  return records;
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void settle(frmPlay& w) {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    w.Timer3_Timer();
  }
}

// The rectangle of a control in the panel's content.
QRect inPanel(const frmPlay& w, const QWidget* control) {
  return QRect(control->mapTo(w.Controls().Frame2Contents, QPoint(0, 0)), control->size());
}

// What stands in the panel now, each with a name for the messages.
std::vector<std::pair<QString, QRect>> panelParts(const frmPlay& w) {
  const frmPlayControls& c = w.Controls();
  std::vector<std::pair<QString, QRect>> parts;
  // The links stand on the panel; over its content only while nothing scrolls.
  if (c.Frame2->TopStrip() == 0) {
    const QPoint content = c.Frame2Contents->mapTo(c.Frame2, QPoint(0, 0));
    parts.emplace_back(
        u"links"_s,
        (c.Label2->geometry() | c.Label3->geometry() | c.Label4->geometry()).translated(-content));
  }
  const QRect question = c.Label1->geometry();
  parts.emplace_back(u"question text"_s,
                     QRect(question.topLeft(),
                           QSize(question.width(), c.Label1->heightForWidth(question.width()))));
  const QWidget* answers[] = {c.Command1, c.Command2, c.EndLabel, c.EndButton};
  for (const QWidget* control : answers)
    if (control->isVisibleTo(c.Frame2Contents))
      parts.emplace_back(control->objectName(), inPanel(w, control));
  for (std::size_t i = 1; i < c.Option1.size(); ++i)
    if (c.Option1[i] && c.Option1[i]->isVisibleTo(c.Frame2Contents))
      parts.emplace_back(u"option %1"_s.arg(i), c.Option1[i]->geometry());
  return parts;
}

void expectNothingOverlaps(const std::vector<std::pair<QString, QRect>>& parts) {
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
          << parts[i].first.toStdString() << " over " << parts[j].first.toStdString();
}

// Every part lies within the panel's width and above the end of its scrolling.
void expectWithinReach(const frmPlay& w) {
  const frmPlayControls& c = w.Controls();
  const QScrollBar* bar = c.Frame2->verticalScrollBar();
  const QRect reach(0, 0, c.Frame2->viewport()->width(),
                    bar->maximum() + c.Frame2->viewport()->height());
  EXPECT_EQ(c.Frame2Contents->width(), c.Frame2->viewport()->width());  // never sideways
  for (const auto& [name, rect] : panelParts(w)) {
    if (name == u"question text"_s) continue;  // a word wider than the panel is cut
    EXPECT_EQ(reach.intersected(rect), rect) << name.toStdString();
  }
}

class PlayFitTest : public TempDirTest {
 protected:
  void TearDown() override { flushDeletes(); }
  ScriptedDialogs dialogs;
};

TEST_F(PlayFitTest, EveryAnswerReachableAndNothingOverlapsAtAnySize) {
  const QString know = writeKnow(tmp, u"long.bz"_s, longBase(40));
  const QSize sizes[] = {{320, 240}, {640, 480}, {1024, 768}, {1920, 1080}};
  for (const QSize size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    auto w = startPlay(know);
    w->showNormal();
    w->resize(size);
    settle(*w);
    const frmPlayControls& c = w->Controls();
    // The window's own parts stand side by side.
    EXPECT_FALSE(c.ListView1->geometry().intersects(c.Frame2->geometry()));
    EXPECT_FALSE(c.ListView1->geometry().intersects(c.Frame3->geometry()));
    EXPECT_FALSE(c.Frame3->geometry().intersects(c.Frame2->geometry()));

    // Choices: each in turn scrolled into sight, made, and answerable there.
    ASSERT_EQ(c.Option1.size(), 41u);
    QScrollBar* bar = c.Frame2->verticalScrollBar();
    for (int i = 1; i <= 40; ++i) {
      SCOPED_TRACE(i);
      bar->setValue(c.Option1.front()->y() + 25 * i - 10);
      const QRadioButton* option = c.Option1[std::size_t(i)];
      ASSERT_TRUE(option);
      const QRect sight(QPoint(0, bar->value()), c.Frame2->viewport()->size());
      EXPECT_EQ(sight.intersected(option->geometry()), option->geometry());
      expectNothingOverlaps(panelParts(*w));
    }
    expectWithinReach(*w);

    w->Option1_Click(1);  // a long question with Да / Нет
    settle(*w);
    expectNothingOverlaps(panelParts(*w));
    expectWithinReach(*w);
    w->Yes();  // a long conclusion
    settle(*w);
    EXPECT_TRUE(c.EndButton->isVisibleTo(w.get()));
    expectNothingOverlaps(panelParts(*w));
    expectWithinReach(*w);
  }
}

TEST_F(PlayFitTest, BackAndForwardStayInSightOnALongQuestion) {
  const QString know = writeKnow(tmp, u"long.bz"_s, longBase(40));
  auto w = startPlay(know);
  w->showNormal();
  w->resize(640, 480);
  settle(*w);
  const frmPlayControls& c = w->Controls();
  const QRect links = c.Label2->geometry() | c.Label3->geometry() | c.Label4->geometry();
  QScrollBar* bar = c.Frame2->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  for (int value : {0, bar->maximum() / 2, bar->maximum()}) {
    SCOPED_TRACE(value);
    bar->setValue(value);
    EXPECT_TRUE(c.Label2->isVisible() && c.Label4->isVisible());
    EXPECT_EQ(c.Label2->geometry() | c.Label3->geometry() | c.Label4->geometry(), links);
    EXPECT_TRUE(c.Frame2->rect().contains(links));
    EXPECT_FALSE(links.intersects(c.Frame2->viewport()->geometry())) << "over the content";
  }
  // A question that fits scrolls nothing and keeps the links where they were.
  w->Option1_Click(2);  // "Ответ 2": a short conclusion
  settle(*w);
  EXPECT_EQ(c.Frame2->TopStrip(), 0);
  EXPECT_EQ(c.Label2->mapTo(w.get(), QPoint(0, 0)), c.Frame2Contents->mapTo(w.get(), QPoint(5, 3)));
}

TEST_F(PlayFitTest, LongNamesAreCutWithTheWholeNameInTheTooltip) {
  auto w = startPlay(writeKnow(tmp, u"long.bz"_s, longBase(3)));
  w->showNormal();
  w->resize(640, 480);
  settle(*w);
  const frmPlayControls& c = w->Controls();
  const QRadioButton* option = c.Option1[1];
  ASSERT_TRUE(option);
  EXPECT_TRUE(option->text().endsWith(u'…')) << option->text().toStdString();
  EXPECT_TRUE(kLongName.startsWith(option->text().chopped(1)));
  EXPECT_EQ(option->toolTip(), kLongName);
  EXPECT_EQ(option->accessibleName(), kLongName);
  EXPECT_LE(option->geometry().right(), c.Frame2->viewport()->width());
  EXPECT_EQ(c.Option1[2]->text(), u"Ответ 2"_s);  // what fits stays whole
  EXPECT_TRUE(c.Option1[2]->toolTip().isEmpty());

  w->Option1_Click(1);
  w->Yes();
  w->Timer2_Timer();
  settle(*w);
  QListWidget* list = c.ListView1;
  ASSERT_EQ(list->count(), 4);
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
  const QRect item = list->visualItemRect(list->item(2));
  EXPECT_LE(item.right(), list->viewport()->width());
  // Over the cut item the tooltip is its name; over a whole one, the list's own.
  auto tipOver = [&](int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipOver(2), kLongName);
  QToolTip::hideText();
  EXPECT_NE(tipOver(1), u"Начало"_s);
  QToolTip::hideText();
}

TEST_F(PlayFitTest, TheQuestionComesWithItsAnswers) {
  frmPlay bare;
  EXPECT_TRUE(bare.Controls().Label1->text().isEmpty());  // no design text at the start

  const QString know = writeKnow(tmp, u"fever.bz"_s, feverBase());
  auto w = startPlay(know);
  const frmPlayControls& c = w->Controls();
  EXPECT_EQ(c.Label1->text(), u"Есть температура?"_s);  // before any tick
  w->Yes();
  EXPECT_EQ(c.Label1->text(), u"Сколько дней?"_s);
  EXPECT_EQ(c.Label1->accessibleName(), u"Сколько дней?"_s);
  // The choices already stand below the new question, not where the old one ended.
  const QRect question = c.Label1->geometry();
  EXPECT_GT(c.Option1[1]->y(), question.top() + c.Label1->heightForWidth(question.width()));
}

TEST_F(PlayFitTest, AConclusionSaysSoAndLeadsBackToTheFirstQuestion) {
  auto w = startPlay(writeKnow(tmp, u"fever.bz"_s, feverBase()));
  const frmPlayControls& c = w->Controls();
  EXPECT_FALSE(c.EndLabel->isVisibleTo(w.get()));
  w->Yes();
  w->Choose(2);  // Два: a leaf
  EXPECT_TRUE(c.EndLabel->isVisibleTo(w.get()));
  EXPECT_EQ(c.EndLabel->text(), u"Консультация завершена."_s);
  ASSERT_TRUE(c.EndButton->isVisibleTo(w.get()));
  EXPECT_EQ(c.EndButton->text(), u"Начать сначала"_s);
  QTest::mouseClick(c.EndButton, Qt::LeftButton);
  EXPECT_EQ(w->NowLink->Name, u"Начало"_s);
  EXPECT_EQ(w->Curl, 1);
  // The path stays: Forward leads to the conclusion again.
  EXPECT_EQ(pathNames(*w), (QStringList{u"Начало"_s, u"Высокая"_s, u"Два"_s}));
  EXPECT_FALSE(c.EndButton->isVisibleTo(w.get()));
  EXPECT_TRUE(c.Command1->isVisibleTo(w.get()));
  EXPECT_EQ(c.Command1->palette().color(QPalette::Button), QColor(255, 160, 160));
  w->Forward();
  w->Forward();
  EXPECT_EQ(w->NowLink->Name, u"Два"_s);
  EXPECT_FALSE(w->SaveSession);
}

}  // namespace
}  // namespace brivel
