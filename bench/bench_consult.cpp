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

void AnswerBench(benchmark::State& state, const char* which) {
  const QString path = std::string(which) == "bushy" ? Inputs::Get().bushy : Inputs::Get().small;
  PlayPtr w(frmPlay::Start(path, Place));
  AwaitLoaded(*w);
  Present(*w);
  WalkDown(*w, 6);
  if (!w->NowLink || w->NowLink->GetChildCount() == 0) {
    state.SkipWithError("no question to answer");
    return;
  }
  const LinkPtr question = w->NowLink;
  BestOf best(state);
  for (auto _ : state) {
    const double t0 = Now();
    w->Command1_Click();
    Present(*w);
    best.Add(Now() - t0);
    // Back to the same question for the next answer; not part of the answer.
    w->Label2_Click();
    Present(*w);
    if (w->NowLink != question) {
      state.SkipWithError("Back did not return to the question");
      return;
    }
  }
  const std::string key = "answer/"s + which;
  Record(key, best.Best());
  state.counters["best_us"] = best.Best() * 1e6;
  ReportRatio(state, key, "answer/small"s, 2.0);
}

enum class StartKind { Chain, Session, ChainInOneGo };

// A consultation started on the chain (in slices, or read in one go as before
// the window is placed), or restored from the session over it.
void PlayStartBench(benchmark::State& state, StartKind kind) {
  const Inputs& in = Inputs::Get();
  const bool session = kind == StartKind::Session;
  const frmPlay::LoadPace pace = frmPlay::Pace;
  if (kind == StartKind::ChainInOneGo) frmPlay::Pace.first = KnowLoader::Budget::Unlimited();
  BestOf best(state);
  for (auto _ : state) {
    const double t0 = Now();
    PlayPtr w(session ? frmPlay::StartSession(in.session, Place) : frmPlay::Start(in.chain, Place));
    if (w) AwaitLoaded(*w);
    if (w) Present(*w);
    best.Add(Now() - t0);
    const std::int32_t want = session ? std::int32_t(kSessionEntries) : 1;
    if (!w || w->Col.Count() != want || !w->NowLink || w->NowLink->Name != ChainStepName(want)) {
      state.SkipWithError("the consultation did not reach the expected node");
      break;
    }
  }
  frmPlay::Pace = pace;
  const std::string key = kind == StartKind::Session ? "play/session"s
                          : kind == StartKind::Chain ? "play/chain"s
                                                     : "play/chain-one-go"s;
  Record(key, best.Best());
  if (kind == StartKind::Session) ReportRatio(state, key, "play/chain"s, 1.2);
  if (kind == StartKind::Chain) ReportRatio(state, key, "play/chain-one-go"s, 1.1);
}

// One consultation start, in seconds, or negative when it did not reach its node.
double TimeStart(bool session) {
  const Inputs& in = Inputs::Get();
  const double t0 = Now();
  PlayPtr w(session ? frmPlay::StartSession(in.session, Place) : frmPlay::Start(in.chain, Place));
  if (w) AwaitLoaded(*w);
  if (w) Present(*w);
  const double t = Now() - t0;
  const std::int32_t want = session ? std::int32_t(kSessionEntries) : 1;
  return w && w->Col.Count() == want && w->NowLink && w->NowLink->Name == ChainStepName(want) ? t
                                                                                              : -1;
}

void PairedSessionBench(benchmark::State& state) {
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            "pairs/play/session", int(state.range(0)), [] { return TimeStart(false); },
            [] { return TimeStart(true); }))
      state.SkipWithError("the consultation did not reach the expected node");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/play/session");
}

}  // namespace

void RegisterConsultBenchmarks() {
  using benchmark::kMicrosecond;
  using benchmark::kMillisecond;
  for (const char* which : {"small", "bushy"})
    benchmark::RegisterBenchmark(("Answer/"s + which).c_str(), AnswerBench, which)
        ->UseManualTime()
        ->Unit(kMicrosecond)
        ->Iterations(200);
  benchmark::RegisterBenchmark("Play/chain-one-go", PlayStartBench, StartKind::ChainInOneGo)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("Play/chain", PlayStartBench, StartKind::Chain)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("Play/session", PlayStartBench, StartKind::Session)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(3);

  AddTarget("one answer, 1,000,000 nodes vs 1,000 nodes", "answer/bushy", "answer/small", 2.0);
  AddTarget("start on 1,000,000 nodes read in slices vs read in one go", "play/chain",
            "play/chain-one-go", 1.1);
  benchmark::RegisterBenchmark("Paired/play/session", PairedSessionBench)
      ->Arg(7)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(1);
  AddPairedTarget("restore a 10,000-entry session vs a plain start of the same base",
                  "pairs/play/session", 1.05);
}

}  // namespace brivel::bench
