#pragma once
// "Схема дерева…": a tree, or a subtree, drawn as a diagram in a window of its
// own. The tree is copied on the calling (GUI) thread; the layout runs in a
// worker behind a progress dialog with Cancel.

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <vector>

class QWidget;

namespace brivel {

class DiagramJob;
class DiagramWindow;
class link;

// One request for a diagram, alive until its window is shown, its failure
// reported, or it is cancelled. It belongs to the window that asked.
class TreeDiagramRequest : public QObject {
  Q_OBJECT

 public:
  TreeDiagramRequest(QWidget* owner, DiagramJob* job);
  ~TreeDiagramRequest() override;

  // Closes the progress and drops the result when it comes.
  void Cancel();
  DiagramJob& Job() const { return *job_; }
  QProgressDialog& Progress() const { return *progress_; }

  static QString ProgressText();  // "Построение схемы…"

  QString BaseFile;  // the file of the base drawn, for the window's exports

  // A layout still running after StillRunningSeconds() says so, and its
  // progress offers «Прервать» rather than a plain Cancel: a hung helper
  // would otherwise be waited for forever. Public, so that tests tick it.
  void StillRunning_Timer();
  static QString StillRunningText(int seconds);
  // The setting "Diagram/StillRunningSeconds", 60 by default.
  static int StillRunningSeconds();

 signals:
  void Shown(brivel::DiagramWindow* window);

 private:
  void closeProgress();

  QPointer<QWidget> owner_;
  DiagramJob* job_;
  QPointer<QProgressDialog> progress_;
};

// Draws `top`'s subtree; the nodes of `highlightedPath` (and the edges between
// them) are highlighted. A subtree too large to read asks for a depth limit
// first. Returns the request, or nullptr when nothing is drawn (the author
// declined the depth question, or gave no usable depth: told so).
TreeDiagramRequest* ShowTreeDiagram(QWidget* owner, const link& top,
                                    const std::vector<const link*>& highlightedPath);

}  // namespace brivel
