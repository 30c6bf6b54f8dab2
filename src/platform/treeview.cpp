#include "platform/treeview.h"

#include <algorithm>
#include <utility>

namespace brivel {

namespace {
const std::shared_ptr<void> kNoTag;
}

// TreeItem

bool TreeItem::isNull() const { return !view_ || !view_->valid(*this); }

bool TreeItem::operator==(const TreeItem& o) const {
  if (isNull() || o.isNull()) return isNull() && o.isNull();
  return view_ == o.view_ && index_ == o.index_;
}

QString TreeItem::Key() const { return isNull() ? QString() : view_->keyOf(index_); }

QString TreeItem::Text() const {
  return isNull() ? QString() : view_->items_[std::size_t(index_)].text;
}

void TreeItem::SetText(const QString& text) {
  if (isNull()) return;
  view_->items_[std::size_t(index_)].text = text;
  for (auto* o : view_->observers_) o->textChanged(*this);
}

int TreeItem::Image() const { return isNull() ? 0 : view_->images_[std::size_t(index_)]; }

const std::shared_ptr<void>& TreeItem::Tag() const {
  return isNull() ? kNoTag : view_->items_[std::size_t(index_)].tag;
}

QString TreeItem::FullPath() const {
  if (isNull()) return QString();
  std::vector<std::int32_t> chain;
  qsizetype length = 0;
  for (std::int32_t i = index_; i >= 0; i = view_->items_[std::size_t(i)].parent) {
    chain.push_back(i);
    length += view_->items_[std::size_t(i)].text.size() + view_->PathSeparator.size();
  }
  QString path;
  path.reserve(length);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += view_->PathSeparator;
    path += view_->items_[std::size_t(*it)].text;
  }
  return path;
}

TreeItem TreeItem::Parent() const {
  if (isNull()) return {};
  const std::int32_t p = view_->items_[std::size_t(index_)].parent;
  return p < 0 ? TreeItem() : view_->handle(p);
}

std::int32_t TreeItem::ChildCount() const {
  return isNull() ? 0 : view_->items_[std::size_t(index_)].childCount;
}

TreeItem TreeItem::Child(std::int32_t row) const {
  if (isNull()) return {};
  const std::int32_t c = view_->child(index_, row);
  return c < 0 ? TreeItem() : view_->handle(c);
}

std::int32_t TreeItem::Row() const {
  return isNull() ? -1 : view_->items_[std::size_t(index_)].row;
}

// TreeNodes

void TreeNodes::Clear() {
  const bool notify = view_->updating_ == 0;
  if (notify)
    for (auto* o : view_->observers_) o->aboutToReset();
  view_->clear();
  if (notify)
    for (auto* o : view_->observers_) o->reset();
}

TreeItem TreeNodes::Add(const QString& relative, int relationship, const QString& key,
                        const QString& text, int image) {
  TreeItem rel;
  if (!relative.isEmpty()) {
    rel = view_->find(relative);
    if (rel.isNull()) return {};
  }
  return Add(rel, relationship, key, text, image);
}

TreeItem TreeNodes::Add(const TreeItem& relative, int relationship, const QString& key,
                        const QString& text, int image) {
  // Only a default handle means "no relative": a stale one or one of another view adds nothing.
  const bool none = relative.view_ == nullptr;
  if (!none && !view_->valid(relative)) return {};
  Q_ASSERT_X(key.isEmpty() || view_->find(key).isNull(), "TreeNodes::Add", "duplicate key");
  return view_->insert(none ? -1 : relative.index_, relationship, -1, key, text, image, nullptr);
}

TreeItem TreeNodes::AddNumbered(const TreeItem& relative, int relationship, const QString& base,
                                std::int32_t number, const QString& text, int image,
                                std::shared_ptr<void> tag) {
  const bool none = relative.view_ == nullptr;
  if (!none && !view_->valid(relative)) return {};
  const std::int32_t rel = none ? -1 : relative.index_;
  TreeItem item = view_->insert(rel, relationship, number, QString(), text, image, std::move(tag));
  if (!item.isNull() && view_->items_[std::size_t(item.index_)].parent < 0)
    view_->keys_.insert(item.index_, base);
  return item;
}

void TreeNodes::SetTag(const TreeItem& item, std::shared_ptr<void> tag) {
  if (view_->valid(item)) view_->items_[std::size_t(item.index_)].tag = std::move(tag);
}

TreeItem TreeNodes::operator()(std::int32_t i) const {
  if (i < 1 || std::size_t(i) > view_->items_.size()) return {};
  return view_->handle(i - 1);
}

TreeItem TreeNodes::Item(const QString& key) const { return view_->find(key); }

std::int32_t TreeNodes::Count() const { return std::int32_t(view_->items_.size()); }

void TreeNodes::Reserve(std::size_t n) {
  view_->items_.reserve(n);
  view_->images_.reserve(n);
}

// TreeView

TreeView::TreeView() = default;

TreeView::~TreeView() {
  for (auto* o : std::exchange(observers_, {})) o->viewDestroyed();
  // Tags may hold the last references to deep structures; drop them in order.
  clear();
}

void TreeView::clear() {
  ++generation_;
  items_.clear();
  images_.clear();
  childStart_.clear();
  childList_.clear();
  childrenBuilt_ = false;
  topLevel_.clear();
  keys_.clear();
  byKey_.clear();
}

void TreeView::BeginUpdate() {
  if (updating_++ == 0)
    for (auto* o : observers_) o->aboutToReset();
}

void TreeView::EndUpdate() {
  Q_ASSERT(updating_ > 0);
  if (updating_ > 0 && --updating_ == 0)
    for (auto* o : observers_) o->reset();
}

