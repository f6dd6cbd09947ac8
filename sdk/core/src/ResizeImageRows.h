#pragma once
// The resampler's row kernels as seen from both of its units: ResizeImage.cpp (portable
// code, the tap tables and the row cache) and ResizeImageAvx2.cpp (the same arithmetic on
// four lanes, built for AVX2 and chosen at run time). Both units are compiled without
// multiply-add contraction, so every lane rounds exactly as the scalar formulas do.

#include <cstddef>
#include <cstdint>

namespace zvk::resize {

/// One destination column of the bilinear mode: the byte offsets in a source row of its
/// two source pixels and their weights 1 - f and f. The vector kernels read only at0:
/// the columns they get have at1 = at0 + 3.
struct SLinearTap {
  uint64_t at0, at1;
  double w0, w1;
};

/// The same column for float arithmetic, as one 32-byte line of the eight lanes that
/// multiply the eight bytes from at0 on: 1 - f for the first pixel's three, f for the
/// second's, and for the two bytes past them the float 2^23 + at0. Those two products feed
/// no result; the lanes carry the first pixel's offset (below 2^23) in their low bits and
/// stay ordinary numbers, so that a column's table takes one line in place of two.
struct alignas(32) SFloatTap {
  float lanes[8];
};

/// The bits of 2^23, whose low 23 bits hold a float tap's offset.
inline constexpr uint32_t kFloatTapOffsetBase = 0x4B000000;
/// Offsets of float taps lie below this.
inline constexpr uint64_t kFloatTapOffsetLimit = uint64_t(1) << 23;

/// One destination column of the bicubic mode: the byte offsets in a source row of its
/// four source pixels and the fraction f past the second.
struct SCubicTap {
  uint64_t at[4];
  double fraction;
};

/// One destination row of a shrinking bilinear resize: its two source rows, the fraction
/// between them, its scratch row of 3 x width + 1 floats and the row to write.
struct SBilinearRow {
  const uint8_t* row0;
  const uint8_t* row1;
  double fraction;
  float* values;
  uint8_t* out;
};

/// Vector forms of the row passes. The horizontal passes read up to two bytes past a
/// tap's pixel (four bytes per cubic tap, eight from at0 for the bilinear pair), so
/// callers hand them only columns whose taps all lie before the row's last pixel, and
/// `out` must hold one double past the 3 x count values; linearRows2 is linearRow for two
/// rows at once. The vertical passes return how many of the `count` values they wrote (a
/// multiple of 4); the caller finishes the rest. bilinearRows writes `rowCount` (1 or 2)
/// whole destination rows (3 x dstWidth bytes each), for every tap, with `floatTaps` the same
/// taps for float arithmetic, of which the first `vectorCount` may be read eight bytes from
/// at0 on.
struct SRowKernels {
  void (*linearRow)(const uint8_t* row, const SLinearTap* taps, size_t count, double* out);
  void (*linearRows2)(const uint8_t* row0, const uint8_t* row1, const SLinearTap* taps,
                      size_t count, double* out0, double* out1);
  void (*bilinearRows)(const SBilinearRow* rows, size_t rowCount, const SLinearTap* taps,
                       const SFloatTap* floatTaps, size_t vectorCount, size_t dstWidth);
  void (*cubicRow)(const uint8_t* row, const SCubicTap* taps, size_t count, double* out);
  size_t (*blendRows)(const double* top, const double* bottom, double fraction, size_t count,
                      uint8_t* out);
  size_t (*cubicRows)(const double* const rows[4], double fraction, size_t count, uint8_t* out);
};

/// The AVX2 kernels, or null where that unit was not built for them. Only data: nothing
/// of that unit runs before the caller has checked that the processor has AVX2 and FMA.
extern const SRowKernels* const kAvx2RowKernels;

/// For the tests and the benchmark: true makes ResizeImage use only the portable loops, so
/// that both paths can be checked and timed on one machine.
void UsePortableKernelsOnly(bool portableOnly) noexcept;

// CubicHermite's Catmull-Rom cubic, for double and for vectors of doubles (GCC's
// vector operators work lane by lane with the same IEEE rounding). Internal linkage, so
// that the AVX2 unit's copy never stands in for the portable one.
template <class T>
static inline T CatmullRom(T A, T B, T C, T D, T t) {
  const T a = -A / 2.0 + (3.0 * B) / 2.0 - (3.0 * C) / 2.0 + D / 2.0;
  const T b = A - (5.0 * B) / 2.0 + 2.0 * C - D / 2.0;
  const T c = -A / 2.0 + C / 2.0;
  return a * t * t * t + b * t * t + c * t + B;
}

}  // namespace zvk::resize
