/*
 * Underlines misspelt words by two routes: a syntax highlighter on the question's document, and a
 * made-up input method event for the name's line edit. Both routes ask one Speller, whose options
 * and user list come from the shared SpellHub; the hub's Changed signal makes each SpellFields
 * take them again and mark anew. Right-clicks arrive through the event filter, which shows the
 * field's standard menu with corrections put in front. The check of a whole tree works on a
 * snapshot in a worker thread and returns its problems by a queued call.
 */
#include "editor/spellfields.h"

#include "model/spell/spellcheck.h"
#include "model/spell/words.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>

#include <optional>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QTextCharFormat misspeltFormat() {
  QTextCharFormat f;
  f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  f.setUnderlineColor(Qt::red);
  return f;
}

// The word span of `text` at `position`, or none.
std::optional<WordSpan> wordAt(const QString& text, int position) {
  // The end counts as inside: for a word at 0 of length 4, position 4 still finds it, so a click
  // just past the last letter works.
  for (const WordSpan& w : SplitWords(text))
    if (position >= w.start && position <= w.start + w.length) return w;
  return std::nullopt;
}

}  // namespace

class SpellHighlighter : public QSyntaxHighlighter {
 public:
  SpellHighlighter(QTextDocument* doc, const Speller& speller)
      : QSyntaxHighlighter(doc), speller_(speller) {}

 protected:
  void highlightBlock(const QString& text) override {
    static const QTextCharFormat format = misspeltFormat();
    for (const WordSpan& w : speller_.Misspellings(text)) setFormat(w.start, w.length, format);
  }

 private:
  const Speller& speller_;
};

SpellHub& SpellHub::Instance() {
  static SpellHub* hub = new SpellHub;  // lives as long as the program
  return *hub;
}

SpellHub::SpellHub() { Reload(); }

void SpellHub::Reload(const QString& path) {
  // This destroys the previous list, so whoever holds the address of UserWords() must take it
  // again on Changed. A failed read is only reported: the options are still loaded and the signal
  // still goes out.
  user_ = std::make_unique<UserWordList>(path);
  if (const FileResult r = user_->Reload(); !r.ok)
    MsgBox(r.message, MsgButtons::OK, QString(), MsgIcon::Warning);
  options_ = LoadSpellOptions();
  emit Changed();
}

void SpellHub::SetOptions(const SpellOptions& options) {
  options_ = options;
  SaveSpellOptions(options);
  emit Changed();
}

bool SpellHub::AddUserWord(const QString& word) {
  if (const FileResult r = user_->Add(word); !r.ok) {
    MsgBox(r.message, MsgButtons::OK, QString(), MsgIcon::Critical);
    return false;
  }
  emit Changed();
  return true;
}

SpellFields::SpellFields(QLineEdit* name, QTextEdit* question, WordList* base, QObject* parent)
    : QObject(parent), name_(name), question_(question), speller_(Dictionary::Russian()) {
  SpellHub& hub = SpellHub::Instance();
  speller_.SetOptions(hub.Options());
  speller_.SetLists(base, &hub.UserWords());
  highlighter_ = new SpellHighlighter(question_->document(), speller_);
  connect(name_, &QLineEdit::textChanged, this, &SpellFields::markName);
  // The base list is passed back unchanged; only the user list may be a new object after a Reload.
  connect(&hub, &SpellHub::Changed, this, [this] {
    speller_.SetOptions(SpellHub::Instance().Options());
    speller_.SetLists(speller_.BaseList(), &SpellHub::Instance().UserWords());
    Remark();
  });
  name_->installEventFilter(this);
  // The mouse's menu comes to the viewport, the menu key's to the field.
  question_->installEventFilter(this);
  question_->viewport()->installEventFilter(this);
}

// Both fields must still exist here, as the filters are taken off them. The worker is stopped
// first, so none outlives the object it reports to.
SpellFields::~SpellFields() {
  stopCheck();
  name_->removeEventFilter(this);
  question_->removeEventFilter(this);
  question_->viewport()->removeEventFilter(this);
}

