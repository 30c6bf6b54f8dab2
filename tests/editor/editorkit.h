#pragma once
// Shared pieces of the editor tests: a shown editor window on scripted dialogs,
// the popup's commands pointed at it, and the view as a redraw would leave it.

#include "editor/frmeditor.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace brivel {

class EditorTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new editor window with a new knowledge base, or with `bytes` loaded.
  void open();
  void open(const QByteArray& bytes);
  LinkPtr root() const;
  // The node at the 1-based positions below the root, e.g. at({2, 1}).
  LinkPtr at(std::initializer_list<int> path) const;
  // A node click on the node's item.
  void click(const LinkPtr& node);
  // The knowledge base as a save writes it; fails the test when it cannot.
  QByteArray saved();

  ScriptedDialogs dialogs;  // outlives the window
  std::unique_ptr<frmEditor> editor;
};

// The view walked from its top, one line per item: depth, key, text, image and
// tag. The same lines from the tree itself: what a whole redraw would draw.
std::vector<QString> shownItems(const TreeView& view);
std::vector<QString> redrawItems(const Emmulator& know);
// The names of the node's children, in order.
QStringList childNames(const LinkPtr& node);

// R{A{A1, A2}, B{B1}, C}: names and questions, questions with CR LF.
QByteArray sampleBase();

}  // namespace brivel
