/*
 * Draws keys by raising one shared counter: a count of 0 yields key 1.
 */
#include "model/keycounter.h"

#include <limits>

namespace brivel::mdlMain {

std::atomic<std::int64_t> KeyCounter = 0;

std::int64_t NextKey() {
  constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
  std::int64_t key = KeyCounter.load(std::memory_order_relaxed);
  // A failed exchange reloads key, so the retry tests and raises the current count.
  while (key < kLast &&
         !KeyCounter.compare_exchange_weak(key, key + 1, std::memory_order_relaxed)) {
  }
  return key < kLast ? key + 1 : kLast;
}

}  // namespace brivel::mdlMain
