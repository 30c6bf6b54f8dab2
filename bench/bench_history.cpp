// What outlives a sitting, at 1,000,000 nodes: a keystroke with the unsaved
// edits kept for recovery against the same without, the part of a flush the
// window's thread pays (the flat copy) and the whole flush, and a base saved
// 100 times with small caps on its versions.

#include "bench_register.h"
#include "editor/frmeditor.h"
#include "generate.h"
#include "model/knowfile.h"
#include "model/recovery.h"
#include "model/recoverykeeper.h"
#include "model/versionstore.h"
#include "model/walk.h"
#include "openeditor.h"
#include "platform/settings.h"
#include "platform/widgets/textbox.h"
#include "results.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brivel::bench {
namespace {

void Quiet(frmEditor& w) {
  w.Recovery().Discard();
  w.UndoStack().setClean();
  w.Doc.SetFileName(u"bench"_s);
}

LinkPtr FirstLeaf(frmEditor& w) {
  LinkPtr leaf;
  WalkSubtree(*w.Know.Links.Item(1),
              [&](const LinkPtr& n, const link&, std::int32_t, std::int32_t) {
                if (n->GetChildCount() == 0) leaf = n;
                return !leaf;
              });
  return leaf;
}

double Keystrokes(frmEditor& w, const LinkPtr& leaf) { return TypeAndTakeBack(w, leaf); }

void PairedRecoveryKeystrokeBench(benchmark::State& state) {
  QTemporaryDir folder;
  auto without = OpenEditor(Inputs::Get().bushy);
  auto with = OpenEditor(Inputs::Get().bushy);
  without->Recovery().SetInterval(0);
  with->Recovery().Folder = folder.path();
  with->Recovery().SetInterval(10000);  // the default: kept at most 10 s behind
  const LinkPtr a = FirstLeaf(*without), b = FirstLeaf(*with);
  Keystrokes(*without, a);
  Keystrokes(*with, b);
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            "pairs/history/keystroke", int(state.range(0)), [&] { return Keystrokes(*without, a); },
            [&] {
              const double t = Keystrokes(*with, b);
              // Its flush, due once the typing pauses, runs here, untimed: it
              // would fall into the other editor's turn. It is measured below.
              with->Recovery().Flush();
              with->Recovery().Wait();
              QApplication::processEvents();
              return t;
            }))
      state.SkipWithError("the typing did not come back to the name");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/history/keystroke");
  // One flush: the copy on this thread, then the whole of it to the disk.
  with->Recovery().Changed(QString());
  const double t0 = Now();
  const TreeSnapshot copy = TreeSnapshot::Of(*with->Know.Links.Item(1));
  Record("history/copy", Now() - t0);
  const double t1 = Now();
  with->Recovery().Flush();
  const double onThread = Now() - t1;
  with->Recovery().Wait();
  QApplication::processEvents();
  Record("history/flush-ui", onThread);
  Record("history/flush", Now() - t1);
  Quiet(*without);
  Quiet(*with);
}

// The base saved 100 times, a question changed between saves, with at most 10
// versions and 4 files' bytes: they never pass either cap.
void VersionsBench(benchmark::State& state) {
  QTemporaryDir dir;
  auto settings = OpenSettings();
  settings->setValue(u"History/VersionsFolder"_s, dir.filePath(u"versions"_s));
  Emmulator know;
  know.CreateRootLink();
  if (!LoadKnowFile(know, Inputs::Get().bushy).ok) {
    state.SkipWithError("the base was not read");
    return;
  }
  const QString path = dir.filePath(u"base.bz"_s);
  (void)SaveKnowFile(know, path);
  const qint64 size = QFileInfo(path).size();
  settings->setValue(u"History/VersionCount"_s, 10);
  settings->setValue(u"History/VersionBytes"_s, 4 * size + 1000);
  settings->sync();
  const LinkPtr node = know.GetRootLink()->Childs.Item(1);
  const QString question = node->Question;
  bool within = true;
  double per = 0;
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < 100 && within; ++i) {
      node->Question = question + QString::number(i % 2);
      within = SaveKnowFile(know, path).ok;
      const auto versions = ListVersions(path);
      qint64 bytes = 0;
      for (const BaseVersion& v : versions) bytes += v.size;
      within = within && versions.size() <= 10 && bytes <= 4 * size + 1000;
    }
    per = (Now() - t0) / 100;
    state.SetIterationTime(per * 100);
  }
  node->Question = question;
  settings->remove(u"History"_s);
  if (within)
    Record("history/save-with-version", per);
  else
    state.SkipWithError("the versions passed their caps, or a save failed");
}

}  // namespace

void RegisterHistoryBenchmarks() {
  using benchmark::kMillisecond;
  benchmark::RegisterBenchmark("Paired/history/keystroke", PairedRecoveryKeystrokeBench)
      ->Arg(15)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("History/versions", VersionsBench)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(1);
  AddPairedTarget("editor: a name keystroke with recovery on vs off, 1,000,000 nodes",
                  "pairs/history/keystroke", 1.1);
  AddFigure("recovery: the flat copy a flush takes on the window's thread, 1,000,000 nodes",
            "history/flush-ui");
  AddFigure("recovery: a whole flush to the disk (off the window's thread)", "history/flush");
  AddSurvivor(
      "versions: a 1,000,000-node base saved 100 times within 10 versions and 4 files' bytes",
      "history/save-with-version");
  AddFigure("versions: one of those saves, its version kept and thinned",
            "history/save-with-version");
}

}  // namespace brivel::bench
