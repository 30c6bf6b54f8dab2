#pragma once
// What the editor keeps of a base beyond its tree: the unsaved edits kept
// recoverable as the undo stack moves, and whether the base is a version
// shown, not edited. A version takes no change, runs only the commands that
// look at it, and says so in its caption.

#include "platform/command.h"

#include <QObject>

#include <functional>
#include <optional>

class QUndoStack;

namespace brivel {

class Emmulator;
class RecoveryKeeper;

class EditorHistory : public QObject {
  Q_OBJECT

 public:
  // Over the window's base and undo stack; `loading` says while the base is
  // read, `file` gives the file it was read from.
  EditorHistory(Emmulator& base, QUndoStack& undo, std::function<bool()> loading,
                std::function<QString()> file, QObject* parent);
  ~EditorHistory() override;  // the recovery's write under way ends first

  RecoveryKeeper& Recovery() const { return *recovery_; }

  void SetReadOnly(bool readOnly);
  bool ReadOnly() const { return readOnly_; }
  // Whether an edit may go onto the stack now: not while read, nor on a version.
  bool TakesEdits() const { return !readOnly_ && !loading_(); }
  // The commands a version shown still runs; all of them otherwise.
  bool Allows(Command id) const;
  // The window's caption as the base stands, or none while it has no name yet.
  std::optional<QString> Caption(bool modified) const;

 private:
  // The recovery follows the stack: kept while it is not clean, forgotten when it is.
  void keepUnsaved();

  Emmulator& know_;
  QUndoStack& undo_;
  std::function<bool()> loading_;
  std::function<QString()> file_;
  RecoveryKeeper* recovery_;
  bool readOnly_ = false;
};

}  // namespace brivel
