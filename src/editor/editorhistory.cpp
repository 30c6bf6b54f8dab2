/*
 * Ties the recovery of unsaved edits to the undo stack and applies the read-only state of a shown
 * version. Stack signals lead to keepUnsaved, which hands the current file name to the
 * RecoveryKeeper or discards what it kept.
 */
#include "editor/editorhistory.h"

#include "model/emmulator.h"
#include "model/recoverykeeper.h"
#include "platform/widgets/commands.h"

#include <QList>
#include <QUndoStack>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

EditorHistory::EditorHistory(Emmulator& base, QUndoStack& undo, std::function<bool()> loading,
                             std::function<QString()> file, QObject* parent)
    : QObject(parent),
      know_(base),
      undo_(undo),
      loading_(std::move(loading)),
      file_(std::move(file)),
      recovery_(new RecoveryKeeper(base, this)) {
  // Both signals are needed: a further edit on an unclean stack moves only the index, and marking
  // the stack clean after a save changes only the clean state.
  connect(&undo_, &QUndoStack::indexChanged, this, &EditorHistory::keepUnsaved);
  connect(&undo_, &QUndoStack::cleanChanged, this, &EditorHistory::keepUnsaved);
}

EditorHistory::~EditorHistory() {
  // The stack must still be alive here. Cutting its signals first keeps keepUnsaved from using
  // recovery_ once it is deleted.
  undo_.disconnect(this);
  delete recovery_;
}

void EditorHistory::keepUnsaved() {
  // Stack changes during loading, or on a version, neither write nor discard a recovery.
  if (!TakesEdits()) return;
  if (undo_.isClean())
    recovery_->Discard();
  else
    recovery_->Changed(file_());
}

void EditorHistory::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  // Discarded here because keepUnsaved does nothing once readOnly_ is set.
  if (readOnly) recovery_->Discard();
}

bool EditorHistory::Allows(Command id) const {
  // A version shown is looked at, not changed.
  static const QList<Command> kLooks{Command::Find,     Command::FindNext,    Command::FindPrevious,
                                     Command::Check,    Command::ConsultHere, Command::Diagram,
                                     Command::CopyNode, Command::History};
  return !readOnly_ || kLooks.contains(id);
}

std::optional<QString> EditorHistory::Caption(bool modified) const {
  if (readOnly_) return u"Версия базы знаний - "_s + know_.GetDBName() + u" (только чтение)"_s;
  if (know_.GetDBCOmment().isEmpty()) return std::nullopt;
  return u"База знаний - "_s + know_.GetDBName() + (modified ? u" *"_s : QString());
}

}  // namespace brivel
