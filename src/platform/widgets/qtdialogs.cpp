/*
 * Shows message, input and file dialogs from plain request structures and turns Qt's answers back
 * into the program's own values. Each call builds its dialog over the active window, runs it until
 * the user answers, and keeps nothing afterwards. Small helpers translate icons, buttons, start
 * paths and name filters, so the methods share one reading of a request. A cancelled input or file
 * dialog comes back as an empty string.
 */
#include "platform/widgets/qtdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString titleOr(const QString& title) { return title.isEmpty() ? AppTitle() : title; }

// Null when no window of the program is active; the dialog then has no parent.
QWidget* owner() { return QApplication::activeWindow(); }

QMessageBox::Icon qtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Critical:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(MsgResult result) {
  switch (result) {
    case MsgResult::OK:
      return QMessageBox::Ok;
    case MsgResult::Yes:
      return QMessageBox::Yes;
    case MsgResult::No:
      return QMessageBox::No;
    case MsgResult::Cancel:
      return QMessageBox::Cancel;
    case MsgResult::Action:
      break;
  }
  return QMessageBox::NoButton;
}

// The folder the dialog opens in, with the last file's name in the name field.
QString startPath(const FileRequest& request) {
  QString dir = request.initialDir;
  const QFileInfo file(request.fileName);
  if (dir.isEmpty() && !request.fileName.isEmpty() && !file.isRelative()) dir = file.absolutePath();
  if (request.fileName.isEmpty()) return dir;
  return dir.isEmpty() ? file.fileName() : QDir(dir).filePath(file.fileName());
}

QString filterOf(const FileRequest& request) { return QtNameFilters(request.filter).join(u";;"_s); }

// "Схема (*.svg)" -> "svg": what a name typed without an extension gets.
QString suffixOf(const QString& nameFilter) {
  const qsizetype open = nameFilter.lastIndexOf(u'(');
  QString inside = open < 0 ? nameFilter : nameFilter.mid(open + 1);
  if (inside.endsWith(u')')) inside.chop(1);
  const QString first = inside.split(u' ', Qt::SkipEmptyParts).value(0);
  return first.startsWith(u"*."_s) && first.indexOf(u'*', 1) < 0 ? first.mid(2) : QString();
}

}  // namespace

MsgResult QtDialogs::MsgBox(const MessageRequest& request) {
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  MsgResult fallback = MsgResult::OK;  // what closing the box means
  switch (request.buttons) {
    case MsgButtons::OK:
      break;
    case MsgButtons::YesNo:
      buttons = QMessageBox::Yes | QMessageBox::No;
      fallback = MsgResult::No;
      break;
    case MsgButtons::YesNoCancel:
      buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      fallback = MsgResult::Cancel;
      break;
  }
  QMessageBox box(qtIcon(request.icon), titleOr(request.title), request.prompt, buttons, owner());
  box.setTextFormat(Qt::PlainText);  // a node name with "<" is text, not markup
  const QMessageBox::StandardButton byDefault =
      request.buttons == MsgButtons::OK ? QMessageBox::Ok : qtButton(request.defaultButton);
  // A default that the box does not have, such as Cancel in a Yes/No box, is left out and Qt
  // chooses. Action maps to NoButton and also fails this test; it is set further down, once its
  // button exists.
  if (buttons.testFlag(byDefault)) box.setDefaultButton(byDefault);
  const std::pair<QMessageBox::StandardButton, QString> texts[] = {
      {QMessageBox::Yes, request.yesText},
      {QMessageBox::No, request.noText},
      {QMessageBox::Cancel, request.cancelText}};
  // button() gives null for a button this box lacks, and an empty text keeps Qt's own wording.
  for (const auto& [which, text] : texts)
    if (QAbstractButton* b = box.button(which); b && !text.isEmpty()) b->setText(text);
  QPushButton* action = nullptr;
  if (!request.action.isEmpty()) {
    action = box.addButton(request.action, QMessageBox::AcceptRole);
    if (request.defaultButton == MsgResult::Action) box.setDefaultButton(action);
  }
  box.exec();
  // This must be tested before the switch: the added button is not a standard one, so it would
  // fall through to the default case and be reported as the fallback.
  if (action && box.clickedButton() == action) return MsgResult::Action;
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return MsgResult::OK;
    case QMessageBox::Yes:
      return MsgResult::Yes;
    case QMessageBox::No:
      return MsgResult::No;
    case QMessageBox::Cancel:
      return MsgResult::Cancel;
    default:
      return fallback;
  }
}

// Cancelling gives a null string. Accepting an emptied field gives an empty one too, so a caller
// testing isEmpty() cannot tell them apart.
QString QtDialogs::InputBox(const InputRequest& request) {
  QInputDialog dialog(owner());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(titleOr(request.title));
  dialog.setLabelText(request.prompt);
  if (request.masked) {
    dialog.setTextEchoMode(QLineEdit::Password);
    // Besides hiding the characters, this asks input methods not to store, predict or capitalise
    // what is typed.
    dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                               Qt::ImhNoAutoUppercase);
  }
  dialog.setTextValue(request.defaultText);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.textValue();
}

QString QtDialogs::GetOpenFileName(const FileRequest& request) {
  return QFileDialog::getOpenFileName(owner(), request.title, startPath(request),
                                      filterOf(request));
}

// Builds the dialog itself where opening uses Qt's static call, because the default suffix has to
// follow the filter while the dialog is up.
QString QtDialogs::GetSaveFileName(const FileRequest& request) {
  QFileDialog dialog(owner(), request.title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtNameFilters(request.filter));
  const QString start = startPath(request);
  // An existing folder is opened with no name filled in. Anything else is split into folder and
  // name; a bare name resolves against the current directory.
  if (QFileInfo(start).isDir()) {
    dialog.setDirectory(start);
  } else {
    dialog.setDirectory(QFileInfo(start).absolutePath());
    dialog.selectFile(QFileInfo(start).fileName());
  }
  // A name typed without an extension gets the chosen filter's before the
  // dialog asks whether to replace a file of that name.
  dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
  // Changing from a "*.svg" filter to "*.*" clears the suffix again. Capturing the dialog by
  // reference works because it is also the sender, so the connection ends with it.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.selectedFiles().value(0);
}

}  // namespace brivel
