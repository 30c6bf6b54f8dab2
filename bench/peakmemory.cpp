/*
 * Measures a piece of work in two halves that talk through standard output. The parent starts this
 * same executable again and parses the two numbers it prints; the child builds its fixed objects,
 * resets the peak, takes a baseline, does the work and prints the growth in bytes and the seconds.
 * A child that fails exits with a nonzero code before printing, which the parent turns into
 * negative figures.
 */
#include "peakmemory.h"

#include "benchwindow.h"
#include "consult/engine/consultation.h"
#include "diffinputs.h"
#include "failingdialogs.h"
#include "floors.h"
#include "history/engine/flattree.h"
#include "history/engine/treediff.h"
#include "model/knowfile.h"
#include "results.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace brivel::bench {
namespace {

// VmHWM in bytes, or -1.
std::int64_t PeakResident() {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> lines = status.readAll().split('\n');
  for (const QByteArray& line : lines) {
    // For "VmHWM: 1234 kB" the six-character label is cut off and the first word taken, giving
    // 1234 * 1024 = 1263616 bytes.
    if (!line.startsWith("VmHWM:")) continue;
    bool ok = false;
    const qint64 kb = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
    return ok ? kb * 1024 : -1;
  }
  return -1;
}

// Lowers the peak to the present resident set, so start-up transients do not count.
void ResetPeak() {
  // Writing 5 here makes Linux reset the high-water mark. If the file cannot be opened the old
  // peak stays, and only growth beyond it is counted.
  QFile clear(u"/proc/self/clear_refs"_s);
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace

ChildFigures MeasureChild(const char* kind, const QString& path) {
  QProcess child;
  // Standard error passes through to the user, while standard output is kept for parsing.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {u"--peak"_s, QString::fromLatin1(kind), path});
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit ||
      child.exitCode() != 0)
    return {};
  const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
  // One flag carries through both conversions, so a single bad number discards the pair.
  bool ok = out.size() == 2;
  ChildFigures f;
  f.bytes = ok ? out[0].toDouble(&ok) : -1;
  f.seconds = ok ? out[1].toDouble(&ok) : -1;
  return ok ? f : ChildFigures{};
}

namespace {

// Loads one base, or two and their diff, without a window.
int PeakOfDiff(bool diff, const QString& file) {
  auto load = [](Emmulator& know, const QString& path) {
    know.CreateRootLink();
    return LoadKnowFile(know, path).ok;
  };
  auto* first = new Emmulator;
  auto* second = diff ? new Emmulator : nullptr;
  ResetPeak();
  const std::int64_t baseline = PeakResident();
  const double t0 = Now();
  if (!load(*first, file)) return 1;
  std::size_t changes = 0;
  if (diff) {
    // The suffix must match the one EditedBushy uses; the copy has to exist before this child
    // starts, since nothing here writes it.
    if (!load(*second, file + u".edited.bz"_s)) return 1;
    const FlatTree a(*first->Links.Item(1)), b(*second->Links.Item(1));
    changes = DiffTrees(a, b).size();
    // The copy is known to differ, so an empty diff counts as a failure.
    if (changes == 0) return 1;
  }
  // The flat trees have left their scope by now, so their destruction is in the time.
  const double seconds = Now() - t0;
  const std::int64_t peak = PeakResident();
  if (baseline < 0 || peak < 0) return 1;
  std::printf("%lld %.6f\n", static_cast<long long>(peak - baseline), seconds);
  // _exit does not flush stdio, so without this the figures could be lost.
  std::fflush(stdout);
  _exit(0);  // the trees stay: their teardown is not what is measured
}

}  // namespace

int PeakChild(const char* kind, const char* path) {
  FailingDialogs dialogs;
  InstallDialogs(&dialogs);
  const QString file = QString::fromLocal8Bit(path);
  if (std::strcmp(kind, kPeakOne) == 0 || std::strcmp(kind, kPeakDiff) == 0)
    return PeakOfDiff(std::strcmp(kind, kPeakDiff) == 0, file);
  const bool whole = std::strcmp(kind, kPeakFloorWhole) == 0;
  const bool floor = whole || std::strcmp(kind, kPeakFloor) == 0;
  const bool cycle = std::strcmp(kind, kPeakCycle) == 0;
  // Code 2 marks an unknown kind, 1 a failed measurement.
  if (!floor && !cycle && std::strcmp(kind, kPeakLoad) != 0) return 2;

  // Everything but the work itself is made before the baseline.
  Fields fields;
  // The floors need no window, and the pointer is used only in the other branch.
  auto* window = floor ? nullptr : new BenchWindow;
  ResetPeak();
  const std::int64_t baseline = PeakResident();
  const double t0 = Now();
  if (floor) {
    if (!(whole ? LoadFloorWhole : LoadFloor)(file, fields)) return 1;
  } else {
    window->Know.LoadKnowToFile(file);
    if (cycle) {
      Consultation engine(window->Know);
      engine.SetFirst();
      if (!engine.NowLink || !engine.Yes()) return 1;
      if (!window->Know.SaveKnowToFile(file + u".saved"_s)) return 1;
      // The removal falls inside the timed part of the cycle.
      QFile::remove(file + u".saved"_s);
    }
  }
  const double seconds = Now() - t0;
  const std::int64_t peak = PeakResident();
  if (baseline < 0 || peak < 0) return 1;
  std::printf("%lld %.6f\n", static_cast<long long>(peak - baseline), seconds);
  std::fflush(stdout);
  // The tree stays: its teardown is not what is measured.
  _exit(0);
}

}  // namespace brivel::bench
