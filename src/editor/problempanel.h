#pragma once
// The editor's list of a base's problems, below the tree: kept current edit by
// edit from the live check, a click or Enter on a row shows its node.

#include "model/basecheck.h"
#include "model/link.h"

#include <QFrame>

#include <memory>

class QLabel;
class QListView;
class QTimer;
class QToolButton;

namespace brivel {

class LiveCheck;
class ProblemList;

class ProblemPanel : public QFrame {
  Q_OBJECT

 public:
  explicit ProblemPanel(QWidget* parent);

  QLabel* Title = nullptr;
  QListView* List = nullptr;  // a row a problem
  QToolButton* Close = nullptr;

  // Where the problems come from; set once, before the panel shows.
  void Watch(LiveCheck& live) { live_ = &live; }
  // The problems as they stand; the row's node stays the current row.
  void Refresh();
  // The spell check's words, listed after the live problems until the next check.
  void SetSpelling(std::vector<BaseProblem> words);
  // After an edit, while shown: a long list once the typing pauses.
  void Follow();
  // The first row current and the focus in the list.
  void FocusList();
  // Asks the window to show the node of the row, as a click on it does.
  void ShowRow(int row);
  const ProblemList& Rows() const { return *rows_; }

 signals:
  void ShowNode(const std::shared_ptr<const link>& node);
  // The panel has hidden itself; by Esc, the tree takes the focus back.
  void Closed(bool byKey);

 private:
  ProblemList* rows_;
  LiveCheck* live_ = nullptr;
  std::vector<BaseProblem> spelling_;
  QTimer* later_;  // a long list follows once the typing pauses
};

}  // namespace brivel
