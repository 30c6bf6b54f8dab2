/*
 * Judges words for one window by joining the dictionary with the author's options and known words;
 * without a dictionary every word passes and nothing is suggested.
 */
#include "model/spell/speller.h"

namespace brivel {

void Speller::SetLists(WordList* base, WordList* user) {
  base_ = base;
  user_ = user;
  Refresh();
}

bool Speller::Misspelt(QStringView word) const {
  if (!dictionary_) return false;
  Dictionary& d = *dictionary_;
  // Qualified to reach the free template, since a bare Misspelt here would find this member.
  return brivel::Misspelt([&d](const QString& w) { return d.Knows(w); }, word, options_, known_);
}

std::vector<WordSpan> Speller::Misspellings(QStringView text) const {
  std::vector<WordSpan> out;
  if (!dictionary_) return out;
  for (const WordSpan& w : SplitWords(text))
    if (Misspelt(text.mid(w.start, w.length))) out.push_back(w);
  return out;
}

QStringList Speller::Suggest(const QString& word) const {
  return dictionary_ ? dictionary_->Suggest(word) : QStringList();
}

}  // namespace brivel
