// The consultation window by keyboard: real key events on the focused control.
#include "consult/frmplay.h"
#include "consult/linklabel.h"
#include "consultkit.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// A key press as the tests write it. With only the key given, as in {Qt::Key_Return}, the event
// carries no text and no modifiers.
struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString text = {};
};

// Delivered as the window system would: to the control with the focus.
void press(QWidget* window, const Key& k) {
  // The focus is looked up at each call, because an answer can move it to another control. With no
  // focus, or the focus in another window, the event goes to the window itself.
  QWidget* target = QApplication::focusWidget();
  if (!target || !window->isAncestorOf(target)) target = window;
  QTest::sendKeyEvent(QTest::Click, target, k.key, k.text, k.modifiers);
}

// Qt::Key has no enumerators for Cyrillic letters, so the code is built from the Unicode value of
// the capital, Д being U+0414, while the text carries the small letter typed without Shift.
const Key kDe{Qt::Key(0x0414), Qt::NoModifier, u"д"_s};
const Key kEn{Qt::Key(0x041D), Qt::NoModifier, u"н"_s};

class PlayKeysTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    know = writeKnow(tmp, u"fever.bz"_s, feverBase());
  }
  // No event loop runs between tests, so objects given to deleteLater would outlive their test.
  // They are destroyed here, while the fixture's members still exist.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Without an active window QApplication::focusWidget() is null, and press would send its keys to
  // the window instead of the focused control. EXPECT is used because ASSERT cannot stand in a
  // function that returns a value.
  std::unique_ptr<frmPlay> activePlay() {
    auto w = startPlay(know);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return w;
  }

  ScriptedDialogs dialogs;
  QString know;
};

TEST_F(PlayKeysTest, KeysAnswerAndStep) {
  struct Case {
    const char* name;
    std::vector<int> before;  // answers given first: 1 = Да, 2 = Нет, or a choice
    std::vector<Key> keys;
    QString current;
    // Counts the whole path, with the answers left beyond the current node. After Да and Назад the
    // current node is Начало again, but the length stays 2.
    int pathLength;
  };
  // In "Down past the last stays", End goes to Три, Down must stay there, and Up then gives Два.
  // If Down wrapped round to Один, Up would not end on Два. The digit beyond the choices and the
  // bare arrows must leave both the node and the length as they were.
  const Case cases[] = {
      {"1 is Да", {}, {{Qt::Key_1, Qt::NoModifier, u"1"_s}}, u"Высокая"_s, 2},
      {"2 is Нет", {}, {{Qt::Key_2, Qt::NoModifier, u"2"_s}}, u"Нормальная"_s, 2},
      {"keypad 1 is Да", {}, {{Qt::Key_1, Qt::KeypadModifier, u"1"_s}}, u"Высокая"_s, 2},
      {"Д is Да", {}, {kDe}, u"Высокая"_s, 2},
      {"Н is Нет", {}, {kEn}, u"Нормальная"_s, 2},
      {"Y is Да", {}, {{Qt::Key_Y, Qt::NoModifier, u"y"_s}}, u"Высокая"_s, 2},
      {"N is Нет", {}, {{Qt::Key_N, Qt::NoModifier, u"n"_s}}, u"Нормальная"_s, 2},
      {"3 at a Да/Нет does nothing", {}, {{Qt::Key_3, Qt::NoModifier, u"3"_s}}, u"Начало"_s, 1},
      {"Enter on the focused Да", {}, {{Qt::Key_Return}}, u"Высокая"_s, 2},
      {"Space on the focused Да", {}, {{Qt::Key_Space, Qt::NoModifier, u" "_s}}, u"Высокая"_s, 2},
      {"Right then Enter is Нет", {}, {{Qt::Key_Right}, {Qt::Key_Return}}, u"Нормальная"_s, 2},
      {"a digit picks its choice", {1}, {{Qt::Key_3, Qt::NoModifier, u"3"_s}}, u"Три"_s, 3},
      {"a digit beyond the choices", {1}, {{Qt::Key_4, Qt::NoModifier, u"4"_s}}, u"Высокая"_s, 2},
      {"letters do not pick choices",
       {1},
       {kDe, {Qt::Key_Y, Qt::NoModifier, u"y"_s}},
       u"Высокая"_s,
       2},
      {"Down, Down, Enter", {1}, {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Enter}}, u"Три"_s, 3},
      {"Down past the last stays",
       {1},
       {{Qt::Key_End}, {Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Return}},
       u"Два"_s,
       3},
      {"arrows alone answer nothing", {1}, {{Qt::Key_Down}, {Qt::Key_Up}}, u"Высокая"_s, 2},
      {"Alt+Left is Назад", {1}, {{Qt::Key_Left, Qt::AltModifier}}, u"Начало"_s, 2},
      {"Backspace is Назад", {1}, {{Qt::Key_Backspace}}, u"Начало"_s, 2},
      {"Alt+Right is Вперёд",
       {1},
       {{Qt::Key_Backspace}, {Qt::Key_Right, Qt::AltModifier}},
       u"Высокая"_s,
       2},
      {"Enter at a conclusion starts again", {1, 2}, {{Qt::Key_Return}}, u"Начало"_s, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new window, so no path or focus is carried over from the case before.
    auto w = activePlay();
    for (int answer : c.before) w->Choose(answer);
    for (const Key& k : c.keys) press(w.get(), k);
    EXPECT_EQ(w->NowLink->Name, c.current);
    EXPECT_EQ(w->Col.Count(), c.pathLength);
  }
}

