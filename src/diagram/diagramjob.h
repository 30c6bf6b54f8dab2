#pragma once
// One diagram laid out in a worker thread. The window stays responsive; a
// cancelled job's result is dropped when it arrives (dot cannot be stopped in
// the middle of a layout). Jobs share one worker, since Graphviz lays out one
// graph at a time; a job cancelled before its turn does no work.

#include "diagram/diagramgraph.h"
#include "diagram/graphvizlayout.h"

#include <QObject>

#include <memory>

namespace brivel {

class DiagramJob : public QObject {
  Q_OBJECT

 public:
  // Starts laying out `graph` at once.
  explicit DiagramJob(DiagramGraph graph, QObject* parent = nullptr);
  ~DiagramJob() override;  // cancels

  void Cancel();
  bool Cancelled() const;
  // Whether dot is laying this job out now.
  bool Running() const;

  // Blocks until no layout is running or waiting; for tests and shutdown.
  static void WaitForIdle();

 signals:
  // On the job's thread; never after Cancel.
  void Finished(std::shared_ptr<const DiagramLayout> layout);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace brivel
