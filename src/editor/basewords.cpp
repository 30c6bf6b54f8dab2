/*
 * Adds words to the base's own list as undoable steps. Add tidies and checks the word, then passes
 * an AddWordCommand to push_; the list changes only when that command's redo runs.
 */
#include "editor/basewords.h"

#include "model/emmulator.h"

#include <QUndoCommand>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

// Keeps the whole list from before and after, so undo and redo replace it outright. It refers to
// the base, which must outlive the command.
class AddWordCommand : public QUndoCommand {
 public:
  AddWordCommand(Emmulator& know, const QString& word, std::function<void()> changed)
      : QUndoCommand(u"слово «%1» в словаре базы"_s.arg(word)),
        know_(know),
        before_(know.Extras.BaseWords()),
        changed_(std::move(changed)) {
    after_ = before_;
    after_ << word;
  }
  void redo() override { set(after_); }
  void undo() override { set(before_); }

 private:
  void set(const QStringList& words) {
    know_.Extras.SetBaseWords(words);
    if (changed_) changed_();
  }
  Emmulator& know_;
  QStringList before_, after_;
  std::function<void()> changed_;
};

}  // namespace

BaseWords::BaseWords(Emmulator& know, std::function<bool(QUndoCommand*)> push,
                     std::function<void()> changed)
    : know_(know), push_(std::move(push)), changed_(std::move(changed)) {}

QStringList BaseWords::Words() const { return know_.Extras.BaseWords(); }

FileResult BaseWords::Add(const QString& word) {
  // Spaces are trimmed and collapsed, so "  foo   bar " is compared and stored as "foo bar".
  const QString w = word.simplified();
  // An empty or known word is no error, and leaves no undo step.
  if (w.isEmpty() || know_.Extras.BaseWords().contains(w)) return {};
  if (!push_(new AddWordCommand(know_, w, changed_)))
    return {false, u"База ещё загружается: слово «%1» не добавлено в словарь базы."_s.arg(w)};
  return {};
}

}  // namespace brivel
