#pragma once
// The members of array conversion as the dispatcher sees them: the served element types
// and the declaration of the one template. Its definition (ConvertArray_impl.h) is seen
// only by the generated per-source units, which instantiate it explicitly, so no unit
// compiles more than one source type's members.

#include <cstddef>
#include <cstdint>

namespace zvk::convert {

// The element types that array conversion serves, with their codes. UInt64 is not one of
// them. This is the one list: the dispatch table and the explicit instantiations are both
// expanded from it.
#define ZVK_CONVERT_ELEMENT_TYPES(X) \
  X(0, int8_t)                       \
  X(1, uint8_t)                      \
  X(2, int16_t)                      \
  X(3, uint16_t)                     \
  X(4, int32_t)                      \
  X(5, uint32_t)                     \
  X(6, int64_t)                      \
  X(8, float)                        \
  X(9, double)

// One past the highest code in the list.
inline constexpr uint32_t kConvertCodeLimit = 10;

template <uint32_t Code>
struct TElement;  // only the listed codes have a type
#define ZVK_CONVERT_ELEMENT_TRAIT(code, T) \
  template <>                              \
  struct TElement<code> {                  \
    using type = T;                        \
  };
ZVK_CONVERT_ELEMENT_TYPES(ZVK_CONVERT_ELEMENT_TRAIT)
#undef ZVK_CONVERT_ELEMENT_TRAIT

/// The member for one pair: `count` elements of S at `src` into D at `dst`. Any pointers
/// and counts; arrays that overlap other than as the public function allows are converted
/// one element at a time in increasing order.
template <typename D, typename S>
void ConvertRun(void* dst, const void* src, size_t count) noexcept;

using FConvertRun = void (*)(void* dst, const void* src, size_t count) noexcept;

/// True when the byte ranges [a, a + aBytes) and [b, b + bBytes) share memory.
inline bool Overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes) noexcept {
  const auto x = reinterpret_cast<uintptr_t>(a);
  const auto y = reinterpret_cast<uintptr_t>(b);
  return x < y + bBytes && y < x + aBytes;
}

}  // namespace zvk::convert
