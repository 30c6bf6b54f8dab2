// Start-up to the first shown window: the program, started as a process of this
// executable, against small programs that link Qt alone (a bare main window, and
// a peer that shows the same content); each quits once its window is exposed.

#include "bench_register.h"
#include "consult/frmplay.h"
#include "generate.h"
#include "results.h"
#include "shell/mdlmain.h"
#include "startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/resource.h>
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

// Where the children show their windows: on a display, as when a user starts
// the program, or on the offscreen platform, which connects to nothing and so
// leaves out what every real start pays to reach its screen.
enum class Screen { Display, Offscreen };

std::string Tag(Screen screen) { return screen == Screen::Display ? "display" : "offscreen"; }

// A private X server for the children, started at the first need and stopped
// with the application; an empty name when none can be started.
const QString& DisplayName() {
  static std::unique_ptr<QProcess> server;
  static QString name;
  static bool tried = false;
  if (tried) return name;
  tried = true;
  server = std::make_unique<QProcess>();
  server->setProcessChannelMode(QProcess::SeparateChannels);
  server->setStandardErrorFile(QProcess::nullDevice());  // nobody reads its log
  server->start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                            u"-nolisten"_s, u"tcp"_s});
  if (server->waitForStarted(5000)) {
    while (!server->canReadLine() && server->state() == QProcess::Running &&
           server->waitForReadyRead(10000)) {
    }
    const QString number = QString::fromLatin1(server->readLine()).trimmed();
    if (!number.isEmpty()) name = u':' + number;
  }
  if (name.isEmpty())
    std::fprintf(stderr, "brivel_bench: no X server (Xvfb) for the start-up rows\n");
  qAddPostRoutine([] {
    if (server && server->state() != QProcess::NotRunning) {
      server->terminate();
      if (!server->waitForFinished(3000)) server->kill();
    }
    server.reset();
  });
  return name;
}

// The programs a start-up row runs.
enum class Program { Brivel, BrivelLoaded, Bare, Label, SameContent };

struct Started {
  double wall = -1, cpu = -1;  // seconds; negative when it did not end well
};

// The CPU seconds of the children reaped so far.
double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One start-up in a child process.
Started StartOnce(Screen screen, Program program, const QString& file = QString()) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (screen == Screen::Display) {
    if (DisplayName().isEmpty()) return {};
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, DisplayName());
  } else {
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  }
  // The started files go into a recent-file list of the run's own, not the user's.
  static const QTemporaryDir config;
  env.insert(u"XDG_CONFIG_HOME"_s, config.path());
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  QString executable = QCoreApplication::applicationFilePath();
  QStringList args;
  switch (program) {
    case Program::Brivel:
      args = {u"--startup"_s, u"brivel"_s};
      break;
    case Program::BrivelLoaded:
      args = {u"--startup"_s, u"brivel-loaded"_s};
      break;
    case Program::Bare:
      executable = QStringLiteral(BRIVEL_BENCH_BARE);
      break;
    case Program::Label:
      executable = QStringLiteral(BRIVEL_BENCH_BARE);
      args = {u"--label"_s};
      break;
    case Program::SameContent:
      executable = QStringLiteral(BRIVEL_BENCH_SAMECONTENT);
      break;
  }
  if (!file.isEmpty()) args << file;
  const double cpu0 = ChildrenCpu();
  const double t0 = Now();
  child.start(executable, args);
  if (!child.waitForFinished(30000)) {
    child.kill();
    child.waitForFinished();
    return {};
  }
  Started s{Now() - t0, ChildrenCpu() - cpu0};
  // The server tears the last client's windows down after it has gone: not on
  // the next start's time.
  if (screen == Screen::Display) QThread::msleep(50);
  return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? s : Started{};
}

QString Example() { return QStringLiteral(BRIVEL_EXAMPLE); }

struct Row {
  const char* key;
  Program floor, product;
  bool example;
};

