#include "model/spell/speller.h"

namespace brivel {

bool Misspelt(Dictionary& dictionary, QStringView word, const SpellOptions& options,
              const QSet<QString>& known) {
  if (Skipped(word, options)) return false;
  const QString w = word.toString();
  if (known.contains(w) || known.contains(w.toLower())) return false;
  return !dictionary.Knows(w);
}

void Speller::SetLists(WordList* base, WordList* user) {
  base_ = base;
  user_ = user;
  Refresh();
}

bool Speller::Misspelt(QStringView word) const {
  return dictionary_ && brivel::Misspelt(*dictionary_, word, options_, known_);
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
