// Start-up to the first shown window: the program against a bare Qt main window,
// each started as a process of this executable that quits once its window is exposed.

#include "bench_register.h"
#include "consult/frmplay.h"
#include "generate.h"
#include "results.h"
#include "shell/mdlmain.h"
#include "startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

bool quitWhenShown = false;

// Ends the child at once: closing the program would ask about the session.
void Leave() {
  std::fflush(stdout);
  _exit(0);
}

class QuitWhenExposed : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !done_) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed()) {
        done_ = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &Leave, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

// Set for a start-up that ends once the consultation's base is read.
bool quitWhenLoaded = false;

// Watches every object for the consultation window and quits once it has read its base.
class QuitWhenLoaded : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_ || event->type() != QEvent::Show) return false;
    if (auto* play = qobject_cast<frmPlay*>(watched)) {
      done_ = true;
      auto leave = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &Leave, Qt::QueuedConnection);
      };
      if (!play->Loading())
        leave();
      else
        connect(play, &frmPlay::Loaded, this, leave);
    }
    return false;
  }

 private:
  bool done_ = false;
};

// Runs inside the constructor of whatever application object the child makes.
void InstallQuitFilter() {
  QCoreApplication* app = QCoreApplication::instance();
  if (quitWhenShown) app->installEventFilter(new QuitWhenExposed(app));
  if (quitWhenLoaded) app->installEventFilter(new QuitWhenLoaded(app));
}

// One start-up in a child process, in seconds; negative when it did not end.
double StartOnce(const char* which, const QString& file = QString()) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  const double t0 = Now();
  QStringList args{u"--startup"_s, QString::fromLatin1(which)};
  if (!file.isEmpty()) args << file;
  child.start(QCoreApplication::applicationFilePath(), args);
  if (!child.waitForFinished(30000)) {
    child.kill();
    child.waitForFinished();
    return -1;
  }
  const double seconds = Now() - t0;
  return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? seconds : -1;
}

void StartupBench(benchmark::State& state, const char* which) {
  BestOf best(state);
  for (auto _ : state) {
    const double seconds = StartOnce(which);
    if (seconds < 0) {
      state.SkipWithError("the child did not quit after its first window");
      return;
    }
    best.Add(seconds);
  }
  const std::string key = "startup/"s + which;
  Record(key, best.Best());
  ReportRatio(state, key, "startup/bare"s, 1.5);
}

QString Example() { return QStringLiteral(BRIVEL_EXAMPLE); }

void PairedStartupBench(benchmark::State& state) {
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            "pairs/startup/example", int(state.range(0)), [] { return StartOnce("bare"); },
            [] { return StartOnce("brivel", Example()); }))
      state.SkipWithError("a child did not quit after its first window");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/startup/example");
}

// What any window that shows text pays over the bare one, the floor of the row above.
void PairedTextFloorBench(benchmark::State& state) {
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            "pairs/startup/label", int(state.range(0)), [] { return StartOnce("bare"); },
            [] { return StartOnce("label"); }))
      state.SkipWithError("a child did not quit after its first window");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio("pairs/startup/label");
}

// The program started on the 1,000,000-node base: to its first window, and to the end of the load.
void BigStartupBench(benchmark::State& state, const char* which) {
  BestOf best(state);
  for (auto _ : state) {
    const double seconds = StartOnce(which, Inputs::Get().bushy);
    if (seconds < 0) {
      state.SkipWithError("the child did not end its start-up");
      return;
    }
    best.Add(seconds);
  }
  Record("startup/"s + which + "/1M", best.Best());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitFilter)

int StartupChild(int argc, char** argv) {
  const char* which = argv[2];
  quitWhenLoaded = std::strcmp(which, "brivel-loaded") == 0;
  quitWhenShown = !quitWhenLoaded;
  char* args[] = {argv[0], argc > 3 ? argv[3] : nullptr, nullptr};
  int n = argc > 3 ? 2 : 1;
  if (std::strcmp(which, "brivel") == 0 || quitWhenLoaded) return mdlMain::Main(n, args);
  const bool label = std::strcmp(which, "label") == 0;
  if (!label && std::strcmp(which, "bare") != 0) return 2;
  QApplication app(n, args);
  QMainWindow window;
  window.setWindowTitle(u"Brivel"_s);
  // The text floor: the first line of text alone sets up the fonts.
  if (label) window.setCentralWidget(new QLabel(u"Brivel"_s));
  window.show();
  return app.exec();
}

void RegisterStartupBenchmarks() {
  for (const char* which : {"bare", "brivel"})
    benchmark::RegisterBenchmark(("Startup/"s + which).c_str(), StartupBench, which)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
  benchmark::RegisterBenchmark("Paired/startup/example", PairedStartupBench)
      ->Arg(15)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("Paired/startup/text-floor", PairedTextFloorBench)
      ->Arg(15)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  for (const char* which : {"brivel", "brivel-loaded"})
    benchmark::RegisterBenchmark(("Startup/1M/"s + which).c_str(), BigStartupBench, which)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  AddTarget("start-up to the first shown window, vs a bare Qt window", "startup/brivel",
            "startup/bare", 1.5);
  AddPairedTarget("start-up with the shipped example, vs a bare Qt window", "pairs/startup/example",
                  1.3);
  AddPairedFigure("start-up of a bare Qt window with one label, vs a bare Qt window",
                  "pairs/startup/label");
  AddFigure("start-up on 1,000,000 nodes: to the first window", "startup/brivel/1M");
  AddFigure("start-up on 1,000,000 nodes: to the end of the load", "startup/brivel-loaded/1M");
}

}  // namespace brivel::bench
