// The question panel on its own: what it shows for each kind of presentation,
// and the moves its clicks and keys ask for. No consultation behind it.
#include "consult/answerpanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Can mark the "Нет" answer alone; YesMarked keeps its default.
Presentation yesNo(bool noMarked = false) {
  Presentation p;
  p.Kind = PresentationKind::YesNo;
  p.NoMarked = noMarked;
  return p;
}

// Counts `marked` from 1: 2 gives {false, true, false}, and 0, like any number outside 1 to 3,
// marks none.
Presentation choices(int marked = 0) {
  Presentation p;
  p.Kind = PresentationKind::Choices;
  p.Options = {u"Один"_s, u"Два"_s, u"Три"_s};
  p.OptionMarked = {marked == 1, marked == 2, marked == 3};
  return p;
}

Presentation end() {
  Presentation p;
  p.Kind = PresentationKind::End;
  return p;
}

// The controls on a window of their own, as frmPlay makes them.
struct Built {
  Built() {
    ui.setupUi(&window);
    window.resize(800, 600);
    window.show();  // the option buttons are made for the visible part
  }
  QWidget window;
  frmPlayControls ui;
};

// Turns the panel's signals into words in `moves`, so a test can compare what was asked for, and
// in what order, with a plain list.
class AnswerPanelTest : public ::testing::Test {
 protected:
  AnswerPanelTest() {
    // Returns a slot that appends its own copy of the word, since the temporary string is gone by
    // the time a signal comes.
    auto record = [this](const QString& move) { return [this, move] { moves << move; }; };
    QObject::connect(&panel, &AnswerPanel::Yes, record(u"Yes"_s));
    QObject::connect(&panel, &AnswerPanel::No, record(u"No"_s));
    QObject::connect(&panel, &AnswerPanel::Back, record(u"Back"_s));
    QObject::connect(&panel, &AnswerPanel::Forward, record(u"Forward"_s));
    QObject::connect(&panel, &AnswerPanel::First, record(u"First"_s));
    QObject::connect(&panel, &AnswerPanel::Choose,
                     [this](int index) { moves << u"Choose %1"_s.arg(index); });
  }

  // Has to stay first: the two references and the panel below are built from it.
  Built built;
  QWidget& window = built.window;
  frmPlayControls& ui = built.ui;
  AnswerPanel panel{ui, &window};
  QStringList moves;
};

// Runs the kinds through one panel, one after another, so a Show also has to clear what the last
// left behind: the three choices must be gone when the conclusion comes.
TEST_F(AnswerPanelTest, ShowsTheAnswersOfEachKind) {
  struct Case {
    const char* name;
    Presentation shown;
    bool buttons, end;
    std::size_t options;
  };
  const Case cases[] = {
      {"Да/Нет", yesNo(), true, false, 0},
      {"choices", choices(), false, false, 3},
      {"a conclusion", end(), false, true, 0},
      {"nothing to ask", Presentation{}, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.Show(c.shown, u"Вопрос?"_s);
    EXPECT_EQ(ui.Label1->text(), u"Вопрос?"_s);
    EXPECT_EQ(ui.Command1->isVisible(), c.buttons);
    EXPECT_EQ(ui.Command2->isVisible(), c.buttons);
    EXPECT_EQ(ui.EndButton->isVisible(), c.end);
    // The choices are counted from 1, so three of them make a size of 4 and none makes 1. A wrong
    // size stops the test before the loop could read past the end.
    ASSERT_EQ(ui.Option1.size(), c.options + 1);
    for (std::size_t i = 1; i <= c.options; ++i) {
      ASSERT_TRUE(ui.Option1[i]);
      // Option1 counts from 1 and Options from 0, hence the minus one.
      EXPECT_EQ(ui.Option1[i]->text(), c.shown.Options.at(qsizetype(i) - 1));
    }
  }
}

TEST_F(AnswerPanelTest, TheEarlierAnswerIsMarked) {
  panel.Show(yesNo(/*noMarked=*/true), u"?"_s);
  // Asks just for a difference between the two buttons, as the button colours may depend on the
  // style; the choices below have fixed colours.
  EXPECT_NE(ui.Command2->palette().color(QPalette::Button),
            ui.Command1->palette().color(QPalette::Button));
  panel.Show(choices(/*marked=*/2), u"?"_s);
  EXPECT_EQ(ui.Option1[2]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(ui.Option1[1]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(AnswerPanelTest, ClicksAndKeysAskForMovesAndMakeNone) {
  // The defaults let a row give the key alone, as Backspace does, or the key with its modifiers.
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
  };
  struct Case {
    const char* name;
    Presentation shown;
    Key key;
    // Taken and asked are separate results: a 4 at three choices is swallowed, so it goes nowhere
    // else, yet asks for no move.
    bool taken;
    QStringList asked;
  };
  // The second row sends the Cyrillic capital letter, whose key code is its Unicode value 0x041D.
  // The last one shows that Ctrl turns a digit that would answer into a key left to others.
  const Case cases[] = {
      {"1 is Да", yesNo(), {Qt::Key_1, {}, u"1"_s}, true, {u"Yes"_s}},
      {"Н is Нет", yesNo(), {0x041D, {}, u"Н"_s}, true, {u"No"_s}},
      {"3 at Да/Нет is taken, asks nothing", yesNo(), {Qt::Key_3, {}, u"3"_s}, true, {}},
      {"a digit picks its choice", choices(), {Qt::Key_3, {}, u"3"_s}, true, {u"Choose 3"_s}},
      {"a digit beyond the choices", choices(), {Qt::Key_4, {}, u"4"_s}, true, {}},
      {"letters are not taken at choices", choices(), {Qt::Key_Y, {}, u"y"_s}, false, {}},
      {"Backspace", end(), {Qt::Key_Backspace}, true, {u"Back"_s}},
      {"Alt+Right", end(), {Qt::Key_Right, Qt::AltModifier}, true, {u"Forward"_s}},
      {"Ctrl+1 is not taken", yesNo(), {Qt::Key_1, Qt::ControlModifier, u"1"_s}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.Show(c.shown, u"?"_s);
    // Cleared after Show, so what is compared comes from the key alone.
    moves.clear();
    QKeyEvent event(QEvent::KeyPress, c.key.key, c.key.modifiers, c.key.text);
    // The event is handed to the panel directly, so the result does not depend on which widget has
    // the focus.
    EXPECT_EQ(panel.KeyPress(&event, &window), c.taken);
    EXPECT_EQ(moves, c.asked);
    EXPECT_EQ(ui.Label1->text(), u"?"_s);  // the panel shows only what it is given
  }

  panel.Show(choices(), u"?"_s);
  moves.clear();
  ui.Option1[2]->click();
  // The click before only asked for a move; the panel goes on showing the choices until it is
  // given the next presentation.
  panel.Show(end(), u"?"_s);
  ui.EndButton->click();
  EXPECT_EQ(moves, (QStringList{u"Choose 2"_s, u"First"_s}));
}

}  // namespace
}  // namespace brivel
