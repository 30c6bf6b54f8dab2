#pragma once
// Peak memory and time of one piece of work, measured in a fresh process of
// this program: the growth of its peak resident set (VmHWM) over its baseline,
// and the seconds of the work alone (every page it uses is new to it, as in a
// program that has just started).

#include <QString>

#include <cstdint>

namespace brivel::bench {

// The kinds of work a child process can measure.
inline constexpr const char* kPeakFloor = "floor";             // the load floor
inline constexpr const char* kPeakFloorWhole = "floor-whole";  // the whole-text floor
inline constexpr const char* kPeakLoad = "load";               // a window-bound load, projected
// Load, one answer of a consultation, a save beside the file.
inline constexpr const char* kPeakCycle = "cycle";
inline constexpr const char* kPeakOne = "one";  // a load with no window, as --diff loads
// Two such loads, the file and its edited copy (diffinputs.h), and their diff.
inline constexpr const char* kPeakDiff = "diff";

struct ChildFigures {
  double bytes = -1;
  double seconds = -1;
};

// Runs `brivel_bench --peak <kind> <path>`; negative figures when the child failed.
ChildFigures MeasureChild(const char* kind, const QString& path);

// The child's side: does the work and prints its figures. Returns the exit code.
int PeakChild(const char* kind, const char* path);

}  // namespace brivel::bench
