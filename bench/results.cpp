/*
 * Collects figures and pair ratios under string keys, and rows that name those keys, then joins
 * the two when the summary is printed. Rows and figures may arrive in either order, but both must
 * be there before PrintSummary. The state lives in function-local statics without locks, so these
 * functions are not for concurrent use. A failed key stays failed until the process ends, and
 * later pairs for it are dropped.
 */
#include "results.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace brivel::bench {
namespace {

std::map<std::string, double>& Values() {
  static std::map<std::string, double> values;
  return values;
}

// Paired is the one kind judged against a limit. The others, except Skipped, count as bad just
// when they have no figure.
enum class Kind { Survivor, Skipped, Paired, PairedFigure, Figure };

// For a skipped row `key` holds the reason shown in the last column, not a key. `limit` is 0 and
// unread except for Paired.
struct Row {
  std::string label, key;
  double limit;
  Kind kind;
};

std::map<std::string, std::vector<double>>& Pairs() {
  static std::map<std::string, std::vector<double>> pairs;
  return pairs;
}

std::set<std::string>& Failed() {
  static std::set<std::string> failed;
  return failed;
}

std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

// The header and the rows share this format, which keeps the columns aligned.
void Line(const std::string& label, const char* ratio, const char* target, const char* verdict,
          const char* pairs = "") {
  std::printf("%-76s %8s %8s  %-8s %s\n", label.c_str(), ratio, target, verdict, pairs);
}

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void Record(const std::string& key, double value) {
  // emplace leaves an existing value alone, so a smaller one is stored by hand: 3.0, 2.0, 2.5
  // leaves 2.0.
  auto [it, inserted] = Values().emplace(key, value);
  if (!inserted && value < it->second) it->second = value;
}

double Recorded(const std::string& key) {
  const auto it = Values().find(key);
  return it == Values().end() ? -1 : it->second;
}

void AddSurvivor(const std::string& label, const std::string& key) {
  Rows().push_back({label, key, 0, Kind::Survivor});
}

void AddSkipped(const std::string& label, const std::string& why) {
  Rows().push_back({label, why, 0, Kind::Skipped});
}

void AddPairedTarget(const std::string& label, const std::string& key, double limit) {
  Rows().push_back({label, key, limit, Kind::Paired});
}

void AddFigure(const std::string& label, const std::string& key) {
  Rows().push_back({label, key, 0, Kind::Figure});
}

void AddPairedFigure(const std::string& label, const std::string& key) {
  Rows().push_back({label, key, 0, Kind::PairedFigure});
}

bool RunPairs(const std::string& key, int pairs, const std::function<double()>& floor,
              const std::function<double()>& product) {
  // A repeated run under the same key starts afresh instead of mixing with earlier ratios. It does
  // not lift a failed mark.
  Pairs().erase(key);
  for (int i = 0; i < pairs; ++i) {
    const double a = floor();
    SettleHeap();
    const double b = product();
    SettleHeap();
    // The floor is the divisor and must be above zero. A product of 0 is valid, for example no
    // growth of memory, and gives the ratio 0.
    if (a <= 0 || b < 0) {
      FailPairs(key);
      return false;
    }
    AddPair(key, a, b);
  }
  return true;
}

void AddPair(const std::string& key, double floor, double product) {
  // Keeps a failed key from collecting pairs again when its callers go on measuring.
  if (Failed().count(key)) return;
  if (floor <= 0 || product < 0) {
    FailPairs(key);
    return;
  }
  // A floor of 0.5 and a product of 0.6 store 1.2; lower is better.
  Pairs()[key].push_back(product / floor);
  // BRIVEL_BENCH_PAIRS=1 shows every pair.
  if (qEnvironmentVariableIsSet("BRIVEL_BENCH_PAIRS"))
    std::fprintf(stderr, "%s: %.4g %.4g\n", key.c_str(), floor, product);
}

void FailPairs(const std::string& key) {
  Failed().insert(key);
  Pairs().erase(key);
  std::fprintf(stderr, "brivel_bench: %s: a run failed, the row does not count\n", key.c_str());
}

double PairedRatio(const std::string& key) {
  const auto it = Pairs().find(key);
  if (Failed().count(key) || it == Pairs().end() || it->second.empty()) return -1;
  // Sorts a copy, so the stored pairs keep the order in which they ran.
  std::vector<double> r = it->second;
  std::sort(r.begin(), r.end());
  const std::size_t n = r.size();
  // The ratios 1.1, 1.2, 1.3 give 1.2; the four ratios 1.0, 1.2, 1.4, 2.0 give (1.2 + 1.4) / 2 =
  // 1.3. The check above rules out n = 0.
  return n % 2 ? r[n / 2] : (r[n / 2 - 1] + r[n / 2]) / 2;
}

int PrintSummary() {
  int bad = 0;
  std::printf("\n");
  Line("measure", "ratio", "target", "verdict", "pairs: min - max");
  for (const Row& row : Rows()) {
    switch (row.kind) {
      case Kind::Paired:
      case Kind::PairedFigure: {
        const bool figure = row.kind == Kind::PairedFigure;
        const std::string target = figure ? "-" : Format("%7.2fx", row.limit);
        const double ratio = PairedRatio(row.key);
        // A paired figure has no target, yet it still counts as bad when it has no ratio.
        if (ratio < 0) {
          ++bad;
          Line(row.label, "-", target.c_str(), "not run");
          break;
        }
        // A ratio of 0 or more proves that the key has at least one pair, so operator[] adds no
        // entry and the minimum and maximum exist.
        const std::vector<double>& r = Pairs()[row.key];
        // Compares the unrounded median, and equality passes. A ratio of 1.504 against a limit of
        // 1.5 prints as 1.50x and is still MISSED.
        const bool ok = figure || ratio <= row.limit;
        if (!ok) ++bad;
        const std::string spread = Format("%.2f", *std::min_element(r.begin(), r.end())) + " - " +
                                   Format("%.2f", *std::max_element(r.begin(), r.end())) + " (" +
                                   std::to_string(r.size()) + ")";
        Line(row.label, Format("%7.2fx", ratio).c_str(), target.c_str(),
             figure ? "figure"
             : ok   ? "ok"
                    : "MISSED",
             spread.c_str());
        break;
      }
      case Kind::Figure: {
        const double value = Recorded(row.key);
        if (value < 0) ++bad;
        // The string from Format lives until the end of this full expression, so its c_str() is
        // valid during the call. 0.0123 seconds prints as 12ms.
        Line(row.label, value < 0 ? "-" : Format("%6.0fms", value * 1e3).c_str(), "-",
             value < 0 ? "not run" : "figure");
        break;
      }
      case Kind::Survivor: {
        // Any recorded value from 0 up shows that the run reached its end; its size is not looked
        // at.
        const bool ran = Recorded(row.key) >= 0;
        if (!ran) ++bad;
        Line(row.label, "-", "no crash", ran ? "ok" : "not run");
        break;
      }
      case Kind::Skipped:
        Line(row.label, "-", "-", "skipped", row.key.c_str());
        break;
    }
  }
  if (bad) std::printf("\n%d row(s) missed or not run\n", bad);
  std::fflush(stdout);
  return bad;
}

// The request is 65536 bytes, below glibc's default mmap threshold of 128 KiB, so it goes through
// the heap instead of getting a mapping of its own.
void SettleHeap() {
  // glibc merges the small blocks freed by a run at its next large request:
  // without this, that work of one run would be timed in the next. A large
  // request of its own does it here, and gives no memory back to the system.
  void* volatile large = std::malloc(std::size_t(1) << 16);  // volatile: not optimized away
  std::free(large);
}

double Now() {
  using clock = std::chrono::steady_clock;
  // The epoch of a steady clock is arbitrary, so only the difference of two calls has a meaning.
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace brivel::bench
