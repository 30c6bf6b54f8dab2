#pragma once
// A headless tree-view surface: items with a key, a text, an image, a tag, a
// parent and ordered children, kept in plain memory. The widgets show it through
// TreeModel; a hidden tree needs no widget at all.
//
// Keys and full paths are formed on demand. An item added with a numbered key
// stores only its number: its key is the parent's key, a blank, the number and "#".

#include "platform/slabpool.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace brivel {

class TreeView;

enum TreeRelationship { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

// A handle to an item. It turns null when the view is cleared or the item
// removed, also once its place holds another item.
class TreeItem {
 public:
  TreeItem() = default;

  bool isNull() const;
  explicit operator bool() const { return !isNull(); }
  bool operator==(const TreeItem& o) const;
  bool operator!=(const TreeItem& o) const { return !(*this == o); }

  QString Key() const;
  QString Text() const;
  void SetText(const QString& text);
  int Image() const;
  std::shared_ptr<void> Tag() const;
  template <typename T>
  std::shared_ptr<T> TagAs() const {
    return std::static_pointer_cast<T>(Tag());
  }
  // Texts from the top-level item down to this one, joined by the view's separator.
  QString FullPath() const;

  TreeItem Parent() const;
  std::int32_t ChildCount() const;
  TreeItem Child(std::int32_t row) const;  // 0-based
  std::int32_t Row() const;                // 0-based among its siblings
  TreeView* View() const { return view_; }
  std::int32_t Index() const { return index_; }

 private:
  friend class TreeView;
  friend class TreeNodes;
  TreeItem(TreeView* view, std::int32_t index, std::uint32_t stamp)
      : view_(view), index_(index), stamp_(stamp) {}

  TreeView* view_ = nullptr;
  std::int32_t index_ = -1;
  std::uint32_t stamp_ = 0;  // the item's at its place when the handle was made
};

// Told of every change, so that an item model can follow.
class TreeViewObserver {
 public:
  virtual ~TreeViewObserver() = default;
  virtual void aboutToReset() = 0;
  virtual void reset() = 0;
  virtual void aboutToInsert(const TreeItem& parent, std::int32_t row) = 0;
  virtual void inserted() = 0;
  virtual void aboutToRemove(const TreeItem& parent, std::int32_t row) = 0;
  virtual void removed() = 0;
  // `toRow` is the item's row once it has moved.
  virtual void aboutToMove(const TreeItem& from, std::int32_t fromRow, const TreeItem& to,
                           std::int32_t toRow) = 0;
  virtual void moved() = 0;
  virtual void textChanged(const TreeItem& item) = 0;
  // The view is going away: forget it (a widget may outlive the window's surface).
  virtual void viewDestroyed() {}
};

class TreeNodes {
 public:
  void Clear();
  // With an empty relative: a new last top-level item. With a relative and
  // tvwChild: the relative's last child; tvwFirst/tvwLast/tvwNext/tvwPrevious
  // place it among the relative's siblings. A null item when the relative is unknown.
  TreeItem Add(const QString& relative, int relationship, const QString& key, const QString& text,
               int image = 0);
  TreeItem Add(const TreeItem& relative, int relationship, const QString& key, const QString& text,
               int image = 0);
  // Key: the relative's key (or `base` for a top-level item), a blank, `number` and "#".
  TreeItem AddNumbered(const TreeItem& relative, int relationship, const QString& base,
                       std::int32_t number, const QString& text, int image,
                       std::shared_ptr<void> tag = nullptr);
  // A numbered item at `row` (0-based) among the children of `parent`; the
  // numbered siblings after it move down one row and one number, so keys stay
  // as a redraw would spell them. A null item when parent or row is not valid.
  TreeItem InsertNumbered(const TreeItem& parent, std::int32_t row, std::int32_t number,
                          const QString& text, int image, std::shared_ptr<void> tag = nullptr);
  // Removes the item with all its descendants; later numbered siblings move up.
  void Remove(const TreeItem& item);
  // Moves the item with its descendants to `row` among the children of
  // `parent` (`row` counted after the item has left its old place). Numbered
  // siblings are renumbered on both sides, the item takes row + 1 as its
  // number when numbered. False, changing nothing, into its own subtree.
  bool Move(const TreeItem& item, const TreeItem& parent, std::int32_t row);
  void SetTag(const TreeItem& item, std::shared_ptr<void> tag);
  // 1-based, in the order of adding since the last Clear (removed items
  // skipped); a null item out of range.
  TreeItem operator()(std::int32_t i) const;
  TreeItem Item(const QString& key) const;
  std::int32_t Count() const;
  void Reserve(std::size_t n);
  // Places for items, in use or free: a removed item's place is taken by the
  // next one added, so adding and removing never grows the view.
  std::size_t Places() const;

