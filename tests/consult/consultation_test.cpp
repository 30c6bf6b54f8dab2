// The engine without any window: moves, the path, Curl, Back/Forward and what
// the question panel is told to show.
#include "consult/engine/consultation.h"

#include "consultkit.h"
#include "support/scripteddialogs.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Records the presentation requests, in order.
struct RecordingView : ConsultationView {
  // Requests are kept as words in the order they arrive, so a test can compare the whole sequence
  // with one list and catch a wrong order as well as a missing call.
  QStringList calls;
  void TransformButton() override { calls << u"transform"_s; }
  void SetCurrentGo() override { calls << u"currentgo"_s; }
  void RequestPathList() override { calls << u"pathlist"_s; }
};

// root ─ A ─┬ A1 ─ X, Y, Z
//           └ A2 ─ B
//      └ R2
struct Walk {
  // Builds the tree first, because SetFirst needs the root's first child to start from. View is
  // set before SetFirst so that the requests of the start itself are recorded too. The engine then
  // points at this object's own view, so a Walk must not be copied.
  Walk() {
    know.CreateRootLink();
    const LinkPtr root = know.GetRootLink();
    const LinkPtr a = know.CreateSubLink(root, u"A"_s);
    const LinkPtr a1 = know.CreateSubLink(a, u"A1"_s);
    for (const QString& name : {u"X"_s, u"Y"_s, u"Z"_s}) know.CreateSubLink(a1, name);
    know.CreateSubLink(know.CreateSubLink(a, u"A2"_s), u"B"_s);
    know.CreateSubLink(root, u"R2"_s);
    engine.View = &view;
    engine.SetFirst();
  }

  // The results of the moves are dropped, so an impossible move passes silently here. A test has
  // to look at the state afterwards.
  void play(const QString& moves) { PlayMoves(engine, moves); }

  // Reads the whole path, including the entries ahead of the current one after a step back. After
  // "y c2 b" it still gives A, A1, Y although the current node is A1.
  QStringList path() const {
    QStringList names;
    for (const LinkPtr& entry : engine.Col) names << entry->Name;
    return names;
  }

  // Must stay declared before the engine, whose initializer refers to it. Members are built in
  // this order and destroyed in the reverse one.
  Emmulator know;
  Consultation engine{know};
  RecordingView view;
};

// Walk is a separate base so that the table test below can also create one per row, while each
// TEST_F gets a fresh tree and engine.
class EngineTest : public ::testing::Test, public Walk {};

