// The consultation window: what it shows after each move, its controls and
// their clicks, its timers, its layout and its close prompt.
#include "consult/frmplay.h"

#include "consult/linklabel.h"
#include "consult/playlayout.h"
#include "consultkit.h"
#include "platform/widgets/fonts.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Text colour of Назад and Вперёд while the step is possible; otherwise they are grey.
const QColor kBlue(0, 0, 255);
// Face of the Да or Нет button that was the earlier answer.
const QColor kPink(255, 160, 160);

QColor textOf(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
QColor faceOf(const QPushButton* b) { return b->palette().color(QPalette::Button); }
QColor grey() { return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

// A left click as the user gives it, near the left edge: on an option button
// that is where its indicator is.
void click(QWidget* control) {
  // A failed assertion leaves only this helper, and the calling test goes on. Its next check then
  // reports the move that did not happen.
  ASSERT_TRUE(control->isVisible());
  QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
}

// Rows count from 0, and row 0 is the base itself. The rectangle is in the coordinates of the
// viewport, so the click has to go there and not to the list.
void clickItem(QListWidget* list, int row) {
  ASSERT_LT(row, list->count());
  const QRect rect = list->visualItemRect(list->item(row));
  ASSERT_FALSE(rect.isEmpty());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

struct ListItem {
  QString text;
  // Image number: 9 on the current node's row, 5 on the others.
  int image;
  bool operator==(const ListItem& o) const { return text == o.text && image == o.image; }
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ListItem.
void PrintTo(const ListItem& i, std::ostream* os) { *os << i.text.toStdString() << '/' << i.image; }

std::vector<ListItem> listOf(const frmPlay& w) {
  const QListWidget* list = w.Controls().ListView1;
  std::vector<ListItem> items;
  for (int i = 0; i < list->count(); ++i)
    items.push_back({list->item(i)->text(), frmPlay::ItemImage(list->item(i))});
  return items;
}

// Buttons removed through deleteLater go only when their event is handled. The tests run no event
// loop of their own, so this delivers just those events.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class PlayTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    know = writeKnow(tmp, u"fever.bz"_s, feverBase());
    w = startPlay(know);
    ASSERT_TRUE(w);
  }
  // Closes down the window while the scripted dialogs still exist, then carries out the deletions
  // it left pending.
  void TearDown() override {
    w.reset();
    flushDeletes();
  }
  const frmPlayControls& c() const { return w->Controls(); }

  ScriptedDialogs dialogs;
  QString know;
  std::unique_ptr<frmPlay> w;
};

// The timer handlers are called directly, so the test does not wait for intervals. Until they run
// the window still has its design title and an empty path list.
TEST_F(PlayTest, StartsAtTheFirstQuestion) {
  EXPECT_EQ(w->Class, u"Play"_s);
  EXPECT_EQ(w->FileName, know);
  EXPECT_EQ(w->SelNode, w->Links.Nodes(1));
  EXPECT_FALSE(w->SelNode.isNull());
  EXPECT_EQ(pathNames(*w), QStringList{u"Начало"_s});
  EXPECT_EQ(w->Curl, 1);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(c().Timer1->isActive() && c().Timer3->isActive());

  EXPECT_EQ(w->windowTitle(), u"Form1"_s);
  w->Timer1_Timer();
  EXPECT_EQ(w->windowTitle(), u"Тест"_s);
  w->Timer3_Timer();
  EXPECT_EQ(c().Label1->text(), u"Есть температура?"_s);

  // The path list waits for Timer2, which stops once it has run.
  EXPECT_TRUE(c().Timer2->isActive());
  EXPECT_EQ(c().ListView1->count(), 0);
  w->Timer2_Timer();
  EXPECT_FALSE(c().Timer2->isActive());
  // The base's own name heads the list, followed by the path, so a path entry stands in the row
  // equal to its position counted from 1.
  EXPECT_EQ(listOf(*w), (std::vector<ListItem>{{u"Тест"_s, 5}, {u"Начало"_s, 9}}));

  EXPECT_TRUE(c().Frame1->isVisible() && c().Command1->isVisible() && c().Command2->isVisible());
  EXPECT_EQ(textOf(c().Label2), grey());
  EXPECT_EQ(textOf(c().Label4), grey());
}

// Looks each control up by object name and compares the pointer, so that a name given to the wrong
// control fails too.
TEST_F(PlayTest, ControlsGoByTheirDesignerNames) {
  const std::pair<const char*, const QObject*> named[] = {
      {"ListView1", c().ListView1}, {"Frame3", c().Frame3},     {"Label5", c().Label5},
      {"Frame2", c().Frame2},       {"Label2", c().Label2},     {"Label3", c().Label3},
      {"Label4", c().Label4},       {"Label1", c().Label1},     {"Option1", c().Option1[0]},
      {"Frame1", c().Frame1},       {"Command1", c().Command1}, {"Command2", c().Command2},
      {"Timer1", c().Timer1},       {"Timer2", c().Timer2},     {"Timer3", c().Timer3},
  };
  EXPECT_EQ(w->objectName(), u"frmPlay"_s);
  for (const auto& [name, control] : named) {
    SCOPED_TRACE(name);
    EXPECT_EQ(w->findChild<QObject*>(QString::fromLatin1(name)), control);
  }
}

// Uses real mouse clicks, and so also checks that the signals are connected; most other tests call
// the handlers themselves.
TEST_F(PlayTest, ClicksOnTheControlsMakeTheMoves) {
  click(c().Command1);  // "Да": Высокая, three choices
  ASSERT_EQ(w->NowLink->Name, u"Высокая"_s);
  // Three choices plus element 0, the design button that is never shown as an answer. Choice i
  // therefore sits at index i.
  ASSERT_EQ(c().Option1.size(), 4u);
  click(c().Option1[3]);
  flushDeletes();
  EXPECT_EQ(w->NowLink->Name, u"Три"_s);
  click(c().Label2);  // "Назад"
  EXPECT_EQ(w->NowLink->Name, u"Высокая"_s);
  click(c().Label2);
  EXPECT_EQ(w->NowLink->Name, u"Начало"_s);
  click(c().Label4);  // "Вперёд"
  EXPECT_EQ(w->NowLink->Name, u"Высокая"_s);
  click(c().Label2);
  click(c().Command2);  // "Нет"
  EXPECT_EQ(w->NowLink->Name, u"Нормальная"_s);

  // The last answer changed the path, and the list is filled only when this timer runs. Without
  // the call there would be no row to click.
  w->Timer2_Timer();
  clickItem(c().ListView1, 1);
  EXPECT_EQ(c().Label5->text(), u"Есть температура?"_s);
  clickItem(c().ListView1, 0);
  EXPECT_EQ(c().Label5->text(), u"Комментарий базы"_s);
}

// Follows the option buttons through their life: made for three children, removed at a leaf, made
// again with a mark on return, and gone once a question with two children is shown.
TEST_F(PlayTest, ChoicesAreOptionButtons25PixelsApart) {
  w->Command1_Click();  // Высокая: three children
  ASSERT_EQ(c().Option1.size(), 4u);
  EXPECT_FALSE(c().Option1[0]->isVisible());
  const int top = c().Option1[0]->y();
  const QStringList names{u"Один"_s, u"Два"_s, u"Три"_s};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const QRadioButton* option = c().Option1[std::size_t(i)];
    EXPECT_TRUE(option->isVisible());
    // Offsets are taken from the hidden design button: the choices stand 25, 50 and 75 pixels
    // below it.
    EXPECT_EQ(option->y(), top + 25 * i);
    EXPECT_EQ(option->text(), names[i - 1]);
    EXPECT_EQ(textOf(option), QColor(0, 0, 0));
    EXPECT_EQ(option->font(), c().Option1[0]->font());
  }
  EXPECT_FALSE(c().Frame1->isVisible() || c().Command1->isVisible() || c().Command2->isVisible());
  EXPECT_EQ(textOf(c().Label2), kBlue);

  // A click on an option answers with its child, even while the button goes away.
  click(c().Option1[2]);
  // The clicked button is still handling its own click when the answer removes it, so it is
  // deleted later. Flushing here would expose any use of it after that.
  flushDeletes();
  EXPECT_EQ(w->NowLink->Name, u"Два"_s);
  EXPECT_EQ(c().Option1.size(), 1u);
  EXPECT_FALSE(c().Frame1->isVisible() || c().Command1->isVisible());  // a leaf

  w->Label2_Click();  // back at the choices: the earlier one is red
  ASSERT_EQ(c().Option1.size(), 4u);
  EXPECT_EQ(textOf(c().Option1[1]), QColor(0, 0, 0));
  // Два is choice 2 and is still ahead on the path after the step back, so its text alone is red.
  EXPECT_EQ(textOf(c().Option1[2]), QColor(255, 0, 0));
  EXPECT_EQ(textOf(c().Label4), kBlue);

  w->Label2_Click();  // two children: the options are gone, Да is the earlier answer
  flushDeletes();
  EXPECT_EQ(c().Option1.size(), 1u);
  // Counts the buttons in the panel itself, not the vector, to show that the removed ones were
  // really deleted. The design button is the one left.
  EXPECT_EQ(c().Frame2->findChildren<QRadioButton*>().size(), 1);
  EXPECT_TRUE(c().Command1->isVisible());
  EXPECT_EQ(faceOf(c().Command1), kPink);
  EXPECT_EQ(faceOf(c().Command2), buttonFace());
  EXPECT_EQ(textOf(c().Label2), grey());

  // No cuts Высокая and Два off the path and adds Нормальная. Nothing is ahead any more, so
  // nothing is marked.
  w->Command2_Click();  // a new answer: nothing marked any more
  EXPECT_EQ(faceOf(c().Command1), buttonFace());
  w->Command2_Click();  // Нормальная has one child: "Нет" does nothing
  EXPECT_EQ(pathNames(*w), (QStringList{u"Начало"_s, u"Нормальная"_s}));
  w->Command1_Click();
  w->Label2_Click();  // one child: neither button marked
  EXPECT_EQ(faceOf(c().Command1), buttonFace());
  EXPECT_EQ(faceOf(c().Command2), buttonFace());
}

// A step changes images in the existing rows, while an answer starts Timer2 and the rows are built
// anew.
TEST_F(PlayTest, StepsMoveTheMarkAndAnswersRebuildTheList) {
  w->Command1_Click();
  w->Option1_Click(3);
  w->Timer2_Timer();
  EXPECT_EQ(listOf(*w), (std::vector<ListItem>{
                            {u"Тест"_s, 5}, {u"Начало"_s, 5}, {u"Высокая"_s, 5}, {u"Три"_s, 9}}));
  w->Back();
  w->Back();
  // The timer stopped itself after the rebuild above, so finding it active here would mean that a
  // step had started it.
  EXPECT_FALSE(c().Timer2->isActive());  // steps do not rebuild
  EXPECT_EQ(listOf(*w), (std::vector<ListItem>{
                            {u"Тест"_s, 5}, {u"Начало"_s, 9}, {u"Высокая"_s, 5}, {u"Три"_s, 5}}));

  // Row 2 is Высокая, the second path entry. Picking a row shows that node's question in the lower
  // frame and does not move the consultation.
  w->ListView1_ItemClick(c().ListView1->item(2));
  EXPECT_EQ(c().Label5->text(), u"Сколько дней?"_s);

  // Answered at Начало, so Высокая and Три leave the path and the new list has three rows instead
  // of four.
  w->Command2_Click();
  EXPECT_TRUE(c().Timer2->isActive());
  w->Timer2_Timer();
  EXPECT_EQ(listOf(*w),
            (std::vector<ListItem>{{u"Тест"_s, 5}, {u"Начало"_s, 5}, {u"Нормальная"_s, 9}}));
}

TEST_F(PlayTest, PathItemsKeepTheirNodesWhateverTheirNames) {
  // Да under Да: the same name twice on the path, and a "\" inside a name.
  auto r = startPlay(writeKnow(tmp, u"repeat.bz"_s,
                               {u"Б||к|"_s, u"Да|Б|первый?|"_s, u"Да|Да|второй?|"_s,
                                u"А\\Б|Да|третий|"_s, u"Да|Б|другой?|"_s}));
  // The first question is the upper Да. The first Yes leads to the second Да below it, the next
  // one to the node with the backslash, so the list has three path rows under the base.
  r->Yes();
  r->Yes();
  r->Timer2_Timer();
  const QListWidget* list = r->Controls().ListView1;
  EXPECT_EQ(listOf(*r),
            (std::vector<ListItem>{{u"Б"_s, 5}, {u"Да"_s, 5}, {u"Да"_s, 5}, {u"А\\Б"_s, 9}}));
  // Not the last node named Да in the tree, nor the last on the path.
  r->ListView1_ItemClick(list->item(1));
  EXPECT_EQ(r->Controls().Label5->text(), u"первый?"_s);
  r->ListView1_ItemClick(list->item(2));
  // Rows 1 and 2 have the same text but different questions, so a row must lead to its own node
  // and not to one searched by name.
  EXPECT_EQ(r->Controls().Label5->text(), u"второй?"_s);

  r->Back();  // the mark goes to the second Да alone
  EXPECT_EQ(listOf(*r),
            (std::vector<ListItem>{{u"Б"_s, 5}, {u"Да"_s, 5}, {u"Да"_s, 9}, {u"А\\Б"_s, 5}}));
  r->Back();
  EXPECT_EQ(listOf(*r),
            (std::vector<ListItem>{{u"Б"_s, 5}, {u"Да"_s, 9}, {u"Да"_s, 5}, {u"А\\Б"_s, 5}}));
}

// With 2000 answers the vector has a place for each, but a button exists only near the visible
// part. The places of the others are null, so code that walks Option1 must check each element.
TEST_F(PlayTest, ManyChildrenMakeOnlyTheButtonsNearSight) {
  QStringList records{u"Много||к|"_s, u"Начало|Много|?|"_s};
  for (int i = 1; i <= 2000; ++i) records << u"Ответ %1|Начало||"_s.arg(i);
  auto many = startPlay(writeKnow(tmp, u"many.bz"_s, records));
  const frmPlayControls& m = many->Controls();
  const std::vector<QRadioButton*>& options = m.Option1;
  ASSERT_EQ(options.size(), 2001u);
  auto made = [&] {
    // Collects the indexes from 1 up that have a button at present; the design button at 0 is left
    // out.
    std::vector<int> indexes;
    for (std::size_t i = 1; i < options.size(); ++i)
      if (options[i]) indexes.push_back(int(i));
    return indexes;
  };
  QCoreApplication::processEvents();  // the panel's scroll bar shows once the loop runs
  const int page = m.Frame2->viewport()->height();
  std::vector<int> first = made();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 1);
  // Allows about three pages of buttons, 25 pixels each, and a few for rounding. With a page of
  // 500 pixels the limit is 3 * 500 / 25 + 3 = 63.
  EXPECT_LT(first.size(), std::size_t(3 * page / 25 + 3));
  // The panel scrolls to the last choice; what is far above it goes.
  QScrollBar* bar = m.Frame2->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  bar->setValue(bar->maximum());
  flushDeletes();
  // The focused choice stays, whatever the scrolling.
  ASSERT_EQ(QApplication::focusWidget(), options[1]);
  std::vector<int> last = made();
  // At least two are needed, because last[1] is read below: entry 0 is the focused first choice,
  // and the next is the first one near the end.
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(last.front(), 1);
  EXPECT_GT(last[1], first.back());
  EXPECT_EQ(last.back(), 2000);
  // One more than before, for the focused button that is kept although it is far out of sight.
  EXPECT_LT(last.size(), std::size_t(3 * page / 25 + 4));
  // The visible part in the coordinates of the scrolled contents. An intersection equal to the
  // button's own rectangle means that the last choice is fully in view.
  const QRect sight(QPoint(0, bar->value()), m.Frame2->viewport()->size());
  EXPECT_EQ(sight.intersected(options[2000]->geometry()), options[2000]->geometry());
  // Adds the design button. A higher count would mean that discarded buttons were still in the
  // panel.
  EXPECT_EQ(m.Frame2Contents->findChildren<QRadioButton*>().size(), qsizetype(last.size()) + 1);
  // Choosing goes by index and does not need the button to be on screen.
  many->Option1_Click(1);  // out of sight it is still an answer
  EXPECT_EQ(many->NowLink->Name, u"Ответ 1"_s);
}

