#pragma once
// Inputs shared by the correction tests: frames of a source type filled with its edge
// values, gains and offsets that reach every rounding, wrap and saturation case, maps
// with repeated and out-of-frame entries, and the clamp settings worth comparing.

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "KernelReference.h"
#include "zvk/TypedData.h"

namespace zvk::test {

/// The pairs with a correction member: every pair of codes 0 to 9 without uint64 on either
/// side, except int32 from int8.
inline bool NucServes(EDataType dst, EDataType src) {
  if (static_cast<uint32_t>(dst) > 9 || static_cast<uint32_t>(src) > 9) return false;
  if (dst == UInt64 || src == UInt64) return false;
  return !(dst == Int32 && src == Int8);
}

struct SClampCase {
  bool on;
  double lo;
  double hi;
};

inline std::vector<SClampCase> ClampCases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {{false, 0, 0},        {true, 0, 16383},    {true, -100.5, 100.5}, {true, 10, 5},
          {true, -1, 255},      {true, 0, 70000},    {true, nan, 100},      {true, 100, nan},
          {true, -1e20, 1e20},  {true, 0.5, 100.7},  {true, -3e9, 5e9},     {true, -1, 300},
          {true, 0, 4294967295.0}, {true, -0x1p63, 0x1p63}, {true, 16777217, 16777218}};
}

struct SNucFrame {
  STypedArray src;
  std::vector<float> gain;
  std::vector<short> offset;
  std::vector<unsigned int> map;
};

inline SNucFrame MakeNucFrame(EDataType srcType, size_t n, size_t salt = 0) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float gains[] = {1.0f, 1.5f, 0.5f, -1.0f, 0.0f, 2.0f, 1e10f, nan, inf, 1e-3f, -0.75f};
  const short offsets[] = {0, -20, 1, -1, 32767, -32768, 5, -10, 1000};
  const std::vector<double> values = EdgeValues(srcType);
  SNucFrame f{STypedArray(srcType, n), std::vector<float>(n), std::vector<short>(n),
              std::vector<unsigned int>(n)};
  for (size_t i = 0; i < n; ++i) {
    const size_t k = i + salt;
    f.src.set(i, values[(k * 7) % values.size()]);
    f.gain[i] = gains[(k * 3) % std::size(gains)];
    f.offset[i] = offsets[(k * 5) % std::size(offsets)];
    // Repeated entries, entries before and after i, and entries that name no pixel.
    switch (k % 9) {
      case 0: f.map[i] = static_cast<unsigned int>(n + k % 4); break;
      case 1: f.map[i] = 0xFFFFFFFFu; break;
      case 2: f.map[i] = static_cast<unsigned int>((k * 13) % n); break;
      default: f.map[i] = static_cast<unsigned int>((k * 7 + 3) % n); break;
    }
  }
  return f;
}

/// The element bits that the per-pixel rule gives for destination pixel i reading source
/// position j of the frame, with the arrays that the flags select.
inline uint64_t NucExpected(EDataType dst, const SNucFrame& f, size_t j, bool gain, bool offset,
                            const SClampCase& c) {
  return NucReferencePixel(dst, f.src.type, f.src.at(j), gain ? &f.gain[j] : nullptr,
                           offset ? &f.offset[j] : nullptr, c.on, c.lo, c.hi);
}

/// "index i: got x, want y" for the first element where two arrays differ, or empty.
inline std::string FirstDifference(const STypedArray& got, const std::vector<uint64_t>& want) {
  for (size_t i = 0; i < want.size(); ++i) {
    if (got.bits(i) != want[i])
      return "index " + std::to_string(i) + ": got bits " + std::to_string(got.bits(i)) +
             ", want " + std::to_string(want[i]);
  }
  return {};
}

}  // namespace zvk::test
