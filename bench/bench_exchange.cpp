// The exchange formats on 1,000,000 nodes against the .bz itself: each export
// paired with a save, each import with a load; and the web page's first
// question in a real browser.

#include "bench_register.h"
#include "exchange/exchange.h"
#include "generate.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "results.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::string_literals;

namespace brivel::bench {
namespace {

// The name does triple duty: extension of the exported file, tail of the pair keys, and tail of
// the benchmark names.
struct Format {
  const char* name;
  ExchangeFormat format;
};
// Html must stay first, because the page benchmark opens the export of kFormats[0].
const Format kFormats[] = {{"html", ExchangeFormat::Html},
                           {"json", ExchangeFormat::Json},
                           {"opml", ExchangeFormat::Opml},
                           {"md", ExchangeFormat::Markdown},
                           {"csv", ExchangeFormat::Csv}};

// Gives the tree to the caller, or null when the load reports failure. The root link is created
// before the file is read into it.
std::unique_ptr<Emmulator> loaded(const QString& path) {
  auto know = std::make_unique<Emmulator>();
  know->CreateRootLink();
  return LoadKnowFile(*know, path).ok ? std::move(know) : nullptr;
}

template <typename Work>
double timed(Work&& work) {
  // The condition runs before either branch, so the clock is read again after the work has ended.
  // A false result gives -1.0 instead of a time.
  const double t0 = Now();
  return work() ? Now() - t0 : -1.0;
}

// The one place that names an export's path: the export writes it, and the import and the page
// benchmark read it back, so all of them must go through here.
QString exported(const Format& f) {
  return Inputs::Get().Scratch(u"exported."_s + QString::fromLatin1(f.name));
}

void PairedExportBench(benchmark::State& state, Format f) {
  // Loaded once, outside the timed runs. The floor and the product then write the same tree, so a
  // pair compares writing alone.
  const auto know = loaded(Inputs::Get().bushy);
  if (!know) {
    state.SkipWithError("cannot read the input");
    return;
  }
  const QString saved = Inputs::Get().Scratch(u"exchange-saved.bz"_s), out = exported(f);
  const std::string key = "pairs/export/"s + f.name;
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            key, int(state.range(0)),
            [&] { return timed([&] { return SaveKnowFile(*know, saved).ok; }); },
            [&] {
              return timed([&] { return ExportFile(*know->Links.Item(1), f.format, out).ok; });
            }))
      state.SkipWithError("a save or an export failed");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(key);
}

void PairedImportBench(benchmark::State& state, Format f) {
  const QString in = exported(f);  // written by the export's rows
  const std::string key = "pairs/import/"s + f.name;
  for (auto _ : state) {
    const double t0 = Now();
    // Both sides include freeing what they built: the temporary from loaded and the local know are
    // destroyed before their lambdas return, and timed reads the clock after that. The import side
    // also pays for counting its nodes.
    if (!RunPairs(
            key, int(state.range(0)),
            [&] { return timed([&] { return loaded(Inputs::Get().bushy) != nullptr; }); },
            [&] {
              return timed([&] {
                Emmulator know;
                return ImportFile(f.format, in, know).ok &&
                       know.Links.Item(1)->GetAllChildCount() == kBig;
              });
            }))
      state.SkipWithError("a load or an import failed");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(key);
}

// The page in chromium through the web tests' own driver (tests/web, once
// its packages are installed): until the first question shows, and until the
// whole base is read and the page answers.
void PageFirstQuestionBench(benchmark::State& state) {
  const QString page = exported(kFormats[0]);
  const QString web =
      QFileInfo(QStringLiteral(BRIVEL_EXAMPLE)).absoluteDir().filePath(u"../tests/web"_s);
  // All of these are needed before node is started: the browser, the page written by the html
  // export, and the installed driver package.
  if (!QFile::exists(u"/usr/bin/chromium"_s) || !QFile::exists(page) ||
      !QFile::exists(web + u"/node_modules/playwright-core/package.json"_s)) {
    state.SkipWithError("no chromium, no page exported, or tests/web not installed (npm ci)");
    FailPairs("pairs/page");
    return;
  }
  BestOf best(state);
  // Negative means no run yet. Runs of 9.0, 8.2 and 8.6 s leave 8.2 here.
  double whole = -1;
  for (auto _ : state) {
    // Local to the iteration, so a process still running after a timeout is killed by the
    // destructor on the way out.
    QProcess node;
    node.setWorkingDirectory(web);
    node.start(u"node"_s, {u"first-question.js"_s, page});
    // The wait is at most 180,000 ms, three minutes. It is false on a timeout or a failed start,
    // and the exit code is then not looked at.
    const bool done = node.waitForFinished(180000) && node.exitCode() == 0;
    // The script must print exactly two numbers with one space between them: seconds to the first
    // question, then seconds to the whole base. A second space would make a third, empty entry and
    // fail the size test.
    const QStringList figures = QString::fromUtf8(node.readAllStandardOutput()).split(u' ');
    if (!done || figures.size() != 2) {
      state.SkipWithError("the page did not show its first question");
      FailPairs("pairs/page");
      return;
    }
    best.Add(figures[0].toDouble());
    // Against a fixed limit: each run is a pair whose floor is the 3 s allowed.
    AddPair("pairs/page", 3.0, figures[0].toDouble());
    const double w = figures[1].toDouble();
    if (whole < 0 || w < whole) whole = w;
  }
  // Reached when no run failed, since a failure returns from inside the loop.
  Record("page/first-question", best.Best());
  Record("page/whole", whole);
}

}  // namespace

// The order of registration matters: exports come first because the imports and the page benchmark
// read the files they leave in the scratch folder. Running an import alone needs an export already
// there.
void RegisterExchangeBenchmarks() {
  using benchmark::kMillisecond;
  for (const Format& f : kFormats)
    benchmark::RegisterBenchmark(("Paired/export/"s + f.name).c_str(), PairedExportBench, f)
        ->Arg(5)
        ->UseManualTime()
        ->Unit(kMillisecond)
        ->Iterations(1);
  for (const Format& f : kFormats)
    if (Importable(f.format))
      benchmark::RegisterBenchmark(("Paired/import/"s + f.name).c_str(), PairedImportBench, f)
          ->Arg(5)
          ->UseManualTime()
          ->Unit(kMillisecond)
          ->Iterations(1);
  benchmark::RegisterBenchmark("Page/first-question", PageFirstQuestionBench)
      ->UseManualTime()
      ->Unit(kMillisecond)
      ->Iterations(3);
  for (const Format& f : kFormats)
    AddPairedTarget("export 1,000,000 nodes to "s + f.name + ", vs the .bz save",
                    "pairs/export/"s + f.name, 2.0);
  // The same Importable test as at registration, so no target waits for pairs that no benchmark
  // adds.
  for (const Format& f : kFormats)
    if (Importable(f.format))
      AddPairedTarget("import 1,000,000 nodes from "s + f.name + ", vs the .bz load",
                      "pairs/import/"s + f.name, 2.0);
  AddPairedTarget("web page of 1,000,000 nodes: opened to its first question, vs 3 s", "pairs/page",
                  1.0);
  // A figure without a limit. Its key is the one PageFirstQuestionBench records, not a pair key.
  AddFigure("web page of 1,000,000 nodes: opened to the whole base read", "page/whole");
}

}  // namespace brivel::bench
