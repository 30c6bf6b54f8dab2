/*
 * Takes a request for a tree diagram from the depth question to the shown window. ShowTreeDiagram
 * picks the limits, builds the graph and hands a running DiagramJob to a TreeDiagramRequest, which
 * shows progress and waits for Finished. The result becomes a DiagramWindow or an error message,
 * and the request then deletes itself. Cancelling, from the dialog or from code, ends the job and
 * takes the request away too.
 */
#include "diagram/treediagram.h"

#include "diagram/diagramwindow.h"
#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/diagramjob.h"
#include "model/childwindow.h"
#include "model/link.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

#include <QProgressDialog>
#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

constexpr int kProgressDelayMs = 300;  // a quick layout shows no progress at all

// The depth limit for a large subtree: 0 when nothing is to be drawn.
std::int32_t askDepth(std::int64_t total, std::int32_t suggested) {
  const QString answer = InputBox(
      u"В схеме было бы %1 узлов — слишком много, чтобы её прочесть.\n"
      u"До какой глубины рисовать дерево? Узлы ниже будут показаны сводкой."_s.arg(total),
      u"Схема дерева"_s, QString::number(suggested));
  // An empty answer counts as declining and gets no message; text such as "abc" or "0" gets the
  // warning below. Both return 0.
  if (answer.isEmpty()) return 0;
  bool ok = false;
  const int depth = answer.trimmed().toInt(&ok);
  if (ok && depth >= 1) return depth;
  MsgBox(u"Глубина схемы — целое число, не меньше 1: «%1» не подходит. Схема не построена."_s.arg(
             answer),
         MsgButtons::OK, QString(), MsgIcon::Warning);
  return 0;
}

}  // namespace

QString TreeDiagramRequest::ProgressText() { return u"Построение схемы…"_s; }

QString TreeDiagramRequest::StillRunningText(int seconds) {
  return u"Схема всё ещё строится (дольше %1 с). Можно подождать ещё или прервать построение."_s
      .arg(seconds);
}

// A value that is not a number, or is zero or negative, falls back to 60.
int TreeDiagramRequest::StillRunningSeconds() {
  bool ok = false;
  const int seconds = OpenSettings()->value(u"Diagram/StillRunningSeconds"_s, 60).toInt(&ok);
  return ok && seconds > 0 ? seconds : 60;
}

// Fires once for a request. The dialog may be gone or the job over by then, and there is nothing
// to say in either case.
void TreeDiagramRequest::StillRunning_Timer() {
  if (!progress_ || !job_->Running()) return;
  progress_->setLabelText(StillRunningText(StillRunningSeconds()));
  progress_->setCancelButtonText(u"Прервать"_s);
  progress_->show();
}

TreeDiagramRequest::TreeDiagramRequest(QWidget* owner, DiagramJob* job)
    : QObject(owner), owner_(owner), job_(job) {
  // The request owns the job from here on, so the job is destroyed with it.
  job_->setParent(this);
  progress_ = new QProgressDialog(ProgressText(), u"Отмена"_s, 0, 0, owner);
  progress_->setWindowTitle(u"Схема дерева"_s);
  // The dialog deletes itself when closed, which is why progress_ is a QPointer and is tested
  // before use.
  progress_->setAttribute(Qt::WA_DeleteOnClose);
  progress_->setMinimumDuration(kProgressDelayMs);
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  progress_->reset();  // no showing on its own: the timer below decides
  connect(progress_, &QProgressDialog::canceled, this, &TreeDiagramRequest::Cancel);
  // With the dialog as the timer's context, the call is dropped once the dialog is destroyed.
  QTimer::singleShot(kProgressDelayMs, progress_, [p = progress_] {
    if (p) p->show();
  });
  QTimer::singleShot(std::chrono::seconds(StillRunningSeconds()), this,
                     &TreeDiagramRequest::StillRunning_Timer);
  connect(job_, &DiagramJob::Finished, this, [this](std::shared_ptr<const DiagramLayout> layout) {
    closeProgress();
    // Deletion waits for the event loop, so the rest of this handler can still use BaseFile and
    // owner_ and emit Shown.
    deleteLater();
    if (!layout->Error.isEmpty()) {
      MsgBox(u"Не удалось построить схему дерева:\n%1"_s.arg(layout->Error), MsgButtons::OK,
             QString(), MsgIcon::Critical);
      return;
    }
    auto* window = new DiagramWindow(std::move(layout), owner_);
    window->SetBaseFile(BaseFile);
    window->show();
    window->raise();
    window->activateWindow();
    emit Shown(window);
  });
}

TreeDiagramRequest::~TreeDiagramRequest() {
  // Child objects are destroyed after this body, so job_ is still valid here.
  job_->Cancel();
  closeProgress();
}

void TreeDiagramRequest::Cancel() {
  job_->Cancel();
  closeProgress();
  // Deferred because the call may come from the dialog's own canceled signal, with this object
  // still in use.
  deleteLater();
}

void TreeDiagramRequest::closeProgress() {
  if (!progress_) return;
  // Closing the dialog says "canceled": not when the request closes it.
  progress_->disconnect(this);
  progress_->close();
}

TreeDiagramRequest* ShowTreeDiagram(QWidget* owner, const link& top,
                                    const std::vector<const link*>& highlightedPath) {
  DiagramLimits limits;
  // At or below the limit nothing is asked and the default limits stand.
  if (const std::int64_t total = top.GetAllChildCount(); total > kLargeDiagram) {
    limits.Depth = askDepth(total, SuggestedDiagramDepth(top));
    if (limits.Depth == 0) return nullptr;
  }
  auto* request = new TreeDiagramRequest(
      owner, new DiagramJob(BuildDiagramGraph(top, highlightedPath, limits)));
  // Setting this after the job has started is early enough: Finished is queued, so it cannot
  // arrive before control returns to the event loop.
  if (top.Emmulator && top.Emmulator->Editor) request->BaseFile = top.Emmulator->Editor->FileName;
  return request;
}

}  // namespace brivel
