/*
 * Counts keys up by one a call, holding at the 64-bit maximum.
 */
#include "model/keycounter.h"

#include <limits>

namespace brivel::mdlMain {

std::int64_t KeyCounter = 0;

std::int64_t NextKey() {
  if (KeyCounter < std::numeric_limits<std::int64_t>::max()) ++KeyCounter;
  return KeyCounter;
}

}  // namespace brivel::mdlMain
