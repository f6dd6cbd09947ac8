// The one instantiation of the task scheduler's loop that every kernel family shares.
#include "zvk/ParallelRanges.h"

#include <algorithm>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

namespace zvk {

void ForEachRangeParallel(size_t n, size_t grain, TRangeBody body, const void* context) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, n, grain > 0 ? grain : 1),
                    [body, context](const tbb::blocked_range<size_t>& r) {
                      body(context, r.begin(), r.end());
                    });
}

size_t ThreadSlots() { return static_cast<size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1)); }

size_t CurrentThreadSlot() {
  const int index = tbb::this_task_arena::current_thread_index();
  return index >= 0 ? static_cast<size_t>(index) : 0;
}

void ForEachRangeIsolated(size_t n, size_t grain, TRangeBody body, const void* context) {
  tbb::task_group_context own;
  tbb::parallel_for(
      tbb::blocked_range<size_t>(0, n, grain > 0 ? grain : 1),
      [body, context](const tbb::blocked_range<size_t>& r) { body(context, r.begin(), r.end()); },
      tbb::auto_partitioner(), own);
}

}  // namespace zvk
