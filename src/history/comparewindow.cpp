/*
 * Builds a window that diffs two bases and ties the list of changes to both trees. The constructor
 * flattens the bases, runs the diff, gathers the marks by node number and hands them to the two
 * tree models. List rows and changes_ share their order, so a row picked in the list indexes
 * straight into the changes, whose node numbers then find what to select. CompareWithFile starts
 * from an open base: it loads the file, copies the base and shows the window.
 */
#include "history/comparewindow.h"

#include "history/engine/basecopy.h"
#include "history/engine/changetext.h"
#include "history/flattreemodel.h"
#include "model/knowfile.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <unordered_map>

using namespace Qt::StringLiterals;

namespace brivel {

namespace {

QTreeView* newTree(const QString& name, QWidget* parent) {
  auto* tree = new QTreeView(parent);
  tree->setObjectName(name);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->header()->setStretchLastSection(true);
  return tree;
}

// The count is shown only for removals and additions and ignored for the other kinds.
QString markOf(ChangeKind kind, std::int32_t count) {
  switch (kind) {
    case ChangeKind::Removed:
      return u"удалён (узлов: %1)"_s.arg(count);
    case ChangeKind::Added:
      return u"добавлен (узлов: %1)"_s.arg(count);
    case ChangeKind::Moved:
      return u"перемещён"_s;
    case ChangeKind::Renamed:
      return u"переименован"_s;
    case ChangeKind::Question:
      return u"изменён вопрос"_s;
    case ChangeKind::Password:
      return u"изменён пароль"_s;
  }
  return QString();
}

// Joins the marks of a node changed in several ways, as in "перемещён, переименован"; a negative
// number means there is no node to mark.
void addMark(std::unordered_map<std::int32_t, QString>& marks, std::int32_t node,
             const QString& mark) {
  if (node < 0) return;
  QString& text = marks[node];
  text += (text.isEmpty() ? QString() : u", "_s) + mark;
}

// A node without a row clears the selection, so that the tree does not go on showing the change
// chosen before.
void select(QTreeView& tree, const FlatTreeModel& model, std::int32_t node) {
  const QModelIndex index = model.IndexOf(node);
  tree.setCurrentIndex(index);
  if (index.isValid())
    tree.scrollTo(index);
  else
    tree.clearSelection();
}

}  // namespace

void CompareWindowControls::setupUi(QWidget* window) {
  auto* layout = new QVBoxLayout(window);
  auto* splitter = new QSplitter(Qt::Vertical, window);
  auto* trees = new QWidget(splitter);
  auto* sides = new QHBoxLayout(trees);
  sides->setContentsMargins(0, 0, 0, 0);
  // The tuples hold the addresses of this struct's members, so the loop sets those pointers while
  // it builds the left side and then the right.
  for (auto [title, tree, titleName, treeName] :
       {std::tuple{&LeftTitle, &LeftTree, u"LeftTitle"_s, u"LeftTree"_s},
        std::tuple{&RightTitle, &RightTree, u"RightTitle"_s, u"RightTree"_s}}) {
    auto* side = new QVBoxLayout;
    *title = new QLabel(trees);
    (*title)->setObjectName(titleName);
    *tree = newTree(treeName, trees);
    side->addWidget(*title);
    side->addWidget(*tree);
    sides->addLayout(side);
  }
  auto* bottom = new QWidget(splitter);
  auto* list = new QVBoxLayout(bottom);
  list->setContentsMargins(0, 0, 0, 0);
  Counts = new QLabel(bottom);
  Counts->setObjectName(u"Counts"_s);
  ChangeList = new QListWidget(bottom);
  ChangeList->setObjectName(u"ChangeList"_s);
  ChangeList->setAccessibleName(u"Изменения"_s);
  LeftTree->setAccessibleName(u"Первая база"_s);
  RightTree->setAccessibleName(u"Вторая база"_s);
  list->addWidget(Counts);
  list->addWidget(ChangeList);
  // Both are children of the splitter already; adding them in turn settles the order, trees above
  // the list.
  splitter->addWidget(trees);
  splitter->addWidget(bottom);
  layout->addWidget(splitter);
  window->resize(900, 640);
}

CompareWindow::CompareWindow(std::unique_ptr<Emmulator> a, const QString& aTitle,
                             std::unique_ptr<Emmulator> b, const QString& bTitle, QWidget* parent)
    : QWidget(parent, Qt::Window), a_(std::move(a)), b_(std::move(b)) {
  // Closing the window deletes it, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  ui_.setupUi(this);
  // Both titles go in with one arg call, so a %2 inside the first is not replaced by the second.
  setWindowTitle(u"Сравнение: %1 и %2"_s.arg(aTitle, bTitle));
  ui_.LeftTitle->setText(aTitle);
  ui_.RightTitle->setText(bTitle);
  flatA_ = std::make_unique<FlatTree>(*a_->Links.Item(1));
  flatB_ = std::make_unique<FlatTree>(*b_->Links.Item(1));
  changes_ = DiffTrees(*flatA_, *flatB_);

  std::unordered_map<std::int32_t, QString> left, right;
  for (const NodeChange& c : changes_) {
    const QString mark = markOf(c.kind, c.count);
    // An added node has no place in the first base and a removed one none in the second; other
    // kinds are marked on both sides.
    if (c.kind != ChangeKind::Added) addMark(left, c.a, mark);
    if (c.kind != ChangeKind::Removed) addMark(right, c.b, mark);
    ui_.ChangeList->addItem(ChangeLine(c, *flatA_, *flatB_));
  }
  leftModel_ = new FlatTreeModel(*flatA_, std::move(left), this);
  rightModel_ = new FlatTreeModel(*flatB_, std::move(right), this);
  ui_.LeftTree->setModel(leftModel_);
  ui_.RightTree->setModel(rightModel_);
  for (QTreeView* tree : {ui_.LeftTree, ui_.RightTree}) tree->expand(tree->model()->index(0, 0));
  ui_.Counts->setText(CountsText(changes_));
  // Connected once both models exist, since SelectChange uses them.
  connect(ui_.ChangeList, &QListWidget::currentRowChanged, this, &CompareWindow::SelectChange);
}

CompareWindow::~CompareWindow() = default;

void CompareWindow::SelectChange(int row) {
  // The list gives row -1 when it has no current item.
  if (row < 0 || std::size_t(row) >= changes_.size()) return;
  const NodeChange& c = changes_[std::size_t(row)];
  select(*ui_.LeftTree, *leftModel_, c.kind == ChangeKind::Added ? -1 : c.a);
  select(*ui_.RightTree, *rightModel_, c.kind == ChangeKind::Removed ? -1 : c.b);
}

QString CompareWindow::CountsText(const std::vector<NodeChange>& changes) {
  if (changes.empty()) return u"Базы совпадают."_s;
  int counts[6] = {};
  // The kind's value is the index, so the values must run from 0 to 5 in the order the text names
  // them, and another kind needs a longer array. Two removals and one move give %1 = 3, %2 = 2 and
  // %4 = 1.
  for (const NodeChange& c : changes) ++counts[int(c.kind)];
  return u"Изменений: %1. Удалено: %2, добавлено: %3, перемещено: %4, переименовано: %5, "
         u"изменено вопросов: %6, паролей: %7."_s.arg(changes.size())
             .arg(counts[0])
             .arg(counts[1])
             .arg(counts[2])
             .arg(counts[3])
             .arg(counts[4])
             .arg(counts[5]);
}

CompareWindow* CompareWithFile(QWidget* owner, const link& current, const QString& currentTitle,
                               const QString& path) {
  auto other = std::make_unique<Emmulator>();
  other->CreateRootLink();
  const FileResult read = LoadKnowFile(*other, path);
  if (!read.ok) {
    MsgBox(read.message.isEmpty() ? u"Ошибка при открытии файла"_s : read.message, MsgButtons::OK);
    return nullptr;
  }
  // Copied only after the file has been read, so a failed load costs no copy. The returned pointer
  // is valid only until the window is closed.
  auto* window = new CompareWindow(CopyBase(current), currentTitle, std::move(other),
                                   QFileInfo(path).fileName(), owner);
  window->show();
  return window;
}

}  // namespace brivel
