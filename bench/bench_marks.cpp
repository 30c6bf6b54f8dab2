// The editor's live check, paired: a keystroke in the name field at 1,000,000
// nodes against the same at 1,000, and the automatic fix of a refused save at
// 1,000,000 nodes against reading the file at all.

#include "bench_register.h"
#include "editor/frmeditor.h"
#include "floors.h"
#include "generate.h"
#include "model/basecheck.h"
#include "model/livecheck.h"
#include "model/storablefix.h"
#include "model/walk.h"
#include "openeditor.h"
#include "platform/widgets/textbox.h"
#include "results.h"

#include <QApplication>
#include <QKeyEvent>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

// With the marks on: the live check has the whole tree.
std::unique_ptr<frmEditor> OpenMarkedEditor(const QString& path) {
  auto w = OpenEditor(path);
  const LinkPtr root = w->Know.Links.Item(1);
  w->Live().KindsOf(*root);
  return w;
}

void Quiet(frmEditor& w) {
  w.Know.Change = false;
  w.Doc.SetFileName(u"bench"_s);
}

// The first "Да" leaf: its name is the commonest of the tree, so a keystroke
// there involves the most namesakes.
LinkPtr AnswerLeaf(frmEditor& w) {
  LinkPtr leaf;
  WalkSubtree(*w.Know.Links.Item(1),
              [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
                if (n->Name == u"Да"_s && n->GetChildCount() == 0) leaf = n;
                return !leaf;
              });
  return leaf;
}

// Sixteen keystrokes, each with the marks, the list and the hint following.
double Keystrokes(frmEditor& w, const LinkPtr& leaf) {
  return leaf ? TypeAndTakeBack(w, leaf) : -1;
}

void PairedKeystrokeBench(benchmark::State& state) {
  auto small = OpenMarkedEditor(Inputs::Get().small);
  auto big = OpenMarkedEditor(Inputs::Get().bushy);
  const LinkPtr smallLeaf = AnswerLeaf(*small), bigLeaf = AnswerLeaf(*big);
  Keystrokes(*small, smallLeaf);  // first typing pays for what is made once
  Keystrokes(*big, bigLeaf);
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            "pairs/marks/keystroke", int(state.range(0)),
            [&] { return Keystrokes(*small, smallLeaf); },
            [&] { return Keystrokes(*big, bigLeaf); }))
      state.SkipWithError("the typing did not come back to the name");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/marks/keystroke");
  Quiet(*small);
  Quiet(*big);
}

// Every question node whose first child is a "Да" leaf renamed "Да": that
// leaf then shadows its later siblings, which would read back under it.
StorablePlan Traps(const link& root, int count) {
  StorablePlan plan;
  WalkSubtree(root, [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
    if (n->GetChildCount() >= 2 && n->Childs.Item(1)->Name == u"Да"_s &&
        n->Childs.Item(1)->GetChildCount() == 0)
      plan.renames.push_back({n, u"Да"_s});
    return std::int32_t(plan.renames.size()) < count;
  });
  return plan;
}

bool Storable(const link& root) {
  for (const BaseProblem& p : CheckBase(root))
    if (Unsaveable(p.Kind)) return false;
  return true;
}

void PairedFixBench(benchmark::State& state) {
  auto w = OpenMarkedEditor(Inputs::Get().bushy);
  const LinkPtr root = w->Know.Links.Item(1);
  w->FixNames(Traps(*root, 1000));
  w->UndoStack().clear();
  QApplication::processEvents();
  if (Storable(*root)) {
    state.SkipWithError("the traps were not laid");
    return;
  }
  auto floor = [] {
    Fields fields;
    const double t0 = Now();
    return LoadFloor(Inputs::Get().bushy, fields) ? Now() - t0 : -1;
  };
  auto fix = [&] {
    const double t0 = Now();
    w->FixNames(w->Live().StorableNames());
    QApplication::processEvents();
    const double t = Now() - t0;
    const bool ok = Storable(*root);
    w->Undo();
    QApplication::processEvents();
    return ok ? t : -1;
  };
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs("pairs/marks/fix", int(state.range(0)), floor, fix))
      state.SkipWithError("the fix left the base unstorable");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/marks/fix");
  Quiet(*w);
}

// A chain: every node has one child, so the check lists every node but the
// last. The list opened, then one keystroke at the bottom with it open.
void ChainListBench(benchmark::State& state) {
  auto w = OpenMarkedEditor(Inputs::Get().chain);
  LinkPtr bottom = w->Know.Links.Item(1);
  while (bottom->GetChildCount() > 0) bottom = bottom->Childs.Item(1);
  double list = -1, key = -1;
  for (auto _ : state) {
    const double t0 = Now();
    w->ShowProblems();
    QApplication::processEvents();
    list = Now() - t0;
    w->Links_NodeClick(bottom->Node);
    QLineEdit* name = w->Controls().Text1;
    name->end(false);
    const double t1 = Now();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
    QApplication::sendEvent(name, &press);
    QApplication::processEvents();
    key = Now() - t1;
    state.SetIterationTime(list + key);
  }
  Record("marks/chain-list", list);
  Record("marks/chain-key", key);
  Quiet(*w);
}

}  // namespace

void RegisterMarksBenchmarks() {
  using benchmark::kMillisecond;
  benchmark::RegisterBenchmark("Paired/marks/keystroke", PairedKeystrokeBench)
      ->Arg(15)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Paired/marks/fix", PairedFixBench)
      ->Arg(5)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Marks/chain", ChainListBench)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(1);
  AddFigure("editor: the problem list of a chain 1,000,000 deep", "marks/chain-list");
  AddFigure("editor: a keystroke at its bottom with the list open", "marks/chain-key");
  AddPairedTarget("editor: a name keystroke with live marks, 1,000,000 nodes vs 1,000",
                  "pairs/marks/keystroke", 1.5);
  AddPairedTarget("editor: the automatic fix of 1,000 traps at 1,000,000 nodes vs the load floor",
                  "pairs/marks/fix", 1.0);
}

}  // namespace brivel::bench
