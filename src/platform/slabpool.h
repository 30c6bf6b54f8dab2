#pragma once
// Small blocks by the million (tree nodes, their child lists), carved from
// 1 MiB slabs: no per-block header or rounding, blocks made together lie
// together, and a slab whose blocks are all free goes back to the system.

#include <cstddef>
#include <memory>
#include <new>

namespace brivel {

// A block of `size` bytes, 16-aligned. Blocks above kPooledUpTo come from operator new.
void* PoolAllocate(std::size_t size);
// Gives back a block from PoolAllocate of the same size.
void PoolFree(void* block, std::size_t size) noexcept;

inline constexpr std::size_t kPooledUpTo = 256;

// For std::allocate_shared: the node and its count in one pooled block.
template <typename T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT
  T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const PoolAllocator<U>&) const noexcept {
    return false;
  }
};

// Big tables probed at random (a name index): from large pages where the
// system has them, so that a probe costs no page-table walk. Small ones come
// from operator new.
void* TableAllocate(std::size_t size);
void TableFree(void* table, std::size_t size) noexcept;

template <typename T>
struct TableAllocator {
  using value_type = T;
  TableAllocator() = default;
  template <typename U>
  TableAllocator(const TableAllocator<U>&) noexcept {}  // NOLINT
  T* allocate(std::size_t n) { return static_cast<T*>(TableAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { TableFree(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const TableAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const TableAllocator<U>&) const noexcept {
    return false;
  }
};

}  // namespace brivel
