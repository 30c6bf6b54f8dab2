// The editor: one change at 1,000,000 nodes paired with the same at 1,000
// (also on ten selected nodes at once),
// opening a large base into an editor window and a find that finds nothing
// paired with the load floor, and a large paste paired with loading as much.

#include "bench_register.h"
#include "benchwindow.h"
#include "editor/frmeditor.h"
#include "editor/nodecommands.h"
#include "floors.h"
#include "generate.h"
#include "openeditor.h"
#include "platform/treemodel.h"
#include "platform/widgets/textbox.h"
#include "platform/widgets/treewidget.h"
#include "results.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

// Nothing asks when the window goes.
void Quiet(frmEditor& w) {
  w.Know.Change = false;
  w.Doc.SetFileName(u"bench"_s);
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
double Waited(Work&& work) {
  const double t0 = Now();
  work();
  QApplication::processEvents();
  return Now() - t0;
}

constexpr const char* kOps[] = {"add",       "delete",   "undo-delete",  "paste10",
                                "keystroke", "delete10", "undo-delete10"};
constexpr int kOpCount = 7;

// An editor on one base, ready to time each kind of change once a round.
class EditRig {
 public:
  explicit EditRig(const QString& path) : w_(OpenEditor(path)), inner_(Inner(*w_)) {
    // The 10-node subtree to paste: ten leaves under one new node.
    w_->Links_NodeClick(inner_->Node);
    w_->AddNode();
    ten_ = inner_->Childs.Item(inner_->GetChildCount());
    for (int i = 0; i < 10; ++i) {
      w_->Links_NodeClick(ten_->Node);
      w_->AddNode();
    }
    w_->Nodes().CopyLink = ten_;
  }
  ~EditRig() { Quiet(*w_); }

  // Seconds of each of kOps; false when the tree did not come back as it was.
  bool Round(double (&t)[kOpCount]) {
    const std::int32_t count = inner_->GetChildCount();
    w_->Links_NodeClick(inner_->Node);
    t[0] = Waited([&] { w_->AddNode(); });
    const LinkPtr leaf = inner_->Childs.Item(inner_->GetChildCount());
    w_->Links_NodeClick(leaf->Node);
    t[1] = Waited([&] { w_->DeleteNode(); });
    t[2] = Waited([&] { w_->Undo(); });
    w_->Links_NodeClick(leaf->Node);
    t[3] = Waited([&] { w_->PasteNode(); });
    w_->Undo();
    w_->Links_NodeClick(leaf->Node);
    QLineEdit* name = w_->Controls().Text1;
    name->setFocus();
    t[4] = Waited([&] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_s);
      QApplication::sendEvent(name, &press);
    });
    // The ten leaves selected together, deleted as one step and put back.
    TreeWidget* tree = w_->Controls().Links;
    const QItemSelection ten(tree->treeModel()->indexOf(ten_->Childs.Item(1)->Node),
                             tree->treeModel()->indexOf(ten_->Childs.Item(10)->Node));
    tree->selectionModel()->select(ten, QItemSelectionModel::ClearAndSelect);
    t[5] = Waited([&] { w_->DeleteNode(); });
    const bool gone = ten_->GetChildCount() == 0;
    t[6] = Waited([&] { w_->Undo(); });
    return inner_->GetChildCount() == count + 1 && gone && ten_->GetChildCount() == 10;
  }

 private:
  std::unique_ptr<frmEditor> w_;
  LinkPtr inner_;
  LinkPtr ten_;  // a node with ten leaves
};

// Each change at 1,000 nodes, then at 1,000,000, round after round.
void EditBench(benchmark::State& state) {
  EditRig small(Inputs::Get().small), big(Inputs::Get().bushy);
  for (auto _ : state) {
    double a[kOpCount], b[kOpCount];
    const bool ok = small.Round(a) && big.Round(b);
    double total = 0;
    for (int i = 0; i < kOpCount; ++i) {
      AddPair("pairs/edit/"s + kOps[i], a[i], ok ? b[i] : -1);
      total += b[i];
    }
    state.SetIterationTime(total);
    if (!ok) {
      state.SkipWithError("a change was not undone");
      return;
    }
  }
}

double TimeFloor(const QString& path) {
  auto fields = std::make_unique<Fields>();
  return Timed([&] { return LoadFloor(path, *fields); });
}

void Paired(benchmark::State& state, const std::string& key, const std::function<double()>& floor,
            const std::function<double()>& product) {
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(key, int(state.range(0)), floor, product)) state.SkipWithError("a run failed");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(key);
}

void OpenBench(benchmark::State& state) {
  const QString path = Inputs::Get().bushy;
  Paired(
      state, "pairs/edit/open", [&] { return TimeFloor(path); },
      [&] {
        std::unique_ptr<frmEditor> w;
        const double t0 = Now();
        w = OpenEditor(path);
        const double t = Now() - t0;
        Quiet(*w);
        return w->Links.Nodes.Count() == kBig ? t : -1;
      });
}

void PasteHundredBench(benchmark::State& state) {
  auto w = OpenEditor(Path100k());
  const LinkPtr root = w->Know.Links.Item(1);
  w->Nodes().CopyLink = root;
  const LinkPtr target = Inner(*w);
  Paired(
      state, "pairs/edit/paste100k",
      [&] {
        auto b = std::make_unique<BenchWindow>();
        return Timed([&] {
          b->Know.LoadKnowToFile(Path100k());
          return b->Know.Links.Item(1)->GetAllChildCount() == 100'001;
        });
      },
      [&] {
        w->Links_NodeClick(target->Node);
        const double t = Waited([&] { w->PasteNode(); });
        const bool ok = target->GetAllChildCount() >= 100'000;
        w->Undo();
        return ok ? t : -1;
      });
  Quiet(*w);
}

void FindBench(benchmark::State& state) {
  auto w = OpenEditor(Inputs::Get().bushy);
  w->ShowFind();
  const_cast<QLineEdit*>(w->Controls().FindText)->setText(u"нет такого узла"_s);
  Paired(
      state, "pairs/edit/find", [&] { return TimeFloor(Inputs::Get().bushy); },
      [&] {
        bool found = true;
        const double t = Waited([&] { found = w->FindAgain(true); });
        return found ? -1 : t;
      });
  Quiet(*w);
}

}  // namespace

void RegisterEditorBenchmarks() {
  auto timed = [](benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
  };
  benchmark::RegisterBenchmark("Paired/edit/changes", EditBench)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(200);
  timed(benchmark::RegisterBenchmark("Paired/edit/open", OpenBench)->Arg(3));
  timed(benchmark::RegisterBenchmark("Paired/edit/paste100k", PasteHundredBench)->Arg(5));
  timed(benchmark::RegisterBenchmark("Paired/edit/find", FindBench)->Arg(5));

  for (const char* op : {"add", "delete", "paste10", "undo-delete", "delete10", "undo-delete10"})
    AddPairedTarget("editor: "s + op + " at 1,000,000 nodes vs at 1,000", "pairs/edit/"s + op, 2.0);
  AddPairedTarget("editor: a keystroke in the name field at 1,000,000 vs 1,000",
                  "pairs/edit/keystroke", 1.5);
  AddPairedTarget("editor: open 1,000,000 nodes into a shown window, vs the load floor",
                  "pairs/edit/open", 2.0);
  AddPairedTarget("editor: paste 100,000 nodes vs loading 100,000", "pairs/edit/paste100k", 2.0);
  AddPairedTarget("editor: find-next over 1,000,000 nodes, nothing found, vs the load floor",
                  "pairs/edit/find", 0.2);
}

}  // namespace brivel::bench
