// Loading, saving and closing large knowledge bases, each paired with its floor.

#include "bench_register.h"
#include "benchwindow.h"
#include "floors.h"
#include "generate.h"
#include "peakmemory.h"
#include "results.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

// Reads both files whole into memory, so comparing two large saves needs room for both. False also
// when either cannot be opened.
bool SameBytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) &&
         fa.readAll() == fb.readAll();
}

// The loaded tree must be the whole file, and its projection the whole tree.
bool Complete(BenchWindow& w, std::int64_t nodes) {
  const LinkPtr root = w.Know.Links.isEmpty() ? nullptr : w.Know.Links.Item(1);
  // Two independent counts must agree with the file: the nodes of the tree and the nodes of the
  // window's projection. A load that filled the tree but projected part of it fails here.
  return root && root->GetAllChildCount() == nodes && w.Links.Nodes.Count() == nodes;
}

// The floor is a function pointer, so the streaming and the whole-text reader are timed by the
// same code. Fields is allocated before the clock starts and freed after it stops. One recordEnd
// entry per node is required, so a floor that stopped early gives -1, not a flattering time.
double TimeFloor(bool (*floor)(const QString&, Fields&), const QString& path, std::int64_t nodes) {
  auto fields = std::make_unique<Fields>();
  const double t0 = Now();
  const bool ok = floor(path, *fields);
  const double t = Now() - t0;
  return ok && fields->recordEnd.size() == std::size_t(nodes) ? t : -1;
}

// Building the window, counting its nodes and destroying it all fall outside the clock; what is
// timed is LoadKnowToFile alone, with the projection it makes in the bound window.
double TimeLoad(const QString& path, std::int64_t nodes) {
  auto w = std::make_unique<BenchWindow>();
  const double t0 = Now();
  w->Know.LoadKnowToFile(path);
  const double t = Now() - t0;
  return Complete(*w, nodes) ? t : -1;
}

// Pairs of two timed runs under `key`, as one benchmark.
void Paired(benchmark::State& state, const std::string& key, const std::function<double()>& floor,
            const std::function<double()>& product) {
  // The benchmark's own time covers all the pairs of the iteration, set-up included. The figure to
  // judge by is the ratio counter, taken from the pairs under key.
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(key, int(state.range(0)), floor, product)) state.SkipWithError("a run failed");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(key);
}

void PairedLoadBench(benchmark::State& state) {
  const QString path = Inputs::Get().bushy;
  Paired(
      state, "pairs/load/bushy", [&] { return TimeFloor(LoadFloor, path, kBig); },
      [&] { return TimeLoad(path, kBig); });
}

// The floor that holds the whole text against the streaming one.
void PairedWholeFloorBench(benchmark::State& state) {
  const QString path = Inputs::Get().bushy;
  // Here the streaming floor is the baseline and the whole-text floor stands in the product's
  // place, so a ratio above 1 means that decoding everything first is slower.
  Paired(
      state, "pairs/floor/whole", [&] { return TimeFloor(LoadFloor, path, kBig); },
      [&] { return TimeFloor(LoadFloorWhole, path, kBig); });
}

// A chain against a balanced tree of as many nodes: the cost of depth itself.
void PairedChainBench(benchmark::State& state, bool mid) {
  const Inputs& in = Inputs::Get();
  // One flag picks the node count, both files and the key together. They must change together, as
  // TimeLoad fails any load whose count differs from nodes.
  const std::int64_t nodes = mid ? kMid : kBig;
  const QString bushy = mid ? in.midBushy : in.bushy;
  const QString chain = mid ? in.midChain : in.chain;
  Paired(
      state, mid ? "pairs/chain/10k"s : "pairs/chain/1M"s, [&] { return TimeLoad(bushy, nodes); },
      [&] { return TimeLoad(chain, nodes); });
}

