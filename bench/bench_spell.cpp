// The spell check of a whole base at 1,000,000 nodes whose questions draw on
// 50,000 dictionary words, 5 % of them misspelt, paired with reading that
// base's file at all. The dictionary stays open between runs, as the program keeps it,
// but forgets its answers, so no run finds the words of the one before.

#include "bench_register.h"
#include "benchwindow.h"
#include "floors.h"
#include "generate.h"
#include "model/knowfile.h"
#include "model/spell/spellcheck.h"
#include "model/walk.h"
#include "results.h"

#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel::bench {
namespace {

const QString kDictionary = u"/usr/share/hunspell/ru_RU"_s;
constexpr int kVocabulary = 50'000;
constexpr int kWordsAQuestion = 6;
constexpr int kMisspeltPercent = 5;

// Words of the dictionary file it knows as they stand: lower-case Cyrillic.
QStringList vocabulary(Dictionary& d) {
  QStringList words;
  QFile f(kDictionary + u".dic"_s);
  if (!f.open(QIODevice::ReadOnly)) return words;
  f.readLine();  // the count
  while (!f.atEnd() && words.size() < kVocabulary) {
    const QString w = QString::fromUtf8(f.readLine()).section(u'/', 0, 0).trimmed();
    bool plain = w.size() >= 3;
    for (QChar c : w) plain = plain && c.isLower() && c.script() == QChar::Script_Cyrillic;
    if (plain && d.Knows(w)) words << w;
  }
  return words;
}

// One letter of a word doubled: a typo the dictionary does not know.
QString misspelt(const QString& w, std::uint32_t at) {
  const int i = int(at % std::uint32_t(w.size()));
  return w.left(i + 1) + w.mid(i);
}

void SpellBench(benchmark::State& state) {
  const std::string key = "pairs/spell/bushy";
  BenchWindow w;
  w.Know.LoadKnowToFile(Inputs::Get().bushy);
  const LinkPtr root = w.Know.Links.isEmpty() ? nullptr : w.Know.Links.Item(1);
  QString why;
  auto setup = Dictionary::Open(kDictionary, &why);
  const QStringList words = setup ? vocabulary(*setup) : QStringList();
  if (!root || root->GetAllChildCount() != kBig || words.size() < kVocabulary) {
    FailPairs(key);
    state.SkipWithError("no base or too few dictionary words");
    return;
  }
  // Every node's question, words drawn as a language uses them (the r-th
  // commonest with a weight of 1/r: at 6,000,000 words even the rarest comes
  // about ten times); a word in twenty misspelt, each typo a word's own.
  QRandomGenerator random(7);
  std::vector<double> weights;  // cumulative
  double sum = 0;
  for (int r = 1; r <= int(words.size()); ++r) weights.push_back(sum += 1.0 / r);
  std::int64_t total = 0, wrong = 0;
  auto sentence = [&] {
    QStringList s;
    for (int i = 0; i < kWordsAQuestion; ++i) {
      const double at = random.generateDouble() * sum;
      const auto rank = std::upper_bound(weights.begin(), weights.end(), at) - weights.begin();
      const QString& word = words[int(std::min<std::ptrdiff_t>(rank, words.size() - 1))];
      const bool typo = random.bounded(100u) < std::uint32_t(kMisspeltPercent);
      s << (typo ? misspelt(word, random.generate()) : word);
      wrong += typo;
      ++total;
    }
    return s.join(u' ') + u'?';
  };
  root->Question = sentence();
  WalkSubtree(*root, [&](const LinkPtr& node, const link&, std::int32_t, std::int32_t) {
    node->Question = sentence();
    return true;
  });
  // The base as written, questions and all: the load paired is of this base.
  const QString path = Inputs::Get().Scratch(u"spelling.bz"_s);
  if (!SaveKnowFile(w.Know, path).ok) {
    FailPairs(key);
    state.SkipWithError("the base was not written");
    return;
  }

  std::size_t found = 0;
  for (auto _ : state) {
    const double t0 = Now();
    if (!RunPairs(
            key, int(state.range(0)),
            [&] {
              auto fields = std::make_unique<Fields>();
              setup->ForgetAnswers();  // for the run after
              return Timed([&] { return LoadFloor(path, *fields); });
            },
            [&] {
              Speller speller(setup);
              return Timed([&] {
                found = CheckSpelling(TakeSpellSnapshot(*root, speller)).size();
                return found > 0;
              });
            }))
      state.SkipWithError("a run failed");
    state.SetIterationTime(Now() - t0);
  }
  state.counters["ratio"] = PairedRatio(key);
  state.counters["misspelt"] = double(found);
  state.counters["misspelt%"] = 100.0 * double(wrong) / double(total);
}

}  // namespace

void RegisterSpellBenchmarks() {
  benchmark::RegisterBenchmark("Paired/spell/bushy", SpellBench)
      ->Arg(5)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  AddPairedTarget("spell check of 1,000,000 nodes, 50,000 words, 5 % misspelt, vs the load floor",
                  "pairs/spell/bushy", 1.0);
}

}  // namespace brivel::bench