TEST_F(PlayTest, LayoutKeepsTheControlsInPlace) {
  w->resize(1000, 700);
  w->Form_Resize();
  w->Form_Resize();  // the first two steps catch up one layout later
  // In a window of 1000 by 700 the panel is 1000 - 201 = 799 wide and 700 + 4 = 704 high.
  EXPECT_EQ(c().Frame2->geometry(), QRect(203, -2, 799, 704));
  EXPECT_EQ(c().Label1->geometry().left(), 10);
  EXPECT_EQ(c().Label1->width(), 779);
  // Centred in the panel and set at its bottom: (799 - 443) / 2 = 178 and 704 - 177 = 527. Option1
  // is centred the same way: (799 - 267) / 2 = 266.
  EXPECT_EQ(c().Frame1->pos(), QPoint(178, 527));
  // The lower frame keeps its height of 123 at the bottom of the window, so it starts at 700 - 123
  // = 577, and the list above it is just as high.
  EXPECT_EQ(c().Frame3->geometry(), QRect(0, 577, 203, 123));
  EXPECT_EQ(c().ListView1->geometry(), QRect(0, 0, 201, 577));
  EXPECT_EQ(c().Option1[0]->x(), 266);
}

TEST(PlayLayoutSteps, StepsThatCannotApplyAreSkipped) {
  // The order is Label1, Frame1, Frame2, ListView1, Frame3, Option1.
  const PlayLayout design{QRect(-10, 75, 670, 212), QRect(129, 230, 443, 177),
                          QRect(203, 6, 511, 466),  QRect(0, 0, 202, 306),
                          QRect(7, 353, 185, 123),  QRect(276, 210, 267, 18)};
  PlayLayout g = design;
  // Label1 and Frame1 are placed from the panel's size before this call changes it: 511 - 20 =
  // 491, (511 - 443) / 2 = 34 and 466 - 177 = 289. That is why a real resize settles only on the
  // second layout.
  LayOut(g, 100, 50);  // narrower than the list, lower than the bottom frame
  EXPECT_EQ(g.Label1, QRect(10, 75, 491, 212));  // from the old panel
  EXPECT_EQ(g.Frame1.topLeft(), QPoint(34, 289));
  // The width would be 100 - 201 = -101. The whole step is dropped, so the position stays as
  // designed too.
  EXPECT_EQ(g.Frame2, design.Frame2);  // width would be negative
  // Only negative sizes stop a step. A negative position is accepted: 50 - 123 = -73.
  EXPECT_EQ(g.Frame3, QRect(0, -73, 203, 123));
  EXPECT_EQ(g.ListView1, QRect(0, 0, 202, 306));  // height would be negative
  EXPECT_EQ(g.Option1.left(), 122);

  g = design;
  // Here the height is ample, so the list is laid out although the panel is not: 1000 - 123 = 877.
  LayOut(g, 10, 1000);  // only the panel's width fails
  EXPECT_EQ(g.Frame2, design.Frame2);
  EXPECT_EQ(g.ListView1, QRect(0, 0, 201, 877));
}

