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
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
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

// One start-up in a child process, in seconds; negative when it did not end.
double StartOnce(Screen screen, const char* which, const QString& file = QString()) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (screen == Screen::Display) {
    if (DisplayName().isEmpty()) return -1;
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
  // The server tears the last client's windows down after it has gone: not on
  // the next start's time.
  if (screen == Screen::Display) QThread::msleep(50);
  return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? seconds : -1;
}

QString Example() { return QStringLiteral(BRIVEL_EXAMPLE); }

// Pairs of a bare window and `which` (on the example when `example`), under
// "pairs/startup/<screen>/<key>".
void PairedStartupBench(benchmark::State& state, Screen screen, const char* which, bool example,
                        const char* key) {
  const std::string pairs = "pairs/startup/"s + Tag(screen) + "/" + key;
  const QString file = example ? Example() : QString();
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            pairs, int(state.range(0)), [screen] { return StartOnce(screen, "bare"); },
            [&] { return StartOnce(screen, which, file); }))
      state.SkipWithError("a child did not quit after its first window");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(pairs);
}

// The program started on the 1,000,000-node base: to its first window, and to the end of the load.
void BigStartupBench(benchmark::State& state, const char* which) {
  BestOf best(state);
  for (auto _ : state) {
    const double seconds = StartOnce(Screen::Display, which, Inputs::Get().bushy);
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
  auto timed = [](benchmark::internal::Benchmark* b, int iterations) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
  };
  struct Row {
    const char* which;
    bool example;
    const char* key;
  };
  for (const Screen screen : {Screen::Display, Screen::Offscreen})
    for (const Row& row : {Row{"brivel", false, "no-file"}, Row{"brivel", true, "example"},
                           Row{"label", false, "label"}})
      timed(
          benchmark::RegisterBenchmark(("Paired/startup/"s + Tag(screen) + "/" + row.key).c_str(),
                                       PairedStartupBench, screen, row.which, row.example, row.key)
              ->Arg(40),
          1);
  for (const char* which : {"brivel", "brivel-loaded"})
    timed(benchmark::RegisterBenchmark(("Startup/1M/"s + which).c_str(), BigStartupBench, which),
          3);
  AddPairedTarget("start-up to the first window, on a display, vs a bare Qt window",
                  "pairs/startup/display/no-file", 1.5);
  AddPairedTarget("start-up with the shipped example, on a display, vs a bare window",
                  "pairs/startup/display/example", 1.3);
  AddPairedFigure("a bare Qt window with one label, on a display, vs a bare window",
                  "pairs/startup/display/label");
  // The same without a display: a bare window there costs next to nothing, so
  // the first text drawn weighs far more.
  AddPairedFigure("offscreen: start-up to the first window, vs a bare Qt window",
                  "pairs/startup/offscreen/no-file");
  AddPairedFigure("offscreen: start-up with the shipped example, vs a bare window",
                  "pairs/startup/offscreen/example");
  AddPairedFigure("offscreen: a bare Qt window with one label, vs a bare window",
                  "pairs/startup/offscreen/label");
  AddFigure("start-up on 1,000,000 nodes: to the first window", "startup/brivel/1M");
  AddFigure("start-up on 1,000,000 nodes: to the end of the load", "startup/brivel-loaded/1M");
}

}  // namespace brivel::bench
