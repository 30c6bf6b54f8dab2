#pragma once
// Spell checking in the editor's name and question fields: misspelt words
// underlined as they are typed, and a right-click on one offers corrections
// and the two word lists. A correction is typed into the field, so it is an
// edit like any other (one undo step).

#include "model/basecheck.h"
#include "model/spell/speller.h"

#include <QObject>
#include <QPoint>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QMenu;
class QTextEdit;
class QThread;

namespace brivel {

class SpellHighlighter;

// What every editor shares: the user's own word list and the options, and
// word of a change to either, so that every window marks anew.
class SpellHub : public QObject {
  Q_OBJECT

 public:
  static SpellHub& Instance();
  UserWordList& UserWords() { return *user_; }
  const SpellOptions& Options() const { return options_; }
  // Stores the options as settings and tells the windows.
  void SetOptions(const SpellOptions& options);
  // Adds to the user's list; false when it could not be kept (the user has been told).
  bool AddUserWord(const QString& word);
  // Tests: the list from `path` and the options from the settings, read anew.
  void Reload(const QString& path = {});

 signals:
  void Changed();

 private:
  SpellHub();
  std::unique_ptr<UserWordList> user_;
  SpellOptions options_;
};

class SpellFields : public QObject {
  Q_OBJECT

 public:
  // Over the window's name and question fields; `base` is the base's own word list.
  SpellFields(QLineEdit* name, QTextEdit* question, WordList* base, QObject* parent);
  ~SpellFields() override;

  Speller& Spelling() { return speller_; }
  // The misspelt words of the name field as it is marked now.
  const std::vector<WordSpan>& NameMarks() const { return nameMarks_; }
  // Marks both fields anew (after the lists or the options change).
  void Remark();
  // The field's context menu at `pos` (the field's, or for the question its
  // viewport's, coordinates): the standard one, with the corrections of a
  // misspelt word there before it. Tests take it without showing it.
  std::unique_ptr<QMenu> NameMenu(QPoint pos);
  std::unique_ptr<QMenu> QuestionMenu(QPoint pos);

  // The spell check of the tree under `root`, on a thread of its own: `done`
  // gets its problems on this object's thread. A check asked for while one
  // runs replaces it.
  void CheckBase(const link& root, std::function<void(std::vector<BaseProblem>)> done);
  bool Checking() const { return worker_ != nullptr; }
  // Without a dictionary: tells the author why there is no spell check, once a run.
  static void SayWhyNot();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void markName();
  // Puts the corrections of `word` and the list actions before the menu's own.
  void offer(QMenu& menu, const QString& word, const std::function<void(const QString&)>& replace);
  void addToBase(const QString& word);

  QLineEdit* name_;
  QTextEdit* question_;
  Speller speller_;
  SpellHighlighter* highlighter_;
  std::vector<WordSpan> nameMarks_;
  bool marking_ = false;
  bool composing_ = false;  // an input method composes in the name field
  QThread* worker_ = nullptr;
  std::shared_ptr<std::atomic_bool> cancel_;
  void stopCheck();
};

}  // namespace brivel
