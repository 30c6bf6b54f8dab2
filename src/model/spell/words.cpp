/*
 * Splits a text into word spans, tells which words the options pass over, and carries those
 * options to and from the settings store.
 */
#include "model/spell/words.h"

#include "platform/settings.h"

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

bool cyrillic(QChar c) { return c.script() == QChar::Script_Cyrillic; }
bool latin(QChar c) { return c.script() == QChar::Script_Latin; }

}  // namespace

std::vector<WordSpan> SplitWords(QStringView text) {
  std::vector<WordSpan> words;
  ForEachWord(text, [&](int start, int length) { words.push_back({start, length}); });
  return words;
}

// Gathers facts about the whole word first, since one letter cannot settle the Latin or capitals
// rule.
bool Skipped(QStringView word, const SpellOptions& options) {
  bool anyCyrillic = false, anyLatin = false, anyDigit = false, anyLower = false;
  int letters = 0;
  for (QChar c : word) {
    if (c.isDigit()) anyDigit = true;
    if (!c.isLetter()) continue;
    ++letters;
    anyCyrillic = anyCyrillic || cyrillic(c);
    anyLatin = anyLatin || latin(c);
    // A letter without case is not upper, so it counts as lower and keeps the word from passing as
    // an abbreviation.
    anyLower = anyLower || !c.isUpper();
  }
  if (options.skipDigits && anyDigit) return true;
  if (options.skipLatin && anyLatin && !anyCyrillic) return true;
  // "МГУ" has three letters and none lower, so it is skipped; "Я" has one and goes on to the
  // check.
  if (options.skipCapitals && letters >= 2 && !anyLower) return true;
  // Nothing to spell: a number alone.
  return letters == 0;
}

SpellOptions LoadSpellOptions() {
  const auto s = OpenSettings();
  SpellOptions o;
  // The field's initial value is the default, so a key never saved leaves the option on.
  o.skipLatin = s->value(u"Spelling/SkipLatin"_s, o.skipLatin).toBool();
  o.skipDigits = s->value(u"Spelling/SkipDigits"_s, o.skipDigits).toBool();
  o.skipCapitals = s->value(u"Spelling/SkipCapitals"_s, o.skipCapitals).toBool();
  return o;
}

void SaveSpellOptions(const SpellOptions& options) {
  const auto s = OpenSettings();
  s->setValue(u"Spelling/SkipLatin"_s, options.skipLatin);
  s->setValue(u"Spelling/SkipDigits"_s, options.skipDigits);
  s->setValue(u"Spelling/SkipCapitals"_s, options.skipCapitals);
}

}  // namespace brivel
