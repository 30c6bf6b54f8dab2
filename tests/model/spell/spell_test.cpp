// The spell check's pieces: words, what is passed over, the dictionary, the
// author's lists and the whole-base check.

#include "model/companionfile.h"
#include "model/emmulator.h"
#include "model/knowfile.h"
#include "model/spell/spellcheck.h"
#include "model/spell/speller.h"
#include "model/spell/wordlist.h"
#include "model/spell/words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Takes the spell check from single words up to whole bases. Text is split into spans, the options
// pass some of them over, and a Speller marks those that neither the dictionary nor the author's
// lists know. CheckSpelling then works on a snapshot of a tree taken with such a Speller and
// returns problems that point back to their nodes. A Speller given new words in its lists is
// refreshed before it is asked again.
std::shared_ptr<Dictionary> russian() {
  QString why;
  auto d = Dictionary::Russian(&why);
  EXPECT_TRUE(d) << why.toStdString();
  return d;
}

// Cuts the words out by their spans, so a wrong start or length shows up as a wrong word.
QStringList words(const QString& text) {
  QStringList out;
  for (const WordSpan& w : SplitWords(text)) out << text.mid(w.start, w.length);
  return out;
}

TEST(SpellWords, SplitsOnSpacesAndPunctuationJoinsHyphens) {
  EXPECT_EQ(words(u"Горит ли индикатор?"_s), (QStringList{u"Горит"_s, u"ли"_s, u"индикатор"_s}));
  EXPECT_EQ(words(u"какой-то, «кабель»—нет"_s),
            (QStringList{u"какой-то"_s, u"кабель"_s, u"нет"_s}));
  EXPECT_EQ(words(u"- тире -"_s), QStringList{u"тире"_s});
  EXPECT_EQ(words(u"ПК2 д'Артаньян"_s), (QStringList{u"ПК2"_s, u"д'Артаньян"_s}));
  EXPECT_TRUE(words(u"  ?! "_s).isEmpty());
  // Positions in UTF-16 units, as the fields count them.
  const auto spans = SplitWords(u"а 😀 бв"_s);
  ASSERT_EQ(spans.size(), 2u);
  // The emoji takes two units: "а" is at 0, a space at 1, the emoji at 2 and 3, a space at 4, so
  // "бв" starts at 5.
  EXPECT_EQ(spans[1], (WordSpan{5, 2}));
}

TEST(SpellWords, OptionsPassOverLatinDigitsAndCapitals) {
  // The defaults skip all three kinds, which is what the second column of the table expects.
  const SpellOptions all;
  SpellOptions none;
  none.skipLatin = none.skipDigits = none.skipCapitals = false;
  struct Case {
    const char16_t* word;
    bool skippedByDefault;
  } cases[] = {
      {u"BIOS", true},
      {u"reset", true},
      {u"USB3", true},
      {u"ИБП", true},
      {u"ПК", true},
      {u"кулер", false},
      {u"Я", false},
      {u"Wi-Fiроутер", false},
      // A Latin "с" inside a Russian word is a typo to find, not a Latin word.
      {u"cтол", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Skipped(QStringView(c.word), all), c.skippedByDefault)
        << QString::fromUtf16(c.word).toStdString();
    // With every option off each word of the table must be checked, so a skip above comes from an
    // option and not from the splitting.
    EXPECT_FALSE(Skipped(QStringView(c.word), none)) << QString::fromUtf16(c.word).toStdString();
  }
  EXPECT_TRUE(Skipped(u"2024", none));  // no letter: nothing to spell
}

TEST(SpellDictionary, KnowsRussianWordsAndSuggests) {
  const auto d = russian();
  ASSERT_TRUE(d);
  for (const QString& w : {u"компьютер"_s, u"Компьютер"_s, u"включается"_s, u"ещё"_s})
    EXPECT_TRUE(d->Knows(w)) << w.toStdString();
  // Besides two typos, a run of 70 letters: an overlong word counts as unknown, and below it gets
  // no suggestions either.
  for (const QString& w : {u"компютер"_s, u"вклбчается"_s, QString(70, u'а')})
    EXPECT_FALSE(d->Knows(w)) << w.toStdString();
  EXPECT_TRUE(d->Suggest(u"компютер"_s).contains(u"компьютер"_s));
  EXPECT_TRUE(d->Suggest(QString(70, u'а')).isEmpty());
}

TEST(SpellDictionary, MissingFilesSayWhy) {
  QString why;
  EXPECT_FALSE(Dictionary::Open(u"/nonexistent/ru_RU"_s, &why));
  // The reason has to name the package that brings the dictionary, so that the user knows what to
  // install.
  EXPECT_TRUE(why.contains(u"hunspell-ru"_s)) << why.toStdString();
}

TEST(Speller, MarksMisspeltWordsButTheAuthorsOwn) {
  Speller s(russian());
  MemoryWordList base, user;
  s.SetLists(&base, &user);
  const QString text = u"Кулер компютера не вращается, ИБП молчит"_s;
  auto marks = s.Misspellings(text);
  // Two and not three: "ИБП" is unknown as well, but the default options pass over words in
  // capitals.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(text.mid(marks[0].start, marks[0].length), u"Кулер"_s);
  EXPECT_EQ(text.mid(marks[1].start, marks[1].length), u"компютера"_s);
  base.Add(u"кулер"_s);  // lower case in the list passes the capitalised word too
  user.Add(u"компютера"_s);
  // The lists were changed after they were handed over, so the speller is told to take them in
  // anew.
  s.Refresh();
  EXPECT_TRUE(s.Misspellings(text).empty());
  SpellOptions strict;
  strict.skipCapitals = false;
  s.SetOptions(strict);
  marks = s.Misspellings(text);
  // Only the capitals come back: the words from the two lists still pass under the new options.
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(text.mid(marks[0].start, marks[0].length), u"ИБП"_s);
}

