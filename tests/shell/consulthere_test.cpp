// "Консультировать отсюда": the editor hands its tree to a consultation window,
// made as the main window makes it.

#include "consult/frmplay.h"
#include "editor/editorkit.h"
#include "model/emmulator.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

struct Trial {
  std::unique_ptr<frmPlay> window;
  int placed = 0;
};

// "Консультировать отсюда" with the consultation made as the main window makes it.
frmPlay* consultFromHere(frmEditor& editor, const frmPlay::Placer& place) {
  frmPlay* made = nullptr;
  editor.ConsultCopy = [&](const link& root, const link* at, const QString& caption) {
    made = frmPlay::StartCopy(root, at, caption, place);
  };
  editor.ConsultFromHere();
  editor.ConsultCopy = nullptr;
  return made;
}

TEST_F(EditorTest, TrialStartsAtTheSelectedNodeOnACopy) {
  open(sampleBase());
  Trial trial;
  click(at({1, 2}));
  trial.window.reset(consultFromHere(*editor, [&](QWidget* w) {
    ++trial.placed;
    w->show();
  }));
  ASSERT_TRUE(trial.window);
  frmPlay& play = *trial.window;
  EXPECT_EQ(trial.placed, 1);
  ASSERT_TRUE(play.NowLink);
  EXPECT_EQ(play.NowLink->Name, u"A2"_s);
  EXPECT_NE(play.NowLink, at({1, 2}));  // a copy
  ASSERT_EQ(play.Col.Count(), 2);
  EXPECT_EQ(play.Col.Item(1)->Name, u"A"_s);
  EXPECT_EQ(play.Col.Item(2), play.NowLink);
  EXPECT_EQ(play.Curl, 2);
  EXPECT_TRUE(play.FileName.isEmpty());
  const QString caption = u"Пробная консультация: R (не сохранена)"_s;
  play.Timer1_Timer();
  EXPECT_EQ(play.windowTitle(), caption);

  // Later edits stay in the editor.
  click(at({1}));
  editor->DeleteNode();
  at({1})->Name = u"renamed"_s;
  EXPECT_EQ(play.Col.Item(1)->Name, u"A"_s);
  ASSERT_EQ(play.Know.Links.Item(1)->GetChildCount(), 3);
  EXPECT_EQ(play.Know.Links.Item(1)->Childs.Item(1)->Name, u"A"_s);
  play.Back();
  EXPECT_EQ(play.NowLink->Name, u"A"_s);
  play.Timer1_Timer();
  EXPECT_EQ(play.windowTitle(), caption);

  // No file to name: closing asks nothing (an unexpected prompt fails the test).
  EXPECT_TRUE(play.close());
  EXPECT_TRUE(dialogs.prompts().empty());
}

TEST_F(EditorTest, TrialFromTheRootOrNothingStartsAtTheTop) {
  open(sampleBase());
  const bool change = editor->Know.Change;
  std::vector<std::unique_ptr<frmPlay>> windows;
  for (bool onRoot : {false, true}) {
    if (onRoot) click(root());
    windows.emplace_back(consultFromHere(*editor, [](QWidget* w) { w->show(); }));
    const frmPlay& play = *windows.back();
    ASSERT_TRUE(play.NowLink);
    EXPECT_EQ(play.NowLink->Name, u"A"_s);
    EXPECT_EQ(play.Col.Count(), 1);
    EXPECT_EQ(play.Curl, 1);
  }
  EXPECT_EQ(editor->Know.Change, change) << "a trial changes nothing in the editor";
}

}  // namespace
}  // namespace brivel
