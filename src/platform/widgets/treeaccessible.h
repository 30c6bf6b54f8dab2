#pragma once
// The tree widget as assistive technology sees it. Qt's own interface for a
// tree view makes a new interface for a row every time one is asked for and
// keeps each for ever; this one makes one per row asked for, keeps at most
// kHeld of them, and lets go of them when the rows are redrawn. Its children
// are numbered as the view numbers them in its events: the hidden header
// first, then the rows as shown, top to bottom.

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace brivel {

class TreeWidget;

class TreeAccessible : public QAccessibleWidget {
 public:
  explicit TreeAccessible(TreeWidget* tree);
  ~TreeAccessible() override;
  TreeAccessible(const TreeAccessible&) = delete;
  TreeAccessible& operator=(const TreeAccessible&) = delete;

  // Makes every tree widget answer with this interface; once is enough.
  static void Install();

  static constexpr int kHeld = 256;
  // The row interfaces held now.
  int Held() const { return int(held_.size()); }

  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

 private:
  TreeWidget* tree() const;
  QAccessibleInterface* header() const;
  QAccessibleInterface* rowOf(const QModelIndex& index) const;
  void letGo() const;

  struct Entry {
    QAccessible::Id id;
    std::uint64_t made;
  };
  // By the item's internal id; checked against the index on every use, since
  // a removed item's id passes to the next one added.
  mutable std::unordered_map<quintptr, Entry> held_;
  // The order they were made in, oldest first; entries replaced since are skipped.
  mutable std::deque<std::pair<quintptr, std::uint64_t>> order_;
  mutable std::uint64_t made_ = 0;
  mutable QAccessible::Id header_ = 0;
  QMetaObject::Connection reset_;
};

}  // namespace brivel