TEST(Speller, WithoutDictionaryMarksNothing) {
  // A null dictionary is allowed: the speller is then not ready and marks nothing, rather than
  // marking every word.
  Speller s(nullptr);
  EXPECT_FALSE(s.Ready());
  EXPECT_TRUE(s.Misspellings(u"ывапролд"_s).empty());
}

TEST(UserWordList, KeptInAnOwnerOnlyFileAndReadBack) {
  QTemporaryDir dir;
  const QString path = dir.path() + u"/spelling/words.txt"_s;
  UserWordList list(path);
  ASSERT_TRUE(list.Reload().ok);  // no file yet: an empty list
  EXPECT_TRUE(list.Add(u"термопаста"_s).ok);
  // The spaces around the word are dropped before it is stored, as the file contents below show.
  EXPECT_TRUE(list.Add(u" роутер "_s).ok);
  // Adding a word again succeeds but writes no second line.
  EXPECT_TRUE(list.Add(u"термопаста"_s).ok);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), u"термопаста\nроутер\n"_s.toUtf8());
  // In Qt's permission flags these bits are those of the group and of others, so both must have no
  // access at all.
  EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
  EXPECT_EQ(QFileInfo(dir.path() + u"/spelling"_s).permissions() & 0x0077, 0);
  UserWordList again(path);
  ASSERT_TRUE(again.Reload().ok);
  EXPECT_EQ(again.Words(), (QStringList{u"термопаста"_s, u"роутер"_s}));
}

TEST(UserWordList, AFailedSaveKeepsTheListAndSaysWhy) {
  QTemporaryDir dir;
  // A folder where the file should be: the careful save refuses it.
  const QString path = dir.path() + u"/words.txt"_s;
  ASSERT_TRUE(QDir().mkpath(path));
  UserWordList list(path);
  const FileResult r = list.Add(u"кулер"_s);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  // The word must not stay in memory when it could not be saved, or the list would differ from its
  // file.
  EXPECT_TRUE(list.Words().isEmpty());
}

TEST(SpellCheck, ListsEachMisspeltWordOnceANodeInTreeOrder) {
  Emmulator know;
  know.CreateRootLink();
  const LinkPtr root = know.Links.Item(1);
  root->Name = u"Диагностика"_s;
  const LinkPtr a = know.CreateSubLink(root, u"Не включаеться"_s);
  // The misspelt word stands here twice but is expected once, which leaves three problems in all:
  // one from this node's name, one from its question and one from the child.
  a->Question = u"Горит ли индикатор питания? Индекатор, Индекатор."_s;
  const LinkPtr b = know.CreateSubLink(a, u"Да"_s);
  b->Question = u"Проверьте кабль."_s;
  Speller s(russian());
  const SpellSnapshot snap = TakeSpellSnapshot(*root, s);
  // An edit after the snapshot does not reach the check.
  b->Question = u"ыыыыы"_s;
  const auto problems = CheckSpelling(snap);  // a copy: the snapshot serves again below
  ASSERT_EQ(problems.size(), 3u);
  const QStringList expected{u"включаеться"_s, u"Индекатор"_s, u"кабль"_s};
  // The name of a node comes before its question, and a parent before its child.
  const LinkPtr nodes[] = {a, a, b};
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].Kind, BaseProblemKind::Spelling);
    EXPECT_EQ(problems[i].Word, expected[int(i)]);
    EXPECT_EQ(problems[i].Node.lock(), nodes[i]);
  }
  // Set before the check begins, so it must stop without reporting even the first problem.
  std::atomic_bool cancel{true};
  EXPECT_TRUE(CheckSpelling(snap, &cancel).empty());
}

// Every example checks clean by its own word list, whatever the options pass over.
TEST(SpellCheck, ShippedExamplesCheckClean) {
  const QStringList examples =
      QDir(QStringLiteral(BRIVEL_EXAMPLES)).entryList({u"*.bz"_s}, QDir::Files);
  // Without this an empty or wrong folder would let the test pass with nothing checked.
  ASSERT_FALSE(examples.isEmpty());
  SpellOptions strict;
  strict.skipLatin = strict.skipDigits = strict.skipCapitals = false;
  for (const QString& name : examples) {
    SCOPED_TRACE(name.toStdString());
    const QString path = QStringLiteral(BRIVEL_EXAMPLES) + u'/' + name;
    Emmulator know;
    know.CreateRootLink();
    ASSERT_TRUE(LoadKnowFile(know, path).ok);
    ASSERT_TRUE(LoadCompanion(know, path).ok);
    MemoryWordList base;
    // The words come from the companion loaded just above; without them the terms peculiar to an
    // example would be reported.
    for (const QString& w : know.Extras.BaseWords()) base.Add(w);
    Speller s(russian());
    s.SetLists(&base, nullptr);
    // Under the default options any problem fails the test; under the strict ones the single Latin
    // letter of a temperature unit is excused and everything else must be known.
    for (const SpellOptions& options : {SpellOptions{}, strict}) {
      s.SetOptions(options);
      for (const BaseProblem& p : CheckSpelling(TakeSpellSnapshot(*know.Links.Item(1), s)))
        if (options == SpellOptions{} || p.Word != u"C"_s)  // "38 °C": a unit, not a word
          ADD_FAILURE() << p.Word.toStdString();
    }
  }
}

}  // namespace
}  // namespace brivel
