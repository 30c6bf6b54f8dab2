/*
 * Answers Qt's index-based questions from TreeView handles and turns the view's change notices
 * into model signals. itemOf() and indexOf() convert between the two worlds, and the answers are
 * read from the view at each call. A structural change arrives as a pair of notices, the first
 * opening one of Qt's begin/end brackets and the second closing it, so the pairs must stay
 * matched. Once view_ is null the model reads as empty.
 */
#include "platform/treemodel.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace brivel {

// A null view is accepted. The view holds a bare pointer to this model, so the destructor takes it
// back unless viewDestroyed() came first.
TreeModel::TreeModel(TreeView* view, QObject* parent) : QAbstractItemModel(parent), view_(view) {
  if (view_) view_->AddObserver(this);
}

TreeModel::~TreeModel() {
  if (view_) view_->RemoveObserver(this);
}

void TreeModel::setImageProvider(std::function<QVariant(int)> provider) {
  imageProvider_ = std::move(provider);
  const int rows = rowCount();
  // One dataChanged covers rows of a single parent, here the top level; deeper rows get no signal.
  // During a reset rowCount() is 0 and nothing is emitted.
  if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, 0), {Qt::DecorationRole});
}

void TreeModel::setMarks(std::function<Mark(const TreeItem&)> markOf,
                         std::function<QVariant(const QVariant&, int)> markedImage) {
  markOf_ = std::move(markOf);
  markedImage_ = std::move(markedImage);
}

void TreeModel::marksChanged(const TreeItem& item) {
  const QModelIndex at = indexOf(item);
  if (at.isValid()) emit dataChanged(at, at, {Qt::DecorationRole, Qt::ToolTipRole});
}

QVariant TreeModel::marked(const TreeItem& item, int role, QVariant plain) const {
  if (!markOf_) return plain;
  const Mark mark = markOf_(item);
  if (mark.reason.isEmpty()) return plain;
  if (role == Qt::DecorationRole) return markedImage_ ? markedImage_(plain, mark.level) : plain;
  if (plain.isNull()) return mark.reason;
  // A rich-text tooltip (it starts with a tag) takes the reasons as lines of its own.
  const QString tip = plain.toString();
  // Escaping comes before the line breaks, or the inserted tags would be escaped too. Reason
  // "a\nb" on "<i>T</i>" gives "<i>T</i><br>a<br>b"; on plain "T" it gives three lines.
  if (tip.startsWith(u'<'))
    return QVariant(tip + u"<br>"_s + mark.reason.toHtmlEscaped().replace(u'\n', u"<br>"_s));
  return QVariant(tip + u'\n' + mark.reason);
}

void TreeModel::setRoleProvider(std::function<QVariant(const TreeItem&, int)> provider) {
  roleProvider_ = std::move(provider);
}

TreeItem TreeModel::itemOf(const QModelIndex& index) const {
  if (!view_ || !index.isValid() || index.model() != this) return {};
  // The id carries no stamp, so an index kept across changes may name a later item in the same
  // place.
  return view_->At(std::int32_t(index.internalId()));
}

QModelIndex TreeModel::indexOf(const TreeItem& item) const {
  // A null item gives the invalid index, Qt's name for the root; top-level items rely on it as
  // their parent.
  if (!view_ || item.isNull() || item.View() != view_) return {};
  return createIndex(item.Row(), 0, quintptr(item.Index()));
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!view_ || column != 0 || row < 0) return {};
  const TreeItem item = parent.isValid() ? itemOf(parent).Child(row) : view_->TopLevel(row);
  return item.isNull() ? QModelIndex() : createIndex(row, 0, quintptr(item.Index()));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
  return indexOf(itemOf(child).Parent());
}

int TreeModel::rowCount(const QModelIndex& parent) const {
  if (!view_ || resetting_) return 0;
  if (!parent.isValid()) return view_->TopLevelCount();
  if (parent.column() != 0) return 0;
  return itemOf(parent).ChildCount();
}

int TreeModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() && parent.column() != 0 ? 0 : 1;
}

bool TreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TreeModel::data(const QModelIndex& index, int role) const {
  const TreeItem item = itemOf(index);
  if (item.isNull()) return {};
  // The edit role skips the provider, so an editor starts from the item's own text, not from what
  // is shown for it.
  if (role == Qt::DisplayRole && roleProvider_)
    if (QVariant shown = roleProvider_(item, role); shown.isValid()) return shown;
  if (role == Qt::DisplayRole || role == Qt::EditRole) return item.Text();
  // The provider's answer first; a mark is shown on top of it.
  QVariant plain = roleProvider_ ? roleProvider_(item, role) : QVariant();
  switch (role) {
    case Qt::DecorationRole:
      if (!plain.isValid() && imageProvider_) plain = imageProvider_(item.Image());
      return marked(item, role, plain);
    case Qt::ToolTipRole:
      return marked(item, role, plain);
    default:
      return plain;
  }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (view_ && view_->AfterLabelEdit) flags |= Qt::ItemIsEditable;
  if (view_ && view_->NodeDrop) flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  return flags;
}

bool TreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  TreeItem item = itemOf(index);
  // itemOf() is null without a view, so the test for a null item must come before view_ is used.
  if (role != Qt::EditRole || item.isNull() || !view_->AfterLabelEdit) return false;
  QString NewString = value.toString();
  bool Cancel = false;
  // A copy: the handler may replace the view's handler while it runs.
  const auto handler = view_->AfterLabelEdit;
  handler(item, NewString, Cancel);
  // The handler may have redrawn the tree, which leaves the handle null, or closed its window.
  if (Cancel || !view_ || item.isNull()) return false;
  item.SetText(NewString);
  return true;
}

void TreeModel::aboutToReset() {
  beginResetModel();
  // Set after beginResetModel(), so its listeners still see the old rows; from here until reset()
  // rowCount() answers 0.
  resetting_ = true;
}

void TreeModel::reset() {
  // Cleared before endResetModel(), whose listeners read the new rows at once.
  resetting_ = false;
  endResetModel();
}

void TreeModel::aboutToInsert(const TreeItem& parent, std::int32_t row) {
  beginInsertRows(indexOf(parent), row, row);
}

void TreeModel::inserted() { endInsertRows(); }

void TreeModel::aboutToRemove(const TreeItem& parent, std::int32_t row) {
  beginRemoveRows(indexOf(parent), row, row);
}

void TreeModel::removed() { endRemoveRows(); }

void TreeModel::aboutToMove(const TreeItem& from, std::int32_t fromRow, const TreeItem& to,
                            std::int32_t toRow) {
  // Qt counts the destination row before the item leaves its place.
  const std::int32_t before = from == to && toRow > fromRow ? toRow + 1 : toRow;
  // Moving row 1 to row 3 under the same parent passes 4; moving row 3 to row 1 passes 1. Qt
  // refuses a move that leaves the item in place, and endMoveRows() must not follow a refusal, so
  // a reset stands in.
  moveAsReset_ = !beginMoveRows(indexOf(from), fromRow, fromRow, indexOf(to), before);
  if (moveAsReset_) beginResetModel();
}

void TreeModel::moved() {
  if (std::exchange(moveAsReset_, false))
    endResetModel();
  else
    endMoveRows();
}

void TreeModel::textChanged(const TreeItem& item) {
  if (resetting_) return;  // the reset that follows shows it
  const QModelIndex at = indexOf(item);
  if (at.isValid()) emit dataChanged(at, at, {Qt::DisplayRole});
}

void TreeModel::viewDestroyed() {
  beginResetModel();
  // Dropped inside the bracket, so listeners to the finished reset already find no rows.
  view_ = nullptr;
  resetting_ = false;
  endResetModel();
}

}  // namespace brivel
