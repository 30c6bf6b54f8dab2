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

// Whether a character belongs to a word: letters, digits and marks; ASCII and
// Cyrillic, the common case, without a look-up in the character tables.
inline bool WordChar(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return (u >= u'0' && u <= u'9') || ((u | 0x20) >= u'a' && (u | 0x20) <= u'z');
  if (u >= 0x0400 && u <= 0x052F) return u != 0x0482;  // letters and combining marks
  return c.isLetterOrNumber() || c.isMark();
}
inline bool WordJoiner(QChar c) { return c == u'-' || c == u'\'' || c == u'\u2019'; }

// Calls f(start, length) for each run of word characters; a hyphen or an
// apostrophe between two of them joins the run ("какой-то", "д'Артаньян").
template <typename F>
void ForEachWord(QStringView text, F&& f) {
  const qsizetype n = text.size();
  const QChar* p = text.data();
  qsizetype i = 0;
  while (i < n) {
    if (!WordChar(p[i])) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < n) {
      if (WordChar(p[i]))
        ++i;
      else if (WordJoiner(p[i]) && i + 1 < n && WordChar(p[i + 1]))
        i += 2;
      else
        break;
    }
    f(int(start), int(i - start));
  }
}

// The words of `text`, as ForEachWord takes them.
std::vector<WordSpan> SplitWords(QStringView text);

// Whether the options pass over `word` unchecked.
bool Skipped(QStringView word, const SpellOptions& options);

// The options as the settings store holds them, and back.
SpellOptions LoadSpellOptions();
void SaveSpellOptions(const SpellOptions& options);

}  // namespace brivel
