// The one instantiation of the task scheduler's loop that every family shares.
#include "common/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace zvk::reduce {

void ForEachRangeParallel(size_t n, TRangeBody body, const void* context) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, n, kPixelGrain),
                    [body, context](const tbb::blocked_range<size_t>& r) {
                      body(context, r.begin(), r.end());
                    });
}

}  // namespace zvk::reduce
