#pragma once
/// \file
/// How the typed-pixel kernels spread one call over the task scheduler. The scheduler is
/// reached through one untyped entry, so the kernels' many loops share one instantiation
/// of it and the units that hold the loops need not see its headers.

#include <cstddef>

namespace zvk {

/// Elements per task: large enough that scheduling costs little against the work, small
/// enough that a 640 x 512 frame still spreads over eight cores.
inline constexpr size_t kPixelGrain = 16384;

using TRangeBody = void (*)(const void* context, size_t begin, size_t end);

/// Calls body(context, begin, end) over [0, n) in ranges of about `grain` elements on the
/// task scheduler's threads, and returns when all have run.
void ForEachRangeParallel(size_t n, size_t grain, TRangeBody body, const void* context);

/// How many threads the caller's arena of the task scheduler can run at once: the bound of
/// CurrentThreadSlot() inside a loop that the caller starts.
size_t ThreadSlots();

/// The calling thread's index in its arena, below ThreadSlots() of the thread that started
/// the loop it runs in: the threads that run one loop's ranges at the same time hold
/// different indices, so each may keep partial results of its own under its index.
size_t CurrentThreadSlot();

namespace detail {

// The untyped entries' body: the typed body that `context` points at.
template <typename Body>
void CallRangeBody(const void* context, size_t begin, size_t end) {
  (*static_cast<const Body*>(context))(begin, end);
}

}  // namespace detail

/// ForEachRangeParallel in a task group context of its own, so that the loop runs to its end
/// whatever becomes of the group of the task that calls it.
void ForEachRangeIsolated(size_t n, size_t grain, TRangeBody body, const void* context);

template <typename Body>
void ForEachRangeIsolated(size_t n, size_t grain, const Body& body) {
  ForEachRangeIsolated(n, grain, &detail::CallRangeBody<Body>, &body);
}

/// Calls body(begin, end) over [0, n) in ranges of about `grain` elements on the task
/// scheduler's threads (the scheduler's own loop over a blocked range of that grain), and
/// returns when all have run.
template <typename Body>
void ForEachRangeParallel(size_t n, size_t grain, const Body& body) {
  ForEachRangeParallel(n, grain, &detail::CallRangeBody<Body>, &body);
}

/// Calls body(begin, end) over [0, n) in ranges of about `grain` elements, on the caller's
/// thread alone when one range covers it.
template <typename Body>
void ForEachRange(size_t n, const Body& body, size_t grain = kPixelGrain) {
  if (n <= grain) {
    if (n > 0) body(size_t{0}, n);
    return;
  }
  ForEachRangeParallel(n, grain, body);
}

}  // namespace zvk
