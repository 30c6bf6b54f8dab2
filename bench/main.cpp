// brivel_bench: the benchmarks of Brivel, then a table of each measure against its target.
//
//   brivel_bench [benchmark options]      all measures (make bench)
//   brivel_bench --peak <kind> <file>     child: peak memory of one load
//   brivel_bench --startup <which>        child: start-up until the first window

#include "bench_register.h"
#include "failingdialogs.h"
#include "peakmemory.h"
#include "platform/settings.h"
#include "results.h"
#include "startup.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The offscreen platform says this of every window shown; it is no fault of the run.
void Messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg &&
      message.contains(QLatin1StringView("does not support propagateSizeHints")))
    return;
  std::fprintf(stderr, "%s\n", qUtf8Printable(message));
  if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brivel::bench;
  qInstallMessageHandler(Messages);
  if (argc >= 4 && std::strcmp(argv[1], "--peak") == 0) return PeakChild(argv[2], argv[3]);
  if (argc >= 3 && std::strcmp(argv[1], "--startup") == 0) return StartupChild(argc, argv);

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A private runtime directory, inherited by the measuring processes: without
  // one every Qt program started warns about it.
  QTemporaryDir runtimeDir;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
  // The saves and edits measured keep their versions and recovery here, not
  // in the user's folders, and read no settings of the user's.
  QTemporaryDir history;
  if (history.isValid()) {
    qputenv("XDG_STATE_HOME", QFile::encodeName(history.filePath(QStringLiteral("state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(history.filePath(QStringLiteral("data"))));
    brivel::SetSettingsFile(history.filePath(QStringLiteral("settings.ini")));
  }
  QApplication app(argc, argv);
  FailingDialogs dialogs;
  brivel::InstallDialogs(&dialogs);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterKnowBenchmarks();
  RegisterConsultBenchmarks();
  RegisterEditorBenchmarks();
  RegisterCheckBenchmarks();
  RegisterExchangeBenchmarks();
  RegisterMarksBenchmarks();
  RegisterHistoryBenchmarks();
  RegisterSpellBenchmarks();
  RegisterDiffBenchmarks();
  RegisterStartupBenchmarks();
  benchmark::RunSpecifiedBenchmarks();
  const int bad = PrintSummary();
  benchmark::Shutdown();
  brivel::InstallDialogs(nullptr);
  // A row that missed its target or did not run fails the run.
  return bad ? 1 : 0;
}
