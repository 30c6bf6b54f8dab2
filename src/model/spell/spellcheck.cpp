#include "model/spell/spellcheck.h"

#include "model/walk.h"

#include <QHash>
#include <QStringView>

#include <algorithm>

namespace brivel {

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

std::vector<BaseProblem> CheckSpelling(const SpellSnapshot& snapshot,
                                       const std::atomic_bool* cancel) {
  std::vector<BaseProblem> out;
  if (!snapshot.dictionary) return out;
  // One answer a distinct word: the views point into the snapshot's texts,
  // which outlive the check, so no word is copied to be looked up again.
  QHash<QStringView, bool> misspelt;
  misspelt.reserve(1 << 16);
  std::vector<QStringView> seen;  // this node's misspelt words, each once
  for (const SpellSnapshot::Entry& e : snapshot.entries) {
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    seen.clear();
    for (const QString* text : {&e.name, &e.question}) {
      const QStringView view(*text);
      for (const WordSpan& w : SplitWords(view)) {
        const QStringView word = view.mid(w.start, w.length);
        auto it = misspelt.find(word);
        if (it == misspelt.end())
          it = misspelt.insert(
              word, Misspelt(*snapshot.dictionary, word, snapshot.options, snapshot.known));
        if (!*it || std::find(seen.begin(), seen.end(), word) != seen.end()) continue;
        seen.push_back(word);
        out.push_back({e.node, BaseProblemKind::Spelling, word.toString()});
      }
    }
  }
  return out;
}

}  // namespace brivel
