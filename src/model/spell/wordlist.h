#pragma once
// Words an author has told the check are right: the base's own list and the
// user's own, beside the dictionary.

#include "model/fileresult.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace brivel {

// A list the check reads and the right-click menu adds to.
class WordList {
 public:
  virtual ~WordList() = default;
  virtual QStringList Words() const = 0;
  // Adds `word` and keeps it where the list lives; the reason on failure.
  virtual FileResult Add(const QString& word) = 0;
};

// A list held in memory only.
class MemoryWordList : public WordList {
 public:
  QStringList Words() const override { return words_; }
  FileResult Add(const QString& word) override;

 private:
  QStringList words_;
};

// The user's own list: a UTF-8 file of a word a line in the user's data folder,
// readable by its owner only, written through the careful save.
class UserWordList : public WordList {
 public:
  // The file named by `path`; empty, the user's own in the data folder.
  explicit UserWordList(QString path = {});
  QStringList Words() const override { return words_; }
  FileResult Add(const QString& word) override;
  const QString& Path() const { return path_; }
  // Reads the file again; a missing file is an empty list.
  FileResult Reload();

  static QString DefaultPath();

 private:
  QString path_;
  QStringList words_;
};

// The words of both lists, and each in lower case, for look-ups.
QSet<QString> KnownWords(const WordList* base, const WordList* user);

}  // namespace brivel
