#pragma once
// The comparison of two bases: both trees side by side, each changed row
// marked, and the list of the changes with their counts; a change chosen in
// the list is selected in both trees.

#include "history/engine/flattree.h"
#include "history/engine/treediff.h"
#include "model/emmulator.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QTreeView;

namespace brivel {

class FlatTreeModel;

struct CompareWindowControls {
  QLabel* LeftTitle = nullptr;
  QLabel* RightTitle = nullptr;
  QTreeView* LeftTree = nullptr;
  QTreeView* RightTree = nullptr;
  QLabel* Counts = nullptr;
  QListWidget* ChangeList = nullptr;
  void setupUi(QWidget* window);
};

class CompareWindow : public QWidget {
  Q_OBJECT

 public:
  // Compares `a` (shown left, titled `aTitle`) with `b`; a window of its own
  // (Qt::Window) that goes with `parent`. A version of a base is compared the
  // same way: the window only needs the two bases.
  CompareWindow(std::unique_ptr<Emmulator> a, const QString& aTitle, std::unique_ptr<Emmulator> b,
                const QString& bTitle, QWidget* parent = nullptr);
  ~CompareWindow() override;

  const CompareWindowControls& Controls() const { return ui_; }
  const std::vector<NodeChange>& Changes() const { return changes_; }
  FlatTreeModel& LeftModel() const { return *leftModel_; }
  FlatTreeModel& RightModel() const { return *rightModel_; }
  // Selects the change's nodes in both trees (a tree without it: nothing).
  void SelectChange(int row);
  // The counts line: the changes in all and of each kind.
  static QString CountsText(const std::vector<NodeChange>& changes);

 private:
  std::unique_ptr<Emmulator> a_, b_;
  std::unique_ptr<FlatTree> flatA_, flatB_;
  std::vector<NodeChange> changes_;
  CompareWindowControls ui_;
  FlatTreeModel* leftModel_ = nullptr;
  FlatTreeModel* rightModel_ = nullptr;
};

// Compares the base under `current` (copied: the window it comes from may go
// on editing) with the base in the file `path`. A file that cannot be read is
// told in a message box; nullptr then.
CompareWindow* CompareWithFile(QWidget* owner, const link& current, const QString& currentTitle,
                               const QString& path);

}  // namespace brivel