// Each row plays its moves from the first question and then compares the path, the current node,
// its position and both step flags. For "y c2 b": Yes goes from A to A1, choice 2 to Y, and Back
// returns to A1. The path keeps all three entries, Curl is 2, and a step is possible in both
// directions.
TEST(EngineMoves, MovesFollowThePathTable) {
  struct Case {
    const char* moves;
    QStringList path;
    QString current;
    // Position of the current node in the path, counted from 1. At 1 Back is impossible, and at
    // the length of the path Forward is.
    int curl;
    bool back, forward;
  };
  // Yes takes the first child and No the second, so "n y" runs A, A2, B. A new answer cuts the
  // path after Curl before adding its node: in "y c2 b b n" the path A, A1, Y is cut to A and then
  // gets A2, which leaves Curl at 2 and nothing ahead.
  const Case cases[] = {
      {"", {u"A"_s}, u"A"_s, 1, false, false},
      {"y", {u"A"_s, u"A1"_s}, u"A1"_s, 2, true, false},
      {"n y", {u"A"_s, u"A2"_s, u"B"_s}, u"B"_s, 3, true, false},
      {"y c3", {u"A"_s, u"A1"_s, u"Z"_s}, u"Z"_s, 3, true, false},
      {"y c2 b", {u"A"_s, u"A1"_s, u"Y"_s}, u"A1"_s, 2, true, true},
      {"y c2 b b", {u"A"_s, u"A1"_s, u"Y"_s}, u"A"_s, 1, false, true},
      {"y c2 b b f", {u"A"_s, u"A1"_s, u"Y"_s}, u"A1"_s, 2, true, true},
      {"y c2 b b f f", {u"A"_s, u"A1"_s, u"Y"_s}, u"Y"_s, 3, true, false},
      // Any answer discards the forward part, the same answer included.
      {"y c2 b c2", {u"A"_s, u"A1"_s, u"Y"_s}, u"Y"_s, 3, true, false},
      {"y c2 b c1", {u"A"_s, u"A1"_s, u"X"_s}, u"X"_s, 3, true, false},
      {"y c2 b b n", {u"A"_s, u"A2"_s}, u"A2"_s, 2, true, false},
      // Moves that are not possible change nothing.
      {"b", {u"A"_s}, u"A"_s, 1, false, false},
      {"f", {u"A"_s}, u"A"_s, 1, false, false},
      {"y c2 b b b", {u"A"_s, u"A1"_s, u"Y"_s}, u"A"_s, 1, false, true},
      {"y c2 f", {u"A"_s, u"A1"_s, u"Y"_s}, u"Y"_s, 3, true, false},
      {"n n", {u"A"_s, u"A2"_s}, u"A2"_s, 2, true, false},                 // "Нет" at one child
      {"y c2 y n c1", {u"A"_s, u"A1"_s, u"Y"_s}, u"Y"_s, 3, true, false},  // a leaf
      {"y c0 c4 c-1", {u"A"_s, u"A1"_s}, u"A1"_s, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    // A new tree and engine for each row, so that no path is carried over from the row before.
    Walk w;
    Consultation& engine = w.engine;
    w.play(QString::fromUtf8(c.moves));
    EXPECT_EQ(w.path(), c.path);
    // Stops the test on a null node, since the next check dereferences it.
    ASSERT_TRUE(engine.NowLink);
    EXPECT_EQ(engine.NowLink->Name, c.current);
    EXPECT_EQ(engine.Curl, c.curl);
    EXPECT_EQ(engine.BackEnabled(), c.back);
    EXPECT_EQ(engine.ForwardEnabled(), c.forward);
    // The flags are checked twice because the panel is fed from Present, which has to agree with
    // the engine's own answers.
    const Presentation p = engine.Present();
    EXPECT_EQ(p.BackEnabled, c.back);
    EXPECT_EQ(p.ForwardEnabled, c.forward);
  }
}

// Tells the two kinds of move apart by what the view is asked for. An answer changes the entries
// of the path, so the list is requested anew. A step only moves the current position, so a remark
// is enough, and it comes before the button update.
TEST_F(EngineTest, AnswersRebuildThePathListStepsOnlyRemark) {
  EXPECT_EQ(view.calls, (QStringList{u"transform"_s, u"pathlist"_s}));  // SetFirst
  view.calls.clear();
  play(u"y"_s);
  EXPECT_EQ(view.calls, (QStringList{u"transform"_s, u"pathlist"_s}));
  view.calls.clear();
  // Two steps, each giving the pair currentgo and transform, hence four calls.
  play(u"b f"_s);
  EXPECT_EQ(view.calls,
            (QStringList{u"currentgo"_s, u"transform"_s, u"currentgo"_s, u"transform"_s}));
  view.calls.clear();
  play(u"f c0"_s);  // not possible: nothing to present
  EXPECT_TRUE(view.calls.isEmpty());
}

// The earlier answer is the path entry just after the current one, so it exists only after a step
// back. The moves run on from one block to the next, and each block relies on where the last one
// ended.
TEST_F(EngineTest, PresentationShowsTheEarlierAnswer) {
  Presentation p = engine.Present();
  EXPECT_EQ(p.Kind, PresentationKind::YesNo);
  EXPECT_FALSE(p.YesMarked || p.NoMarked);

  play(u"y b"_s);
  p = engine.Present();
  EXPECT_TRUE(p.YesMarked);
  EXPECT_FALSE(p.NoMarked);

  // From A, No replaces A1 ahead with A2, so after Back the mark has moved from Yes to No.
  play(u"n b"_s);
  p = engine.Present();
  EXPECT_FALSE(p.YesMarked);
  EXPECT_TRUE(p.NoMarked);

  play(u"f"_s);  // A2 has one child: never marked, even after B was answered
  play(u"y b"_s);
  p = engine.Present();
  EXPECT_EQ(p.Kind, PresentationKind::YesNo);
  EXPECT_FALSE(p.YesMarked || p.NoMarked);

  // Starts at A2: back to A, Yes to A1, choice 2 to Y, back to A1. Y is ahead and is the second of
  // three options, which gives the marks false, true, false.
  play(u"b y c2 b"_s);
  p = engine.Present();
  EXPECT_EQ(p.Kind, PresentationKind::Choices);
  EXPECT_EQ(p.Options, (QStringList{u"X"_s, u"Y"_s, u"Z"_s}));
  EXPECT_EQ(p.OptionMarked, (std::vector<bool>{false, true, false}));

  // Y has no children, and a leaf is presented as the end of the consultation.
  play(u"c2"_s);
  EXPECT_EQ(engine.Present().Kind, PresentationKind::End);
}

// Uses one name for a node and both its children, so that marking by name and marking by node
// would give different results.
TEST(EngineNames, EarlierAnswerIsMatchedByNameNotByNode) {
  // root ─ K ─┬ K ─ K1, K2
  //           └ K
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr k = know.CreateSubLink(know.GetRootLink(), u"K"_s);
  const LinkPtr first = know.CreateSubLink(k, u"K"_s);
  know.CreateSubLink(k, u"K"_s);
  know.CreateSubLink(first, u"K1"_s);
  know.CreateSubLink(first, u"K2"_s);
  Consultation engine{know};
  engine.SetFirst();

  // New at K: a child bearing K's own name is no earlier answer.
  Presentation p = engine.Present();
  // The path holds only K itself here. Matching the children against the current entry instead of
  // the next one would mark both of them.
  EXPECT_FALSE(p.YesMarked || p.NoMarked);

  // No goes to the second child, and Back leaves it ahead on the path. Yes is marked as well,
  // although the first child was never visited.
  engine.No();
  engine.Back();
  p = engine.Present();
  EXPECT_TRUE(p.YesMarked && p.NoMarked);  // both children share the answer's name
  // Back lands on entry 1 by position, even though both entries of the path have the same name.
  EXPECT_EQ(engine.Curl, 1);
}

// With no first question the engine stays without a current node and with an empty path. Each move
// must then report false instead of touching a null node.
TEST(EngineEmpty, RootWithoutChildrenHasNothingToAsk) {
  Emmulator know;
  know.CreateRootLink();
  Consultation engine{know};
  engine.SetFirst();
  EXPECT_FALSE(engine.NowLink);
  EXPECT_TRUE(engine.Col.isEmpty());
  EXPECT_FALSE(engine.Yes() || engine.No() || engine.Choose(1) || engine.Back() ||
               engine.Forward());
  const Presentation p = engine.Present();
  EXPECT_EQ(p.Kind, PresentationKind::None);
  EXPECT_FALSE(p.BackEnabled || p.ForwardEnabled);

  // The same must hold without a root: SetFirst has to cope with finding none.
  Emmulator none;  // not even a root
  Consultation bare{none};
  bare.SetFirst();
  EXPECT_FALSE(bare.NowLink);
  EXPECT_FALSE(bare.Yes());
}

// Exercises the Restore overload that takes nodes. Only the current node and the path are passed,
// so Curl has to be worked out by looking for the node in the path: A1 is the second of A, A1, Y
// and gives 2.
TEST_F(EngineTest, RestoreRefindsCurlInThePath) {
  const LinkPtr a = engine.Col.Item(1);
  // Item counts from 1, so this is the first child, and Item(2) on the next line gives Y rather
  // than Z.
  const LinkPtr a1 = a->Childs.Item(1);
  const LinkPtr y = a1->Childs.Item(2);
  engine.Restore(a1, {a, a1, y});
  EXPECT_EQ(path(), (QStringList{u"A"_s, u"A1"_s, u"Y"_s}));
  EXPECT_EQ(engine.Curl, 2);
  EXPECT_TRUE(engine.ForwardEnabled());
  EXPECT_EQ(engine.Present().OptionMarked, (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(engine.Forward());
  EXPECT_EQ(engine.NowLink, y);

  // A current node outside the restored path keeps Curl at the last entry.
  engine.Restore(y->Parent.lock()->Parent.lock(), {a1, y});
  // The current node passed in is A, reached from Y through two parents, and it is not in the path
  // A1, Y. Curl is therefore 2, the length of the path, and Back leads to entry 1, which is A1.
  EXPECT_EQ(engine.Curl, 2);
  EXPECT_FALSE(engine.ForwardEnabled());
  EXPECT_TRUE(engine.Back());
  EXPECT_EQ(engine.NowLink, a1);
}

// The questions of the path, and of the current node, tell nodes of one name apart.
struct Restored {
  RestoreFit fit;
  // Position, counted from 1, of the first path entry where following the tree failed; 0 when the
  // whole path was followed.
  qsizetype firstByName;
  // True in the row where the current node lies off a completely read path and was looked up by
  // its name.
  bool currentByName;
  // Counts saved names that no node bears, the current one included. With both the only path entry
  // and the current name unknown it is 2.
  qsizetype skipped;
  QStringList questions;  // of the path entries, in order
  QString current;        // the current node's question
};

// Flattens the outcome and the engine's state into one value that can be compared with a table
// row. A dash stands for no current node, which no row expects.
Restored restoredOf(const Consultation& engine, const RestoreOutcome& o) {
  QStringList questions;
  for (const LinkPtr& entry : engine.Col) questions << entry->Question;
  return {o.Fit,     o.FirstByName, o.CurrentByName,
          o.Skipped, questions,     engine.NowLink ? engine.NowLink->Question : u"-"_s};
}

// Compares field by field, so that a failure shows which part of the restore went wrong.
void expectRestored(const Restored& got, const Restored& want) {
  EXPECT_EQ(got.fit, want.fit);
  EXPECT_EQ(got.firstByName, want.firstByName);
  EXPECT_EQ(got.currentByName, want.currentByName);
  EXPECT_EQ(got.skipped, want.skipped);
  EXPECT_EQ(got.questions, want.questions);
  EXPECT_EQ(got.current, want.current);
}

// The questions are digits that number the nodes, because the names repeat and could not show
// which node was chosen.
TEST(EngineRestore, APathIsFollowedDownTheTreeThenByName) {
  // Б ─┬ Да(1) ─┬ Х(2)
  //    │        └ Х(3) ─ Да(4)
  //    └ Да(5) ─ Да(6)
  Emmulator know;
  know.CreateRootLink();
  // Returns the new node, so that calls can be nested to build a parent and its child in one line.
  auto add = [&know](const LinkPtr& parent, const QString& name, const QString& question) {
    LinkPtr node = know.CreateSubLink(parent, name);
    node->Question = question;
    return node;
  };
  const LinkPtr one = add(know.GetRootLink(), u"Да"_s, u"1"_s);
  add(one, u"Х"_s, u"2"_s);
  add(add(one, u"Х"_s, u"3"_s), u"Да"_s, u"4"_s);
  add(add(know.GetRootLink(), u"Да"_s, u"5"_s), u"Да"_s, u"6"_s);

  struct Case {
    const char* name;
    SessionRecord record;
    SessionReadStatus status;
    Restored want;
  };
  using S = SessionReadStatus;
  const RestoreFit exact = RestoreFit::Exact, mismatch = RestoreFit::Mismatch;
  // In the row where the chain breaks, Да gives node 5, Нет is borne by no node and is skipped,
  // and Х is found by name as node 3, which is not below node 5. The path is thus 5, 3 with one
  // name skipped and the break at entry 2. An unknown current name falls back to the end of the
  // path.
  const Case cases[] = {
      // Of two chains, the one that ends last in pre-order; the old rule gave 6, 6.
      {"repeated names",
       {{}, u"Да"_s, {u"Да"_s, u"Да"_s}},
       S::Ok,
       {exact, 0, false, 0, {u"5"_s, u"6"_s}, u"6"_s}},
      // The second Х is the one with a child of the next name.
      {"siblings of one name",
       {{}, u"Х"_s, {u"Да"_s, u"Х"_s, u"Да"_s}},
       S::Ok,
       {exact, 0, false, 0, {u"1"_s, u"3"_s, u"4"_s}, u"3"_s}},
      {"current repeated on the path: the last entry",
       {{}, u"Да"_s, {u"Да"_s, u"Х"_s, u"Да"_s}},
       S::Ok,
       {exact, 0, false, 0, {u"1"_s, u"3"_s, u"4"_s}, u"4"_s}},
      {"chain breaks at entry 2",
       {{}, u"Х"_s, {u"Да"_s, u"Нет"_s, u"Х"_s}},
       S::Ok,
       {mismatch, 2, false, 1, {u"5"_s, u"3"_s}, u"3"_s}},
      {"current off the path",
       {{}, u"Х"_s, {u"Да"_s}},
       S::Ok,
       {mismatch, 0, true, 0, {u"5"_s}, u"3"_s}},
      // A cut file loses the tail of the path: that is no mismatch.
      {"current off a cut path",
       {{}, u"Х"_s, {u"Да"_s}},
       S::Incomplete,
       {exact, 0, false, 0, {u"5"_s}, u"3"_s}},
      {"unknown current",
       {{}, u"Нет"_s, {u"Да"_s, u"Да"_s}},
       S::Ok,
       {exact, 0, false, 1, {u"5"_s, u"6"_s}, u"6"_s}},
      {"nothing known",
       {{}, u"Нет"_s, {u"Нет"_s}},
       S::Ok,
       {RestoreFit::NothingFound, 1, false, 2, {u"1"_s}, u"1"_s}},
      {"nothing saved", {{}, QString(), {}}, S::Ok, {exact, 0, false, 0, {u"1"_s}, u"1"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Consultation engine{know};
    // The rows where nothing is saved or nothing is known still expect node 1, the first question,
    // which SetFirst has put on the path.
    engine.SetFirst();
    const RestoreOutcome outcome = engine.Restore(c.record, c.status);
    // Damage is reported apart from the fit: the row with the cut path is damaged and still an
    // exact fit.
    EXPECT_EQ(outcome.Damaged, c.status != S::Ok);
    expectRestored(restoredOf(engine, outcome), c.want);
  }
}

// The names in this base are all different, so following the tree and searching by name must find
// the same nodes.
TEST(EngineRestore, UniqueNamesGiveWhatTheNamesAloneGive) {
  // Every node as GetLinkFromName on the root finds it by its name.
  ScriptedDialogs dialogs;
  TempDir tmp;
  Emmulator know;
  know.CreateRootLink();
  know.LoadKnowToFile(writeKnow(tmp, u"fever.bz"_s, feverBase()));
  const LinkPtr root = know.GetRootLink();
  Consultation engine{know};
  engine.SetFirst();
  // Down to the deepest first child and two steps back.
  SessionRecord record;
  for (LinkPtr node = root->Childs.Item(1); node;
       node = node->Childs.isEmpty() ? nullptr : node->Childs.Item(1))
    record.Path << node->Name;
  // Protects the index below, which would be negative for a shorter path.
  ASSERT_GE(record.Path.size(), 3);
  // Third name from the end. Here the path is Начало, Высокая, Один, so the current name is
  // Начало.
  record.Current = record.Path.at(record.Path.size() - 3);

  const RestoreOutcome outcome = engine.Restore(record, SessionReadStatus::Ok);
  EXPECT_EQ(outcome.Fit, RestoreFit::Exact);
  ASSERT_EQ(engine.Col.Count(), record.Path.size());
  // Col counts from 1 and the saved names from 0, hence i - 1. The count was asserted equal
  // before, so neither index runs out.
  for (std::int32_t i = 1; i <= engine.Col.Count(); ++i)
    EXPECT_EQ(engine.Col.Item(i), root->GetLinkFromName(record.Path.at(i - 1)));
  EXPECT_EQ(engine.NowLink, root->GetLinkFromName(record.Current));
  // Index size - 3 counted from 0 is position size - 2 counted from 1: with three names, position
  // 1.
  EXPECT_EQ(engine.Curl, record.Path.size() - 2);
}

// The tree is shared, while the path and the current node belong to each engine. Answering
// differently in the two shows that neither moves the other.
TEST(EngineWindows, TwoConsultationsOfOneTreeKeepTheirOwnPaths) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr a = know.CreateSubLink(know.GetRootLink(), u"A"_s);
  know.CreateSubLink(a, u"Y"_s);
  know.CreateSubLink(a, u"N"_s);
  Consultation one{know}, two{know};
  one.SetFirst();
  two.SetFirst();
  one.Yes();
  two.No();
  EXPECT_EQ(one.NowLink->Name, u"Y"_s);
  EXPECT_EQ(two.NowLink->Name, u"N"_s);
  EXPECT_EQ(one.Col.Count(), 2);
}

}  // namespace
}  // namespace brivel