TEST_F(PlayKeysTest, TheFocusGoesToTheAnswerAndTabReachesEveryControl) {
  auto w = activePlay();
  const frmPlayControls& c = w->Controls();
  EXPECT_EQ(QApplication::focusWidget(), c.Command1);
  press(w.get(), {Qt::Key_1, Qt::NoModifier, u"1"_s});
  // Slot 0 is not a choice, so three choices make a size of 4 and the choice numbers serve as
  // indexes.
  ASSERT_EQ(c.Option1.size(), 4u);
  EXPECT_EQ(QApplication::focusWidget(), c.Option1[1]);
  press(w.get(), {Qt::Key_Down});
  EXPECT_EQ(QApplication::focusWidget(), c.Option1[2]);
  press(w.get(), {Qt::Key_Return});  // Два: a conclusion
  EXPECT_EQ(QApplication::focusWidget(), c.EndButton);
  // Going back to Высокая must focus Два, the choice made there before, and not the first one as
  // on a new question.
  w->Back();  // the earlier choice has the focus
  EXPECT_EQ(QApplication::focusWidget(), c.Option1[2]);

  // Tab goes round the window: the path list, the links and the choices.
  std::vector<QWidget*> reached;
  // Twelve presses are more than the six controls looked for, so the round is completed and starts
  // again. The order of the controls is not checked.
  for (int i = 0; i < 12; ++i) {
    press(w.get(), {Qt::Key_Tab});
    reached.push_back(QApplication::focusWidget());
  }
  const QWidget* expected[] = {c.ListView1,  c.Label2,     c.Label4,
                               c.Option1[1], c.Option1[2], c.Option1[3]};
  for (const QWidget* control : expected)
    EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
        << control->objectName().toStdString();
  // Also fails if a Tab leaves no control focused, since isAncestorOf is false for null.
  for (const QWidget* control : reached) EXPECT_TRUE(w->isAncestorOf(control));

  // Keys work from the path list too; Enter there shows the item's question.
  c.ListView1->setFocus();
  // Called by hand to bring the list up to date without waiting for the timer, so that row 0
  // exists when it is selected.
  w->Timer2_Timer();
  c.ListView1->setCurrentRow(0);
  // Row 0 is the base itself, standing above Начало, so its comment is what appears. Showing it
  // must not move the consultation, which the next key proves by still answering Высокая.
  press(w.get(), {Qt::Key_Return});
  EXPECT_EQ(c.Label5->text(), u"Комментарий базы"_s);
  press(w.get(), {Qt::Key_1, Qt::NoModifier, u"1"_s});
  EXPECT_EQ(w->NowLink->Name, u"Один"_s);

  // A link in focus answers Enter and Space.
  c.Label2->setFocus();
  // Label2 is the link back, so Enter on it leads from Один to Высокая.
  press(w.get(), {Qt::Key_Return});
  EXPECT_EQ(w->NowLink->Name, u"Высокая"_s);
}

// Qt's styles draw the focus only once the window has seen a keyboard move.
TEST_F(PlayKeysTest, TheFocusShowsFromTheFirstKeyOn) {
  auto w = activePlay();
  // Reads the same state a style gets when it paints the focused control. The second flag comes
  // from the window, which Qt marks once the focus has been moved by keyboard.
  auto focusShown = [] {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return false;
    QStyleOption option;
    option.initFrom(focused);
    return option.state.testFlag(QStyle::State_HasFocus) &&
           option.state.testFlag(QStyle::State_KeyboardFocusChange);
  };
  ASSERT_EQ(QApplication::focusWidget(), w->Controls().Command1);
  EXPECT_FALSE(focusShown()) << "not before a key";
  // A letter answers without being a navigation key, so this checks that answering by key is
  // enough to make the new focus visible.
  press(w.get(), kDe);  // Да: choices, the first with the focus
  EXPECT_EQ(QApplication::focusWidget(), w->Controls().Option1[1]);
  EXPECT_TRUE(focusShown());
  press(w.get(), {Qt::Key_Down});
  EXPECT_EQ(QApplication::focusWidget(), w->Controls().Option1[2]);
  EXPECT_TRUE(focusShown());
}

TEST_F(PlayKeysTest, EveryControlHasANameForScreenReaders) {
  auto w = activePlay();
  const frmPlayControls& c = w->Controls();
  // EndLabel and EndButton are hidden while a question is asked, but must have their names
  // already.
  const QWidget* named[] = {c.ListView1, c.Frame3,   c.Label5,   c.Frame2, c.Label2,
                            c.Label3,    c.Label4,   c.Label1,   c.Frame1, c.Command1,
                            c.Command2,  c.EndLabel, c.EndButton};
  for (const QWidget* control : named)
    EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
  EXPECT_EQ(c.Label1->accessibleName(), u"Есть температура?"_s);
  // The button's own name says only the answer, so the question it belongs to is given as its
  // description.
  EXPECT_EQ(c.Command1->accessibleDescription(), u"Есть температура?"_s);
  w->Yes();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const QRadioButton* option = c.Option1[std::size_t(i)];
    // These names are short enough to be shown whole. For a name that is cut, the accessible name
    // is the full one and differs from the text.
    EXPECT_EQ(option->accessibleName(), option->text());
    EXPECT_TRUE(option->accessibleDescription().contains(u"Сколько дней?"_s));
    EXPECT_NE(option->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_NE(c.Label2->focusPolicy(), Qt::NoFocus);
  EXPECT_NE(c.Label4->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace brivel
