#pragma once
// One diagram laid out in a process of its own (brivel-layout, beside the
// program). The window stays responsive, and a Cancel ends the process at once:
// dot cannot be stopped in the middle of a layout, but its process can. Jobs
// run side by side, each in its own process.

#include "diagram/layout/diagramgraph.h"
#include "diagram/layout/graphvizlayout.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>

class QProcess;

namespace brivel {

class DiagramJob : public QObject {
  Q_OBJECT

 public:
  // Starts laying out `graph` at once.
  explicit DiagramJob(DiagramGraph graph, QObject* parent = nullptr);
  ~DiagramJob() override;  // cancels

  // Ends the layout; Finished does not come.
  void Cancel();
  bool Cancelled() const;
  // Whether the layout is still being made.
  bool Running() const;

  // Blocks until no layout is running; for tests and shutdown.
  static void WaitForIdle();

  // The layout program: brivel-layout beside the program, or in
  // ../libexec/brivel when installed, unless set here (tests).
  static QString LayoutProgram();
  static void SetLayoutProgram(const QString& path);

 signals:
  // Queued on the job's thread, also for a layout that failed (its Error says
  // why); never after Cancel.
  void Finished(std::shared_ptr<const DiagramLayout> layout);

 private:
  void finish(DiagramLayout layout);
  void tooMuch();  // ends a helper that wrote more than any layout of the graph takes

  QProcess* process_;
  QByteArray output_;
  std::size_t nodes_;  // asked for: the layout has as many
  qint64 bound_;       // of the layout's bytes
  bool cancelled_ = false;
  bool done_ = false;
};

}  // namespace brivel
