/*
 * Keeps a tree in flat arrays, where an item is a slot number and holds its parent, row and
 * number. Child lists are derived from those: buildChildren() lays them all out in one array when
 * first needed, and siblings() copies out the list of a parent whose children change. Removed
 * slots go to a free list and are used again, each time with a new stamp that tells old handles
 * from new ones. Keys of numbered items are not stored but spelled out from their ancestors'
 * numbers. Structural changes tell the observers before the first array is touched and again when
 * the arrays agree.
 */
#include "platform/treeview.h"

#include <algorithm>
#include <utility>

namespace brivel {

// TreeItem

bool TreeItem::isNull() const { return !view_ || !view_->valid(*this); }

bool TreeItem::operator==(const TreeItem& o) const {
  // Null handles equal one another, whether they were never set or their item is gone; a null one
  // never equals a live one.
  if (isNull() || o.isNull()) return isNull() && o.isNull();
  return view_ == o.view_ && index_ == o.index_;
}

QString TreeItem::Key() const { return isNull() ? QString() : view_->keyOf(index_); }

QString TreeItem::Text() const { return isNull() ? QString() : view_->textOf(index_); }

void TreeItem::SetText(const QString& text) {
  if (isNull()) return;
  view_->setText(index_, text);
  for (auto* o : view_->observers_) o->textChanged(*this);
}

int TreeItem::Image() const { return isNull() ? 0 : view_->images_[std::size_t(index_)]; }

std::shared_ptr<void> TreeItem::Tag() const {
  if (isNull()) return nullptr;
  const std::shared_ptr<void>& tag = view_->items_[std::size_t(index_)].tag;
  // A borrowed tag is stored without ownership (see kept()), so the owner function has to supply a
  // pointer that shares it.
  return view_->ownerOfTag_ && tag ? view_->ownerOfTag_(tag.get()) : tag;
}

QString TreeItem::FullPath() const {
  if (isNull()) return QString();
  std::vector<QString> chain;
  qsizetype length = 0;
  // The walk runs from the item up to the root, so the names are joined in reverse. The reserve
  // counts one separator too many: three names of one character with a one-character separator
  // reserve 6 and use 5.
  for (std::int32_t i = index_; i >= 0; i = view_->items_[std::size_t(i)].parent) {
    chain.push_back(view_->textOf(i));
    length += chain.back().size() + view_->PathSeparator.size();
  }
  QString path;
  path.reserve(length);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += view_->PathSeparator;
    path += *it;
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
  // Inside BeginUpdate() the observers already await a reset, and a second one must not be opened
  // within it.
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
    // An unknown key adds nothing; going on with the null handle would put the item at the top
    // level.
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
  // The shift of 0 in the insert leaves the numbers of later siblings alone, and number -1 marks
  // an item whose key is stored rather than spelled out.
  const auto [parent, row] = view_->place(none ? -1 : relative.index_, relationship);
  return view_->insert(parent, row, 0, -1, key, text, image, nullptr);
}

TreeItem TreeNodes::AddNumbered(const TreeItem& relative, int relationship, const QString& base,
                                std::int32_t number, const QString& text, int image,
                                std::shared_ptr<void> tag) {
  const bool none = relative.view_ == nullptr;
  if (!none && !view_->valid(relative)) return {};
  const auto [parent, row] = view_->place(none ? -1 : relative.index_, relationship);
  TreeItem item = view_->insert(parent, row, 0, number, QString(), text, image, std::move(tag));
  // Only a top-level item needs its base, as deeper ones find it by walking up. Base "K" and
  // number 3 give the key "K 3#", and a child numbered 2 gets "K 3# 2#". The base is left out of
  // byKey_, since alone it names no item.
  if (!item.isNull() && parent < 0) view_->keys_.insert(item.index_, base);
  return item;
}

TreeItem TreeNodes::InsertNumbered(const TreeItem& parent, std::int32_t row, std::int32_t number,
                                   const QString& text, int image, std::shared_ptr<void> tag) {
  if (!view_->valid(parent) || row < 0 || row > parent.ChildCount()) return {};
  // A row equal to the child count appends. The shift of 1 makes room in the numbering: among
  // children 1, 2, 3 a new number 2 at row 1 turns the old 2 and 3 into 3 and 4, and the keys
  // below them follow.
  return view_->insert(parent.index_, row, 1, number, QString(), text, image, std::move(tag));
}

void TreeNodes::Remove(const TreeItem& item) {
  if (!view_->valid(item)) return;
  TreeView& v = *view_;
  // The lists must stand before anything is unlinked: they are built from parents, rows and
  // counts, which the loop below takes apart while it still reads children through child().
  // Compacting drops lists, so it comes before building.
  v.compactLists();
  v.buildChildren();
  const std::int32_t index = item.index_;
  const std::int32_t parent = v.items_[std::size_t(index)].parent;
  const bool notify = v.notifying();
  if (notify)
    for (auto* o : v.observers_)
      o->aboutToRemove(parent < 0 ? TreeItem() : v.handle(parent), item.Row());
  v.unlink(index);
  // The subtree goes with it, without recursion.
  std::vector<std::int32_t> pending{index};
  while (!pending.empty()) {
    const std::int32_t i = pending.back();
    pending.pop_back();
    TreeView::Item& it = v.items_[std::size_t(i)];
    // The children are noted while the count and the list of this item still hold; both are
    // cleared further down.
    for (std::int32_t r = 0; r < it.childCount; ++r) pending.push_back(v.child(i, r));
    // Keys are stored for items without a number and for numbered top-level ones, so other items
    // skip the lookup. A base is not in byKey_ and may equal another item's key, whose entry must
    // stay.
    if (it.number < 0 || parent < 0) {
      if (const auto key = v.keys_.find(i); key != v.keys_.end()) {
        if (it.number < 0) v.byKey_.remove(key.value());
        v.keys_.erase(key);
      }
    }
    if (const auto list = v.edited_.find(i); list != v.edited_.end()) {
      v.editedSize_ -= list->second.size();
      v.edited_.erase(list);
    }
    it.parent = TreeView::kRemoved;
    it.childCount = 0;
    v.texts_.remove(i);
    std::exchange(it.tag, nullptr);  // may free a tag it owns; the item is already gone
    ++v.removed_;
    v.free_.push_back(i);
  }
  v.liveBuilt_ = false;
  if (notify)
    for (auto* o : v.observers_) o->removed();
}

bool TreeNodes::Move(const TreeItem& item, const TreeItem& parent, std::int32_t row) {
  TreeView& v = *view_;
  if (!v.valid(item) || !v.valid(parent)) return false;
  const std::int32_t index = item.index_;
  const TreeView::Item& it = v.items_[std::size_t(index)];
  if (it.parent < 0) return false;  // a top-level item's key is stored, not numbered
  // Going up from the new parent must not meet the item, or the subtree would become its own
  // ancestor and every walk to the root would run in a circle.
  for (std::int32_t p = parent.index_; p >= 0; p = v.items_[std::size_t(p)].parent)
    if (p == index) return false;
  const std::int32_t from = it.parent;
  const std::int32_t fromRow = it.row;
  // The row is counted with the item already taken out: among 4 children, one that stays under its
  // parent may go to rows 0 to 3, but one from elsewhere to rows 0 to 4.
  const std::int32_t count = parent.ChildCount() - (from == parent.index_ ? 1 : 0);
  if (row < 0 || row > count) return false;
  if (from == parent.index_ && fromRow == row) return true;
  v.compactLists();
  v.buildChildren();
  const bool notify = v.notifying();
  if (notify)
    for (auto* o : v.observers_) o->aboutToMove(v.handle(from), fromRow, parent, row);
  // from and fromRow were copied because relinking overwrites them. With A, B, C, D numbered 1 to
  // 4, moving A to row 2 first makes B, C, D 1, 2, 3; then A becomes 3 and D 4.
  v.unlink(index);
  v.relink(index, parent.index_, row);
  if (notify)
    for (auto* o : v.observers_) o->moved();
  return true;
}

void TreeNodes::SetTag(const TreeItem& item, std::shared_ptr<void> tag) {
  if (!view_->valid(item)) return;
  // Read before the tag changes, since the text may come from the old tag. setText() then stores
  // it only if the new tag gives another one.
  const QString text = view_->textOf(item.index_);  // the text stays what it was
  view_->items_[std::size_t(item.index_)].tag = view_->kept(std::move(tag));
  view_->setText(item.index_, text);
}

TreeItem TreeNodes::operator()(std::int32_t i) const {
  if (i < 1 || i > Count()) return {};
  TreeView& v = *view_;
  // Items count from 1 in the order they were added. Without holes or reused slots that is the
  // slot order, and no list is needed.
  if (v.removed_ == 0 && !v.reused_) return v.handle(i - 1);
  if (!v.liveBuilt_) {
    v.live_.clear();
    v.live_.reserve(std::size_t(Count()));
    for (std::size_t k = 0; k < v.items_.size(); ++k)
      if (v.items_[k].parent != TreeView::kRemoved) v.live_.push_back(std::int32_t(k));
    // A reused slot breaks the order of the slots. After slots 0, 1, 2 are filled, slot 1 is
    // removed and used again, its stamp is the highest, so the order becomes 0, 2, 1.
    if (v.reused_)
      std::sort(v.live_.begin(), v.live_.end(), [&v](std::int32_t a, std::int32_t b) {
        return v.stamps_[std::size_t(a)] < v.stamps_[std::size_t(b)];
      });
    v.liveBuilt_ = true;
  }
  return view_->handle(view_->live_[std::size_t(i - 1)]);
}

TreeItem TreeNodes::Item(const QString& key) const { return view_->find(key); }

std::int32_t TreeNodes::Count() const {
  return std::int32_t(view_->items_.size()) - view_->removed_;
}

void TreeNodes::Reserve(std::size_t n) {
  view_->items_.reserve(n);
  view_->images_.reserve(n);
  view_->stamps_.reserve(n);
}

// Counts the holes too, unlike Count().
std::size_t TreeNodes::Places() const { return view_->items_.size(); }

// Pairs may nest, and only the outermost one starts afresh.
void TreeNodes::BeginSubtree() {
  if (view_->subtree_++ == 0) view_->subtreeAnnounced_ = false;
}

void TreeNodes::EndSubtree() {
  Q_ASSERT(view_->subtree_ > 0);
  // Only the outermost end reports, once for the whole subtree, and not at all if nothing was
  // inserted.
  if (view_->subtree_ <= 0 || --view_->subtree_ > 0) return;
  if (std::exchange(view_->subtreeAnnounced_, false))
    for (auto* o : view_->observers_) o->inserted();
}

// TreeView

TreeView::TreeView() = default;

TreeView::~TreeView() {
  // The list is emptied before the calls, so an observer that removes itself meanwhile does not
  // disturb the loop.
  for (auto* o : std::exchange(observers_, {})) o->viewDestroyed();
  // Tags the view owns may hold the last references to deep structures; drop them in order.
  clear();
}

void TreeView::clear() {
  // stamp_ goes on: no handle of the items now cleared matches a later one.
  items_.clear();
  images_.clear();
  stamps_.clear();
  free_.clear();
  reused_ = false;
  childStart_.clear();
  childList_.clear();
  childrenBuilt_ = false;
  edited_.clear();
  editedSize_ = 0;
  removed_ = 0;
  live_.clear();
  liveBuilt_ = false;
  topLevel_.clear();
  keys_.clear();
  byKey_.clear();
  texts_.clear();
}

void TreeView::SetTextOfTag(TextOfTag textOf) {
  Q_ASSERT(items_.empty() || textOf == textOfTag_);
  // Fixed once there are items: setText() left out texts that equal the tag's, and another
  // function would change what those items show.
  if (items_.empty()) textOfTag_ = textOf;
}

void TreeView::SetTagsBorrowed(OwnerOfTag ownerOf) {
  Q_ASSERT(items_.empty() || ownerOf == ownerOfTag_);
  // Fixed once there are items, as their tags were stored as owned or borrowed according to this
  // function.
  if (items_.empty()) ownerOfTag_ = ownerOf;
}

std::shared_ptr<void> TreeView::kept(std::shared_ptr<void> tag) const {
  if (!ownerOfTag_ || !tag) return tag;
  // The pointer tests as set but keeps nothing alive, so the tag must live elsewhere for as long
  // as the item refers to it.
  return std::shared_ptr<void>(std::shared_ptr<void>(), tag.get());  // owns nothing
}

QString TreeView::textOf(std::int32_t index) const {
  if (const auto own = texts_.find(index); own != texts_.end()) return own.value();
  const void* tag = items_[std::size_t(index)].tag.get();
  return textOfTag_ && tag ? textOfTag_(tag) : QString();
}

// Keeps a text of its own only where the tag does not give the same one, so most items of a tagged
// tree can do without an entry.
void TreeView::setText(std::int32_t index, const QString& text) {
  const void* tag = items_[std::size_t(index)].tag.get();
  if (textOfTag_ && tag) {
    const QString& given = textOfTag_(tag);
    // Mostly the very same characters: no need to compare them.
    if ((given.constData() == text.constData() && given.size() == text.size()) || given == text) {
      if (!texts_.isEmpty()) texts_.remove(index);
      return;
    }
  }
  // With a text-giving tag even an empty text needs an entry, or textOf() would fall back to the
  // tag's text.
  if (text.isEmpty() && !(textOfTag_ && tag))
    texts_.remove(index);
  else
    texts_.insert(index, text);
}

void TreeView::BeginUpdate() {
  // Updates nest; the observers hear only the outermost begin and end, as one reset.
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

TreeItem TreeView::At(std::int32_t index) const {
  if (index < 0 || std::size_t(index) >= items_.size()) return {};
  const TreeItem item = handle(index);
  // The slot may be a hole left by a removal, which gives a null handle.
  return valid(item) ? item : TreeItem();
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
    // An item without a number ends the walk with its own key. A numbered top-level item ends it
    // too, but its stored base still lacks its own number.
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
  // Several items may share a base, and one key may be the start of another, so an entry that does
  // not lead to the item only passes the search on to the next.
  for (auto it = keys_.constBegin(); it != keys_.constEnd(); ++it) {
    if (!k.startsWith(it.value())) continue;
    std::int32_t at = it.key();
    QStringView rest = k.mid(it.value().size());
    // A numbered top-level item has only its base stored, so the first step must name the item
    // itself before the walk goes down to its children.
    bool first = items_[std::size_t(at)].number >= 0 && items_[std::size_t(at)].parent < 0;
    bool ok = true;
    while (ok && !rest.isEmpty()) {
      // Without this space the match was chance: key "K1" is the start of "K10 2#", but the rest
      // begins with "0".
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
      // Children are often numbered by row, so number n is tried at row n - 1 before the whole
      // list is searched.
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
    // A base with no step behind it names no item, which first still being set shows.
    if (ok && !first) return handle(at);
  }
  return {};
}

std::pair<std::int32_t, std::int32_t> TreeView::place(std::int32_t relative,
                                                      int relationship) const {
  // Without a relative the item goes to the end of the top level, whatever the relationship.
  if (relative < 0) return {-1, std::int32_t(topLevel_.size())};
  if (relationship == tvwChild) return {relative, items_[std::size_t(relative)].childCount};
  const std::int32_t parent = items_[std::size_t(relative)].parent;
  const std::int32_t relRow = items_[std::size_t(relative)].row;
  switch (relationship) {
    case tvwFirst:
      return {parent, 0};
    case tvwNext:
      return {parent, relRow + 1};
    case tvwPrevious:
      return {parent, relRow};
    default:  // tvwLast
      return {parent, countOf(parent)};
  }
}

TreeItem TreeView::insert(std::int32_t parent, std::int32_t row, int shift, std::int32_t number,
                          const QString& key, const QString& text, int image,
                          std::shared_ptr<void> tag) {
  compactLists();
  const bool reuse = !free_.empty();
  const std::int32_t index = reuse ? free_.back() : std::int32_t(items_.size());
  const bool notify = notifying();
  if (notify)
    for (auto* o : observers_) o->aboutToInsert(parent < 0 ? TreeItem() : handle(parent), row);
  if (subtree_ > 0) subtreeAnnounced_ = true;

  // While the lists are not built, an item added at the end only counts.
  const bool counted = !childrenBuilt_ && row == countOf(parent);
  // Built after the new item is stored, the lists would see two children claiming one row.
  if (!counted) buildChildren();  // from the items as they were

  Item item;
  item.tag = kept(std::move(tag));
  item.parent = parent;
  item.row = row;
  item.number = number;
  if (reuse) {
    free_.pop_back();
    --removed_;
    reused_ = true;
    // The three arrays hold one entry for each slot and change together. The new stamp sets the
    // item apart from the one that had the slot before.
    items_[std::size_t(index)] = std::move(item);
    images_[std::size_t(index)] = std::int16_t(image);
    stamps_[std::size_t(index)] = ++stamp_;
  } else {
    items_.push_back(std::move(item));
    images_.push_back(std::int16_t(image));
    stamps_.push_back(++stamp_);
  }
  // Comes after the tag is in place, as the text is compared with the tag's.
  setText(index, text);
  if (removed_ > 0 || reused_) liveBuilt_ = false;
  if (number < 0 && !key.isEmpty()) {
    keys_.insert(index, key);
    byKey_.insert(key, index);
  }

  if (counted) {
    if (parent < 0)
      topLevel_.push_back(index);
    else
      ++items_[std::size_t(parent)].childCount;
  } else {
    std::vector<std::int32_t>& list = siblings(parent);
    list.insert(list.begin() + row, index);
    if (parent >= 0) ++items_[std::size_t(parent)].childCount;
    ++editedSize_;
    // The items behind move down one row; their numbers change only by the shift the caller chose.
    renumber(parent, row + 1, shift);
  }

  if (notify && subtree_ == 0)  // in a subtree, EndSubtree tells
    for (auto* o : observers_) o->inserted();
  return handle(index);
}

// The list to edit for a parent's children, copied from the flat array on the first change. The
// copy takes childCount entries, so callers adjust that count only after this call.
std::vector<std::int32_t>& TreeView::siblings(std::int32_t parent) {
  if (parent < 0) return topLevel_;
  auto it = edited_.find(parent);
  if (it == edited_.end()) {
    std::vector<std::int32_t> list;
    const std::int32_t count = items_[std::size_t(parent)].childCount;
    // A slot added after the build has no place in childStart_, and its list starts empty.
    if (std::size_t(parent) < childStart_.size() && count > 0) {
      const auto from = childList_.begin() + childStart_[std::size_t(parent)];
      list.assign(from, from + count);
    }
    editedSize_ += list.size();
    it = edited_.emplace(parent, std::move(list)).first;
  }
  return it->second;
}

void TreeView::renumber(std::int32_t parent, std::int32_t from, int numberShift) {
  const std::vector<std::int32_t>& list = siblings(parent);
  for (std::size_t r = std::size_t(from); r < list.size(); ++r) {
    Item& item = items_[std::size_t(list[r])];
    item.row = std::int32_t(r);
    // Numbers at the top level are the caller's own and stay; rows are always set.
    if (parent >= 0 && item.number >= 0) item.number += numberShift;
  }
}

// Takes the item out of its parent's list and closes the gap. Its own parent and row keep their
// old values until Remove() or relink() overwrites them.
void TreeView::unlink(std::int32_t index) {
  const std::int32_t parent = items_[std::size_t(index)].parent;
  const std::int32_t row = items_[std::size_t(index)].row;
  std::vector<std::int32_t>& list = siblings(parent);
  list.erase(list.begin() + row);
  if (parent >= 0) --items_[std::size_t(parent)].childCount;
  renumber(parent, row, -1);
}

void TreeView::relink(std::int32_t index, std::int32_t parent, std::int32_t row) {
  std::vector<std::int32_t>& list = siblings(parent);
  list.insert(list.begin() + row, index);
  if (parent >= 0) ++items_[std::size_t(parent)].childCount;
  ++editedSize_;
  Item& item = items_[std::size_t(index)];
  item.parent = parent;
  item.row = row;
  // A moved item takes the number of its new row, and the later siblings make room by one.
  if (item.number >= 0) item.number = row + 1;
  renumber(parent, row + 1, 1);
}

std::int32_t TreeView::child(std::int32_t parent, std::int32_t row) const {
  if (parent < 0 || std::size_t(parent) >= items_.size()) return -1;
  if (row < 0 || row >= items_[std::size_t(parent)].childCount) return -1;
  // A changed list replaces the parent's part of the flat array, which is out of date from then
  // on.
  if (!edited_.empty())
    if (const auto it = edited_.find(parent); it != edited_.end())
      return it->second[std::size_t(row)];
  buildChildren();
  return childList_[std::size_t(childStart_[std::size_t(parent)] + row)];
}

void TreeView::compactLists() {
  // Lists edited one by one cost more than a rebuild once they outweigh the tree.
  if (!childrenBuilt_ || editedSize_ <= 4096 || editedSize_ <= items_.size()) return;
  childrenBuilt_ = false;
  edited_.clear();
  editedSize_ = 0;
}

void TreeView::buildChildren() const {
  if (childrenBuilt_) return;
  // Child counts 2, 0, 1 give the starts 0, 2, 2 and a list of 3. A second pass fills it, because
  // a parent may stand in a later slot than its child and all starts must be known. Rows must run
  // from 0 without gaps, or a place would keep -1.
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
  // The flat array now holds these changes as well.
  edited_.clear();
  editedSize_ = 0;
  childrenBuilt_ = true;
}

}  // namespace brivel
