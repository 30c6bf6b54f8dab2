#pragma once
#include <atomic>
#include <cstdint>

namespace brivel::mdlMain {

// Gives every node created in this run a unique key. It is 64 bits wide so that
// it cannot overflow in any run; NextKey() saturates rather than wrap. Atomic:
// an import grows its tree on a thread of its own while the window edits.
extern std::atomic<std::int64_t> KeyCounter;

std::int64_t NextKey();

}  // namespace brivel::mdlMain
