#pragma once
// Definitions of the correction members, included only by the generated per-pair units:
// the count rule, the bounds conversion, the choice of loop, and the spread of one call
// over the task scheduler.

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "common/Parallel.h"
#include "nuc/ApplyNUCAvx2.h"
#include "nuc/ApplyNUCMembers.h"
#include "nuc/ApplyNUC_impl.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce::nuc {

template <typename TOut, typename TIn>
inline constexpr bool kServed = Serves(kElementCode<TOut>, kElementCode<TIn>);

// Runs body over [0, n) and adds up the counts it returns; on the caller's thread in one
// piece when the pixels must be produced in increasing order.
template <typename Body>
unsigned int SumOverRanges(size_t n, bool inOrder, const Body& body) {
  if (inOrder) return body(size_t{0}, n);
  std::atomic<unsigned int> total{0};
  ForEachRange(n, [&](size_t begin, size_t end) {
    const unsigned int count = body(begin, end);
    if (count != 0) total.fetch_add(count, std::memory_order_relaxed);
  });
  return total.load(std::memory_order_relaxed);
}

// Overlapping arrays give the results of processing the pixels one by one in increasing
// order. Exactly in place without a map every pixel reads only itself, so ranges may run
// side by side; any other overlap makes one pixel's result another's input.
template <typename TOut, typename TIn>
bool NeedsInOrder(const TOut* dst, const TIn* src, unsigned int n, bool anyMap) {
  if (!Overlaps(dst, size_t{n} * sizeof(TOut), src, size_t{n} * sizeof(TIn))) return false;
  const bool inPlace = static_cast<const void*>(dst) == static_cast<const void*>(src) &&
                       sizeof(TOut) == sizeof(TIn);
  return anyMap || !inPlace;
}

// The loops over pixels [begin, end) into out[0, end - begin) for an output apart from the
// source (or, without a map, exactly in place): the AVX2 build where it runs. The plain
// member's ranges side by side and the range member run these same loops, so each pair's
// apart loops are compiled once per instruction set.
template <typename TOut, typename TIn>
unsigned int CorrectApartRange(TOut* out, const TIn* src, size_t begin, size_t end,
                               unsigned int n, const float* gain, const short* offset,
                               const unsigned int* map, bool clamp, double minValue,
                               double maxValue) {
  if (Avx2LoopsEnabled())
    return avx2::CorrectApart<TOut, TIn>(out, src, begin, end, n, gain, offset, map, clamp,
                                         minValue, maxValue);
  return CorrectApart<TOut, TIn>(out, src, begin, end, n, gain, offset, map, clamp, minValue,
                                 maxValue);
}

// The plain member for arrays that overlap other than exactly in place without a map: the
// pixels in increasing order on the caller's thread, each map entry read when its pixel is
// (the gathering loop).
template <typename TOut, typename TIn, bool kGain, bool kOffset, bool kMap>
unsigned int RunInOrder(TOut* dst, const TIn* src, unsigned int n, const float* gain,
                        const short* offset, const unsigned int* map, bool clamp,
                        double minValue, double maxValue) {
  using K = TClamp<TOut, TIn, FormOf(kGain, kOffset)>;
  const TBounds<K> bounds = ClampBounds<K>(clamp, minValue, maxValue);
  return WithFastPath<TOut>(bounds, [&](auto fast) {
    constexpr bool kFast = decltype(fast)::value;
    return CorrectRange<TOut, TIn, kGain, kOffset, kMap, kFast>(dst, src, 0, n, n, gain, offset,
                                                                map, bounds);
  });
}

template <typename TOut, typename TIn>
using TPlainRun = unsigned int (*)(TOut*, const TIn*, unsigned int, const float*, const short*,
                                   const unsigned int*, bool, double, double);

// One loop per combination of gain, offset and map, indexed by those three bits, so that no
// pixel loop tests an option; the clamp flag only chooses the bounds.
template <typename TOut, typename TIn, size_t... I>
constexpr std::array<TPlainRun<TOut, TIn>, sizeof...(I)> MakeInOrderRuns(std::index_sequence<I...>) {
  return {&RunInOrder<TOut, TIn, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>...};
}

template <typename TOut, typename TIn>
unsigned int RunPreset(TOut* dst, const TIn* src, unsigned int n, const SPresetTables& tables,
                       bool clamp, double minValue, double maxValue) {
  const TPresetBounds<TOut, TIn> bounds = MakePresetBounds<TOut, TIn>(clamp, minValue, maxValue);
  bool anyMap = false;
  const unsigned int readable = tables.presetCount < 256 ? tables.presetCount : 256;
  for (unsigned int p = 0; p < readable && !anyMap; ++p) anyMap = tables.maps[p] != nullptr;
  return SumOverRanges(n, NeedsInOrder(dst, src, n, anyMap), [&](size_t begin, size_t end) {
    return CorrectPresetRange<TOut, TIn>(dst, src, begin, end, n, tables, bounds);
  });
}

}  // namespace zvk::reduce::nuc