// Closing a loaded window against loading it.
void PairedCloseBench(benchmark::State& state) {
  const QString path = Inputs::Get().bushy;
  Paired(
      state, "pairs/close/bushy", [&] { return TimeLoad(path, kBig); },
      [&] {
        // Loading is preparation here: the clock starts after Complete has passed, so that only
        // the destruction in reset is measured. The failure value is -1.0, not -1, because every
        // return of a lambda without a stated type must have the same type.
        auto w = std::make_unique<BenchWindow>();
        w->Know.LoadKnowToFile(path);
        if (!Complete(*w, kBig)) return -1.0;
        const double t0 = Now();
        w.reset();
        return Now() - t0;
      });
}

// Saves to the scratch folder (a RAM disk when there is one) or to the build folder's disk.
void PairedSaveBench(benchmark::State& state, bool disk) {
  const QString path = Inputs::Get().bushy;
  const QString dir = disk ? QCoreApplication::applicationDirPath() : QString();
  const QString floorOut = disk ? dir + u"/bench-floor.bz"_s : Inputs::Get().Scratch(u"pf.bz"_s);
  const QString out = disk ? dir + u"/bench-saved.bz"_s : Inputs::Get().Scratch(u"ps.bz"_s);
  const std::string key = "pairs/save/"s + (disk ? "disk" : "ram");
  // Both forms of the base are loaded once, before any pair, and every run writes the same two
  // paths again. The pairs then time writing without reading.
  Fields fields;
  BenchWindow w;
  w.Know.LoadKnowToFile(path);
  if (!LoadFloor(path, fields) || !Complete(w, kBig)) {
    FailPairs(key);
    state.SkipWithError("cannot read the input");
    return;
  }
  Paired(
      state, key, [&] { return Timed([&] { return SaveFloor(fields, floorOut); }); },
      [&] { return Timed([&] { return w.Know.SaveKnowToFile(out) && !w.Know.Change; }); });
  // The generated files are in the writer's own layout: a faithful save is byte-exact.
  if (!SameBytes(path, out) || !SameBytes(path, floorOut)) {
    FailPairs(key);
    state.SkipWithError("a saved file differs from the file loaded");
  }
  // The build folder must not keep files of this size; the scratch copies are left in place.
  if (disk) {
    QFile::remove(floorOut);
    QFile::remove(out);
  }
}

// Each run in a fresh process: the peak memory, and the time of a load whose
// memory is all new to it.
void PeakBench(benchmark::State& state, const char* name, QString Inputs::*input) {
  const QString path = Inputs::Get().*input;
  const std::string peakKey = "pairs/peak/"s + name;
  const std::string timeKey = "pairs/fresh-load/"s + name;
  // Kept outside the loops so that the counters below can show the last pair measured, while the
  // ratios come from all of them.
  ChildFigures floor, load;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < int(state.range(0)); ++i) {
      floor = MeasureChild(kPeakFloor, path);
      load = MeasureChild(kPeakLoad, path);
      // One pair of child processes feeds two keys, memory and time. Both are added before the
      // check, so a failed measurement reaches the pairs as well.
      AddPair(peakKey, floor.bytes, load.bytes);
      AddPair(timeKey, floor.seconds, load.seconds);
      // A floor of 0 bytes is refused as well as a negative one, because it would be the divisor
      // of the ratio.
      if (floor.bytes <= 0 || load.bytes < 0) {
        state.SkipWithError("the measuring process failed");
        // Leaves the inner loop alone; the iteration time is still set below.
        break;
      }
    }
    state.SetIterationTime(Now() - t0);
  }
  // From bytes to MiB: 314,572,800 bytes show as 300.
  state.counters["floor_MiB"] = floor.bytes / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = load.bytes / (1024.0 * 1024.0);
  state.counters["ratio"] = PairedRatio(peakKey);
  state.counters["time_ratio"] = PairedRatio(timeKey);
}

// The peak of the whole-text floor against the streaming one.
void PeakWholeFloorBench(benchmark::State& state) {
  const QString path = Inputs::Get().bushy;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < int(state.range(0)); ++i)
      AddPair("pairs/peak/whole-floor", MeasureChild(kPeakFloor, path).bytes,
              MeasureChild(kPeakFloorWhole, path).bytes);
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/peak/whole-floor");
}

