// Loading and saving large knowledge bases, against the floors.

#include "bench_register.h"
#include "benchwindow.h"
#include "floors.h"
#include "generate.h"
#include "peakmemory.h"
#include "results.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

struct Input {
  const char* name;
  QString Inputs::*path;
  std::int64_t nodes;
};

std::int64_t Nodes(const Input& in) { return in.nodes > 0 ? in.nodes : Inputs::Get().starNodes; }

const Input kBushy{"bushy", &Inputs::bushy, kBig};
const Input kChain{"chain", &Inputs::chain, kBig};
const Input kStar{"star", &Inputs::star, 0};

bool SameBytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) &&
         fa.readAll() == fb.readAll();
}

// The loaded tree must be the whole file, and its projection the whole tree.
bool Complete(BenchWindow& w, std::int64_t nodes) {
  const LinkPtr root = w.Know.Links.isEmpty() ? nullptr : w.Know.Links.Item(1);
  return root && root->GetAllChildCount() == nodes && w.Links.Nodes.Count() == nodes;
}

void LoadFloorBench(benchmark::State& state, Input in) {
  const QString path = Inputs::Get().*in.path;
  BestOf best(state);
  for (auto _ : state) {
    auto fields = std::make_unique<Fields>();
    const double t0 = Now();
    const bool ok = LoadFloor(path, *fields);
    best.Add(Now() - t0);
    if (!ok || fields->recordEnd.size() != std::size_t(Nodes(in))) {
      state.SkipWithError("the load floor did not read every record");
      return;
    }
  }
  Record("loadfloor/"s + in.name, best.Best());
  state.counters["nodes"] = double(Nodes(in));
}

void LoadBench(benchmark::State& state, Input in) {
  const QString path = Inputs::Get().*in.path;
  const std::int64_t nodes = Nodes(in);
  BestOf best(state);
  for (auto _ : state) {
    auto w = std::make_unique<BenchWindow>();
    const double t0 = Now();
    w->Know.LoadKnowToFile(path);
    best.Add(Now() - t0);
    if (!Complete(*w, nodes)) {
      state.SkipWithError("the load lost nodes or did not project them");
      return;
    }
  }
  const std::string key = "load/"s + in.name;
  Record(key, best.Best());
  Record("pernode/"s + in.name, best.Best() / double(nodes));
  state.counters["nodes"] = double(nodes);
  state.counters["ns_per_node"] = best.Best() / double(nodes) * 1e9;
  ReportRatio(state, key, "loadfloor/"s + in.name, 2.0);
}

void SaveFloorBench(benchmark::State& state, Input in) {
  const QString path = Inputs::Get().*in.path;
  const QString out = Inputs::Get().Scratch(u"floor-"_s + QLatin1StringView(in.name) + u".bz"_s);
  Fields fields;
  if (!LoadFloor(path, fields)) {
    state.SkipWithError("cannot read the input");
    return;
  }
  BestOf best(state);
  for (auto _ : state) {
    const double t0 = Now();
    const bool ok = SaveFloor(fields, out);
    best.Add(Now() - t0);
    if (!ok) {
      state.SkipWithError("the save floor could not write");
      return;
    }
  }
  if (!SameBytes(path, out)) state.SkipWithError("the save floor does not reproduce its input");
  Record("savefloor/"s + in.name, best.Best());
}

void SaveBench(benchmark::State& state, Input in) {
  const QString path = Inputs::Get().*in.path;
  const QString out = Inputs::Get().Scratch(u"saved-"_s + QLatin1StringView(in.name) + u".bz"_s);
  BenchWindow w;
  w.Know.LoadKnowToFile(path);
  if (!Complete(w, Nodes(in))) {
    state.SkipWithError("the load lost nodes");
    return;
  }
  BestOf best(state);
  for (auto _ : state) {
    const double t0 = Now();
    const bool ok = w.Know.SaveKnowToFile(out);
    best.Add(Now() - t0);
    if (!ok || w.Know.Change) {
      state.SkipWithError("the save failed");
      return;
    }
  }
  // The generated files are in the writer's own layout: a faithful save is byte-exact.
  if (!SameBytes(path, out)) state.SkipWithError("the saved file differs from the file loaded");
  const std::string key = "save/"s + in.name;
  Record(key, best.Best());
  ReportRatio(state, key, "savefloor/"s + in.name, 1.5);
}

void PeakBench(benchmark::State& state, const char* kind) {
  std::int64_t bytes = -1;
  for (auto _ : state) {
    const double t0 = Now();
    bytes = MeasurePeak(kind, Inputs::Get().bushy);
    state.SetIterationTime(Now() - t0);
  }
  if (bytes < 0) {
    state.SkipWithError("the measuring process failed");
    return;
  }
  const std::string key = "peak/"s + kind;
  Record(key, double(bytes));
  state.counters["peak_MiB"] = double(bytes) / (1024.0 * 1024.0);
  ReportRatio(state, key, "peak/floor"s, 1.0);
}

}  // namespace

void RegisterKnowBenchmarks() {
  using benchmark::kMillisecond;
  auto timed = [](benchmark::internal::Benchmark* b, int iterations) {
    b->UseManualTime()->Unit(kMillisecond)->Iterations(iterations);
  };
  // Best of five for the figures with targets, of three for the rest.
  for (const Input& in : {kBushy, kChain, kStar}) {
    const int n = in.nodes == kBig && std::string(in.name) == "bushy" ? 5 : 3;
    timed(benchmark::RegisterBenchmark(("LoadFloor/"s + in.name).c_str(), LoadFloorBench, in), n);
    timed(benchmark::RegisterBenchmark(("Load/"s + in.name).c_str(), LoadBench, in), n);
  }
  for (const Input& in : {kBushy, kChain, kStar}) {
    const int n = in.nodes == kBig && std::string(in.name) == "bushy" ? 5 : 3;
    timed(benchmark::RegisterBenchmark(("SaveFloor/"s + in.name).c_str(), SaveFloorBench, in), n);
    timed(benchmark::RegisterBenchmark(("Save/"s + in.name).c_str(), SaveBench, in), n);
  }
  timed(benchmark::RegisterBenchmark("PeakMemory/floor", PeakBench, kPeakFloor), 1);
  timed(benchmark::RegisterBenchmark("PeakMemory/load", PeakBench, kPeakLoad), 1);

  AddTarget("load 1,000,000 nodes, bound to a window, projected", "load/bushy", "loadfloor/bushy",
            2.0);
  AddTarget("save 1,000,000 nodes", "save/bushy", "savefloor/bushy", 1.5);
  AddTarget("peak memory of the loaded, projected tree", "peak/load", "peak/floor", 1.0);
  AddTarget("chain 1,000,000 deep, per node (load), vs the bushy tree", "pernode/chain",
            "pernode/bushy", 2.0);
  AddSurvivor("one node with 1,000,000 children: load", "load/star");
  AddSurvivor("one node with 1,000,000 children: save", "save/star");
}

}  // namespace brivel::bench