  // Between the two, observers hear of the first item added only: a subtree
  // drawn under one new item arrives as one inserted row.
  void BeginSubtree();
  void EndSubtree();

 private:
  friend class TreeView;
  explicit TreeNodes(TreeView* view) : view_(view) {}
  TreeView* view_;
};

class TreeView {
 public:
  TreeView();
  ~TreeView();
  TreeView(const TreeView&) = delete;
  TreeView& operator=(const TreeView&) = delete;

  TreeNodes Nodes{this};
  QString PathSeparator = QStringLiteral("\\");

  // Position and size in the window's scale; a widget that shows the tree follows them.
  int Left = 0, Top = 0, Width = 0, Height = 0;

  // Raised by the widget that shows the tree.
  std::function<void(const TreeItem&)> NodeClick;
  std::function<void(int button, int shift, int x, int y)> MouseDown;
  // The user has edited an item's label. It becomes NewString, which the
  // handler may change, unless the handler sets Cancel. Labels are editable
  // only while a handler is set.
  std::function<void(const TreeItem& item, QString& NewString, bool& Cancel)> AfterLabelEdit;
  // The user has dragged `item` onto the children of `parent`, to stand at
  // `row` among them as they are now. Items can be dragged only while a handler is set.
  std::function<void(const TreeItem& item, const TreeItem& parent, std::int32_t row)> NodeDrop;

  // Changes between BeginUpdate and EndUpdate reach observers as one reset.
  void BeginUpdate();
  void EndUpdate();

  std::int32_t TopLevelCount() const { return std::int32_t(topLevel_.size()); }
  TreeItem TopLevel(std::int32_t row) const;
  // The item stored at `index` (TreeItem::Index()); null when there is none.
  TreeItem At(std::int32_t index) const;

  void AddObserver(TreeViewObserver* observer);
  void RemoveObserver(TreeViewObserver* observer);

  // Where every tag names a thing with a text of its own (a projected tree's
  // nodes and their names), an item whose text equals `textOf(tag)` keeps none
  // of its own and shows that text as it stands. Set while the view is empty.
  using TextOfTag = const QString& (*)(const void* tag);
  void SetTextOfTag(TextOfTag textOf);

  // Where every tag is owned elsewhere for as long as its item stands (a
  // projected tree's nodes, which the tree owns), items keep only the tag's
  // address and Tag() asks `ownerOf` for an owning reference: letting go of a
  // million items then touches none of their tags. Set while the view is empty.
  using OwnerOfTag = std::shared_ptr<void> (*)(void* tag);
  void SetTagsBorrowed(OwnerOfTag ownerOf);

 private:
  friend class TreeItem;
  friend class TreeNodes;

  // Children are not stored per item: an item knows its parent, its row and how
  // many children it has, and the lists are built in one pass when first asked
  // for. After that a change copies only the lists it touches into edited_.
  static constexpr std::int32_t kRemoved = -2;  // the parent of a removed item
  struct Item {
    std::shared_ptr<void> tag;
    std::int32_t parent = -1;
    std::int32_t row = 0;
    std::int32_t number = -1;  // -1: the key is stored in keys_
    std::int32_t childCount = 0;
  };