// One node with 1,000,000 children must load and save at all.
void StarBench(benchmark::State& state) {
  // The expected count travels with the input as starNodes instead of being kBig.
  const Inputs& in = Inputs::Get();
  const QString out = in.Scratch(u"saved-star.bz"_s);
  for (auto _ : state) {
    // A new window for each iteration, so the load always starts from an empty base.
    BenchWindow w;
    const double load = Timed([&] {
      w.Know.LoadKnowToFile(in.star);
      return Complete(w, in.starNodes);
    });
    const double save = Timed([&] { return w.Know.SaveKnowToFile(out); });
    // A failed run is negative and must not shorten the sum: a load of -1 and a save of 0.8 s give
    // 0.8, not -0.2.
    state.SetIterationTime(std::max(0.0, load) + std::max(0.0, save));
    // The bytes are compared last, after both steps have succeeded, so the output is not read when
    // there is nothing to compare.
    if (load < 0 || save < 0 || !SameBytes(in.star, out)) {
      state.SkipWithError("the star did not load and save unchanged");
      return;
    }
    Record("load/star", load);
    Record("save/star", save);
  }
}

// BRIVEL_BENCH_HUGE=1: load, consult one answer and save 10,000,000 nodes,
// against ten times the same on 1,000,000; each in a fresh process.
void HugeBench(benchmark::State& state) {
  const QString huge = Inputs::Get().Scratch(u"huge.bz"_s);
  // A file already in the scratch folder is used again; otherwise 10 * kBig nodes are written
  // first.
  if (!QFile::exists(huge) && !WriteBushy(huge, 10 * kBig)) {
    FailPairs("pairs/huge/time");
    state.SkipWithError("cannot write the input");
    return;
  }
  ChildFigures small, big;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < int(state.range(0)); ++i) {
      small = MeasureChild(kPeakCycle, Inputs::Get().bushy);
      big = MeasureChild(kPeakCycle, huge);
      // The small run is scaled up to make the floor: 4 s on 1,000,000 nodes allow 40 s on ten
      // times as many, and a big run of 42 s gives 1.05, within the 1.1 of the target.
      AddPair("pairs/huge/time", 10 * small.seconds, big.seconds);
      // The floor is a fixed limit, 1.9 GiB in bytes, about 2.04 billion. A failed run passes -1
      // so that its memory is not taken for a good result.
      AddPair("pairs/huge/peak", 1.9 * 1024 * 1024 * 1024, big.seconds < 0 ? -1 : big.bytes);
      if (small.seconds <= 0 || big.seconds <= 0) {
        state.SkipWithError("the measuring process failed");
        break;
      }
    }
    state.SetIterationTime(Now() - t0);
  }
  QFile::remove(huge);
  state.counters["s_1M"] = small.seconds;
  state.counters["s_10M"] = big.seconds;
  state.counters["peak_GiB"] = big.bytes / (1024.0 * 1024.0 * 1024.0);
}

}  // namespace

