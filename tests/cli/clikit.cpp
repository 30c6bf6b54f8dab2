/*
 * Starts the built program as a child process in a controlled environment, waits for its end and
 * hands back exit code and output; also gives the paths of the example bases.
 */
#include "clikit.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace brivel {

Outcome brivel(const QStringList& arguments, const QString& folder, const QString& display,
               const QString& home) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!home.isEmpty()) {
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
  }
  // Removed first, so that the tester's own display cannot reach the program.
  env.remove(u"DISPLAY"_s);
  env.remove(u"WAYLAND_DISPLAY"_s);
  env.remove(u"QT_QPA_PLATFORM"_s);
  if (!display.isEmpty()) env.insert(u"DISPLAY"_s, display);
  process.setProcessEnvironment(env);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(QStringLiteral(BRIVEL_PROGRAM), arguments);
  Outcome run;
  // A failed start, a crash and a run past 60000 ms return here with code -1 and empty texts.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return run;
  run.code = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

QString example(const char* name) {
  return QStringLiteral(BRIVEL_EXAMPLES) + u'/' + QString::fromUtf8(name);
}

}  // namespace brivel
