// The tree widget over a surface: presses and their events, images, label
// editing, and what a redraw keeps.

#include "platform/widgets/treewidget.h"

#include "platform/treemodel.h"
#include "platform/widgets/imagelist.h"

#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace brivel {
namespace {

// Nodes for tags; a redraw draws the live ones with fresh numbered keys, as the
// projection does.
struct Node {
  QString name;
  int parent;  // index into the list, -1 for the root
  bool deleted = false;
};

class TreeWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(240, 200);
    tree = new TreeWidget(&view, window.get());
    tree->setGeometry(0, 0, 240, 200);
    window->show();
  }

  // A root, 30 children, each with three of its own.
  void build() {
    nodes.push_back({u"Корень"_s, -1});
    for (int c = 0; c < 30; ++c) {
      const int child = int(nodes.size());
      nodes.push_back({u"Узел %1"_s.arg(c), 0});
      for (int g = 0; g < 3; ++g) nodes.push_back({u"Лист %1.%2"_s.arg(c).arg(g), child});
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) tags.push_back(std::make_shared<int>(int(i)));
    redraw();
  }

  void redraw() {
    view.BeginUpdate();
    view.Nodes.Clear();
    std::vector<TreeItem> items(nodes.size());
    std::vector<int> numbers(nodes.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Node& n = nodes[i];
      if (n.deleted || (n.parent >= 0 && items[std::size_t(n.parent)].isNull())) continue;
      const TreeItem parent = n.parent < 0 ? TreeItem() : items[std::size_t(n.parent)];
      const int number = n.parent < 0 ? 0 : ++numbers[std::size_t(n.parent)];
      items[i] = view.Nodes.AddNumbered(parent, tvwChild, u"root"_s, number, n.name, 4, tags[i]);
    }
    view.EndUpdate();
  }

  QModelIndex indexOfNode(int node) const {
    for (std::int32_t i = 1; i <= view.Nodes.Count(); ++i)
      if (view.Nodes(i).Tag() == tags[std::size_t(node)])
        return tree->treeModel()->indexOf(view.Nodes(i));
    return {};
  }
  int nodeOf(const TreeItem& item) const { return item.isNull() ? -1 : *item.TagAs<int>(); }
  int nodeAtTop() const { return nodeOf(tree->treeModel()->itemOf(tree->indexAt(QPoint(0, 0)))); }
  QPoint centre(const QModelIndex& index) const { return tree->visualRect(index).center(); }

  TreeView view;  // outlives the widget
  std::unique_ptr<QWidget> window;
  TreeWidget* tree = nullptr;
  std::vector<Node> nodes;
  std::vector<std::shared_ptr<int>> tags;
};

TEST_F(TreeWidgetTest, PressesRaiseTheSurfacesEvents) {
  build();
  tree->expand(indexOfNode(0));
  std::vector<int> clicked;
  std::vector<int> buttons;
  view.NodeClick = [&](const TreeItem& item) { clicked.push_back(nodeOf(item)); };
  view.MouseDown = [&](int button, int, int, int) { buttons.push_back(button); };

  const QModelIndex first = indexOfNode(1);
  const QModelIndex second = indexOfNode(5);
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, centre(first));
  EXPECT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(tree->currentIndex(), first);

  // A right press tells MouseDown and leaves the selection where it was.
  QTest::mousePress(tree->viewport(), Qt::RightButton, {}, centre(second));
  EXPECT_EQ(buttons, (std::vector<int>{1, 2}));
  EXPECT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(tree->currentIndex(), first);
  EXPECT_EQ(tree->selectionModel()->selectedIndexes(), QModelIndexList{first});

  // A left press below the last item is no NodeClick.
  tree->collapse(indexOfNode(0));
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {},
                    QPoint(5, tree->viewport()->height() - 2));
  EXPECT_EQ(buttons.size(), 3u);
  EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(TreeWidgetTest, AHandlerThatDeletesTheWindowEndsThePress) {
  build();
  for (bool inMouseDown : {true, false}) {
    SCOPED_TRACE(inMouseDown ? "MouseDown" : "NodeClick");
    if (!window) SetUp();
    QPointer<TreeWidget> alive(tree);
    bool clicked = false;
    view.MouseDown = [&](int, int, int, int) {
      if (inMouseDown) window.reset();
    };
    view.NodeClick = [&](const TreeItem&) {
      clicked = true;
      if (!inMouseDown) window.reset();
    };
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, centre(indexOfNode(0)));
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(clicked, !inMouseDown);  // nothing is raised on a widget that has gone
  }
}

TEST_F(TreeWidgetTest, ImagesComeFromTheImageList) {
  view.Nodes.Add(QString(), tvwLast, u"a"_s, u"A"_s, 4);
  view.Nodes.Add(QString(), tvwLast, u"b"_s, u"B"_s, 0);
  const QVariant shown = tree->model()->index(0, 0).data(Qt::DecorationRole);
  ASSERT_TRUE(shown.canConvert<QIcon>());
  EXPECT_EQ(shown.value<QIcon>().cacheKey(), ImageListIcon(4).cacheKey());
  EXPECT_FALSE(tree->model()->index(1, 0).data(Qt::DecorationRole).isValid());
}

