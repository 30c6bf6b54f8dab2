#include "platform/dialogs.h"

#include <QStringList>

namespace brivel {

using namespace Qt::StringLiterals;

namespace {

// In force until the program or a test installs real dialogs: a prompt here is
// a programming error, and in release builds the safe answer is "no".
class NoDialogs final : public Dialogs {
 public:
  MsgResult MsgBox(const MessageRequest&) override {
    Q_ASSERT_X(false, "MsgBox", "no dialogs installed");
    return MsgResult::Cancel;
  }
  QString InputBox(const InputRequest&) override {
    Q_ASSERT_X(false, "InputBox", "no dialogs installed");
    return QString();
  }
  QString GetOpenFileName(const FileRequest&) override {
    Q_ASSERT_X(false, "GetOpenFileName", "no dialogs installed");
    return QString();
  }
  QString GetSaveFileName(const FileRequest&) override {
    Q_ASSERT_X(false, "GetSaveFileName", "no dialogs installed");
    return QString();
  }
};

NoDialogs& noDialogs() {
  static NoDialogs instance;
  return instance;
}

Dialogs* current = nullptr;

// "*.bz;*.txt" -> "*.bz *.txt": Qt separates patterns by blanks.
QString qtPatterns(const QString& patterns) {
  QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
  for (QString& p : list) p = p.trimmed();
  list.removeAll(QString());
  return list.join(u' ');
}

}  // namespace

QString AppTitle() { return u"Brivel"_s; }

Dialogs& CurrentDialogs() { return current ? *current : noDialogs(); }

Dialogs* InstallDialogs(Dialogs* dialogs) {
  Dialogs* old = current ? current : &noDialogs();
  current = dialogs == &noDialogs() ? nullptr : dialogs;
  return old;
}

MsgResult MsgBox(const QString& prompt, MsgButtons buttons, const QString& title, MsgIcon icon,
                 MsgResult defaultButton) {
  MessageRequest request;
  request.prompt = prompt;
  request.title = title;
  request.buttons = buttons;
  request.icon = icon;
  request.defaultButton = buttons == MsgButtons::OK ? MsgResult::OK : defaultButton;
  return CurrentDialogs().MsgBox(request);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 bool masked) {
  InputRequest request;
  request.prompt = prompt;
  request.title = title;
  request.defaultText = defaultText;
  request.masked = masked;
  return CurrentDialogs().InputBox(request);
}

QStringList QtNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(u'|');
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts.at(i).trimmed();
    const QString patterns = i + 1 < parts.size() ? qtPatterns(parts.at(i + 1)) : QString();
    if (description.isEmpty() && patterns.isEmpty()) continue;
    if (patterns.isEmpty()) {  // a description without its pattern: Qt reads its parentheses
      result << description;
      continue;
    }
    // Qt takes the patterns from the last parentheses; keep the author's text when
    // they already say the same, otherwise append them.
    QString shown = description.isEmpty() ? patterns : description;
    const qsizetype open = shown.lastIndexOf(u'(');
    if (shown.endsWith(u')') && open >= 0 &&
        qtPatterns(shown.mid(open + 1, shown.size() - open - 2)) == patterns)
      shown = shown.left(open) + u'(' + patterns + u')';
    else
      shown += u" ("_s + patterns + u')';
    result << shown;
  }
  return result;
}

}  // namespace brivel
