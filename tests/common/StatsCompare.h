/*
 * Turns each listed field of two records into a 64-bit integer and has GoogleTest compare the
 * integers, so equality is exact, with no tolerance.
 */
#pragma once
// Statistics records compared field by field, floating-point fields by their bits, for
// tests that two ways of measuring give the same record exactly.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "zvk/reduce/Stats.h"

namespace zvk::test {

// Values of four or eight bytes keep their bit pattern: 1.0f gives 0x3F800000, NaNs with equal
// bits match, and 0.0 differs from -0.0. Other sizes are converted by value.
template <typename T>
uint64_t Bits(T v) {
  if constexpr (sizeof(T) == 8) return std::bit_cast<uint64_t>(v);
  else if constexpr (sizeof(T) == 4) return std::bit_cast<uint32_t>(v);
  else return static_cast<uint64_t>(v);
}

inline void ExpectSameStats(const reduce::CStats& a, const reduce::CStats& b, const std::string& where) {
// EXPECT_EQ does not stop at a mismatch, so one run reports every listed field that differs.
#define ZVK_SAME(field) EXPECT_EQ(Bits(a.field), Bits(b.field)) << where << " " #field
// The point's name is substituted before ZVK_SAME makes its text, so a message says minPosition.x.
#define ZVK_SAME_POINT(field)   \
  ZVK_SAME(field.x);            \
  ZVK_SAME(field.y)
  // A field added to the record is compared only once it is listed here.
  ZVK_SAME(mean);
  ZVK_SAME(sum);
  ZVK_SAME(variance);
  ZVK_SAME(standardDeviation);
  ZVK_SAME(minValue);
  ZVK_SAME(maxValue);
  ZVK_SAME_POINT(minPosition);
  ZVK_SAME_POINT(maxPosition);
  ZVK_SAME(minIndex);
  ZVK_SAME(maxIndex);
  ZVK_SAME(rawMinValue);
  ZVK_SAME(rawMaxValue);
  ZVK_SAME_POINT(rawMinPosition);
  ZVK_SAME_POINT(rawMaxPosition);
  ZVK_SAME(rawMinIndex);
  ZVK_SAME(rawMaxIndex);
  ZVK_SAME(numPixels);
  ZVK_SAME(area);
  ZVK_SAME(length);
  ZVK_SAME(intensity);
  ZVK_SAME(centerValue);
  ZVK_SAME(areaValid);
  ZVK_SAME_POINT(centerPosition);
  ZVK_SAME(pixelArea);
  ZVK_SAME_POINT(boundsMin);
  ZVK_SAME_POINT(boundsMax);
  ZVK_SAME(firstIndex);
  ZVK_SAME(lastIndex);
  ZVK_SAME(boundsWidth);
  ZVK_SAME(boundsHeight);
  ZVK_SAME(statusOr);
  ZVK_SAME(minStatus);
  ZVK_SAME(maxStatus);
  ZVK_SAME(centerStatus);
#undef ZVK_SAME_POINT
#undef ZVK_SAME
}

}  // namespace zvk::test