// A base that cannot be read still gives a window, without a current node. Everything the user can
// press must then do nothing.
TEST(PlayNothing, AnUnreadableBaseOpensAWindowWithNothingToAsk) {
  ScriptedDialogs dialogs;
  dialogs.expectMessage(u"Ошибка при открытии файла"_s, MsgResult::OK);
  TempDir tmp;
  auto w = startPlay(tmp.file(u"нет.bz"_s));
  dialogs.verify();
  ASSERT_TRUE(w);
  const frmPlayControls& c = w->Controls();
  EXPECT_FALSE(w->NowLink);
  EXPECT_TRUE(w->Col.isEmpty());
  EXPECT_TRUE(w->SelNode.isNull());
  w->Timer3_Timer();
  EXPECT_EQ(c.Label1->text(), frmPlay::NothingToAsk());
  EXPECT_FALSE(c.Frame1->isVisible() || c.Command1->isVisible());
  EXPECT_EQ(c.Option1.size(), 1u);
  EXPECT_EQ(textOf(c.Label2), grey());
  EXPECT_EQ(textOf(c.Label4), grey());
  // Calls the handlers directly, because the buttons are hidden and could not be clicked.
  w->Command1_Click();
  w->Command2_Click();
  w->Option1_Click(1);
  w->Label2_Click();
  w->Label4_Click();
  EXPECT_FALSE(w->NowLink);
  EXPECT_TRUE(w->Col.isEmpty());
  // Nothing to list: the rebuild stops instead of ticking for the window's life.
  EXPECT_TRUE(c.Timer2->isActive());
  w->Timer2_Timer();
  EXPECT_FALSE(c.Timer2->isActive());
  EXPECT_EQ(c.ListView1->count(), 0);
  EXPECT_EQ(w->CurrentSession().Current, QString());
  EXPECT_TRUE(w->CurrentSession().Path.isEmpty());
}

