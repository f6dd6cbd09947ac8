#include "zvk/ParallelRanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Partial results kept under a thread's slot are only safe if no two threads that run
// ranges of one loop at the same time share a slot, and every slot lies below the bound
// the caller sized its partial results by.
TEST(ParallelRanges, ThreadsRunningOneLoopHoldDistinctSlotsBelowTheBound) {
  const size_t slots = zvk::ThreadSlots();
  ASSERT_GE(slots, 1u);
  auto busy = std::make_unique<std::atomic<bool>[]>(slots);
  std::atomic<size_t> outside{0}, shared{0}, ranges{0};
  zvk::ForEachRangeParallel(size_t{256}, size_t{1}, [&](size_t begin, size_t end) {
    const size_t slot = zvk::CurrentThreadSlot();
    ranges += end - begin;
    if (slot >= slots) {
      ++outside;
      return;
    }
    if (busy[slot].exchange(true)) ++shared;
    // Long enough that the other threads' ranges overlap this one.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    busy[slot] = false;
  });
  EXPECT_EQ(ranges.load(), 256u);
  EXPECT_EQ(outside.load(), 0u);
  EXPECT_EQ(shared.load(), 0u);
}

}  // namespace
