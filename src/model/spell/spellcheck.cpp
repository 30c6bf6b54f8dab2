#include "model/spell/spellcheck.h"

#include "model/walk.h"

#include <QHash>
#include <QStringView>
#include <QThread>

#include <algorithm>
#include <thread>

namespace brivel {

namespace {

// Below this many nodes a check is quicker on one thread than starting more.
constexpr std::size_t kNodesAThread = 20'000;
constexpr int kMaxThreads = 8;

// A word the options pass over for its digits, or with no letter at all,
// told without a look-up: numbered names would fill the answers otherwise.
bool plainSkip(QStringView word, const SpellOptions& options) {
  bool letter = false;
  for (QChar c : word) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
      if (options.skipDigits) return true;
    } else {
      letter = true;
    }
  }
  return !letter;
}

void checkRange(SpellSnapshot& s, std::size_t from, std::size_t to, std::vector<BaseProblem>& out,
                const std::atomic_bool* cancel) {
  Dictionary::Lease engine = s.dictionary->Borrow();
  auto knows = [&engine](const QString& w) { return engine.Knows(w); };
  // One answer a distinct word in this thread: the views point into the snapshot's texts,
  // which outlive the check, so no word is copied to be looked up again.
  QHash<QStringView, bool> misspelt;
  misspelt.reserve(1 << 17);
  std::vector<QStringView> seen;  // this node's misspelt words, each once
  for (std::size_t i = from; i < to; ++i) {
    if ((i & 1023) == 0 && cancel && cancel->load(std::memory_order_relaxed)) break;
    const SpellSnapshot::Entry& e = s.entries[i];
    seen.clear();
    for (const QString* text : {&e.name, &e.question}) {
      const QStringView view(*text);
      ForEachWord(view, [&](int start, int length) {
        const QStringView word = view.mid(start, length);
        if (plainSkip(word, s.options)) return;
        auto it = misspelt.constFind(word);
        if (it == misspelt.cend())
          it = misspelt.insert(word, Misspelt(knows, word, s.options, s.known));
        if (!*it || std::find(seen.begin(), seen.end(), word) != seen.end()) return;
        seen.push_back(word);
        out.push_back({e.node, BaseProblemKind::Spelling, word.toString()});
      });
    }
  }
  misspelt.clear();  // its views point into the texts let go below
  // The texts go here, on this part's thread, rather than all on one at the end.
  for (std::size_t i = from; i < to; ++i) s.entries[i] = {};
}

}  // namespace

SpellSnapshot TakeSpellSnapshot(const link& root, const Speller& speller) {
  SpellSnapshot s;
  s.dictionary = speller.Dict();
  s.options = speller.Options();
  s.known = speller.Known();
  s.entries.push_back({root.weak_from_this(), root.Name, root.Question});
  WalkSubtree(root, [&](const LinkPtr& node, const link&, std::int32_t, std::int32_t) {
    s.entries.push_back({node, node->Name, node->Question});
    return true;
  });
  return s;
}

std::vector<BaseProblem> CheckSpelling(SpellSnapshot snapshot, const std::atomic_bool* cancel) {
  std::vector<BaseProblem> out;
  if (!snapshot.dictionary) return out;
  const std::size_t n = snapshot.entries.size();
  // Parts of the tree in order, a thread each; their lists joined in order.
  const int threads = int(std::clamp<std::size_t>(
      std::min<std::size_t>(n / kNodesAThread, std::size_t(QThread::idealThreadCount())), 1,
      kMaxThreads));
  std::vector<std::vector<BaseProblem>> parts(static_cast<std::size_t>(threads));
  auto range = [&](int t) { return n * std::size_t(t) / std::size_t(threads); };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t)
    pool.emplace_back(
        [&, t] { checkRange(snapshot, range(t), range(t + 1), parts[std::size_t(t)], cancel); });
  checkRange(snapshot, 0, range(1), parts[0], cancel);
  for (std::thread& t : pool) t.join();
  if (cancel && cancel->load()) return out;
  out = std::move(parts[0]);
  for (int t = 1; t < threads; ++t)
    out.insert(out.end(), std::make_move_iterator(parts[std::size_t(t)].begin()),
               std::make_move_iterator(parts[std::size_t(t)].end()));
  return out;
}

}  // namespace brivel
