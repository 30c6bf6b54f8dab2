#pragma once
// Peak memory of one piece of work, measured in a fresh process of this
// program: the growth of its peak resident set (VmHWM) over its baseline.

#include <QString>

#include <cstdint>

namespace brivel::bench {

// The kinds of work a child process can measure.
inline constexpr const char* kPeakFloor = "floor";  // the load floor
inline constexpr const char* kPeakLoad = "load";    // a window-bound load, projected

// Runs `brivel_bench --peak <kind> <path>` and returns the growth in bytes,
// or -1 when the child failed.
std::int64_t MeasurePeak(const char* kind, const QString& path);

// The child's side: does the work and prints the growth. Returns the exit code.
int PeakChild(const char* kind, const char* path);

}  // namespace brivel::bench
