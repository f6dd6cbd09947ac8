#pragma once
// How the typed-pixel families spread one call over the task scheduler. The scheduler is
// reached through one untyped entry, so the families' many loops share one instantiation
// of it and the units that hold the loops need not see its headers.

#include <cstddef>
#include <cstdint>

namespace zvk::reduce {

/// Pixels per task: large enough that scheduling costs little against the work, small
/// enough that a 640 x 512 frame still spreads over eight cores.
inline constexpr size_t kPixelGrain = 16384;

using TRangeBody = void (*)(const void* context, size_t begin, size_t end);

/// Calls body(context, begin, end) over [0, n) in ranges of about kPixelGrain elements on
/// the task scheduler's threads, and returns when all have run.
void ForEachRangeParallel(size_t n, TRangeBody body, const void* context);

/// Calls body(begin, end) over [0, n) in ranges of about kPixelGrain elements, on the
/// caller's thread alone when one range covers it.
template <typename Body>
void ForEachRange(size_t n, const Body& body) {
  if (n <= kPixelGrain) {
    if (n > 0) body(size_t{0}, n);
    return;
  }
  ForEachRangeParallel(
      n,
      [](const void* context, size_t begin, size_t end) {
        (*static_cast<const Body*>(context))(begin, end);
      },
      &body);
}

/// True when the byte ranges [a, a + aBytes) and [b, b + bBytes) share memory.
inline bool Overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes) {
  const auto x = reinterpret_cast<uintptr_t>(a);
  const auto y = reinterpret_cast<uintptr_t>(b);
  return x < y + bBytes && y < x + aBytes;
}

/// The counts of these families are unsigned 32-bit numbers taken as signed: 0 and every
/// count of 2^31 or more process nothing.
inline bool CountProcessesNothing(unsigned int n) { return static_cast<int32_t>(n) <= 0; }

}  // namespace zvk::reduce
