/*
 * Validates one histogram request, settles its value range and class centres, then hands the
 * counting to passes built per element type. UpdateHistogram uses the sample type code as an index
 * into kMembers, whose entries hide the element type behind void pointers. The range comes either
 * from the caller or from the scan pass, and has to be known before the count pass, which needs
 * the lower bound and class width.
 */
#include "zvk/reduce/Histogram.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "roi/Histogram_impl.h"
#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"
#include "zvk/reduce/Stats.h"

// The passes are compiled in the generated per-type units only.
namespace zvk::reduce::histogram {
#define ZVK_HISTOGRAM_EXTERN(code, name, T)                                                                 \
  extern template SRangeScan ScanRange<T>(const T*, size_t, size_t, const uint8_t*, size_t);                \
  extern template void CountClasses<T>(const T*, size_t, size_t, const uint8_t*, size_t, float, float, uint16_t, \
                                       uint32_t*);
ZVK_SCALAR_ELEMENT_TYPES(ZVK_HISTOGRAM_EXTERN)
#undef ZVK_HISTOGRAM_EXTERN
}  // namespace zvk::reduce::histogram

namespace zvk::reduce {

bool histogram::HistogramAvx2Enabled() { return StatsAvx2().enabled(); }

namespace {

using histogram::SRangeScan;

using ScanFn = SRangeScan (*)(const void*, size_t, size_t, const uint8_t*, size_t);
using CountFn = void (*)(const void*, size_t, size_t, const uint8_t*, size_t, float, float, uint16_t, uint32_t*);

// Both pointers are set together or both stay null, so testing scan also answers for count.
struct SMembers {
  ScanFn scan = nullptr;
  CountFn count = nullptr;
};

template <typename T>
constexpr SMembers MembersOf() {
  return {[](const void* s, size_t w, size_t h, const uint8_t* m, size_t ms) {
            return histogram::ScanRange(static_cast<const T*>(s), w, h, m, ms);
          },
          [](const void* s, size_t w, size_t h, const uint8_t* m, size_t ms, float lo, float step, uint16_t n,
             uint32_t* counts) { histogram::CountClasses(static_cast<const T*>(s), w, h, m, ms, lo, step, n, counts); }};
}

// uint64 samples have no member: their slot stays empty, and so refused.
template <uint32_t Code, typename T>
constexpr SMembers SlotOf() {
  if constexpr (Code == 7)
    return {};
  else
    return MembersOf<T>();
}

// Lookup is by position, so the macro has to list the types in ascending code order from 0 without
// gaps.
constexpr std::array<SMembers, kScalarTypeCount> kMembers = {
#define ZVK_HISTOGRAM_MEMBER(code, name, T) SlotOf<code, T>(),
    ZVK_SCALAR_ELEMENT_TYPES(ZVK_HISTOGRAM_MEMBER)
#undef ZVK_HISTOGRAM_MEMBER
};

// Stands in for the scan's selected count when the range is fixed and no scan runs. Bytes between
// width and maskStride are not read, and a mask over zero pixels counts as unselected.
bool AnySelected(const uint8_t* mask, size_t width, size_t height, size_t maskStride) {
  for (size_t r = 0; r < height; ++r) {
    const uint8_t* row = mask + r * maskStride;
    if (std::any_of(row, row + width, [](uint8_t b) { return b != 0; })) return true;
  }
  return false;
}

}  // namespace

bool UpdateHistogram(STypedData samples, uint32_t width, uint32_t height, const uint8_t* mask,
                     uint32_t maskStride, uint32_t* counts, float* centres, bool fixedRange, double rangeMin,
                     double rangeMax, uint16_t numClasses) {
  const uint32_t code = static_cast<uint32_t>(samples.type);
  if (code >= kScalarTypeCount || !kMembers[code].scan) return false;
  const size_t w = width, h = height;
  if (numClasses == 0 || !counts || !centres || (w * h > 0 && !samples.data)) return false;
  if (mask && maskStride < width) return false;
  const SMembers& members = kMembers[code];
  float lo = 0.0f, hi = 0.0f;
  if (fixedRange) {
    if (mask && !AnySelected(mask, w, h, maskStride)) return false;
    lo = static_cast<float>(rangeMin);
    hi = static_cast<float>(rangeMax);
  } else {
    const SRangeScan range = members.scan(samples.data, w, h, mask, maskStride);
    if (mask && range.selected == 0) return false;
    // An unmasked frame of zero pixels ends here with zeroed output and true, whereas a mask that
    // selects nothing has already returned false.
    if (!(range.min <= range.max)) {
      // Nothing but NaN, or nothing at all, to take a range from.
      std::fill(counts, counts + numClasses, 0u);
      std::fill(centres, centres + numClasses, 0.0f);
      return true;
    }
    lo = range.min;
    hi = range.max;
  }
  // For lo 0, hi 100 and 4 classes the step is 25 and the centres are 12.5, 37.5, 62.5 and 87.5. A
  // sample of 100 gives quotient 4, which the count pass holds to the last class, 3.
  const float step = (hi - lo) / static_cast<float>(numClasses);
  for (uint32_t i = 0; i < numClasses; ++i) {
    float centre = static_cast<float>(i) * step;
    centre = centre + lo;
    centres[i] = centre + 0.5f * step;
  }
  members.count(samples.data, w, h, mask, maskStride, lo, step, numClasses, counts);
  return true;
}

}  // namespace zvk::reduce