  bool valid(const TreeItem& item) const {
    return item.view_ == this && item.index_ >= 0 && std::size_t(item.index_) < items_.size() &&
           stamps_[std::size_t(item.index_)] == item.stamp_ &&
           items_[std::size_t(item.index_)].parent != kRemoved;
  }
  TreeItem handle(std::int32_t index) const {
    return TreeItem(const_cast<TreeView*>(this), index, stamps_[std::size_t(index)]);
  }
  QString keyOf(std::int32_t index) const;
  QString textOf(std::int32_t index) const;
  void setText(std::int32_t index, const QString& text);
  TreeItem find(const QString& key) const;
  // Where an item added next to `relative` goes: its parent and row.
  std::pair<std::int32_t, std::int32_t> place(std::int32_t relative, int relationship) const;
  // `shift`: how the numbers of the siblings after it change (0 or 1).
  TreeItem insert(std::int32_t parent, std::int32_t row, int shift, std::int32_t number,
                  const QString& key, const QString& text, int image, std::shared_ptr<void> tag);
  bool notifying() const { return updating_ == 0 && !(subtree_ > 0 && subtreeAnnounced_); }
  std::int32_t child(std::int32_t parent, std::int32_t row) const;
  void buildChildren() const;
  void compactLists();
  // The editable child list of `parent` (top level for -1), once the lists are built.
  std::vector<std::int32_t>& siblings(std::int32_t parent);
  std::int32_t countOf(std::int32_t parent) const {
    return parent < 0 ? std::int32_t(topLevel_.size()) : items_[std::size_t(parent)].childCount;
  }
  // Rows (and numbers, when numbered) from `from` on follow their new places.
  void renumber(std::int32_t parent, std::int32_t from, int numberShift);
  void unlink(std::int32_t index);  // out of its parent's list, siblings renumbered
  void relink(std::int32_t index, std::int32_t parent, std::int32_t row);
  void clear();

  // Per item, by the million: large pages make them cheap to fill and to give back.
  template <typename T>
  using Table = std::vector<T, TableAllocator<T>>;
  Table<Item> items_;
  Table<std::int16_t> images_;              // beside the items: keeps an item at 32 bytes
  mutable Table<std::int32_t> childStart_;  // per item, into childList_
  mutable Table<std::int32_t> childList_;
  mutable bool childrenBuilt_ = false;
  mutable std::unordered_map<std::int32_t, std::vector<std::int32_t>>
      edited_;  // lists changed since
  mutable std::size_t editedSize_ = 0;
  std::int32_t removed_ = 0;
  std::vector<std::int32_t> free_;  // places of removed items, taken again first
  // Per place, the count of items added when its item came: handles tell an
  // item from a later one in the same place by it, and Nodes(i) the order of adding.
  Table<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;
  bool reused_ = false;                     // since the last Clear: index order is not adding order
  mutable std::vector<std::int32_t> live_;  // Nodes(i) once items have been removed
  mutable bool liveBuilt_ = false;
  int subtree_ = 0;
  bool subtreeAnnounced_ = false;
  std::vector<std::int32_t> topLevel_;
  QHash<std::int32_t, QString> keys_;   // explicit keys, and bases of numbered top-level items
  QHash<QString, std::int32_t> byKey_;  // explicit keys
  TextOfTag textOfTag_ = nullptr;
  OwnerOfTag ownerOfTag_ = nullptr;
  // What an item keeps of `tag`: the tag itself, or its address alone when borrowed.
  std::shared_ptr<void> kept(std::shared_ptr<void> tag) const;
  QHash<std::int32_t, QString> texts_;  // texts that the tags do not give
  int updating_ = 0;
  std::vector<TreeViewObserver*> observers_;
};

}  // namespace brivel
