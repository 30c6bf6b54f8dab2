#pragma once
// A window's spell check: the dictionary, the base's and the user's word lists,
// and the author's options. Marks the misspelt words of a field's text.

#include "model/spell/dictionary.h"
#include "model/spell/wordlist.h"
#include "model/spell/words.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace brivel {

class Speller {
 public:
  // Without a dictionary nothing is misspelt.
  explicit Speller(std::shared_ptr<Dictionary> dictionary) : dictionary_(std::move(dictionary)) {}

  bool Ready() const { return bool(dictionary_); }
  const std::shared_ptr<Dictionary>& Dict() const { return dictionary_; }

  const SpellOptions& Options() const { return options_; }
  void SetOptions(const SpellOptions& options) { options_ = options; }
  // The lists the author's words come from; either may be null. Call Refresh
  // after a list changes.
  void SetLists(WordList* base, WordList* user);
  void Refresh() { known_ = KnownWords(base_, user_); }
  WordList* BaseList() const { return base_; }
  WordList* UserList() const { return user_; }
  const QSet<QString>& Known() const { return known_; }

  bool Misspelt(QStringView word) const;
  // The misspelt words of `text`, in order.
  std::vector<WordSpan> Misspellings(QStringView text) const;
  QStringList Suggest(const QString& word) const;

 private:
  std::shared_ptr<Dictionary> dictionary_;
  SpellOptions options_;
  WordList* base_ = nullptr;
  WordList* user_ = nullptr;
  QSet<QString> known_;
};

// Whether `word` is misspelt for these options and the author's `known` words,
// by `knows` (the dictionary's Knows, or a lease's).
template <typename Knows>
bool Misspelt(Knows&& knows, QStringView word, const SpellOptions& options,
              const QSet<QString>& known) {
  if (Skipped(word, options)) return false;
  const QString w = word.toString();
  if (!known.isEmpty() && (known.contains(w) || known.contains(w.toLower()))) return false;
  return !knows(w);
}

}  // namespace brivel
