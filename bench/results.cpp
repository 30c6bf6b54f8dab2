#include "results.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace brivel::bench {
namespace {

std::map<std::string, double>& Values() {
  static std::map<std::string, double> values;
  return values;
}

enum class Kind { Ratio, Survivor, Paired, PairedFigure, Figure };

struct Target {
  std::string label, num, den;
  double limit;
  Kind kind;
};

std::map<std::string, std::vector<double>>& Pairs() {
  static std::map<std::string, std::vector<double>> pairs;
  return pairs;
}

std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

}  // namespace

void Record(const std::string& key, double value) {
  auto [it, inserted] = Values().emplace(key, value);
  if (!inserted && value < it->second) it->second = value;
}

double Recorded(const std::string& key) {
  const auto it = Values().find(key);
  return it == Values().end() ? -1 : it->second;
}

void ReportRatio(benchmark::State& state, const std::string& key, const std::string& floorKey,
                 double target) {
  const double value = Recorded(key), floor = Recorded(floorKey);
  if (value < 0 || floor <= 0) return;
  state.counters["ratio"] = value / floor;
  state.counters["target"] = target;
}

void AddTarget(const std::string& label, const std::string& num, const std::string& den,
               double limit) {
  Targets().push_back({label, num, den, limit, Kind::Ratio});
}

void AddSurvivor(const std::string& label, const std::string& key) {
  Targets().push_back({label, key, {}, 0, Kind::Survivor});
}

void AddPairedTarget(const std::string& label, const std::string& key, double limit) {
  Targets().push_back({label, key, {}, limit, Kind::Paired});
}

void AddFigure(const std::string& label, const std::string& key) {
  Targets().push_back({label, key, {}, 0, Kind::Figure});
}

void AddPairedFigure(const std::string& label, const std::string& key) {
  Targets().push_back({label, key, {}, 0, Kind::PairedFigure});
}

bool RunPairs(const std::string& key, int pairs, const std::function<double()>& floor,
              const std::function<double()>& product) {
  Pairs().erase(key);
  for (int i = 0; i < pairs; ++i) {
    const double a = floor();
    const double b = product();
    if (a <= 0 || b < 0) return false;
    AddPair(key, a, b);
  }
  return true;
}

void AddPair(const std::string& key, double floor, double product) {
  Pairs()[key].push_back(product / floor);
  // BRIVEL_BENCH_PAIRS=1 shows every pair.
  if (qEnvironmentVariableIsSet("BRIVEL_BENCH_PAIRS"))
    std::fprintf(stderr, "%s: %.4g %.4g\n", key.c_str(), floor, product);
}

double PairedRatio(const std::string& key) {
  const auto it = Pairs().find(key);
  if (it == Pairs().end() || it->second.empty()) return -1;
  std::vector<double> r = it->second;
  std::sort(r.begin(), r.end());
  const std::size_t n = r.size();
  return n % 2 ? r[n / 2] : (r[n / 2 - 1] + r[n / 2]) / 2;
}

int PrintSummary() {
  int missed = 0;
  std::printf("\n%-66s %8s %8s  %-8s %s\n", "measure", "ratio", "target", "verdict",
              "pairs: min - max");
  for (const Target& t : Targets()) {
    const char* label = t.label.c_str();
    if (t.kind == Kind::Paired || t.kind == Kind::PairedFigure) {
      const bool figure = t.kind == Kind::PairedFigure;
      const double ratio = PairedRatio(t.num);
      if (ratio < 0) {
        if (figure)
          std::printf("%-66s %8s %8s  %s\n", label, "-", "-", "not run");
        else
          std::printf("%-66s %8s %7.2fx  %s\n", label, "-", t.limit, "not run");
        continue;
      }
      const std::vector<double>& r = Pairs()[t.num];
      const bool ok = figure || ratio <= t.limit;
      if (!ok) ++missed;
      const double least = *std::min_element(r.begin(), r.end());
      const double most = *std::max_element(r.begin(), r.end());
      if (figure)
        std::printf("%-66s %7.2fx %8s  %-8s %.2f - %.2f (%zu)\n", label, ratio, "-", "figure",
                    least, most, r.size());
      else
        std::printf("%-66s %7.2fx %7.2fx  %-8s %.2f - %.2f (%zu)\n", label, ratio, t.limit,
                    ok ? "ok" : "MISSED", least, most, r.size());
      continue;
    }
    const double num = Recorded(t.num);
    if (t.kind == Kind::Figure) {
      if (num < 0)
        std::printf("%-66s %8s %8s  %s\n", label, "-", "-", "not run");
      else
        std::printf("%-66s %6.0fms %8s  %s\n", label, num * 1e3, "-", "figure");
      continue;
    }
    if (t.kind == Kind::Survivor) {
      std::printf("%-66s %8s %8s  %s\n", label, "-", "no crash", num < 0 ? "not run" : "ok");
      continue;
    }
    const double den = Recorded(t.den);
    if (num < 0 || den <= 0) {
      std::printf("%-66s %8s %7.2fx  %s\n", label, "-", t.limit, "not run");
      continue;
    }
    const double ratio = num / den;
    const bool ok = ratio <= t.limit;
    if (!ok) ++missed;
    std::printf("%-66s %7.2fx %7.2fx  %s\n", label, ratio, t.limit, ok ? "ok" : "MISSED");
  }
  std::fflush(stdout);
  return missed;
}

double Now() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace brivel::bench
