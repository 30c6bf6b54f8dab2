#pragma once
// A Dialogs double for tests. It installs itself on construction and restores
// the previous dialogs on destruction. Tests queue the answers in the order the
// prompts will come; every prompt is recorded. A prompt nobody expected, a
// message whose text differs from the expected one, or an answer left unused
// at destruction fails the running test, naming the prompt. It never blocks.

#include "platform/dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace brivel {

class ScriptedDialogs : public Dialogs {
 public:
  enum class Kind { Message, Input, Open, Save };

  // One prompt as the program showed it.
  struct Prompt {
    Kind kind = Kind::Message;
    QString text;   // the message or input prompt
    QString title;  // as asked for; empty means the program's title
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    MsgResult defaultButton = MsgResult::OK;
    QString action;                       // message box: its action button
    QString yesText, noText, cancelText;  // message box: its buttons' own texts
    QString defaultText;                  // input box
    bool masked = false;                  // input box
    FileRequest file;                     // file dialogs
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // An empty text accepts any message.
  ScriptedDialogs& expectMessage(const QString& text, MsgResult answer);
  // An empty answer is a cancelled input box. An empty prompt accepts any.
  ScriptedDialogs& expectInput(const QString& answer, const QString& prompt = QString());
  // An empty path is a cancelled dialog.
  ScriptedDialogs& expectOpen(const QString& path);
  ScriptedDialogs& expectSave(const QString& path);

  // Called with every prompt as it shows, before it is answered: what the
  // program shows behind a dialog is checked here.
  std::function<void(const Prompt&)> onPrompt;

  const std::vector<Prompt>& prompts() const { return prompts_; }
  // The last prompt; a failure and an empty prompt when there was none.
  Prompt last() const;
  // The texts of the message boxes shown, in order.
  std::vector<QString> messages() const;
  int pending() const { return int(expected_.size()); }
  // Fails for every answer not used yet and forgets them.
  void verify();
  // Forgets the prompts recorded so far.
  void clearPrompts() { prompts_.clear(); }

  MsgResult MsgBox(const MessageRequest& request) override;
  QString InputBox(const InputRequest& request) override;
  QString GetOpenFileName(const FileRequest& request) override;
  QString GetSaveFileName(const FileRequest& request) override;

  static QString describe(const Prompt& prompt);

 private:
  struct Expectation {
    Kind kind;
    QString text;  // message text or input prompt to match; empty: any
    MsgResult answer = MsgResult::OK;
    QString reply;  // input text or path
  };

  // Records the prompt and takes the front expectation when it is of its kind;
  // otherwise a failure and false.
  bool take(const Prompt& prompt, Expectation& out);
  QString file(Kind kind, const FileRequest& request);

  Dialogs* previous_ = nullptr;
  std::deque<Expectation> expected_;
  std::vector<Prompt> prompts_;
};

}  // namespace brivel
