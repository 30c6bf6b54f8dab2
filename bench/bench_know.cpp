// Loading and saving large knowledge bases, against the floors.

#include "bench_register.h"
#include "benchwindow.h"
#include "floors.h"
#include "generate.h"
#include "peakmemory.h"
#include "results.h"

#include <QCoreApplication>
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

// Paired runs: the floor and the product alternate, one pair after another.

double TimeLoadFloor(const QString& path, std::int64_t nodes) {
  auto fields = std::make_unique<Fields>();
  const double t0 = Now();
  const bool ok = LoadFloor(path, *fields);
  const double t = Now() - t0;
  return ok && fields->recordEnd.size() == std::size_t(nodes) ? t : -1;
}

double TimeLoad(const QString& path, std::int64_t nodes) {
  auto w = std::make_unique<BenchWindow>();
  const double t0 = Now();
  w->Know.LoadKnowToFile(path);
  const double t = Now() - t0;
  return Complete(*w, nodes) ? t : -1;
}

void PairedLoadBench(benchmark::State& state, Input in) {
  const QString path = Inputs::Get().*in.path;
  const std::int64_t nodes = Nodes(in);
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            "pairs/load/"s + in.name, int(state.range(0)),
            [&] { return TimeLoadFloor(path, nodes); }, [&] { return TimeLoad(path, nodes); }))
      state.SkipWithError("a load failed");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/load/"s + in.name);
}

// Saves to the scratch folder (a RAM disk when there is one) or to the build folder's disk.
void PairedSaveBench(benchmark::State& state, bool disk) {
  const QString path = Inputs::Get().bushy;
  const QString dir = disk ? QCoreApplication::applicationDirPath() : QString();
  const QString floorOut = disk ? dir + u"/bench-floor.bz"_s : Inputs::Get().Scratch(u"pf.bz"_s);
  const QString out = disk ? dir + u"/bench-saved.bz"_s : Inputs::Get().Scratch(u"ps.bz"_s);
  Fields fields;
  BenchWindow w;
  w.Know.LoadKnowToFile(path);
  if (!LoadFloor(path, fields) || !Complete(w, kBig)) {
    state.SkipWithError("cannot read the input");
    return;
  }
  auto timed = [](auto&& work) {
    const double t0 = Now();
    return work() ? Now() - t0 : -1.0;
  };
  const std::string key = "pairs/save/"s + (disk ? "disk" : "ram");
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            key, int(state.range(0)),
            [&] { return timed([&] { return SaveFloor(fields, floorOut); }); },
            [&] { return timed([&] { return w.Know.SaveKnowToFile(out); }); }))
      state.SkipWithError("a save failed");
    state.SetIterationTime(Now() - t0);
  }
  if (!SameBytes(path, out)) state.SkipWithError("the saved file differs from the file loaded");
  if (disk) {
    QFile::remove(floorOut);
    QFile::remove(out);
  }
  state.counters["ratio"] = PairedRatio(key);
}

// Each run in a fresh process: the peak memory, and the time of a load whose
// memory is all new to it.
void PeakBench(benchmark::State& state, Input in) {
  const QString path = Inputs::Get().*in.path;
  const std::string peakKey = "pairs/peak/"s + in.name;
  const std::string timeKey = "pairs/fresh-load/"s + in.name;
  ChildFigures floor, load;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < int(state.range(0)); ++i) {
      floor = MeasureChild(kPeakFloor, path);
      load = MeasureChild(kPeakLoad, path);
      if (floor.bytes <= 0 || load.bytes < 0) {
        state.SkipWithError("the measuring process failed");
        break;
      }
      AddPair(peakKey, floor.bytes, load.bytes);
      AddPair(timeKey, floor.seconds, load.seconds);
    }
    state.SetIterationTime(Now() - t0);
  }
  state.counters["floor_MiB"] = floor.bytes / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = load.bytes / (1024.0 * 1024.0);
  state.counters["per_node_B"] = load.bytes / double(Nodes(in));
  state.counters["ratio"] = PairedRatio(peakKey);
  state.counters["time_ratio"] = PairedRatio(timeKey);
}

