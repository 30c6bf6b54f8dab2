// The check of a whole base at 1,000,000 nodes, paired with reading the file at all.

#include "bench_register.h"
#include "benchwindow.h"
#include "floors.h"
#include "generate.h"
#include "model/basecheck.h"
#include "results.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace std::string_literals;

namespace brivel::bench {
namespace {

// The input arrives as a pointer to a member of Inputs, so one function serves both bases. The key
// built from name must spell the same string as the keys given to AddPairedTarget below.
void CheckBench(benchmark::State& state, QString Inputs::*input, const char* name) {
  const QString path = Inputs::Get().*input;
  const std::string key = "pairs/check/"s + name;
  BenchWindow w;
  w.Know.LoadKnowToFile(path);
  // An empty collection has no item 1, so emptiness is tested before the root is fetched.
  const LinkPtr root = w.Know.Links.isEmpty() ? nullptr : w.Know.Links.Item(1);
  if (!root || root->GetAllChildCount() != kBig) {
    FailPairs(key);
    state.SkipWithError("the load lost nodes");
    return;
  }
  // Declared outside the loop, so the counter at the end shows what the last check found.
  std::size_t problems = 0;
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            key, int(state.range(0)),
            [&] {
              auto fields = std::make_unique<Fields>();
              return Timed([&] { return LoadFloor(path, *fields); });
            },
            [&] {
              return Timed([&] {
                // The run counts as done whatever number of problems comes back; they are
                // reported, not judged.
                problems = CheckBase(*root).size();
                return true;
              });
            }))
      state.SkipWithError("a run failed");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(key);
  state.counters["problems"] = double(problems);
}

}  // namespace

// Comparing with "bushy"s compares text, not pointers. One iteration makes 5 pairs, the Arg that
// RunPairs receives.
void RegisterCheckBenchmarks() {
  for (const char* name : {"bushy", "chain"})
    benchmark::RegisterBenchmark(("Paired/check/"s + name).c_str(), CheckBench,
                                 name == "bushy"s ? &Inputs::bushy : &Inputs::chain, name)
        ->Arg(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  AddPairedTarget("check a base of 1,000,000 nodes, vs the load floor", "pairs/check/bushy", 1.0);
  AddPairedTarget("check a chain 1,000,000 deep, vs the load floor", "pairs/check/chain", 1.0);
}

}  // namespace brivel::bench
