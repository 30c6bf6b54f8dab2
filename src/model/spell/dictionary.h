#pragma once
// The Russian dictionary: hunspell over the system's ru_RU files, shared by
// every window and the background check. Calls are serialised (hunspell is not
// thread-safe) and every word's answer is kept, so a word is looked up once.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <memory>

class Hunspell;

namespace brivel {

class Dictionary {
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

  // Longer words are taken as misspelt and offered nothing.
  static constexpr int kMaxWordChars = 60;

 private:
  Dictionary() = default;
  bool lookUp(const QString& word);  // under the lock

  std::unique_ptr<Hunspell> hunspell_;
  QStringEncoder encode_;
  QStringDecoder decode_;
  QMutex lock_;
  QHash<QString, bool> known_;
};

}  // namespace brivel