// Pairs of `row.floor` and `row.product` (on the example when `row.example`):
// wall times under "pairs/startup/<screen>/<key>", CPU times under the same with "-cpu".
void PairedStartupBench(benchmark::State& state, Screen screen, Row row) {
  const std::string wall = "pairs/startup/"s + Tag(screen) + "/" + row.key;
  const std::string cpu = wall + "-cpu";
  const QString file = row.example ? Example() : QString();
  for (auto _ : state) {
    const double t0 = Now();
    for (int i = 0; i < int(state.range(0)); ++i) {
      const Started a = StartOnce(screen, row.floor, file);
      const Started b = StartOnce(screen, row.product, file);
      AddPair(wall, a.wall, b.wall);
      AddPair(cpu, a.cpu, b.cpu);
      if (a.wall <= 0 || b.wall < 0) {
        state.SkipWithError("a child did not quit after its first window");
        break;
      }
    }
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(wall);
  state.counters["cpu_ratio"] = PairedRatio(cpu);
}

// The program started on the 1,000,000-node base: to its first window, and to the end of the load.
void BigStartupBench(benchmark::State& state, Program program, const char* key) {
  BestOf best(state);
  for (auto _ : state) {
    const double seconds = StartOnce(Screen::Display, program, Inputs::Get().bushy).wall;
    if (seconds < 0) {
      state.SkipWithError("the child did not end its start-up");
      return;
    }
    best.Add(seconds);
  }
  Record(key, best.Best());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitFilter)

int StartupChild(int argc, char** argv) {
  const char* which = argv[2];
  quitWhenLoaded = std::strcmp(which, "brivel-loaded") == 0;
  quitWhenShown = !quitWhenLoaded;
  if (!quitWhenLoaded && std::strcmp(which, "brivel") != 0) return 2;
  char* args[] = {argv[0], argc > 3 ? argv[3] : nullptr, nullptr};
  int n = argc > 3 ? 2 : 1;
  return mdlMain::Main(n, args);
}

void RegisterStartupBenchmarks() {
  auto timed = [](benchmark::internal::Benchmark* b, int iterations) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
  };
  const Row rows[] = {
      {"no-file", Program::Bare, Program::Brivel, false},
      {"example", Program::Bare, Program::Brivel, true},
      {"same-content", Program::SameContent, Program::Brivel, true},
      {"label", Program::Bare, Program::Label, false},
  };
  for (const Screen screen : {Screen::Display, Screen::Offscreen})
    for (const Row& row : rows)
      timed(benchmark::RegisterBenchmark(("Paired/startup/"s + Tag(screen) + "/" + row.key).c_str(),
                                         PairedStartupBench, screen, row)
                ->Arg(30),
            1);
  timed(benchmark::RegisterBenchmark("Startup/1M/brivel", BigStartupBench, Program::Brivel,
                                     "startup/brivel/1M"),
        3);
  timed(benchmark::RegisterBenchmark("Startup/1M/brivel-loaded", BigStartupBench,
                                     Program::BrivelLoaded, "startup/brivel-loaded/1M"),
        3);
  AddPairedTarget("start-up to the first window, on a display, vs a bare Qt window",
                  "pairs/startup/display/no-file", 1.5);
  AddPairedTarget("start-up with the shipped example, on a display, vs a bare window",
                  "pairs/startup/display/example", 1.3);
  AddPairedTarget("start-up with the shipped example: CPU vs a Qt program of the same content",
                  "pairs/startup/display/same-content-cpu", 1.05);
  AddPairedFigure("the same: wall time", "pairs/startup/display/same-content");
  AddPairedFigure("start-up with the shipped example: CPU vs a bare window",
                  "pairs/startup/display/example-cpu");
  AddPairedFigure("a bare Qt window with one label, on a display, vs a bare window",
                  "pairs/startup/display/label");
  // The same without a display: a bare window there costs next to nothing, so
  // the first text drawn weighs far more.
  AddPairedFigure("offscreen: start-up to the first window, vs a bare Qt window",
                  "pairs/startup/offscreen/no-file");
  AddPairedFigure("offscreen: start-up with the shipped example, vs a bare window",
                  "pairs/startup/offscreen/example");
  AddPairedFigure("offscreen: the same, CPU vs a Qt program of the same content",
                  "pairs/startup/offscreen/same-content-cpu");
  AddPairedFigure("offscreen: a bare Qt window with one label, vs a bare window",
                  "pairs/startup/offscreen/label");
  AddFigure("start-up on 1,000,000 nodes: to the first window", "startup/brivel/1M");
  AddFigure("start-up on 1,000,000 nodes: to the end of the load", "startup/brivel-loaded/1M");
}

}  // namespace brivel::bench
