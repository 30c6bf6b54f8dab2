#pragma once
// The base's own word list for the spell check, kept in its companion: an
// addition is an edit of the base, one step of the undo stack, saved with it.

#include "model/spell/wordlist.h"

#include <functional>

class QUndoCommand;

namespace brivel {

class Emmulator;

class BaseWords : public WordList {
 public:
  // `push` puts a step on the window's stack, false when the window takes no
  // edit now; `changed` follows every change of the list, undo and redo too.
  BaseWords(Emmulator& know, std::function<bool(QUndoCommand*)> push,
            std::function<void()> changed);
  QStringList Words() const override;
  FileResult Add(const QString& word) override;

 private:
  Emmulator& know_;
  std::function<bool(QUndoCommand*)> push_;
  std::function<void()> changed_;
};

}  // namespace brivel
