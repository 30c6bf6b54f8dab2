#pragma once
// The one seam through which every modal dialog is shown: message boxes, the
// input box and file dialogs. The program installs the Qt implementation; tests
// install a scripted one, so nothing ever blocks on a real dialog.

#include <QString>
#include <QStringList>

namespace brivel {

enum class MsgButtons { OK, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
// Action: the request's own action button.
enum class MsgResult { OK, Yes, No, Cancel, Action };

struct MessageRequest {
  QString prompt;
  QString title;  // empty: the program's title
  MsgButtons buttons = MsgButtons::OK;
  MsgIcon icon = MsgIcon::None;
  // The button that Enter presses; OK for an OK box, else Yes unless given.
  MsgResult defaultButton = MsgResult::Yes;
  // The text of one more button, before the others; empty for none.
  QString action;
  // The Yes, No and Cancel buttons' own texts, for a choice the standard
  // words would not name («Восстановить», «Удалить»); empty for those.
  QString yesText, noText, cancelText;
};

struct InputRequest {
  QString prompt;
  QString title;
  QString defaultText;
  bool masked = false;
};

struct FileRequest {
  QString initialDir;
  QString filter;    // "Описание (*.ext)|*.ext[|…]", as the program writes it
  QString fileName;  // shown in the name field
  QString title;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MsgResult MsgBox(const MessageRequest& request) = 0;
  // Cancel yields an empty text.
  virtual QString InputBox(const InputRequest& request) = 0;
  // The chosen path, or an empty text when the user cancelled.
  virtual QString GetOpenFileName(const FileRequest& request) = 0;
  virtual QString GetSaveFileName(const FileRequest& request) = 0;
};

// The program's title, shown by a message box given no title.
QString AppTitle();

// The dialogs in force. Until one is installed, every call asserts in debug
// builds and answers Cancel (or an empty text) in release builds.
Dialogs& CurrentDialogs();
// Installs `dialogs` (not owned; nullptr restores the default) and returns the old one.
Dialogs* InstallDialogs(Dialogs* dialogs);

// Shorthands for the common cases.
MsgResult MsgBox(const QString& prompt, MsgButtons buttons = MsgButtons::OK,
                 const QString& title = QString(), MsgIcon icon = MsgIcon::None,
                 MsgResult defaultButton = MsgResult::Yes);
QString InputBox(const QString& prompt, const QString& title,
                 const QString& defaultText = QString(), bool masked = false);

// "Описание (*.ext)|*.ext|…" as name filters for a Qt file dialog: "Описание (*.ext)".
QStringList QtNameFilters(const QString& filter);

}  // namespace brivel