// BRIVEL_BENCH_HUGE=1: load, consult one answer and save 10,000,000 nodes,
// against ten times the same on 1,000,000; each in a fresh process.
void HugeBench(benchmark::State& state) {
  const QString huge = Inputs::Get().Scratch(u"huge.bz"_s);
  if (!QFile::exists(huge) && !WriteBushy(huge, 10 * kBig)) {
    state.SkipWithError("cannot write the input");
    return;
  }
  ChildFigures small, big;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < int(state.range(0)); ++i) {
      small = MeasureChild(kPeakCycle, Inputs::Get().bushy);
      big = MeasureChild(kPeakCycle, huge);
      if (small.seconds <= 0 || big.seconds <= 0) {
        state.SkipWithError("the measuring process failed");
        break;
      }
      AddPair("pairs/huge/time", 10 * small.seconds, big.seconds);
      AddPair("pairs/huge/peak", 4.0 * 1024 * 1024 * 1024, big.bytes);
    }
    state.SetIterationTime(Now() - t0);
  }
  QFile::remove(huge);
  state.counters["s_1M"] = small.seconds;
  state.counters["s_10M"] = big.seconds;
  state.counters["peak_GiB"] = big.bytes / (1024.0 * 1024.0 * 1024.0);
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
  for (const Input& in : {kBushy, kChain, kStar})
    timed(benchmark::RegisterBenchmark(("PeakMemory/"s + in.name).c_str(), PeakBench, in)
              ->Arg(in.name == "bushy"s ? 7 : 2),
          1);
  timed(benchmark::RegisterBenchmark("Paired/load/bushy", PairedLoadBench, kBushy)->Arg(7), 1);
  timed(benchmark::RegisterBenchmark("Paired/save/ram", PairedSaveBench, false)->Arg(7), 1);
  timed(benchmark::RegisterBenchmark("Paired/save/disk", PairedSaveBench, true)->Arg(5), 1);

  AddPairedTarget("load 1,000,000 nodes, bound to a window, projected, vs the floor",
                  "pairs/fresh-load/bushy", 1.15);
  AddPairedTarget("the same, both loads again and again in one process", "pairs/load/bushy", 1.5);
  AddPairedTarget("save 1,000,000 nodes to a RAM disk, vs the floor", "pairs/save/ram", 1.5);
  AddPairedTarget("save 1,000,000 nodes to the build folder's disk, vs the floor",
                  "pairs/save/disk", 1.5);
  AddPairedTarget("peak memory, 1,000,000 balanced, loaded and projected, vs the floor",
                  "pairs/peak/bushy", 0.75);
  AddPairedTarget("peak memory, the 1,000,000-deep chain, vs the floor", "pairs/peak/chain", 0.75);
  AddPairedTarget("peak memory, one node with 1,000,000 children, vs the floor", "pairs/peak/star",
                  1.0);
  if (qEnvironmentVariableIsSet("BRIVEL_BENCH_HUGE")) {
    timed(benchmark::RegisterBenchmark("Huge/10M", HugeBench)->Arg(3), 1);
    AddPairedTarget("load, one answer, save: 10,000,000 nodes vs ten times 1,000,000",
                    "pairs/huge/time", 1.1);
    AddPairedTarget("the same: peak memory vs 4 GiB", "pairs/huge/peak", 1.0);
  } else {
    AddSurvivor("load, one answer, save: 10,000,000 nodes (BRIVEL_BENCH_HUGE=1)", "huge");
  }
  AddTarget("chain 1,000,000 deep, per node (load), vs the bushy tree", "pernode/chain",
            "pernode/bushy", 2.0);
  AddSurvivor("one node with 1,000,000 children: load", "load/star");
  AddSurvivor("one node with 1,000,000 children: save", "save/star");
}

}  // namespace brivel::bench
