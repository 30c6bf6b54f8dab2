#pragma once
// The Russian dictionary: hunspell over the system's ru_RU files, shared by
// every window and the background check. Hunspell is not thread-safe: Knows and
// Suggest share one engine under a lock and keep every word's answer, and a
// check on several threads borrows an engine of its own for each.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <memory>
#include <vector>

class Hunspell;

namespace brivel {

class Dictionary {
  struct Engine;

 public:
  // The files `base`.aff and `base`.dic; null with `why` when they do not load.
  static std::shared_ptr<Dictionary> Open(const QString& base, QString* why);
  // The system's Russian dictionary, opened once; null with `why` when missing.
  // BRIVEL_DICTIONARY (a path without ".aff") names another, for tests.
  static std::shared_ptr<Dictionary> Russian(QString* why = nullptr);

  ~Dictionary();
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;

  bool Knows(const QString& word);
  // At most `count` corrections, the likeliest first.
  QStringList Suggest(const QString& word, int count = 7);

  // An engine for one thread, given back when the lease goes; it keeps no answers.
  class Lease {
   public:
    Lease(Dictionary& owner, std::unique_ptr<Engine> engine);
    Lease(Lease&&) noexcept;
    ~Lease();
    bool Knows(const QString& word);

   private:
    Dictionary* owner_;
    std::unique_ptr<Engine> engine_;
  };
  Lease Borrow();

  // Forgets the answers kept (the benchmark's cold runs).
  void ForgetAnswers();

  // Longer words are taken as misspelt and offered nothing.
  static constexpr int kMaxWordChars = 60;

 private:
  Dictionary() = default;
  std::unique_ptr<Engine> makeEngine() const;

  QByteArray aff_, dic_;  // the files, encoded for the system
  QByteArray encoding_;
  std::unique_ptr<Engine> main_;  // under lock_
  QMutex lock_;
  QHash<QString, bool> known_;
  QMutex spareLock_;
  std::vector<std::unique_ptr<Engine>> spare_;  // engines given back
};

}  // namespace brivel
