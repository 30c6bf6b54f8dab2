#include "results.h"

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

struct Target {
  std::string label, num, den;
  double limit;  // <= 0: must only survive
};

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
  Targets().push_back({label, num, den, limit});
}

void AddSurvivor(const std::string& label, const std::string& key) {
  Targets().push_back({label, key, {}, 0});
}

int PrintSummary() {
  int missed = 0;
  std::printf("\n%-58s %10s %8s  %s\n", "measure", "ratio", "target", "verdict");
  for (const Target& t : Targets()) {
    const double num = Recorded(t.num);
    if (t.limit <= 0) {
      std::printf("%-58s %10s %8s  %s\n", t.label.c_str(), "-", "no crash",
                  num < 0 ? "not run" : "ok");
      continue;
    }
    const double den = Recorded(t.den);
    if (num < 0 || den <= 0) {
      std::printf("%-58s %10s %7.2fx  %s\n", t.label.c_str(), "-", t.limit, "not run");
      continue;
    }
    const double ratio = num / den;
    const bool ok = ratio <= t.limit;
    if (!ok) ++missed;
    std::printf("%-58s %9.2fx %7.2fx  %s\n", t.label.c_str(), ratio, t.limit, ok ? "ok" : "MISSED");
  }
  std::fflush(stdout);
  return missed;
}

double Now() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace brivel::bench