TreeItem TreeView::TopLevel(std::int32_t row) const {
  if (row < 0 || std::size_t(row) >= topLevel_.size()) return {};
  return handle(topLevel_[std::size_t(row)]);
}

void TreeView::AddObserver(TreeViewObserver* observer) { observers_.push_back(observer); }

void TreeView::RemoveObserver(TreeViewObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

QString TreeView::keyOf(std::int32_t index) const {
  // Walk up to the nearest item whose key is stored, then spell the numbers down.
  std::vector<std::int32_t> numbers;
  QString base;
  for (std::int32_t i = index; i >= 0; i = items_[std::size_t(i)].parent) {
    const Item& item = items_[std::size_t(i)];
    if (item.number < 0 || item.parent < 0) {
      base = keys_.value(i);
      if (item.number >= 0) numbers.push_back(item.number);
      break;
    }
    numbers.push_back(item.number);
  }
  QString key = base;
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
    key += u' ';
    key += QString::number(*it);
    key += u'#';
  }
  return key;
}

TreeItem TreeView::find(const QString& key) const {
  if (key.isEmpty()) return {};
  if (auto it = byKey_.constFind(key); it != byKey_.constEnd()) return handle(*it);
  // A numbered key: a stored key or base, then " n#" steps.
  const QStringView k(key);
  for (auto it = keys_.constBegin(); it != keys_.constEnd(); ++it) {
    if (!k.startsWith(it.value())) continue;
    std::int32_t at = it.key();
    QStringView rest = k.mid(it.value().size());
    bool first = items_[std::size_t(at)].number >= 0 && items_[std::size_t(at)].parent < 0;
    bool ok = true;
    while (ok && !rest.isEmpty()) {
      if (rest.front() != u' ') {
        ok = false;
        break;
      }
      const qsizetype hash = rest.indexOf(u'#');
      if (hash < 0) {
        ok = false;
        break;
      }
      bool isNumber = false;
      const int n = rest.mid(1, hash - 1).toInt(&isNumber);
      rest = rest.mid(hash + 1);
      if (!isNumber) {
        ok = false;
        break;
      }
      if (first) {  // the top-level item's own number
        ok = items_[std::size_t(at)].number == n;
        first = false;
        continue;
      }
      const std::int32_t count = items_[std::size_t(at)].childCount;
      std::int32_t next = -1;
      if (n >= 1 && n <= count && items_[std::size_t(child(at, n - 1))].number == n)
        next = child(at, n - 1);
      else
        for (std::int32_t r = 0; r < count && next < 0; ++r)
          if (items_[std::size_t(child(at, r))].number == n) next = child(at, r);
      if (next < 0)
        ok = false;
      else
        at = next;
    }
    if (ok && !first) return handle(at);
  }
  return {};
}

TreeItem TreeView::insert(std::int32_t relative, int relationship, std::int32_t number,
                          const QString& key, const QString& text, int image,
                          std::shared_ptr<void> tag) {
  std::int32_t parent = -1;
  std::int32_t row = 0;
  if (relative < 0) {
    row = std::int32_t(topLevel_.size());
  } else if (relationship == tvwChild) {
    parent = relative;
    row = items_[std::size_t(relative)].childCount;
  } else {
    parent = items_[std::size_t(relative)].parent;
    const std::int32_t relRow = items_[std::size_t(relative)].row;
    const std::int32_t count =
        parent < 0 ? std::int32_t(topLevel_.size()) : items_[std::size_t(parent)].childCount;
    switch (relationship) {
      case tvwFirst:
        row = 0;
        break;
      case tvwNext:
        row = relRow + 1;
        break;
      case tvwPrevious:
        row = relRow;
        break;
      default:
        row = count;
        break;  // tvwLast
    }
  }
  const std::int32_t index = std::int32_t(items_.size());
  const bool notify = updating_ == 0;
  if (notify)
    for (auto* o : observers_) o->aboutToInsert(parent < 0 ? TreeItem() : handle(parent), row);

  // Later siblings move down one row.
  if (parent < 0) {
    topLevel_.insert(topLevel_.begin() + row, index);
    for (std::size_t r = std::size_t(row) + 1; r < topLevel_.size(); ++r)
      items_[std::size_t(topLevel_[r])].row = std::int32_t(r);
  } else {
    Item& p = items_[std::size_t(parent)];
    if (row < p.childCount) {
      buildChildren();
      for (std::int32_t r = row; r < p.childCount; ++r) ++items_[std::size_t(child(parent, r))].row;
    }
    ++p.childCount;
  }

  Item item;
  item.text = text;
  item.tag = std::move(tag);
  item.parent = parent;
  item.row = row;
  item.number = number;
  items_.push_back(std::move(item));
  images_.push_back(std::int16_t(image));
  childrenBuilt_ = false;
  if (number < 0 && !key.isEmpty()) {
    keys_.insert(index, key);
    byKey_.insert(key, index);
  }

  if (notify)
    for (auto* o : observers_) o->inserted();
  return handle(index);
}

std::int32_t TreeView::child(std::int32_t parent, std::int32_t row) const {
  if (parent < 0 || std::size_t(parent) >= items_.size()) return -1;
  if (row < 0 || row >= items_[std::size_t(parent)].childCount) return -1;
  buildChildren();
  return childList_[std::size_t(childStart_[std::size_t(parent)] + row)];
}

void TreeView::buildChildren() const {
  if (childrenBuilt_) return;
  childStart_.assign(items_.size(), 0);
  std::int32_t next = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    childStart_[i] = next;
    next += items_[i].childCount;
  }
  childList_.assign(std::size_t(next), -1);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.parent >= 0)
      childList_[std::size_t(childStart_[std::size_t(item.parent)] + item.row)] = std::int32_t(i);
  }
  childrenBuilt_ = true;
}

}  // namespace brivel
