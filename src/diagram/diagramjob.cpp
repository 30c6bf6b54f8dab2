#include "diagram/diagramjob.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

namespace brivel {

namespace {

QThreadPool& worker() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    return p;
  }();
  return *pool;
}

}  // namespace

// What the worker and the job share; the job may go before the worker is done.
struct DiagramJob::Shared {
  DiagramGraph graph;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> running{false};
  QMutex lock;  // guards owner
  DiagramJob* owner = nullptr;
};

DiagramJob::DiagramJob(DiagramGraph graph, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>()) {
  shared_->graph = std::move(graph);
  shared_->owner = this;
  worker().start([shared = shared_] {
    if (shared->cancelled) return;
    auto layout = std::make_shared<const DiagramLayout>(
        LayOutDiagram(shared->graph, &shared->cancelled, &shared->running));
    shared->graph = {};
    QMutexLocker locked(&shared->lock);
    if (!shared->owner || shared->cancelled) return;
    // Delivered on the job's thread; dropped by Qt if the job is gone by then.
    QMetaObject::invokeMethod(
        shared->owner,
        [shared, layout] {
          if (!shared->cancelled && shared->owner) emit shared->owner->Finished(layout);
        },
        Qt::QueuedConnection);
  });
}

DiagramJob::~DiagramJob() {
  Cancel();
  QMutexLocker locked(&shared_->lock);
  shared_->owner = nullptr;
}

void DiagramJob::Cancel() { shared_->cancelled = true; }

bool DiagramJob::Cancelled() const { return shared_->cancelled; }

bool DiagramJob::Running() const { return shared_->running; }

void DiagramJob::WaitForIdle() { worker().waitForDone(); }

}  // namespace brivel