void SpellFields::Remark() {
  speller_.Refresh();
  {
    // New underlines are no edit, though the field says its text changed.
    const QSignalBlocker quiet(question_);
    highlighter_->rehighlight();
  }
  markName();
}

void SpellFields::markName() {
  // An input method's text being composed is left alone: marks would end it.
  if (marking_ || composing_) return;
  nameMarks_ = speller_.Misspellings(name_->text());
  // A line edit takes formats of its text only as an input method gives them,
  // each placed from the cursor; no text is committed, so nothing is edited.
  static const QTextCharFormat format = misspeltFormat();
  const int cursor = name_->cursorPosition();
  QList<QInputMethodEvent::Attribute> formats;
  // Starts are relative to the cursor: with the cursor at 5, a word at 0 is given as -5. When
  // nothing is misspelt the list stays empty and the event is still sent, which clears the old
  // underlines.
  for (const WordSpan& w : nameMarks_)
    formats << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, w.start - cursor,
                                            w.length, format);
  // Tells eventFilter that this event is our own. Otherwise its empty preedit would queue another
  // markName, which would send another event, without end.
  marking_ = true;
  QInputMethodEvent event(QString(), formats);
  QCoreApplication::sendEvent(name_, &event);
  marking_ = false;
}

void SpellFields::offer(QMenu& menu, const QString& word,
                        const std::function<void(const QString&)>& replace) {
  // Everything is inserted before the menu's original first action, so entries appear in the order
  // they are added here. In an empty menu `first` is null and they are simply appended.
  QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().front();
  auto add = [&](const QString& text, auto run) {
    auto* a = new QAction(text, &menu);
    connect(a, &QAction::triggered, this, run);
    menu.insertAction(first, a);
    return a;
  };
  const QStringList suggestions = speller_.Suggest(word);
  for (const QString& s : suggestions) {
    QAction* a = add(s, [replace, s] { replace(s); });
    QFont bold = a->font();
    bold.setBold(true);
    a->setFont(bold);
  }
  if (suggestions.isEmpty()) add(u"(нет вариантов)"_s, [] {})->setEnabled(false);
  menu.insertSeparator(first);
  QAction* toBase = add(u"Добавить в словарь базы"_s, [this, word] { addToBase(word); });
  toBase->setEnabled(speller_.BaseList() != nullptr);
  add(u"Добавить в мой словарь"_s, [word] { SpellHub::Instance().AddUserWord(word); });
  menu.insertSeparator(first);
}

void SpellFields::addToBase(const QString& word) {
  WordList* base = speller_.BaseList();
  if (!base) return;
  if (const FileResult r = base->Add(word); !r.ok) {
    MsgBox(r.message, MsgButtons::OK, QString(), MsgIcon::Critical);
    return;
  }
  // The base's list has no signal through the hub, so this object marks anew itself; a word for
  // the user's list reaches every window by Changed instead.
  Remark();
}

std::unique_ptr<QMenu> SpellFields::NameMenu(QPoint pos) {
  std::unique_ptr<QMenu> menu(name_->createStandardContextMenu());
  // setParent resets the window flags unless they are given, and the menu must remain a popup.
  // Without a parent, only the unique_ptr deletes it.
  menu->setParent(nullptr, menu->windowFlags());  // the caller owns it
  const QString text = name_->text();
  const auto w = wordAt(text, name_->cursorPositionAt(pos));
  if (w && speller_.Misspelt(QStringView(text).mid(w->start, w->length)) && !name_->isReadOnly())
    offer(*menu, text.mid(w->start, w->length), [this, w](const QString& s) {
      // As if typed: the panel takes it as an edit of the name.
      name_->setSelection(w->start, w->length);
      name_->insert(s);
    });
  return menu;
}

