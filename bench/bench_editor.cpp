// The editor: one change at 1,000,000 nodes against the same at 1,000, opening
// a large base into an editor window, a large paste, and a find that finds nothing.

#include "bench_register.h"
#include "benchwindow.h"
#include "editor/frmeditor.h"
#include "generate.h"
#include "platform/widgets/textbox.h"
#include "results.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

std::unique_ptr<frmEditor> OpenEditor(const QString& path) {
  auto w = std::make_unique<frmEditor>();
  w->resize(1000, 700);
  w->show();
  w->CreateNewBZ();
  w->Know.LoadKnowToFile(path);
  w->UndoStack().clear();
  QApplication::processEvents();
  return w;
}

// Nothing asks when the window goes.
void Quiet(frmEditor& w) {
  w.Know.Change = false;
  w.FileName = u"bench"_s;
}

// A node a few levels down the first children, so that work is not at the top.
LinkPtr Inner(frmEditor& w) {
  LinkPtr n = w.Know.Links.Item(1);
  for (int i = 0; i < 4 && n->GetChildCount() > 0; ++i) n = n->Childs.Item(1);
  return n;
}

QString Path100k() {
  static const QString path = [] {
    const QString p = Inputs::Get().Scratch(u"hundred.bz"_s);
    if (!WriteBushy(p, 100'001))
      std::fprintf(stderr, "brivel_bench: cannot write %s\n", qPrintable(p));
    return p;
  }();
  return path;
}

// What the author waits for: the change and the view's own follow-up.
template <typename Work>
double Timed(Work&& work) {
  const double t0 = Now();
  work();
  QApplication::processEvents();
  return Now() - t0;
}

void EditBench(benchmark::State& state, bool big) {
  const std::string size = big ? "1M" : "1k";
  auto w = OpenEditor(big ? Inputs::Get().bushy : Inputs::Get().small);
  const LinkPtr inner = Inner(*w);
  // The 10-node subtree to paste: ten leaves under one new node.
  w->Links_NodeClick(inner->Node);
  w->AddNode();
  const LinkPtr ten = inner->Childs.Item(inner->GetChildCount());
  for (int i = 0; i < 10; ++i) {
    w->Links_NodeClick(ten->Node);
    w->AddNode();
  }
  w->CopyLink = ten;
  QLineEdit* name = w->Controls().Text1;
  double add = -1, remove = -1, undo = -1, paste = -1, key = -1;
  auto best = [](double& b, double t) { b = b < 0 || t < b ? t : b; };
  for (auto _ : state) {
    w->Links_NodeClick(inner->Node);
    best(add, Timed([&] { w->AddNode(); }));
    const LinkPtr leaf = inner->Childs.Item(inner->GetChildCount());
    w->Links_NodeClick(leaf->Node);
    best(remove, Timed([&] { w->DeleteNode(); }));
    best(undo, Timed([&] { w->Undo(); }));
    w->Links_NodeClick(leaf->Node);
    best(paste, Timed([&] { w->PasteNode(); }));
    w->Undo();
    w->Links_NodeClick(leaf->Node);
    name->setFocus();
    best(key, Timed([&] {
           QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
           QApplication::sendEvent(name, &press);
         }));
    state.SetIterationTime(add + remove + undo + paste + key);
  }
  Record("edit/add/"s + size, add);
  Record("edit/delete/"s + size, remove);
  Record("edit/undo-delete/"s + size, undo);
  Record("edit/paste10/"s + size, paste);
  Record("edit/keystroke/"s + size, key);
  state.counters["add_us"] = add * 1e6;
  state.counters["delete_us"] = remove * 1e6;
  state.counters["undo_us"] = undo * 1e6;
  state.counters["paste_us"] = paste * 1e6;
  state.counters["key_us"] = key * 1e6;
  Quiet(*w);
}

void OpenBench(benchmark::State& state) {
  BestOf best(state);
  for (auto _ : state) {
    std::unique_ptr<frmEditor> w;
    const double t0 = Now();
    w = OpenEditor(Inputs::Get().bushy);
    best.Add(Now() - t0);
    if (w->Links.Nodes.Count() != kBig) {
      state.SkipWithError("the editor does not show every node");
      return;
    }
    Quiet(*w);
  }
  Record("edit/open/1M", best.Best());
  ReportRatio(state, "edit/open/1M", "loadfloor/bushy", 2.0);
}

void LoadHundredBench(benchmark::State& state) {
  BestOf best(state);
  for (auto _ : state) {
    auto w = std::make_unique<BenchWindow>();
    const double t0 = Now();
    w->Know.LoadKnowToFile(Path100k());
    best.Add(Now() - t0);
  }
  Record("load/100k", best.Best());
}

void PasteHundredBench(benchmark::State& state) {
  auto w = OpenEditor(Path100k());
  const LinkPtr root = w->Know.Links.Item(1);
  w->CopyLink = root;
  const LinkPtr target = Inner(*w);
  BestOf best(state);
  for (auto _ : state) {
    w->Links_NodeClick(target->Node);
    best.Add(Timed([&] { w->PasteNode(); }));
    if (target->GetAllChildCount() < 100'000) {
      state.SkipWithError("the paste lost nodes");
      return;
    }
    w->Undo();
  }
  Record("edit/paste100k", best.Best());
  ReportRatio(state, "edit/paste100k", "load/100k", 2.0);
  Quiet(*w);
}

void FindBench(benchmark::State& state) {
  auto w = OpenEditor(Inputs::Get().bushy);
  w->ShowFind();
  const_cast<QLineEdit*>(w->Controls().FindText)->setText(u"нет такого узла"_s);
  BestOf best(state);
  for (auto _ : state) {
    bool found = true;
    best.Add(Timed([&] { found = w->FindAgain(true); }));
    if (found) {
      state.SkipWithError("found what is not there");
      return;
    }
  }
  Record("edit/find/1M", best.Best());
  ReportRatio(state, "edit/find/1M", "loadfloor/bushy", 0.2);
  Quiet(*w);
}

}  // namespace

void RegisterEditorBenchmarks() {
  using benchmark::kMillisecond;
  auto timed = [](benchmark::internal::Benchmark* b, int iterations) {
    b->UseManualTime()->Unit(kMillisecond)->Iterations(iterations);
  };
  timed(benchmark::RegisterBenchmark("Edit/1k", EditBench, false), 200);
  timed(benchmark::RegisterBenchmark("Edit/1M", EditBench, true), 200);
  timed(benchmark::RegisterBenchmark("EditorOpen/1M", OpenBench), 3);
  timed(benchmark::RegisterBenchmark("Load/100k", LoadHundredBench), 5);
  timed(benchmark::RegisterBenchmark("Paste/100k", PasteHundredBench), 5);
  timed(benchmark::RegisterBenchmark("FindNothing/1M", FindBench), 5);

  for (const char* op : {"add", "delete", "paste10", "undo-delete"})
    AddTarget("editor: "s + op + " at 1,000,000 nodes vs at 1,000", "edit/"s + op + "/1M",
              "edit/"s + op + "/1k", 2.0);
  AddTarget("editor: a keystroke in the name field at 1,000,000 vs 1,000", "edit/keystroke/1M",
            "edit/keystroke/1k", 1.5);
  AddTarget("editor: open 1,000,000 nodes into a shown window", "edit/open/1M", "loadfloor/bushy",
            2.0);
  AddTarget("editor: paste 100,000 nodes vs loading 100,000", "edit/paste100k", "load/100k", 2.0);
  AddTarget("editor: find-next over 1,000,000 nodes, nothing found", "edit/find/1M",
            "loadfloor/bushy", 0.2);
}

}  // namespace brivel::bench
