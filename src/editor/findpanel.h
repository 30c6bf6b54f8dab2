#pragma once
// The editor's find bar over the tree: the next (or previous) node whose name or
// question holds its text, going round the tree. The window selects what it finds.

#include "model/link.h"

#include <QFrame>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace brivel {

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

 signals:
  // A node found: the window selects and reveals it.
  void Found(const LinkPtr& node);
  // Esc: the bar has gone, the tree takes the focus back.
  void Left();

 private:
  void typed();
  void report(const LinkPtr& node, bool wrapped);

  std::weak_ptr<link> from_;  // where a search as one types starts
};

}  // namespace brivel