template <typename TOut, typename TIn>
unsigned int ApplyNUC([[maybe_unused]] TOut* dst, [[maybe_unused]] const TIn* src,
                      [[maybe_unused]] unsigned int n, [[maybe_unused]] const float* gain,
                      [[maybe_unused]] const short* offset, [[maybe_unused]] const unsigned int* map,
                      [[maybe_unused]] bool clamp, [[maybe_unused]] double minValue,
                      [[maybe_unused]] double maxValue) {
  using namespace zvk::reduce;
  if constexpr (!nuc::kServed<TOut, TIn>) {
    return 0;  // a pair without a member: the dispatchers never call it
  } else {
    if (CountProcessesNothing(n)) return 0;
    if (!nuc::NeedsInOrder(dst, src, n, map != nullptr)) {
      return nuc::SumOverRanges(n, false, [&](size_t begin, size_t end) {
        return nuc::CorrectApartRange<TOut, TIn>(dst + begin, src, begin, end, n, gain, offset,
                                                 map, clamp, minValue, maxValue);
      });
    }
    static constexpr auto kRuns = nuc::MakeInOrderRuns<TOut, TIn>(std::make_index_sequence<8>{});
    const size_t variant = (gain ? 4u : 0u) | (offset ? 2u : 0u) | (map ? 1u : 0u);
    return kRuns[variant](dst, src, n, gain, offset, map, clamp, minValue, maxValue);
  }
}

template <typename TOut, typename TIn>
unsigned int ApplyNUC([[maybe_unused]] TOut* dst, [[maybe_unused]] const TIn* src,
                      [[maybe_unused]] const unsigned char* presetMap,
                      [[maybe_unused]] unsigned int n, [[maybe_unused]] const float* const* gains,
                      [[maybe_unused]] const short* const* offsets,
                      [[maybe_unused]] const unsigned int* const* maps, [[maybe_unused]] bool clamp,
                      [[maybe_unused]] double minValue, [[maybe_unused]] double maxValue,
                      [[maybe_unused]] unsigned int presetCount) {
  using namespace zvk::reduce;
  if constexpr (!nuc::kServed<TOut, TIn>) {
    return 0;
  } else {
    if (CountProcessesNothing(n)) return 0;
    const nuc::SPresetTables tables{presetMap, gains, offsets, maps, presetCount};
    return nuc::RunPreset<TOut, TIn>(dst, src, n, tables, clamp, minValue, maxValue);
  }
}

template <typename TOut, typename TIn>
unsigned int zvk::reduce::nuc::CorrectPixels([[maybe_unused]] TOut* out,
                                             [[maybe_unused]] const TIn* src,
                                             [[maybe_unused]] size_t begin,
                                             [[maybe_unused]] size_t end,
                                             [[maybe_unused]] unsigned int n,
                                             [[maybe_unused]] const float* gain,
                                             [[maybe_unused]] const short* offset,
                                             [[maybe_unused]] const unsigned int* map,
                                             [[maybe_unused]] bool clamp,
                                             [[maybe_unused]] double minValue,
                                             [[maybe_unused]] double maxValue) {
  if constexpr (!kServed<TOut, TIn>) {
    return 0;
  } else {
    if (CountProcessesNothing(n) || begin >= end || end > n) return 0;
    return CorrectApartRange<TOut, TIn>(out, src, begin, end, n, gain, offset, map, clamp,
                                        minValue, maxValue);
  }
}

// Explicit instantiation of the three members of the pair (TOut, TIn); a generated unit
// applies it to its pair. A pair without a member gets the empty members, which nothing calls.
#define ZVK_NUC_INSTANTIATE(TOut, TIn)                                                          \
  template unsigned int ApplyNUC<TOut, TIn>(TOut*, const TIn*, unsigned int, const float*,      \
                                            const short*, const unsigned int*, bool, double,     \
                                            double);                                             \
  template unsigned int ApplyNUC<TOut, TIn>(                                                     \
      TOut*, const TIn*, const unsigned char*, unsigned int, const float* const*,                \
      const short* const*, const unsigned int* const*, bool, double, double, unsigned int);     \
  template unsigned int zvk::reduce::nuc::CorrectPixels<TOut, TIn>(                              \
      TOut*, const TIn*, size_t, size_t, unsigned int, const float*, const short*,               \
      const unsigned int*, bool, double, double);
