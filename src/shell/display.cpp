/*
 * Replaces the failure of a start without a usable display with a short message on stderr.
 * DisplayNamed looks only at environment variables; the message handler covers a variable that is
 * set while Qt still cannot load its platform plugin.
 */
#include "shell/display.h"

#include "shell/commandline.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QtMessageHandler previousHandler = nullptr;

void sayNoDisplay() {
  const QByteArray text =
      u"brivel: нет дисплея: окну программы негде открыться. Без окна работают команды, "
      u"см. brivel --help\n"_s.toUtf8();
  std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
}

// Qt ends a platform it cannot load by a fatal message and an abort; that one
// message becomes ours and a clean exit.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg && message.contains(u"platform plugin"_s)) {
    sayNoDisplay();
    std::fflush(stderr);
    // Returning would let Qt abort. _Exit runs no destructors or exit handlers and may leave
    // streams unflushed, hence the flush before it.
    std::_Exit(commandline::BadUse);
  }
  if (previousHandler) {
    previousHandler(type, context, message);
  } else {
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
  }
}

bool set(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

}  // namespace

bool DisplayNamed() {
  if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
  sayNoDisplay();
  return false;
}

// Call it once: a second call would store onMessage as its own predecessor, and a passed-on
// message would recurse without end.
void ExitCleanlyWithoutPlatform() { previousHandler = qInstallMessageHandler(onMessage); }

}  // namespace brivel
