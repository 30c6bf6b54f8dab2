#pragma once
// Words of a text as the spell check takes them, and which of them it may pass
// over: words in Latin letters, words with digits, abbreviations in capitals.

#include <QString>
#include <QStringView>

#include <vector>

namespace brivel {

struct WordSpan {
  int start = 0;   // in UTF-16 units
  int length = 0;  // in UTF-16 units
  friend bool operator==(const WordSpan& a, const WordSpan& b) {
    return a.start == b.start && a.length == b.length;
  }
};

// The author's choice of words the check passes over; all on by default.
struct SpellOptions {
  bool skipLatin = true;     // words with no Cyrillic letter and a Latin one
  bool skipDigits = true;    // words with a digit
  bool skipCapitals = true;  // two letters or more, all capitals

  friend bool operator==(const SpellOptions& a, const SpellOptions& b) {
    return a.skipLatin == b.skipLatin && a.skipDigits == b.skipDigits &&
           a.skipCapitals == b.skipCapitals;
  }
};

// Runs of letters, digits and marks; a hyphen or an apostrophe between two of
// them joins the run ("какой-то", "д'Артаньян").
std::vector<WordSpan> SplitWords(QStringView text);

// Whether the options pass over `word` unchecked.
bool Skipped(QStringView word, const SpellOptions& options);

// The options as the settings store holds them, and back.
SpellOptions LoadSpellOptions();
void SaveSpellOptions(const SpellOptions& options);

}  // namespace brivel