// Registers the benchmarks first, then the lines of the report that read their keys. A key is
// plain text written in both places, so a change in one has to be made in the other.
void RegisterKnowBenchmarks() {
  auto paired = [](benchmark::internal::Benchmark* b, int pairs) {
    // The Arg is the number of pairs, which the benchmarks read through state.range(0). With a
    // single iteration, that number alone sets how often a pair is run.
    b->Arg(pairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
  };
  paired(benchmark::RegisterBenchmark("Paired/load/bushy", PairedLoadBench), 7);
  paired(benchmark::RegisterBenchmark("Paired/floor/whole", PairedWholeFloorBench), 5);
  paired(benchmark::RegisterBenchmark("Paired/chain/1M", PairedChainBench, false), 5);
  paired(benchmark::RegisterBenchmark("Paired/chain/10k", PairedChainBench, true), 41);
  paired(benchmark::RegisterBenchmark("Paired/close/bushy", PairedCloseBench), 7);
  paired(benchmark::RegisterBenchmark("Paired/save/ram", PairedSaveBench, false), 7);
  paired(benchmark::RegisterBenchmark("Paired/save/disk", PairedSaveBench, true), 5);
  // Fills two keys, pairs/peak/bushy and pairs/fresh-load/bushy. The first load target below
  // therefore depends on this benchmark, not on Paired/load/bushy.
  paired(benchmark::RegisterBenchmark("PeakMemory/bushy", PeakBench, "bushy", &Inputs::bushy), 7);
  paired(benchmark::RegisterBenchmark("PeakMemory/chain", PeakBench, "chain", &Inputs::chain), 3);
  paired(benchmark::RegisterBenchmark("PeakMemory/star", PeakBench, "star", &Inputs::star), 3);
  paired(benchmark::RegisterBenchmark("PeakMemory/whole-floor", PeakWholeFloorBench), 3);
  benchmark::RegisterBenchmark("Star", StarBench)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);

  // Both loads of the pair ran in new processes; the next target takes its pairs from one process
  // that loads repeatedly, and has a wider limit.
  AddPairedTarget("load 1,000,000 nodes, bound to a window, projected, vs the floor",
                  "pairs/fresh-load/bushy", 1.15);
  AddPairedTarget("the same, both loads again and again in one process", "pairs/load/bushy", 1.5);
  AddPairedFigure("the floor that decodes the whole text first, vs the streaming floor",
                  "pairs/floor/whole");
  AddPairedTarget("save 1,000,000 nodes to a RAM disk, vs the floor", "pairs/save/ram", 1.10);
  AddPairedTarget("save 1,000,000 nodes to the build folder's disk, vs the floor",
                  "pairs/save/disk", 1.10);
  // The baseline is a load, not a floor: if loading takes 2 s, closing may take 0.2 s.
  AddPairedTarget("close a window with 1,000,000 nodes loaded, vs loading them",
                  "pairs/close/bushy", 0.10);
  AddPairedTarget("peak memory, 1,000,000 balanced, loaded and projected, vs the floor",
                  "pairs/peak/bushy", 0.60);
  AddPairedTarget("peak memory, the 1,000,000-deep chain, vs the floor", "pairs/peak/chain", 0.60);
  AddPairedTarget("peak memory, one node with 1,000,000 children, vs the floor", "pairs/peak/star",
                  1.0);
  AddPairedFigure("peak memory of the whole-text floor, vs the streaming floor",
                  "pairs/peak/whole-floor");
  AddPairedTarget("load a chain 1,000,000 deep, vs as many nodes balanced", "pairs/chain/1M", 2.0);
  AddPairedTarget("load a chain 10,000 deep, vs as many nodes balanced", "pairs/chain/10k", 1.2);
  // Tests whether the variable is set, not its value, so BRIVEL_BENCH_HUGE=0 turns the run on too.
  // Otherwise the report gets a line saying how to enable it.
  if (qEnvironmentVariableIsSet("BRIVEL_BENCH_HUGE")) {
    paired(benchmark::RegisterBenchmark("Huge/10M", HugeBench), 3);
    AddPairedTarget("load, one answer, save: 10,000,000 nodes vs ten times 1,000,000",
                    "pairs/huge/time", 1.1);
    AddPairedTarget("the same: peak memory vs 1.9 GiB", "pairs/huge/peak", 1.0);
  } else {
    AddSkipped("load, one answer, save: 10,000,000 nodes", "(BRIVEL_BENCH_HUGE=1)");
  }
  // No ratio here: the keys are those StarBench records once the star has loaded and been saved
  // byte for byte.
  AddSurvivor("one node with 1,000,000 children: load", "load/star");
  AddSurvivor("one node with 1,000,000 children: save", "save/star");
}

}  // namespace brivel::bench
