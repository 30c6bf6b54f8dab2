#include "model/spell/spellcheck.h"

#include "model/walk.h"

#include <QHash>
#include <QStringView>
#include <QThread>

#include <algorithm>
#include <optional>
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

// A part of the tree, a thread's: its distinct words and, in order, which of
// them each node holds. Taken first so that each distinct word of the whole
// tree is looked up once in all, not once in every part.
struct Part {
  std::size_t from = 0, to = 0;     // entries
  std::vector<QStringView> words;   // distinct, into the snapshot's texts
  std::vector<std::size_t> owners;  // which thread looks each word up
  std::vector<int> uses;            // word numbers, node after node
  std::vector<int> nodeEnds;        // where each node's numbers end in `uses`
  std::vector<char> wrong;          // an answer a word
  std::vector<BaseProblem> found;
};

bool cancelled(const std::atomic_bool* cancel) {
  return cancel && cancel->load(std::memory_order_relaxed);
}

void gatherWords(const SpellSnapshot& s, Part& part, std::size_t threads,
                 const std::atomic_bool* cancel) {
  QHash<QStringView, int> number;  // the views point into the texts, kept till the end
  number.reserve(1 << 17);
  part.nodeEnds.reserve(part.to - part.from);
  for (std::size_t i = part.from; i < part.to; ++i) {
    if ((i & 1023) == 0 && cancelled(cancel)) return;
    const SpellSnapshot::Entry& e = s.entries[i];
    for (const QString* text : {&e.name, &e.question}) {
      const QStringView view(*text);
      ForEachWord(view, [&](int start, int length) {
        const QStringView word = view.mid(start, length);
        if (plainSkip(word, s.options)) return;
        auto it = number.constFind(word);
        if (it == number.cend()) {
          it = number.insert(word, int(part.words.size()));
          part.words.push_back(word);
          part.owners.push_back(qHash(word, 0) % threads);
        }
        part.uses.push_back(*it);
      });
    }
    part.nodeEnds.push_back(int(part.uses.size()));
  }
}

// Looks up the words thread `owner` answers for, each once, and tells every part.
void answerWords(const SpellSnapshot& s, std::vector<Part>& parts, std::size_t owner,
                 const std::atomic_bool* cancel) {
  std::optional<Dictionary::Lease> engine;
  auto knows = [&](const QString& w) {
    if (!engine) engine.emplace(s.dictionary->Borrow());
    return engine->Knows(w);
  };
  QHash<QStringView, bool> answers;
  std::size_t all = 0;
  for (const Part& part : parts) all += part.words.size();
  answers.reserve(qsizetype(all / parts.size()));
  for (Part& part : parts) {
    for (std::size_t k = 0; k < part.words.size(); ++k) {
      if (part.owners[k] != owner) continue;
      if ((k & 1023) == 0 && cancelled(cancel)) return;
      const QStringView word = part.words[k];
      auto it = answers.constFind(word);
      if (it == answers.cend())
        it = answers.insert(word, Misspelt(knows, word, s.options, s.known));
      part.wrong[k] = *it;  // only this thread writes this word's answer
    }
  }
}

void listProblems(SpellSnapshot& s, Part& part) {
  std::vector<int> seen;  // this node's misspelt words, each once
  std::size_t use = 0;
  for (std::size_t i = part.from; i < part.to && i - part.from < part.nodeEnds.size(); ++i) {
    const std::size_t end = std::size_t(part.nodeEnds[i - part.from]);
    seen.clear();
    for (; use < end; ++use) {
      const int k = part.uses[use];
      if (!part.wrong[std::size_t(k)] || std::find(seen.begin(), seen.end(), k) != seen.end())
        continue;
      seen.push_back(k);
      part.found.push_back(
          {s.entries[i].node, BaseProblemKind::Spelling, part.words[std::size_t(k)].toString()});
    }
  }
  part.words = {};  // its views point into the texts let go below
  // The texts go here, on this part's thread, rather than all on one at the end.
  for (std::size_t i = part.from; i < part.to; ++i) s.entries[i] = {};
}

// Runs f(t) for each t below `threads`, the first on this thread.
template <typename F>
void onThreads(std::size_t threads, F&& f) {
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back([&f, t] { f(t); });
  f(0);
  for (std::thread& t : pool) t.join();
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
  const std::size_t threads = std::clamp<std::size_t>(
      std::min<std::size_t>(n / kNodesAThread, std::size_t(QThread::idealThreadCount())), 1,
      kMaxThreads);
  std::vector<Part> parts(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    parts[t].from = n * t / threads;
    parts[t].to = n * (t + 1) / threads;
  }
  onThreads(threads, [&](std::size_t t) {
    gatherWords(snapshot, parts[t], threads, cancel);
    parts[t].wrong.assign(parts[t].words.size(), 0);
  });
  if (!cancelled(cancel))
    onThreads(threads, [&](std::size_t t) { answerWords(snapshot, parts, t, cancel); });
  if (cancelled(cancel)) return out;
  onThreads(threads, [&](std::size_t t) { listProblems(snapshot, parts[t]); });
  if (cancelled(cancel)) return out;
  out = std::move(parts[0].found);
  for (std::size_t t = 1; t < threads; ++t)
    out.insert(out.end(), std::make_move_iterator(parts[t].found.begin()),
               std::make_move_iterator(parts[t].found.end()));
  return out;
}

}  // namespace brivel
