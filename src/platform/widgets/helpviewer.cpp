#include "platform/widgets/helpviewer.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#ifdef Q_OS_WIN
#include <QDesktopServices>
#include <QUrl>
#endif

namespace brivel {

void ShowHelpFile(const QString& path, QObject* context, std::function<void(HelpOutcome)> done) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) {
    done(HelpOutcome::Missing);
    return;
  }
#ifdef Q_OS_WIN
  Q_UNUSED(context);
  // The shell's own answer says whether a viewer took the file.
  const bool shown = QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
  done(shown ? HelpOutcome::Shown : HelpOutcome::NotShown);
#else
  // xdg-open tells by its exit code whether a program took the file; starting it is not enough.
  auto* opener = new QProcess(context);
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments({info.absoluteFilePath()});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  // The opener goes with the context, and may answer while it does: too late to tell.
  auto answer = [opener, context = QPointer<QObject>(context),
                 done = std::move(done)](HelpOutcome outcome) {
    if (!context) return;
    opener->deleteLater();
    done(outcome);
  };
  // A crash is reported by `finished` as well; a failed start only here.
  QObject::connect(opener, &QProcess::errorOccurred, opener, [answer](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) answer(HelpOutcome::NotShown);
  });
  QObject::connect(
      opener, &QProcess::finished, opener, [answer](int exitCode, QProcess::ExitStatus status) {
        answer(status == QProcess::NormalExit && exitCode == 0 ? HelpOutcome::Shown
                                                               : HelpOutcome::NotShown);
      });
  opener->start();
#endif
}

}  // namespace brivel
