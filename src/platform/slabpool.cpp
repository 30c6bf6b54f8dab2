#include "platform/slabpool.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace brivel {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer sees each block on its own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kSlab = std::size_t(1) << 20;
constexpr std::size_t kGrain = 16;

// Blocks are taken and given back in a few instructions: a spin lock will do.
class SpinGuard {
 public:
  explicit SpinGuard(std::atomic_flag& f) : f_(f) {
    while (f_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~SpinGuard() { f_.clear(std::memory_order_release); }
  SpinGuard(const SpinGuard&) = delete;
  SpinGuard& operator=(const SpinGuard&) = delete;

 private:
  std::atomic_flag& f_;
};

// Empty slabs kept for the next tree, their pages left for the system to take
// back whenever it wants them: closing one base and opening the next then costs
// no fresh pages, and memory the system needs is not held.
class SpareSlabs {
 public:
  static constexpr std::size_t kMost = 1024;  // 1 GiB of address space at most

  void* Take() {
    SpinGuard guard(busy_);
    return count_ > 0 ? slabs_[--count_] : nullptr;
  }
  bool Keep(void* slab) {
#ifdef MADV_FREE
    SpinGuard guard(busy_);
    if (count_ == kMost || ::madvise(slab, kSlab, MADV_FREE) != 0) return false;
    slabs_[count_++] = slab;
    return true;
#else
    Q_UNUSED(slab);
    return false;
#endif
  }

 private:
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::size_t count_ = 0;
  std::array<void*, kMost> slabs_{};
};

SpareSlabs& spares() {
  static auto* all = new SpareSlabs();  // outlives static nodes
  return *all;
}

// A slab aligned to its size, so that a block finds its slab by its address.
void* newSlab() {
#ifdef Q_OS_LINUX
  if (void* spare = spares().Take()) return spare;
  void* m = ::mmap(nullptr, 2 * kSlab, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<std::uintptr_t>(m);
  const std::uintptr_t start = (at + kSlab - 1) & ~(kSlab - 1);
  if (start > at) ::munmap(m, start - at);
  if (const std::uintptr_t end = at + 2 * kSlab; end > start + kSlab)
    ::munmap(reinterpret_cast<void*>(start + kSlab), end - start - kSlab);
  return reinterpret_cast<void*>(start);
#else
  return ::operator new(kSlab, std::align_val_t(kSlab));
#endif
}

void deleteSlab(void* slab) {
#ifdef Q_OS_LINUX
  if (!spares().Keep(slab)) ::munmap(slab, kSlab);
#else
  ::operator delete(slab, std::align_val_t(kSlab));
#endif
}

// Blocks of one size. A slab starts with its header; its blocks follow.
class Pool {
 public:
  void* Allocate(std::size_t size) {
    SpinGuard guard(busy_);
    Slab* s = open_;
    if (!s) {
      s = new (newSlab()) Slab;
      s->capacity = std::uint32_t((kSlab - sizeof(Slab)) / size);
      link(s);
    }
    void* block;
    if (s->free) {
      block = s->free;
      s->free = *static_cast<void**>(block);
    } else {
      block = reinterpret_cast<char*>(s) + sizeof(Slab) + std::size_t(s->carved++) * size;
    }
    ++s->live;
    if (!s->free && s->carved == s->capacity) unlink(s);  // full: not offered any more
    return block;
  }

  void Free(void* block) {
    Slab* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlab - 1));
    SpinGuard guard(busy_);
    const bool wasFull = !s->free && s->carved == s->capacity;
    *static_cast<void**>(block) = s->free;
    s->free = block;
    --s->live;
    if (wasFull) link(s);
    // An empty slab goes, unless it is the only one left to allocate from.
    if (s->live == 0 && (s->prev || s->next)) {
      unlink(s);
      deleteSlab(s);
    }
  }

 private:
  struct alignas(kGrain) Slab {
    Slab* prev = nullptr;
    Slab* next = nullptr;
    void* free = nullptr;  // blocks given back, linked through their first word
    std::uint32_t live = 0;
    std::uint32_t carved = 0;  // blocks handed out at least once
    std::uint32_t capacity = 0;
  };

  // The slabs with a block to offer, the newest first.
  void link(Slab* s) {
    s->prev = nullptr;
    s->next = open_;
    if (open_) open_->prev = s;
    open_ = s;
  }
  void unlink(Slab* s) {
    if (s->prev) s->prev->next = s->next;
    if (s->next) s->next->prev = s->prev;
    if (open_ == s) open_ = s->next;
    s->prev = s->next = nullptr;
  }

  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  Slab* open_ = nullptr;
};

std::array<Pool, kPooledUpTo / kGrain>& pools() {
  static auto* all = new std::array<Pool, kPooledUpTo / kGrain>();  // outlives static nodes
  return *all;
}

std::size_t rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }

}  // namespace

void* PoolAllocate(std::size_t size) {
  if (!kPooled || size == 0 || size > kPooledUpTo) return ::operator new(size);
  const std::size_t r = rounded(size);
  return pools()[r / kGrain - 1].Allocate(r);
}

void PoolFree(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (!kPooled || size == 0 || size > kPooledUpTo) {
    ::operator delete(block);
    return;
  }
  pools()[rounded(size) / kGrain - 1].Free(block);
}

namespace {
constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kLargeTable = 4 * kLargePage;
}  // namespace

void* TableAllocate(std::size_t size) {
#ifdef Q_OS_LINUX
  if (size >= kLargeTable) {
    // Advised before the first touch: the pages are then large from the start.
    void* m = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    ::madvise(m, size, MADV_HUGEPAGE);
    return m;
  }
#endif
  return ::operator new(size);
}

void TableFree(void* table, std::size_t size) noexcept {
  if (!table) return;
#ifdef Q_OS_LINUX
  if (size >= kLargeTable) {
    ::munmap(table, size);
    return;
  }
#endif
  ::operator delete(table);
}

}  // namespace brivel