TEST_F(TreeWidgetTest, LabelEditsGoThroughAfterLabelEdit) {
  const TreeItem item = view.Nodes.Add(QString(), tvwLast, u"a"_s, u"Старое"_s);
  const QModelIndex index = tree->treeModel()->indexOf(item);
  tree->setCurrentIndex(index);

  auto edit = [&](const QString& typed) {
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    if (!editor) return false;
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits on the next turn
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
  };

  // Without a handler the label cannot be edited.
  EXPECT_FALSE(edit(u"Новое"_s));
  EXPECT_EQ(item.Text(), u"Старое"_s);

  struct Case {
    const char* name;
    bool cancel;
    QString replaced;  // what the handler makes of NewString; empty: left as typed
    QString expected;
  };
  const Case cases[] = {
      {"taken", false, QString(), u"Новое"_s},
      {"cancelled", true, QString(), u"Новое"_s},
      {"changed by the handler", false, u"Другое"_s, u"Другое"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<QString> told;
    view.AfterLabelEdit = [&](const TreeItem& edited, QString& NewString, bool& Cancel) {
      EXPECT_EQ(edited, item);
      told.push_back(NewString);
      if (!c.replaced.isEmpty()) NewString = c.replaced;
      Cancel = c.cancel;
    };
    ASSERT_TRUE(edit(u"Новое"_s));
    EXPECT_EQ(told, std::vector<QString>{u"Новое"_s});
    EXPECT_EQ(item.Text(), c.expected);
    EXPECT_EQ(index.data().toString(), c.expected);
  }
}

TEST_F(TreeWidgetTest, ARedrawKeepsExpandedNodesAndTheTopByNode) {
  build();
  tree->expand(indexOfNode(0));
  tree->expand(indexOfNode(1 + 4 * 20));  // Узел 20
  tree->expand(indexOfNode(1 + 4 * 25));  // Узел 25
  tree->expand(indexOfNode(1 + 4 * 3));   // Узел 3, to be deleted
  tree->collapse(indexOfNode(1 + 4 * 25));
  tree->scrollTo(indexOfNode(1 + 4 * 18), QAbstractItemView::PositionAtTop);
  ASSERT_EQ(nodeAtTop(), 1 + 4 * 18);

  // Deleting Узел 3 renumbers the keys of every later sibling.
  const QString keyBefore = tree->treeModel()->itemOf(indexOfNode(1 + 4 * 20)).Key();
  nodes[1 + 4 * 3].deleted = true;
  redraw();
  ASSERT_NE(tree->treeModel()->itemOf(indexOfNode(1 + 4 * 20)).Key(), keyBefore);

  std::vector<int> expanded;
  for (std::size_t n = 0; n < nodes.size(); ++n)
    if (const QModelIndex i = indexOfNode(int(n)); i.isValid() && tree->isExpanded(i))
      expanded.push_back(int(n));
  EXPECT_EQ(expanded, (std::vector<int>{0, 1 + 4 * 20}));
  EXPECT_EQ(nodeAtTop(), 1 + 4 * 18);

  // The top node itself deleted: the scroll position stays instead.
  const int scrolled = tree->verticalScrollBar()->value();
  nodes[1 + 4 * 18].deleted = true;
  redraw();
  EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
  EXPECT_TRUE(tree->isExpanded(indexOfNode(1 + 4 * 20)));

  // A collapse is remembered as well.
  tree->collapse(indexOfNode(1 + 4 * 20));
  redraw();
  EXPECT_FALSE(tree->isExpanded(indexOfNode(1 + 4 * 20)));
  EXPECT_TRUE(tree->isExpanded(indexOfNode(0)));
}

TEST_F(TreeWidgetTest, AnExpandedNodeThatWasDeletedOpensNothingNew) {
  build();
  // Узел 0's tag lives at an address that a new node gets once it has gone.
  static int place = 1;
  tags[1] = std::shared_ptr<int>(std::make_shared<char>(), &place);
  redraw();
  for (int node : {0, 1, 5}) tree->expand(indexOfNode(node));

  // Узел 0 and its leaves go; the new node is drawn where it was, before Узел 1.
  std::weak_ptr<int> old = tags[1];
  nodes[1] = {u"Новый"_s, 0};
  tags[1] = std::shared_ptr<int>(std::make_shared<char>(), &place);
  for (int leaf : {2, 3, 4}) nodes[std::size_t(leaf)].deleted = true;
  nodes.push_back({u"Его лист"_s, 1});
  tags.push_back(std::make_shared<int>(int(nodes.size() - 1)));
  redraw();
  ASSERT_TRUE(old.expired());
  EXPECT_FALSE(tree->isExpanded(indexOfNode(1)));
  EXPECT_TRUE(tree->isExpanded(indexOfNode(5)));
}

}  // namespace
}  // namespace brivel
