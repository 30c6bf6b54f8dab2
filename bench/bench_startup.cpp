// Start-up to the first shown window: the program against a bare Qt main window,
// each started as a process of this executable that quits once its window is exposed.

#include "bench_register.h"
#include "results.h"
#include "shell/mdlmain.h"
#include "startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QProcess>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

bool quitWhenShown = false;

class QuitWhenExposed : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !done_) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed()) {
        done_ = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

// Runs inside the constructor of whatever application object the child makes.
void InstallQuitFilter() {
  if (!quitWhenShown) return;
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new QuitWhenExposed(app));
}

// One start-up in a child process, in seconds; negative when it did not end.
double StartOnce(const char* which) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  const double t0 = Now();
  child.start(QCoreApplication::applicationFilePath(),
              {u"--startup"_s, QString::fromLatin1(which)});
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

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitFilter)

int StartupChild(const char* which, char* program) {
  quitWhenShown = true;
  char* argv[] = {program, nullptr};
  int argc = 1;
  if (std::strcmp(which, "brivel") == 0) return mdlMain::Main(argc, argv);
  if (std::strcmp(which, "bare") != 0) return 2;
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(u"Brivel"_s);
  window.show();
  return app.exec();
}

void RegisterStartupBenchmarks() {
  for (const char* which : {"bare", "brivel"})
    benchmark::RegisterBenchmark(("Startup/"s + which).c_str(), StartupBench, which)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
  AddTarget("start-up to the first shown window, vs a bare Qt window", "startup/brivel",
            "startup/bare", 1.5);
}

}  // namespace brivel::bench
