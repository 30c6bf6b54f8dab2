/*
 * Answers the program's dialogs from a queue of scripted replies, so a test runs through them
 * without a user. The expect functions append to that queue, and each dialog override copies its
 * request into a `Prompt` and passes it to `take`, which records it and matches it against the
 * front of the queue. On a match the override returns the scripted reply, otherwise a refusal or
 * an empty string. Mismatches are reported as non-fatal gtest failures, so the program under test
 * carries on after them.
 */
#include "scripteddialogs.h"

#include <gtest/gtest.h>

namespace brivel {

using namespace Qt::StringLiterals;

namespace {

const char* kindName(ScriptedDialogs::Kind kind) {
  switch (kind) {
    case ScriptedDialogs::Kind::Message:
      return "message box";
    case ScriptedDialogs::Kind::Input:
      return "input box";
    case ScriptedDialogs::Kind::Open:
      return "open dialog";
    case ScriptedDialogs::Kind::Save:
      return "save dialog";
  }
  return "dialog";
}

// What a user closing an unexpected box would most safely answer.
MsgResult refusal(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK:
      return MsgResult::OK;
    case MsgButtons::YesNo:
      return MsgResult::No;
    case MsgButtons::YesNoCancel:
      return MsgResult::Cancel;
  }
  return MsgResult::Cancel;
}

}  // namespace

// `previous_` is declared before the queue and the record, so this object is installed before
// those two exist; no dialog may be requested until construction ends. Nested instances must be
// destroyed in reverse order, since each puts back what it found.
ScriptedDialogs::ScriptedDialogs() : previous_(InstallDialogs(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
  verify();
  InstallDialogs(previous_);
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& text, MsgResult answer) {
  expected_.push_back({Kind::Message, text, answer, QString()});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInput(const QString& answer, const QString& prompt) {
  // The `OK` only fills the slot before `reply`; input and file prompts never read `answer`.
  expected_.push_back({Kind::Input, prompt, MsgResult::OK, answer});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::expectOpen(const QString& path) {
  expected_.push_back({Kind::Open, QString(), MsgResult::OK, path});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSave(const QString& path) {
  expected_.push_back({Kind::Save, QString(), MsgResult::OK, path});
  return *this;
}

ScriptedDialogs::Prompt ScriptedDialogs::last() const {
  if (prompts_.empty()) {
    ADD_FAILURE() << "no dialog was shown";
    return {};
  }
  return prompts_.back();
}

std::vector<QString> ScriptedDialogs::messages() const {
  std::vector<QString> texts;
  for (const Prompt& p : prompts_)
    if (p.kind == Kind::Message) texts.push_back(p.text);
  return texts;
}

void ScriptedDialogs::verify() {
  for (const Expectation& e : expected_) {
    ADD_FAILURE() << "expected " << kindName(e.kind) << " was never shown"
                  << (e.text.isEmpty() ? std::string() : ": \"" + e.text.toStdString() + '"');
  }
  // Clearing keeps the destructor's own call from reporting the same leftovers again after a test
  // has called this itself.
  expected_.clear();
}

QString ScriptedDialogs::describe(const Prompt& p) {
  QString d = QString::fromLatin1(kindName(p.kind));
  switch (p.kind) {
    case Kind::Message:
    case Kind::Input:
      d += u" \""_s + p.text + u'"';
      if (!p.title.isEmpty()) d += u" titled \""_s + p.title + u'"';
      break;
    case Kind::Open:
    case Kind::Save:
      d += u" in \""_s + p.file.initialDir + u"\" filter \""_s + p.file.filter + u'"';
      break;
  }
  return d;
}

// A prompt of the wrong kind leaves the queue untouched: with an open dialog queued, a save dialog
// fails and is refused, and the open entry still waits for the next prompt. A wrong text also
// fails, but uses up the entry and still gives its answer.
bool ScriptedDialogs::take(const Prompt& prompt, Expectation& out) {
  prompts_.push_back(prompt);
  // Runs before the queue is examined, so the callback can still queue the answer to this very
  // prompt.
  if (onPrompt) onPrompt(prompt);
  if (expected_.empty() || expected_.front().kind != prompt.kind) {
    ADD_FAILURE() << "unexpected " << describe(prompt).toStdString()
                  << (expected_.empty()
                          ? std::string(" (nothing was expected)")
                          : std::string(" (expected ") + kindName(expected_.front().kind) + ')');
    return false;
  }
  out = expected_.front();
  expected_.pop_front();
  if (!out.text.isEmpty() && out.text != prompt.text)
    ADD_FAILURE() << "expected " << kindName(out.kind) << " \"" << out.text.toStdString()
                  << "\", shown " << describe(prompt).toStdString();
  return true;
}

MsgResult ScriptedDialogs::MsgBox(const MessageRequest& request) {
  Prompt p;
  p.kind = Kind::Message;
  p.text = request.prompt;
  p.title = request.title;
  p.buttons = request.buttons;
  p.icon = request.icon;
  // A box with only an OK button is recorded with OK as default, whatever the request says.
  p.defaultButton = request.buttons == MsgButtons::OK ? MsgResult::OK : request.defaultButton;
  p.action = request.action;
  p.yesText = request.yesText;
  p.noText = request.noText;
  p.cancelText = request.cancelText;
  Expectation e;
  return take(p, e) ? e.answer : refusal(request.buttons);
}

QString ScriptedDialogs::InputBox(const InputRequest& request) {
  Prompt p;
  p.kind = Kind::Input;
  p.text = request.prompt;
  p.title = request.title;
  p.defaultText = request.defaultText;
  p.masked = request.masked;
  Expectation e;
  return take(p, e) ? e.reply : QString();
}

QString ScriptedDialogs::file(Kind kind, const FileRequest& request) {
  Prompt p;
  p.kind = kind;
  p.title = request.title;
  p.file = request;
  Expectation e;
  return take(p, e) ? e.reply : QString();
}

QString ScriptedDialogs::GetOpenFileName(const FileRequest& request) {
  return file(Kind::Open, request);
}

QString ScriptedDialogs::GetSaveFileName(const FileRequest& request) {
  return file(Kind::Save, request);
}

}  // namespace brivel