// The close prompt

const QString kPrompt = u"Внимание сессия не сохранена, вы хотите сохранить сессию?"_s;

// The window closes on No, and after Yes even if the save dialog is cancelled. It stays open on
// Cancel and when the chosen file cannot be written.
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
  QString folder = tmp.path();  // the base's folder, where its first session starts
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what an earlier row saved, so that the existence check speaks for this row only.
    QFile::remove(file);
    auto play = startPlay(know);
    // Expectations are queued in the order the dialogs appear: the question, then the save dialog,
    // then the message about a failed write.
    dialogs.expectMessage(kPrompt, c.answer);
    if (c.savePath != u"-"_s) dialogs.expectSave(c.savePath);
    if (c.answer == MsgResult::Yes && !c.closes) dialogs.expectMessage(QString(), MsgResult::OK);
    // Forgets earlier prompts, so that the first one recorded below is the close question and the
    // second the save dialog.
    dialogs.clearPrompts();
    const bool closed = play->close();
    dialogs.verify();
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(play->SaveSession, c.saved);
    EXPECT_EQ(QFile::exists(file), c.saved);
    // Guards the call of front(), which is undefined on an empty container.
    ASSERT_FALSE(dialogs.prompts().empty());
    const auto& prompt = dialogs.prompts().front();
    EXPECT_EQ(prompt.title, u"Предупреждение"_s);
    EXPECT_EQ(prompt.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(prompt.icon, MsgIcon::None);
    if (c.savePath != u"-"_s) {
      const auto& save = dialogs.prompts()[1];
      EXPECT_EQ(save.file.filter, u"Сессия (*.ses)|*.ses"_s);
      EXPECT_EQ(save.file.initialDir, folder);
    }
    if (c.saved) folder = tmp.path();
    if (c.answer == MsgResult::Yes && !c.closes) {
      EXPECT_TRUE(dialogs.messages().back().startsWith(u"Невозможно сохранить сессию в файл "_s));
    }
  }
}

