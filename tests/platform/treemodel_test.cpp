/*
 * Checks that TreeModel presents a TreeView as a Qt item model and announces its changes with the
 * right signals. Single adds arrive as inserted rows and new texts as changed data, while a clear
 * or a batch of updates becomes one reset. Edits travel the other way, through the view's
 * AfterLabelEdit handler, which may clear or even destroy the view before the model goes on. Model
 * and view have separate lifetimes, so a model without its view has to act as an empty one.
 */
#include "platform/treemodel.h"

#include "support/modelchecker.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brivel {
namespace {

using namespace Qt::StringLiterals;

// Reads one level of the tree through the model's public calls; the default, invalid parent stands
// for the top level.
QStringList shown(const TreeModel& model, const QModelIndex& parent = {}) {
  QStringList texts;
  for (int r = 0; r < model.rowCount(parent); ++r)
    texts << model.index(r, 0, parent).data().toString();
  return texts;
}

TEST(TreeModel, FollowsIncrementalAddsAndTextChanges) {
  TreeView view;
  TreeModel model(&view);
  ModelChecker checker(&model);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  const TreeItem root = view.Nodes.Add(QString(), tvwLast, u"r"_s, u"R"_s);
  view.Nodes.Add(root, tvwChild, u"b"_s, u"B"_s);
  // First and next are relative to b and place siblings, not children. The row order becomes A, B,
  // C although b was added first, and c lands in row 2.
  view.Nodes.Add(u"b"_s, tvwFirst, u"a"_s, u"A"_s);
  view.Nodes.Add(u"b"_s, tvwNext, u"c"_s, u"C"_s);
  TreeItem deep = view.Nodes.Add(u"c"_s, tvwChild, u"d"_s, u"D"_s);
  view.Nodes.Add(QString(), tvwLast, u"r2"_s, u"R2"_s);
  EXPECT_EQ(inserted.count(), 6);

  ASSERT_EQ(shown(model), (QStringList{u"R"_s, u"R2"_s}));
  const QModelIndex rootIndex = model.index(0, 0);
  EXPECT_EQ(shown(model, rootIndex), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
  const QModelIndex d = model.indexOf(deep);
  EXPECT_EQ(d.data().toString(), u"D"_s);
  EXPECT_EQ(model.parent(d), model.index(2, 0, rootIndex));
  EXPECT_EQ(model.itemOf(d), deep);

  deep.SetText(u"D2"_s);
  // One signal for the one item changed; its index has to equal d, which was taken before the
  // change.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), d);
  EXPECT_EQ(d.data().toString(), u"D2"_s);
}

TEST(TreeModel, ARedrawInsideBeginEndUpdateIsOneReset) {
  TreeView view;
  TreeModel model(&view);
  ModelChecker checker(&model);
  view.Nodes.Add(QString(), tvwLast, u"old"_s, u"Old"_s);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  // Up to EndUpdate the clear, the 1001 adds and the new text send no signals of their own.
  // Listeners get one reset and read the finished tree afterwards.
  view.BeginUpdate();
  view.Nodes.Clear();
  TreeItem at = view.Nodes.AddNumbered({}, tvwLast, u"root"_s, 0, u"R"_s, 1);
  for (int i = 1; i <= 1000; ++i) view.Nodes.AddNumbered(at, tvwChild, QString(), i, u"n"_s, 2);
  at.SetText(u"Root"_s);
  view.EndUpdate();

  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(shown(model), QStringList{u"Root"_s});
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 1000);

  view.Nodes.Clear();  // outside an update: a reset of its own
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(model.rowCount(), 0);
}

// The model itself knows only image numbers, so without a provider there is no decoration. Setting
// one has to send dataChanged, or icons already asked for would stay blank.
TEST(TreeModel, ImagesThroughTheProvider) {
  TreeView view;
  TreeModel model(&view);
  view.Nodes.Add(QString(), tvwLast, u"r"_s, u"R"_s, 3);
  const QModelIndex r = model.index(0, 0);
  EXPECT_FALSE(r.data(Qt::DecorationRole).isValid());
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.setImageProvider([](int image) { return QVariant(u"icon %1"_s.arg(image)); });
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(r.data(Qt::DecorationRole).toString(), u"icon 3"_s);
  EXPECT_FALSE(model.index(1, 0).isValid());
  EXPECT_FALSE(model.index(0, 1).isValid());
}

TEST(TreeModel, EditsGoThroughAfterLabelEditEvenWhenItRedrawsOrCloses) {
  // Held by pointer so that the handler below can destroy the view in the middle of an edit.
  auto view = std::make_unique<TreeView>();
  TreeModel model(view.get());
  const TreeItem item = view->Nodes.Add(QString(), tvwLast, u"a"_s, u"Старое"_s);
  const QModelIndex index = model.indexOf(item);
  // Without an AfterLabelEdit handler items are not editable, and setData refuses as well.
  EXPECT_FALSE(model.flags(index).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(model.setData(index, u"Новое"_s));

  enum class Then { Nothing, Redraw, Close };
  Then then = Then::Nothing;
  view->AfterLabelEdit = [&](const TreeItem&, QString&, bool&) {
    if (then == Then::Redraw) {
      view->Nodes.Clear();
      view->Nodes.Add(QString(), tvwLast, u"b"_s, u"Другое"_s);
    } else if (then == Then::Close) {
      // This destroys the view, and with it the handler now running. After the call setData must
      // find out that the view is gone before it touches it.
      view.reset();
    }
  };
  EXPECT_TRUE(model.flags(index).testFlag(Qt::ItemIsEditable));
  EXPECT_EQ(index.data(Qt::EditRole).toString(), u"Старое"_s);
  EXPECT_TRUE(model.setData(index, u"Новое"_s));
  EXPECT_EQ(item.Text(), u"Новое"_s);

  then = Then::Redraw;  // the handle is stale afterwards: nothing is written
  // The edited item vanished during the handler and a new one stands in its row. The text must not
  // go to the newcomer, so setData returns false.
  EXPECT_FALSE(model.setData(index, u"Третье"_s));
  EXPECT_EQ(view->Nodes(1).Text(), u"Другое"_s);

  then = Then::Close;
  // Asks for a new index, because the redraw removed the item that index stood for.
  EXPECT_FALSE(model.setData(model.index(0, 0), u"Четвёртое"_s));
  EXPECT_EQ(model.view(), nullptr);
}

// Destroying the view sends one reset, which makes attached listeners drop their indexes; from
// then on the model has no rows.
TEST(TreeModel, OutlivesItsView) {
  auto view = std::make_unique<TreeView>();
  TreeModel model(view.get());
  view->Nodes.Add(QString(), tvwLast, u"r"_s, u"R"_s);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  view.reset();
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(model.view(), nullptr);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.index(0, 0).isValid());
}

}  // namespace
}  // namespace brivel
