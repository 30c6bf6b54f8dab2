// Comparing two bases of 1,000,000 nodes, one a copy of the other with 1,000
// random edits: the diff's time against loading both, its peak memory against
// loading one.

#include "bench_register.h"
#include "diffinputs.h"
#include "generate.h"
#include "history/engine/flattree.h"
#include "history/engine/treediff.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "peakmemory.h"
#include "results.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace brivel::bench {
namespace {

// Null stands for a failed load; the partly filled base is then freed on return.
std::unique_ptr<Emmulator> Load(const QString& path) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  return LoadKnowFile(*know, path).ok ? std::move(know) : nullptr;
}

// The base in its file form, held in memory, so two trees can be compared by what a save of each
// would write.
QByteArray Bytes(Emmulator& know) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  return WriteKnow(know, &buffer).ok ? buffer.data() : QByteArray();
}

// Both bases are loaded once an iteration for the diff to work on; the floor loads its own pair
// afresh in each run.
void PairedDiffBench(benchmark::State& state) {
  const QString a = Inputs::Get().bushy;
  const QString b = EditedBushy();
  const std::string key = "pairs/diff/1M";
  std::size_t listed = 0;
  bool rebuilt = false;
  for (auto _ : state) {
    const double t0 = Now();
    auto first = Load(a), second = Load(b);
    if (!first || !second || b.isEmpty()) {
      state.SkipWithError("the bases did not load");
      FailPairs(key);
      return;
    }
    std::vector<NodeChange> changes;
    const bool ok = RunPairs(
        key, int(state.range(0)),
        [&] {
          // Both bases are also freed inside the timed work, so the floor is two loads and their
          // teardown.
          return Timed([&] {
            auto x = Load(a), y = Load(b);
            return x && y;
          });
        },
        [&] {
          return Timed([&] {
            // Flattening both trees counts as part of the diff's time; the loading does not.
            const FlatTree ta(*first->Links.Item(1)), tb(*second->Links.Item(1));
            changes = DiffTrees(ta, tb);
            return true;
          });
        });
    if (!ok) state.SkipWithError("a run failed");
    listed = changes.size();
    // Has to follow the last run: it edits the first base in place, and a diff after it would no
    // longer see the same two trees.
    rebuilt = ApplyChanges(*first, changes) && Bytes(*first) == Bytes(*second);
    state.SetIterationTime(Now() - t0);
  }
  state.counters["changes"] = double(listed);
  state.counters["ratio"] = PairedRatio(key);
  // Fewer changes than edits are accepted, more are not; a short list must still turn the first
  // base into the second, byte for byte.
  if (listed > std::size_t(kDiffEdits) || !rebuilt) {
    FailPairs(key);
    state.SkipWithError("the diff listed too many changes or did not rebuild the copy");
  }
}

// Peak memory of the diff (both bases loaded and compared) against one base loaded.
void PeakDiffBench(benchmark::State& state) {
  const QString a = Inputs::Get().bushy;
  // The copy is asked for here so that a failure to write it shows before any process is measured.
  if (EditedBushy().isEmpty()) {
    FailPairs("pairs/peak/diff");
    state.SkipWithError("the edited copy was not written");
    return;
  }
  ChildFigures one, diff;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < int(state.range(0)); ++i) {
      one = MeasureChild(kPeakOne, a);
      diff = MeasureChild(kPeakDiff, a);
      // Recorded before the check, so a failed measurement enters the results as well.
      AddPair("pairs/peak/diff", one.bytes, diff.bytes);
      if (one.bytes <= 0 || diff.bytes < 0) {
        state.SkipWithError("the measuring process failed");
        // Leaves only the inner loop; the iteration's time is still set.
        break;
      }
    }
    state.SetIterationTime(Now() - t0);
  }
  // The figures of the last pair alone, 1,048,576 bytes to the MiB; the ratio comes from the
  // recorded pairs.
  state.counters["one_MiB"] = one.bytes / (1024.0 * 1024.0);
  state.counters["diff_MiB"] = diff.bytes / (1024.0 * 1024.0);
  state.counters["ratio"] = PairedRatio("pairs/peak/diff");
}

}  // namespace

void RegisterDiffBenchmarks() {
  // One iteration is enough, as the repeats happen inside it: an argument of 5 runs five pairs.
  auto paired = [](benchmark::internal::Benchmark* b, int pairs) {
    b->Arg(pairs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
  };
  paired(benchmark::RegisterBenchmark("Paired/diff/1M", PairedDiffBench), 5);
  paired(benchmark::RegisterBenchmark("PeakMemory/diff", PeakDiffBench), 3);
  AddPairedTarget("diff 1,000,000 nodes against a copy with 1,000 edits, vs loading both",
                  "pairs/diff/1M", 2.0);
  AddPairedTarget("peak memory, two bases of 1,000,000 loaded and compared, vs one loaded",
                  "pairs/peak/diff", 2.5);
}

}  // namespace brivel::bench
