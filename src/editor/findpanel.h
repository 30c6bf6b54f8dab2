#pragma once
// The editor's find bar over the tree: the next (or previous) node whose name or
// question holds its text, going round the tree. The window selects what it finds.

#include "model/link.h"

#include <QFrame>

#include <functional>
#include <memory>

class QBrush;
class QLabel;
class QLineEdit;
class QToolButton;

namespace brivel {

// The background of the found node's row.
QBrush FindMatchBrush();

class FindPanel : public QFrame {
  Q_OBJECT

 public:
  explicit FindPanel(QWidget* parent);

  QLineEdit* Text = nullptr;
  QToolButton* Previous = nullptr;
  QToolButton* Next = nullptr;
  QLabel* Status = nullptr;
  QToolButton* Close = nullptr;

  // Where a search goes round: the tree's top, and the node at the tree's cursor.
  std::function<LinkPtr()> Root;
  std::function<LinkPtr()> Current;

  // Shown with the cursor in it; a search as one types starts at the tree's cursor.
  void Open();
  // The next (or previous) node from the tree's cursor. False when none holds the text.
  bool FindAgain(bool forward);
  // The node last found, while the bar shows: the tree marks its row.
  bool IsMatch(const link& node) const;

 signals:
  // A node found: the window selects and reveals it.
  void Found(const LinkPtr& node);
  // Esc: the bar has gone, the tree takes the focus back.
  void Left();
  // The match to mark has changed (or the bar has gone).
  void MatchChanged();

 private:
  void typed();
  void report(const LinkPtr& node, bool wrapped);

  void hideEvent(QHideEvent* event) override;

  std::weak_ptr<link> from_;   // where a search as one types starts
  std::weak_ptr<link> match_;  // the node last found
};

}  // namespace brivel
