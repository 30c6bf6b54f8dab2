#pragma once
// The figures of this run, kept so that each measure can be set against its
// floor, and the summary table printed at the end.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace brivel::bench {

// Keeps the best (least) value seen for `key`.
void Record(const std::string& key, double value);
// The recorded value, or a negative number when `key` was not measured.
double Recorded(const std::string& key);

// A line of the summary for a measure that must only finish without a crash.
void AddSurvivor(const std::string& label, const std::string& key);
// A line of the summary for a measure left out unless asked for: it judges nothing.
void AddSkipped(const std::string& label, const std::string& why);

// Runs `floor` and `product` alternately, `pairs` times each (A B A B …), and
// keeps the ratio of each pair under `key`, so that a noisy stretch of the
// machine moves one pair, not the verdict. The heap is settled after each
// run (SettleHeap). Each run returns its figure
// (seconds, bytes), negative when it failed: then the key fails as a whole
// and false is returned.
bool RunPairs(const std::string& key, int pairs, const std::function<double()>& floor,
              const std::function<double()>& product);
// Keeps one pair's ratio, product / floor, under `key`.
void AddPair(const std::string& key, double floor, double product);
// Drops the pairs under `key` and marks it failed: its row says "not run",
// whatever pairs finished before or after.
void FailPairs(const std::string& key);
// The median of the pair ratios under `key`, or a negative number when it
// failed or has none.
double PairedRatio(const std::string& key);
// A target line of the summary: the median pair ratio under `key` against
// `limit`, with the least and the greatest pair ratio.
void AddPairedTarget(const std::string& label, const std::string& key, double limit);
// A line of the summary that shows a recorded figure (seconds, as ms) and judges nothing.
void AddFigure(const std::string& label, const std::string& key);
// A line of the summary that shows the median pair ratio under `key`, with its
// least and greatest, and judges nothing.
void AddPairedFigure(const std::string& label, const std::string& key);

// Prints the table; returns the number of rows that were missed or did not run.
int PrintSummary();

// Seconds of the best iteration, timed by the caller around the work alone.
class BestOf {
 public:
  explicit BestOf(benchmark::State& state) : state_(state) {}
  void Add(double seconds) {
    state_.SetIterationTime(seconds);
    if (best_ < 0 || seconds < best_) best_ = seconds;
  }
  double Best() const { return best_; }

 private:
  benchmark::State& state_;
  double best_ = -1;
};

double Now();  // seconds on a steady clock

// Lets the allocator finish with what the last run freed, outside any timing.
void SettleHeap();

// Seconds of `work`, or a negative number when it returned false.
template <typename Work>
double Timed(Work&& work) {
  const double t0 = Now();
  const bool ok = work();
  return ok ? Now() - t0 : -1.0;
}

}  // namespace brivel::bench
