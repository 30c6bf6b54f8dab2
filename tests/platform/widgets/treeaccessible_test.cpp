// The tree widget's accessible interface: rows numbered as the view shows them
// and as its events name them, one interface per row asked for and a bounded
// number held, over a node with a million children; nothing dangles when rows
// go, the tree is redrawn or the widget closes.

#include "platform/widgets/treeaccessible.h"

#include "platform/treemodel.h"
#include "platform/widgets/treewidget.h"
#include "support/printers.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

class TreeAccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(260, 220);
    tree = new TreeWidget(&view, window.get());
    tree->setGeometry(0, 0, 260, 220);
    tree->setAccessibleName(u"Дерево узлов"_s);
    window->show();
  }

  // A root with `children` children; every tenth has three of its own.
  TreeItem build(int children) {
    view.BeginUpdate();
    view.Nodes.Clear();
    const TreeItem root = view.Nodes.Add(QString(), tvwLast, u"r"_s, u"Корень"_s);
    for (int c = 0; c < children; ++c) {
      const TreeItem child =
          view.Nodes.AddNumbered(root, tvwChild, u"r"_s, c, u"Узел %1"_s.arg(c), 0);
      if (c % 10 == 0 && children < 1000)
        for (int g = 0; g < 3; ++g)
          view.Nodes.AddNumbered(child, tvwChild, u"r"_s, g, u"Лист %1.%2"_s.arg(c).arg(g), 0);
    }
    view.EndUpdate();
    return root;
  }
  QModelIndex indexOf(const TreeItem& item) const { return tree->treeModel()->indexOf(item); }
  TreeAccessible* face() const {
    return dynamic_cast<TreeAccessible*>(QAccessible::queryAccessibleInterface(tree));
  }
  // The rows as the view shows them, walked one below the other.
  std::vector<QModelIndex> walked() const {
    std::vector<QModelIndex> rows;
    for (QModelIndex i = tree->treeModel()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
      rows.push_back(i);
    return rows;
  }

  TreeView view;  // outlives the widget
  std::unique_ptr<QWidget> window;
  TreeWidget* tree = nullptr;
};

TEST_F(TreeAccessibleTest, RowsAreNumberedAsShownExpandedScrolledOrNot) {
  const TreeItem root = build(60);
  tree->setExpanded(indexOf(root), true);
  for (int c : {0, 20, 50}) tree->setExpanded(tree->treeModel()->index(c, 0, indexOf(root)), true);
  for (int scroll : {0, 25}) {
    SCOPED_TRACE(scroll);
    tree->verticalScrollBar()->setValue(scroll);
    const std::vector<QModelIndex> rows = walked();
    ASSERT_EQ(tree->ShownRowCount(), int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
      EXPECT_EQ(tree->ShownRow(r), rows[std::size_t(r)]) << r;
      EXPECT_EQ(tree->ShownRowOf(rows[std::size_t(r)]), r) << r;
    }
    EXPECT_FALSE(tree->ShownRow(int(rows.size())).isValid());
    EXPECT_FALSE(tree->ShownRow(-1).isValid());
  }
  // A child of a collapsed node has no row.
  EXPECT_EQ(tree->ShownRowOf(
                tree->treeModel()->index(0, 0, tree->treeModel()->index(10, 0, indexOf(root)))),
            -1);
}

TEST_F(TreeAccessibleTest, AMillionChildrenMakeOnlyTheRowsAskedFor) {
  const TreeItem root = build(1000000);
  tree->setExpanded(indexOf(root), true);
  TreeAccessible* a = face();
  ASSERT_NE(a, nullptr) << "the tree answers with its own interface";
  EXPECT_EQ(a->role(), QAccessible::Tree);
  EXPECT_EQ(a->text(QAccessible::Name), u"Дерево узлов"_s);
  ASSERT_EQ(a->childCount(), 1 + 1 + 1000000);  // the header, the root, its children
  EXPECT_EQ(a->Held(), 0);

  QAccessibleInterface* header = a->child(0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
  EXPECT_TRUE(header->state().invisible);

  struct Row {
    int child;
    QString name;
  };
  const Row rows[] = {
      {1, u"Корень"_s}, {2, u"Узел 0"_s}, {500002, u"Узел 500000"_s}, {1000001, u"Узел 999999"_s}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.child);
    QAccessibleInterface* row = a->child(r.child);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::TreeItem);
    EXPECT_EQ(row->text(QAccessible::Name), r.name);
    EXPECT_EQ(a->child(r.child), row) << "asked again, the same interface";
    EXPECT_EQ(a->indexOfChild(row), r.child);
    EXPECT_EQ(row->parent(), a);
  }
  EXPECT_EQ(a->Held(), 4);
  EXPECT_EQ(a->child(1000002), nullptr);
  EXPECT_EQ(a->Held(), 4);
  // A client that walks every row holds no more than the bound.
  for (int i = 1; i <= 3 * TreeAccessible::kHeld; ++i) ASSERT_NE(a->child(i), nullptr);
  EXPECT_EQ(a->Held(), TreeAccessible::kHeld);
  EXPECT_EQ(a->child(3 * TreeAccessible::kHeld)->text(QAccessible::Name),
            u"Узел %1"_s.arg(3 * TreeAccessible::kHeld - 2));
}

TEST_F(TreeAccessibleTest, TheViewsFocusEventNamesTheCurrentRow) {
  const TreeItem root = build(40);
  tree->setExpanded(indexOf(root), true);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  tree->setFocus();
  const QModelIndex current = tree->treeModel()->index(12, 0, indexOf(root));
  tree->setCurrentIndex(current);
  // The view names the row in its events as the header and the rows above it
  // count: the event must lead to that row.
  QAccessibleEvent event(tree, QAccessible::Focus);
  event.setChild(tree->ShownRowOf(current) + 1);
  ASSERT_NE(event.accessibleInterface(), nullptr);
  EXPECT_EQ(event.accessibleInterface()->text(QAccessible::Name), u"Узел 12"_s);
  EXPECT_TRUE(event.accessibleInterface()->state().focused);
  EXPECT_EQ(face()->focusChild(), event.accessibleInterface());
}

TEST_F(TreeAccessibleTest, RowsThatGoLeaveNothingDangling) {
  TreeItem root = build(40);
  tree->setExpanded(indexOf(root), true);
  TreeAccessible* a = face();
  QAccessibleInterface* removed = a->child(3);
  ASSERT_EQ(removed->text(QAccessible::Name), u"Узел 1"_s);
  const QAccessible::Id kept = QAccessible::uniqueId(a->child(4));
  view.Nodes.Remove(view.Nodes.Item(u"r 1#"_s));
  EXPECT_FALSE(removed->isValid());
  EXPECT_TRUE(removed->text(QAccessible::Name).isEmpty());
  EXPECT_EQ(a->indexOfChild(removed), -1);
  // A redraw lets go of every row; the next ask makes them again.
  root = build(40);
  tree->setExpanded(indexOf(root), true);
  EXPECT_EQ(QAccessible::accessibleInterface(kept), nullptr);
  EXPECT_EQ(a->Held(), 0);
  EXPECT_EQ(a->child(3)->text(QAccessible::Name), u"Узел 1"_s);
  // The widget goes while a row is held: the row's id names nothing.
  const QAccessible::Id row = QAccessible::uniqueId(a->child(3));
  delete tree;
  EXPECT_EQ(QAccessible::accessibleInterface(row), nullptr);
}

}  // namespace
}  // namespace brivel
