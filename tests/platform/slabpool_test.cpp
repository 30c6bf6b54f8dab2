#include "platform/slabpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace brivel {
namespace {

// Enough blocks for several slabs of one size, freed in an order that empties
// whole slabs, then taken again: the slabs kept for reuse must hand out whole,
// distinct blocks whatever their pages held before.
TEST(SlabPool, SlabsGivenBackServeTheNextTreeWhole) {
  constexpr std::size_t kSize = 48;
  constexpr std::size_t kBlocks = 3 * (1 << 20) / kSize;
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char*> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
      auto* b = static_cast<unsigned char*>(PoolAllocate(kSize));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
      std::memset(b, int(i & 0xff), kSize);
      blocks.push_back(b);
    }
    for (std::size_t i = 0; i < kBlocks; ++i)
      ASSERT_EQ(blocks[i][kSize - 1], (i & 0xff)) << "block " << i << " overlaps another";
    for (std::size_t i = kBlocks; i-- > 0;) PoolFree(blocks[i], kSize);
  }
}

}  // namespace
}  // namespace brivel
