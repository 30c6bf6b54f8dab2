#pragma once
// Ordered keyed collection: items keep the order of insertion, are reached by
// 1-based position, and may carry a text key unique within the collection.
//
// Misuse (a position out of range, a duplicate or unknown key) is a programming
// error: it asserts in debug builds and is a harmless no-op (or an empty item)
// in release builds.

#include "platform/slabpool.h"

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace brivel {

// A vector in 16 bytes (a pointer and two 32-bit counts), for collections kept
// by the million: most hold a few items, many none, and small arrays come from
// the slab pool. The std::vector members Collection uses, nothing more.
template <typename T>
class CompactVector {
 public:
  using iterator = T*;
  using const_iterator = const T*;

  CompactVector() = default;
  CompactVector(CompactVector&& o) noexcept
      : data_(std::exchange(o.data_, nullptr)),
        size_(std::exchange(o.size_, 0)),
        capacity_(std::exchange(o.capacity_, 0)) {}
  CompactVector& operator=(CompactVector&& o) noexcept {
    if (this != &o) {
      release();
      data_ = std::exchange(o.data_, nullptr);
      size_ = std::exchange(o.size_, 0);
      capacity_ = std::exchange(o.capacity_, 0);
    }
    return *this;
  }
  CompactVector(const CompactVector& o) { *this = o; }
  CompactVector& operator=(const CompactVector& o) {
    if (this != &o) {
      clear();
      reserve(o.size_);
      for (const T& item : o) push_back(item);
    }
    return *this;
  }
  ~CompactVector() { release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  void reserve(std::size_t n) {
    if (n > capacity_) reallocate(n);
  }
  void push_back(T item) {
    if (size_ == capacity_) reallocate(capacity_ == 0 ? 1 : 2 * std::size_t(capacity_));
    new (data_ + size_) T(std::move(item));
    ++size_;
  }
  T* insert(const T* at, T item) {
    const std::size_t pos = std::size_t(at - data_);
    push_back(std::move(item));
    std::rotate(data_ + pos, data_ + size_ - 1, data_ + size_);
    return data_ + pos;
  }
  T* erase(const T* at) {
    const std::size_t pos = std::size_t(at - data_);
    std::move(data_ + pos + 1, data_ + size_, data_ + pos);
    data_[--size_].~T();
    return data_ + pos;
  }
  void clear() {
    while (size_ > 0) data_[--size_].~T();
  }

 private:
  void reallocate(std::size_t n) {
    Q_ASSERT(n <= UINT32_MAX);
    T* fresh = static_cast<T*>(PoolAllocate(n * sizeof(T)));
    for (std::uint32_t i = 0; i < size_; ++i) {
      new (fresh + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    PoolFree(data_, std::size_t(capacity_) * sizeof(T));
    data_ = fresh;
    capacity_ = std::uint32_t(n);
  }
  void release() {
    clear();
    PoolFree(data_, std::size_t(capacity_) * sizeof(T));
    data_ = nullptr;
    capacity_ = 0;
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

// Keys stored beside the items, for collections whose items do not know them.
template <typename T>
struct StoredKeys {
  std::vector<QString> keys;
  void added(const T&, const QString& key) { keys.push_back(key); }
  void inserted(std::size_t pos, const T&, const QString& key) {
    keys.insert(keys.begin() + std::ptrdiff_t(pos), key);
  }
  void removed(std::size_t pos) { keys.erase(keys.begin() + std::ptrdiff_t(pos)); }
  bool matches(std::size_t pos, const T&, const QString& key) const { return keys[pos] == key; }
  void clear() { keys.clear(); }
};

// Keys that the items carry themselves: nothing is stored. KeyOf::matches(item, key)
// tells whether an item stands under a key.
template <typename T, typename KeyOf>
struct ItemKeys {
  void added(const T& item, const QString& key) {
    Q_ASSERT(key.isEmpty() || KeyOf::matches(item, key));
    Q_UNUSED(item);
    Q_UNUSED(key);
  }
  void inserted(std::size_t, const T& item, const QString& key) { added(item, key); }
  void removed(std::size_t) {}
  bool matches(std::size_t, const T& item, const QString& key) const {
    return KeyOf::matches(item, key);
  }
  void clear() {}
};

template <typename T, typename Keys = StoredKeys<T>, typename Storage = std::vector<T>>
class Collection {
 public:
  void Add(T item, const QString& key = QString()) {
    Q_ASSERT_X(key.isEmpty() || find(key) < 0, "Collection::Add", "duplicate key");
    keys_.added(item, key);
    items_.push_back(std::move(item));
  }

  // At 1-based position i (Count() + 1 appends); later items move down one.
  void Insert(std::int32_t i, T item, const QString& key = QString()) {
    Q_ASSERT_X(i >= 1 && i <= Count() + 1, "Collection::Insert", "position out of range");
    Q_ASSERT_X(key.isEmpty() || find(key) < 0, "Collection::Insert", "duplicate key");
    if (i < 1 || i > Count() + 1) return;
    keys_.inserted(std::size_t(i - 1), item, key);
    items_.insert(items_.begin() + (i - 1), std::move(item));
  }

  std::int32_t Count() const { return std::int32_t(items_.size()); }
  bool isEmpty() const { return items_.empty(); }

  // 1-based. Out of range yields an empty item.
  T Item(std::int32_t i) const {
    Q_ASSERT_X(i >= 1 && i <= Count(), "Collection::Item", "position out of range");
    if (i < 1 || i > Count()) return T();
    return items_[std::size_t(i - 1)];
  }

  bool Contains(const QString& key) const { return !key.isEmpty() && find(key) >= 0; }

  T Item(const QString& key) const {
    const std::ptrdiff_t pos = find(key);
    Q_ASSERT_X(pos >= 0, "Collection::Item", "unknown key");
    return pos < 0 ? T() : items_[std::size_t(pos)];
  }

  void Remove(std::int32_t i) {
    Q_ASSERT_X(i >= 1 && i <= Count(), "Collection::Remove", "position out of range");
    if (i < 1 || i > Count()) return;
    keys_.removed(std::size_t(i - 1));
    items_.erase(items_.begin() + (i - 1));
  }

  void Remove(const QString& key) {
    const std::ptrdiff_t pos = find(key);
    Q_ASSERT_X(pos >= 0, "Collection::Remove", "unknown key");
    if (pos < 0) return;
    keys_.removed(std::size_t(pos));
    items_.erase(items_.begin() + pos);
  }

  // Keeps the first n items.
  void Truncate(std::int32_t n) {
    if (n < 0) n = 0;
    while (Count() > n) Remove(Count());
  }

  void Clear() {
    items_.clear();
    keys_.clear();
  }

  void Reserve(std::size_t n) { items_.reserve(n); }

  // Moves every item out, leaving the collection empty (used by teardown).
  Storage TakeAll() {
    keys_.clear();
    return std::exchange(items_, {});
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::ptrdiff_t find(const QString& key) const {
    if (key.isEmpty()) return -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (keys_.matches(i, items_[i], key)) return std::ptrdiff_t(i);
    return -1;
  }

  Storage items_;
  [[no_unique_address]] Keys keys_;
};

}  // namespace brivel