std::unique_ptr<QMenu> SpellFields::QuestionMenu(QPoint pos) {
  // The standard menu wants document coordinates, cursorForPosition the viewport's. With the view
  // scrolled down by 200, a click at y 10 is 210 for the first and 10 for the second.
  const QPoint scrolled(question_->horizontalScrollBar()->value(),
                        question_->verticalScrollBar()->value());
  std::unique_ptr<QMenu> menu(question_->createStandardContextMenu(pos + scrolled));
  menu->setParent(nullptr, menu->windowFlags());
  QTextCursor at = question_->cursorForPosition(pos);
  const QTextBlock block = at.block();
  const auto w = wordAt(block.text(), at.positionInBlock());
  if (w && speller_.Misspelt(QStringView(block.text()).mid(w->start, w->length)) &&
      !question_->isReadOnly()) {
    // The word's place in its block becomes one in the document: a block at 20 with a word at 4 of
    // length 5 selects 24 to 29.
    const int start = block.position() + w->start, length = w->length;
    offer(*menu, block.text().mid(w->start, w->length), [this, start, length](const QString& s) {
      QTextCursor c(question_->document());
      c.setPosition(start);
      c.setPosition(start + length, QTextCursor::KeepAnchor);
      c.insertText(s);
      question_->setTextCursor(c);
    });
  }
  return menu;
}

void SpellFields::SayWhyNot() {
  static bool said = false;
  QString why;
  if (said || Dictionary::Russian(&why)) return;
  // Set before the box opens, so a call made while it is showing does not open a second one.
  said = true;
  MsgBox(why + u"\nПроверка орфографии недоступна."_s, MsgButtons::OK, QString(), MsgIcon::Warning);
}

void SpellFields::stopCheck() {
  if (!worker_) return;
  // The flag goes up before the wait, which blocks the calling thread until the worker ends. Never
  // call this from the worker itself.
  cancel_->store(true);
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
}

void SpellFields::CheckBase(const link& root, std::function<void(std::vector<BaseProblem>)> done) {
  stopCheck();
  speller_.Refresh();
  // The snapshot is taken on the calling thread, so the worker never touches the live tree or
  // speller_.
  auto snapshot = std::make_shared<SpellSnapshot>(TakeSpellSnapshot(root, speller_));
  // Each check has its own flag. A result already queued by a replaced check still finds its flag
  // set, even though a new check is running, and is dropped without calling `done`.
  auto cancel = std::make_shared<std::atomic_bool>(false);
  cancel_ = cancel;
  QPointer<SpellFields> self(this);
  worker_ = QThread::create([snapshot, cancel, self, done = std::move(done)] {
    auto problems = std::make_shared<std::vector<BaseProblem>>(
        CheckSpelling(std::move(*snapshot), cancel.get()));
    if (cancel->load()) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, cancel, problems, done] {
          if (!self || cancel->load()) return;
          // Clears worker_ before `done` runs, so Checking() is already false there and `done` may
          // start another check.
          self->stopCheck();
          done(std::move(*problems));
        },
        Qt::QueuedConnection);
  });
  worker_->start();
}

bool SpellFields::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && event->type() == QEvent::InputMethod && !marking_) {
    composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    // The filter sees the event before the field does, so a committed text is not in the field
    // yet; the queued call marks after it has arrived.
    if (!composing_) QMetaObject::invokeMethod(this, &SpellFields::markName, Qt::QueuedConnection);
  }
  // Without a dictionary the field handles the event and shows its own menu.
  if (event->type() != QEvent::ContextMenu || !speller_.Ready())
    return QObject::eventFilter(watched, event);
  auto* e = static_cast<QContextMenuEvent*>(event);
  std::unique_ptr<QMenu> menu = watched == name_ ? NameMenu(e->pos()) : QuestionMenu(e->pos());
  menu->exec(e->globalPos());
  return true;
}

}  // namespace brivel
