// The consultation: one answer on a large base against one on a small base, a
// start whose base is read in slices against one read in one go, and the
// restore of a long session against a plain start on the same base.

#include "bench_register.h"
#include "consult/frmplay.h"
#include "generate.h"
#include "results.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace std::string_literals;

namespace brivel::bench {
namespace {

struct PlayDeleter {
  void operator()(frmPlay* w) const { delete w; }
};
using PlayPtr = std::unique_ptr<frmPlay, PlayDeleter>;

// As the main window places it: shown, maximized.
void Place(QWidget* w) {
  w->show();
  w->showMaximized();
}

// What the user waits for after a move: the question shown and the path list rebuilt.
void Present(frmPlay& w) {
  w.Timer2_Timer();
  w.Timer3_Timer();
}

// Walks a few answers down, along children that have children, so that the
// measured answer is not at the very top of the tree.
void WalkDown(frmPlay& w, int steps) {
  for (int i = 0; i < steps && w.NowLink; ++i) {
    const LinkCollection& childs = w.NowLink->Childs;
    int next = 0;
    for (int c = 1; c <= childs.Count() && next == 0; ++c)
      if (childs.Item(c)->GetChildCount() > 0) next = c;
    if (next == 0) return;
    if (childs.Count() > 2)
      w.Option1_Click(next - 1);
    else if (next == 1)
      w.Command1_Click();
    else
      w.Command2_Click();
    Present(w);
  }
}

// Until the start has ended: a large base is read on the event loop, a slice a turn.
void AwaitLoaded(frmPlay& w) {
  if (!w.Loading()) return;
  QEventLoop loop;
  QObject::connect(&w, &frmPlay::Loaded, &loop, &QEventLoop::quit);
  loop.exec();
}

// A consultation a few answers down, ready to time one answer at a time.
class AnswerRig {
 public:
  explicit AnswerRig(const QString& path) : w_(frmPlay::Start(path, Place)) {
    AwaitLoaded(*w_);
    Present(*w_);
    WalkDown(*w_, 6);
    question_ = w_->NowLink;
  }
  bool Ready() const { return question_ && question_->GetChildCount() > 0; }

  // Seconds of one answer, or negative when Back does not return to the question.
  double Answer() {
    const double t0 = Now();
    w_->Command1_Click();
    Present(*w_);
    const double t = Now() - t0;
    // Back to the same question for the next answer; not part of the answer.
    w_->Label2_Click();
    Present(*w_);
    return w_->NowLink == question_ ? t : -1;
  }

 private:
  PlayPtr w_;
  LinkPtr question_;
};

void AnswerBench(benchmark::State& state) {
  AnswerRig small(Inputs::Get().small), big(Inputs::Get().bushy);
  if (!small.Ready() || !big.Ready()) {
    FailPairs("pairs/answer");
    state.SkipWithError("no question to answer");
    return;
  }
  for (auto _ : state) {
    const double a = small.Answer(), b = big.Answer();
    state.SetIterationTime(std::max(b, 0.0));
    AddPair("pairs/answer", a, b);
    if (a < 0 || b < 0) {
      state.SkipWithError("Back did not return to the question");
      return;
    }
  }
  state.counters["ratio"] = PairedRatio("pairs/answer");
}

enum class StartKind { Chain, Session, ChainInOneGo };

// One consultation start on the chain (in slices, or read in one go as before
// the window is placed), or restored from the session over it, in seconds;
// negative when it did not reach its node.
double TimeStart(StartKind kind) {
  const Inputs& in = Inputs::Get();
  const bool session = kind == StartKind::Session;
  const frmPlay::LoadPace pace = frmPlay::Pace;
  if (kind == StartKind::ChainInOneGo) frmPlay::Pace.first = KnowLoader::Budget::Unlimited();
  const double t0 = Now();
  PlayPtr w(session ? frmPlay::StartSession(in.session, Place) : frmPlay::Start(in.chain, Place));
  if (w) AwaitLoaded(*w);
  if (w) Present(*w);
  const double t = Now() - t0;
  frmPlay::Pace = pace;
  const std::int32_t want = session ? std::int32_t(kSessionEntries) : 1;
  return w && w->Col.Count() == want && w->NowLink && w->NowLink->Name == ChainStepName(want) ? t
                                                                                              : -1;
}

void PairedStartBench(benchmark::State& state, const char* key, StartKind floor,
                      StartKind product) {
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            key, int(state.range(0)), [floor] { return TimeStart(floor); },
            [product] { return TimeStart(product); }))
      state.SkipWithError("the consultation did not reach the expected node");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(key);
}

}  // namespace

void RegisterConsultBenchmarks() {
  benchmark::RegisterBenchmark("Paired/answer", AnswerBench)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(200);
  benchmark::RegisterBenchmark("Paired/play/chain", PairedStartBench, "pairs/play/chain",
                               StartKind::ChainInOneGo, StartKind::Chain)
      ->Arg(5)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Paired/play/session", PairedStartBench, "pairs/play/session",
                               StartKind::Chain, StartKind::Session)
      ->Arg(7)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);

  AddPairedTarget("one answer, 1,000,000 nodes vs 1,000 nodes", "pairs/answer", 2.0);
  AddPairedTarget("start on 1,000,000 nodes read in slices vs read in one go", "pairs/play/chain",
                  1.1);
  AddPairedTarget("restore a 10,000-entry session vs a plain start of the same base",
                  "pairs/play/session", 1.05);
}

}  // namespace brivel::bench
