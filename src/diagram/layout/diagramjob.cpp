/*
 * Runs one layout as a child process and turns whatever happens to it into a single DiagramLayout.
 * The constructor registers the job, starts the program, writes the graph to its standard input
 * and closes that channel; the answer gathers in output_ until the process ends. A parsed layout,
 * a failed start, a bad exit and an oversized answer all go through finish, which queues Finished.
 * Cancel cuts the process's signals off first, so none of these paths runs afterwards.
 */
#include "diagram/layout/diagramjob.h"

#include "diagram/layout/layoutwire.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QString& programOverride() {
  static QString path;
  return path;
}

QSet<DiagramJob*>& liveJobs() {
  static QSet<DiagramJob*> jobs;
  return jobs;
}

DiagramLayout failed(const QString& why) {
  DiagramLayout layout;
  layout.Error = why;
  return layout;
}

}  // namespace

QString DiagramJob::LayoutProgram() {
  // With no override, the libexec copy is taken only when it exists and the one beside the program
  // does not. With neither present the result is the path beside the program, which the start
  // failure then names.
  if (!programOverride().isEmpty()) return programOverride();
  const QDir dir(QCoreApplication::applicationDirPath());
  const QString beside = dir.filePath(u"brivel-layout"_s);
  const QString installed = dir.filePath(u"../libexec/brivel/brivel-layout"_s);
  return QFileInfo::exists(beside) || !QFileInfo::exists(installed) ? beside
                                                                    : QDir::cleanPath(installed);
}

void DiagramJob::SetLayoutProgram(const QString& path) { programOverride() = path; }

DiagramJob::DiagramJob(DiagramGraph graph, QObject* parent)
    : QObject(parent),
      process_(new QProcess(this)),
      nodes_(graph.Nodes.size()),
      bound_(DiagramLayoutBound(graph)) {
  liveJobs().insert(this);
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // What was asked for bounds what is read: a helper that writes on and on
  // is stopped, not followed into all the memory there is.
  connect(process_, &QProcess::readyReadStandardOutput, this, [this] {
    // Reads at most one byte past the bound, enough to prove the excess: with a bound of 1000 and
    // 990 bytes held, it asks for 11.
    output_ += process_->read(bound_ + 1 - output_.size());
    if (output_.size() > bound_) tooMuch();
  });
  connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // Only a failed start is handled here, because QProcess sends no finished for it; a crash does
    // end in finished, which reports it.
    if (error == QProcess::FailedToStart)
      finish(failed(u"не удалось запустить %1"_s.arg(QDir::toNativeSeparators(LayoutProgram()))));
  });
  connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    output_ += process_->read(bound_ + 1 - output_.size());
    if (output_.size() > bound_ || process_->bytesAvailable() > 0) return tooMuch();
    DiagramLayout layout;
    if (status != QProcess::NormalExit || code != 0)
      layout = failed(u"построение схемы прервалось"_s);
    else if (!ReadDiagramLayout(output_, layout, nodes_))
      layout = failed(u"построение схемы вернуло неполный ответ"_s);
    output_.clear();
    finish(std::move(layout));
  });
  process_->start(LayoutProgram(), {});
  process_->write(WriteDiagramGraph(graph));
  // The helper reads its input to the end, so without this close it would wait forever.
  process_->closeWriteChannel();
}

DiagramJob::~DiagramJob() {
  liveJobs().remove(this);
  Cancel();
}

void DiagramJob::Cancel() {
  // Set even when the process has already ended: its result may still be queued, and the queued
  // call checks this flag.
  cancelled_ = true;
  if (process_->state() == QProcess::NotRunning) return;
  // Must precede the kill, or the wait below would deliver the crash to the handlers as a failed
  // layout.
  process_->disconnect(this);
  process_->kill();
  process_->waitForFinished(1000);  // a killed process goes at once
}

bool DiagramJob::Cancelled() const { return cancelled_; }

bool DiagramJob::Running() const { return !done_ && !cancelled_; }

void DiagramJob::WaitForIdle() {
  for (DiagramJob* job : liveJobs())
    if (job->process_->state() != QProcess::NotRunning) job->process_->waitForFinished(-1);
}

void DiagramJob::tooMuch() {
  process_->disconnect(this);
  process_->kill();
  process_->waitForFinished(1000);
  output_.clear();
  finish(failed(u"построение схемы вернуло больше данных, чем может занять схема"_s));
}

void DiagramJob::finish(DiagramLayout layout) {
  // The first outcome wins; a later one is dropped, so Finished is emitted at most once.
  if (done_) return;
  done_ = true;
  auto shared = std::make_shared<const DiagramLayout>(std::move(layout));
  // Queued, as a job's result always is: the one who started the job connects after.
  QMetaObject::invokeMethod(
      this,
      [this, shared] {
        if (!cancelled_) emit Finished(shared);
      },
      Qt::QueuedConnection);
}

}  // namespace brivel
