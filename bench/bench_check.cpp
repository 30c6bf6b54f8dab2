// The check of a whole base at 1,000,000 nodes, against reading the file at all.

#include "bench_register.h"
#include "benchwindow.h"
#include "generate.h"
#include "model/basecheck.h"
#include "results.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace std::string_literals;

namespace brivel::bench {
namespace {

void CheckBench(benchmark::State& state, QString Inputs::*input, const char* name) {
  BenchWindow w;
  w.Know.LoadKnowToFile(Inputs::Get().*input);
  const LinkPtr root = w.Know.Links.Item(1);
  BestOf best(state);
  std::size_t problems = 0;
  for (auto _ : state) {
    const double t0 = Now();
    problems = CheckBase(*root).size();
    best.Add(Now() - t0);
  }
  state.counters["problems"] = double(problems);
  const std::string key = "check/"s + name;
  Record(key, best.Best());
  ReportRatio(state, key, "loadfloor/"s + name, 1.0);
}

}  // namespace

void RegisterCheckBenchmarks() {
  auto timed = [](benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
  };
  timed(benchmark::RegisterBenchmark("Check/bushy", CheckBench, &Inputs::bushy, "bushy"));
  timed(benchmark::RegisterBenchmark("Check/chain", CheckBench, &Inputs::chain, "chain"));
  AddTarget("check a base of 1,000,000 nodes", "check/bushy", "loadfloor/bushy", 1.0);
  AddTarget("check a chain 1,000,000 deep", "check/chain", "loadfloor/chain", 1.0);
}

}  // namespace brivel::bench