// The dark pixels of `text` drawn in `font`.
double ink(const QFont& font, const QString& text) {
  // Draws black on white and adds up the darkness of the pixels. Smoothed edges count in part: a
  // grey of 155 adds 100 / 255, about 0.39 of a black pixel.
  QImage image(400, 40, QImage::Format_Grayscale8);
  image.fill(255);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(5, 28, text);
  // The painter is ended before the pixels are read, so that the drawing is complete.
  painter.end();
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += 255 - image.constScanLine(y)[x];
  return sum / 255;
}

// Compares the ink drawn instead of asking the font whether it is bold, since a font can report
// bold while its Cyrillic letters are drawn in regular weight.
TEST_F(PlayTest, BoldTextsAreDrawnBoldInCyrillicToo) {
  LoadBundledFonts();  // as the program does: their bold is the one that was not bold
  const QWidget* bold[] = {c().Option1[0], c().Command1,  c().Command2,
                           c().EndLabel,   c().EndButton, c().Label1};
  for (const QWidget* control : bold) {
    SCOPED_TRACE(control->objectName().toStdString());
    // A copy of the control's own font with only the weight changed, so that family and size
    // cannot cause the difference.
    QFont regular = control->font();
    regular.setBold(false);
    for (const QString& text : {u"Компьютер выключается сам"_s, u"Начать сначала"_s}) {
      // Bold has to put down over a quarter more ink: against 400 for the regular text it needs
      // more than 500.
      EXPECT_GT(ink(control->font(), text), 1.25 * ink(regular, text)) << text.toStdString();
    }
  }
}

// No reply is queued in the dialogs, as the flag alone has to let the window close.
TEST_F(PlayTest, ASavedConsultationClosesWithoutAsking) {
  w->SaveSession = true;
  EXPECT_TRUE(w->close());
}

}  // namespace
}  // namespace brivel
