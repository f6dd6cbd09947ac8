#pragma once
// Small frames for the filter tests.

#include <cstdint>
#include <vector>

#include "zvk/TypedData.h"

namespace zvk::ir::test {

template <typename T>
constexpr EDataType TypeOf() {
  return sizeof(T) == 2 ? UInt16 : Flt32;
}

/// A packed view of `pixels` as a w x h frame.
template <typename T>
TypedImageView View(std::vector<T>& pixels, uint64_t w, uint64_t h) {
  return {TypeOf<T>(), pixels.data(), w, h, 1, w * sizeof(T), w * h * sizeof(T)};
}

/// Element i of a float view.
inline float At(const TypedImageView& v, size_t i) { return static_cast<const float*>(v.data)[i]; }
inline uint16_t AtU16(const TypedImageView& v, size_t i) { return static_cast<const uint16_t*>(v.data)[i]; }

}  // namespace zvk::ir::test
