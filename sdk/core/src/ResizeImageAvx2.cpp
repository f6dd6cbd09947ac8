// The resampler's vector row passes. This unit alone is built with -mavx2 -mfma (and
// without multiply-add contraction: only the float bilinear rows ask for a fused one), and
// ResizeImage.cpp calls it only after checking the processor, so it includes no library
// templates whose AVX2 copies the linker could pick for other callers. The double lanes do
// the scalar formula's operations in its order; the bilinear row of a shrinking resize works
// in float and falls back on the formula wherever float cannot tell which byte it gives.
// Either way the results are the portable loops' to the bit.

#include "ResizeImageRows.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include <cstring>

namespace zvk::resize {
namespace {

// The pixel at p and the next byte, widened to four 32-bit integers.
inline __m128i PixelInts(const uint8_t* p) {
  int32_t word;
  std::memcpy(&word, p, sizeof word);
  return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(word));
}

// Four values truncated toward zero and, by the saturating packs that follow, clamped to
// 0..255: ToByte, lane by lane. The values here are interpolations of bytes, far inside
// the 32-bit range the truncation needs.
inline __m128i ByteInts(__m256d v) { return _mm256_cvttpd_epi32(v); }

inline void StoreBytes16(uint8_t* out, __m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

inline void StoreBytes4(uint8_t* out, __m128i a) {
  const __m128i words = _mm_packs_epi32(a, a);
  const int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  std::memcpy(out, &bytes, sizeof bytes);
}

// The two source pixels of a bilinear column (at1 = at0 + 3 in every column handed to the
// kernels) from one eight-byte load, as four lanes each: R, G, B and the next byte. Each
// byte i becomes the low mantissa byte of 2^52, and 2^52 is subtracted again: i exactly,
// in fewer operations (measurably) than vpmovzxbd and vcvtdq2pd.
inline void PixelPair(const uint8_t* p, __m256d& first, __m256d& second) {
  // Bytes 8..15 of each 128-bit lane after the blend: six zeros, then the exponent bytes
  // 0x30 and 0x43 of 2^52.
  const __m256i exponent = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x43,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0x43);
  // Per double: the pixel byte, five zeros (byte 8), the two exponent bytes (14, 15).
  const __m256i firstBytes = _mm256_setr_epi8(0, 8, 8, 8, 8, 8, 14, 15, 1, 8, 8, 8, 8, 8, 14, 15,
                                              2, 8, 8, 8, 8, 8, 14, 15, 3, 8, 8, 8, 8, 8, 14, 15);
  const __m256i secondBytes = _mm256_add_epi64(firstBytes, _mm256_set1_epi64x(3));
  const __m256d two52 = _mm256_set1_pd(4503599627370496.0);
  int64_t word;
  std::memcpy(&word, p, sizeof word);
  const __m256i bytes = _mm256_blend_epi32(_mm256_set1_epi64x(word), exponent, 0xCC);
  first = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_shuffle_epi8(bytes, firstBytes)), two52);
  second = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_shuffle_epi8(bytes, secondBytes)), two52);
}

// Lerp(p0, p1, f) = (1 - f) p0 + f p1 for the three channels, written as four lanes at
// out + 3j; the fourth lane is overwritten by the next column (or is the spare double).
inline __m256d LinearPixel(const uint8_t* p, __m256d w0, __m256d w1) {
  __m256d p0, p1;
  PixelPair(p, p0, p1);
  return _mm256_add_pd(_mm256_mul_pd(w0, p0), _mm256_mul_pd(w1, p1));
}

void LinearRow(const uint8_t* row, const SLinearTap* taps, size_t count, double* out) {
  for (size_t j = 0; j < count; ++j) {
    const SLinearTap t = taps[j];
    const __m256d w0 = _mm256_set1_pd(t.w0), w1 = _mm256_set1_pd(t.w1);
    _mm256_storeu_pd(out + 3 * j, LinearPixel(row + t.at0, w0, w1));
  }
}

// Two source rows at once, sharing each column's offsets and weights.
void LinearRows2(const uint8_t* row0, const uint8_t* row1, const SLinearTap* taps, size_t count,
                 double* out0, double* out1) {
  for (size_t j = 0; j < count; ++j) {
    const SLinearTap t = taps[j];
    const __m256d w0 = _mm256_set1_pd(t.w0), w1 = _mm256_set1_pd(t.w1);
    _mm256_storeu_pd(out0 + 3 * j, LinearPixel(row0 + t.at0, w0, w1));
    _mm256_storeu_pd(out1 + 3 * j, LinearPixel(row1 + t.at0, w0, w1));
  }
}

// ---- Bilinear, in float with the double formula where float cannot decide -------------

// The float path (both rows blended first, then the columns, each weight rounded to float)
// stays within 7.7e-5 of the double formula for values up to 255: rounding the four weights
// moves it by at most 2 x 255 x 2^-25, and each of the at most six roundings of the
// arithmetic by at most half a float step below 256, 2^-17 (the row blend's, two with a
// fused multiply-add and three without, pass through the column weights, which sum to 1).
// Values are rounded to a grid of 2^-12 (by adding 2^11, whose float step that is). A value
// whose grid point lies at least one step from a whole number is at least 2^-13 (1.2e-4)
// from it and truncates to the formula's byte; the two grid points next to each whole
// number take the formula's byte instead. (Values are never negative: they weigh bytes with
// weights of 0 to 1.)
constexpr float kGrid = 2048.0f;
constexpr int32_t kGridBits = 0x45000000;  // the bits of kGrid
constexpr int kGridShift = 12;             // 2^12 grid points per unit
static_assert(__builtin_bit_cast(int32_t, kGrid) == kGridBits);

inline uint8_t ToByte(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v);
}

// Value k of the destination row by the per-pixel formula: both rows across the columns,
// then between them, in double.
inline uint8_t FormulaValue(const SBilinearRow& row, const SLinearTap* taps, size_t k) {
  const SLinearTap& t = taps[k / 3];
  const size_t c = k % 3;
  const double top = t.w0 * row.row0[t.at0 + c] + t.w1 * row.row0[t.at1 + c];
  const double bottom = t.w0 * row.row1[t.at0 + c] + t.w1 * row.row1[t.at1 + c];
  return ToByte((1 - row.fraction) * top + row.fraction * bottom);
}

inline __m256 BytesAsFloats(const uint8_t* p) {
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// The offset of a float tap's first pixel.
inline size_t FirstOffset(const SFloatTap& t) {
  uint32_t bits;
  std::memcpy(&bits, &t.lanes[6], sizeof bits);
  return bits & (kFloatTapOffsetLimit - 1);
}

// The float values of destination rows rows[0 .. N) across every column. Each column blends
// the two source rows' eight bytes at its first pixel (both pixels and two spare bytes) and
// weighs them at once; lanes 0-2 hold the first pixel's weighted channels and 3-5 the
// second's, so one permute lines them up for the sum. Two destination rows share each
// column's offset and weights.
template <size_t N>
void BilinearValues(const SBilinearRow* rows, const SLinearTap* taps, const SFloatTap* floatTaps,
                    size_t vectorCount, size_t dstWidth) {
  // Held in locals: the vector stores may alias the row descriptions, which the loop would
  // otherwise load again for every column.
  const uint8_t* row0[N];
  const uint8_t* row1[N];
  float* values[N];
  float fy0[N], fy1[N];
  __m256 wy0[N], wy1[N];
  for (size_t r = 0; r < N; ++r) {
    row0[r] = rows[r].row0;
    row1[r] = rows[r].row1;
    values[r] = rows[r].values;
    fy0[r] = static_cast<float>(1 - rows[r].fraction);
    fy1[r] = static_cast<float>(rows[r].fraction);
    wy0[r] = _mm256_set1_ps(fy0[r]);
    wy1[r] = _mm256_set1_ps(fy1[r]);
  }
  const __m256i second = _mm256_setr_epi32(3, 4, 5, 6, 0, 0, 0, 0);
  size_t j = 0;
  if (vectorCount > 0) {
    // Each column's bytes are loaded and converted one column ahead of their arithmetic,
    // which keeps the loads' latency off it.
    __m256 top[N], bottom[N];
    size_t at0 = FirstOffset(floatTaps[j]);
    for (size_t r = 0; r < N; ++r) {
      top[r] = BytesAsFloats(row0[r] + at0);
      bottom[r] = BytesAsFloats(row1[r] + at0);
    }
    for (; j < vectorCount; ++j) {
      const __m256 weights = _mm256_load_ps(floatTaps[j].lanes);
      at0 = j + 1 < vectorCount ? FirstOffset(floatTaps[j + 1]) : at0;
      for (size_t r = 0; r < N; ++r) {
        const __m256 blended = _mm256_fmadd_ps(wy1[r], bottom[r], _mm256_mul_ps(wy0[r], top[r]));
        top[r] = BytesAsFloats(row0[r] + at0);
        bottom[r] = BytesAsFloats(row1[r] + at0);
        const __m256 weighed = _mm256_mul_ps(blended, weights);
        const __m256 seconds = _mm256_permutevar8x32_ps(weighed, second);
        _mm_storeu_ps(values[r] + 3 * j,
                      _mm_add_ps(_mm256_castps256_ps128(weighed), _mm256_castps256_ps128(seconds)));
      }
    }
  }
  // The columns at the right edge, whose second pixel may be the first again and whose
  // eight bytes would run past the row, in scalar float (a separate multiply and add in
  // place of the fused one, which the error bound allows for).
  for (; j < dstWidth; ++j) {
    const SLinearTap& tap = taps[j];
    const float w0 = floatTaps[j].lanes[0], w1 = floatTaps[j].lanes[3];
    for (size_t r = 0; r < N; ++r) {
      const uint8_t *top = row0[r], *bottom = row1[r];
      for (size_t c = 0; c < 3; ++c) {
        const float first = fy0[r] * float(top[tap.at0 + c]) + fy1[r] * float(bottom[tap.at0 + c]);
        const float next = fy0[r] * float(top[tap.at1 + c]) + fy1[r] * float(bottom[tap.at1 + c]);
        values[r][3 * j + c] = first * w0 + next * w1;
      }
    }
  }
}

// A destination row's float values truncated to bytes, or the formula's byte where the
// value lies next to a whole number.
void BilinearBytes(const SBilinearRow& row, const SLinearTap* taps, size_t dstWidth) {
  const size_t count = 3 * dstWidth;
  const float* values = row.values;
  uint8_t* out = row.out;
  const __m256 grid = _mm256_set1_ps(kGrid);
  // Less one, so that the grid points at and just below a whole number are the two with
  // no bits set in nearWhole, and the shift gives the byte of every other.
  const __m256i gridBits = _mm256_set1_epi32(kGridBits - 1);
  const __m256i nearWhole = _mm256_set1_epi32(((1 << kGridShift) - 1) & ~1);
  const auto bytes8 = [&](size_t at, int& undecided) {
    const __m256i n = _mm256_sub_epi32(
        _mm256_castps_si256(_mm256_add_ps(_mm256_loadu_ps(values + at), grid)), gridBits);
    undecided = _mm256_movemask_ps(_mm256_castsi256_ps(
        _mm256_cmpeq_epi32(_mm256_and_si256(n, nearWhole), _mm256_setzero_si256())));
    return _mm256_srli_epi32(n, kGridShift);
  };
  const auto redo = [&](size_t at, int undecided) {
    for (; undecided != 0; undecided &= undecided - 1) {
      const size_t v = at + size_t(__builtin_ctz(unsigned(undecided)));
      out[v] = FormulaValue(row, taps, v);
    }
  };
  size_t k = 0;
  for (; k + 16 <= count; k += 16) {
    int undecided0, undecided1;
    const __m256i a = bytes8(k, undecided0), b = bytes8(k + 8, undecided1);
    // The shifted values lie within 0 .. 255 here, so the saturating packs keep them.
    const __m256i words = _mm256_packs_epi32(a, b);           // a0-3 b0-3 | a4-7 b4-7
    const __m256i bytes = _mm256_packus_epi16(words, words);  // per lane: a b a b (four each)
    const __m256i packed = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_castsi256_si128(packed));
    if ((undecided0 | undecided1) != 0) {
      redo(k, undecided0);
      redo(k + 8, undecided1);
    }
  }
  for (; k < count; ++k) out[k] = FormulaValue(row, taps, k);
}

void BilinearRows(const SBilinearRow* rows, size_t rowCount, const SLinearTap* taps,
                  const SFloatTap* floatTaps, size_t vectorCount, size_t dstWidth) {
  if (rowCount >= 2)
    BilinearValues<2>(rows, taps, floatTaps, vectorCount, dstWidth);
  else
    BilinearValues<1>(rows, taps, floatTaps, vectorCount, dstWidth);
  for (size_t r = 0; r < rowCount && r < 2; ++r) BilinearBytes(rows[r], taps, dstWidth);
}

// The Catmull-Rom cubic over four source pixels. With byte inputs the scalar formula
// computes the coefficients a, b and c without any rounding (they are halves of integers
// below 2^11), so they are formed here in integers and halved exactly; the polynomial,
// which rounds, is evaluated in the formula's order.
void CubicRow(const uint8_t* row, const SCubicTap* taps, size_t count, double* out) {
  const __m256d half = _mm256_set1_pd(0.5);
  for (size_t j = 0; j < count; ++j) {
    const SCubicTap tap = taps[j];
    const __m128i A = PixelInts(row + tap.at[0]), B = PixelInts(row + tap.at[1]);
    const __m128i C = PixelInts(row + tap.at[2]), D = PixelInts(row + tap.at[3]);
    // 2a = -A + 3B - 3C + D; 2b = 2A - 5B + 4C - D; 2c = C - A.
    const __m128i bc = _mm_sub_epi32(B, C);
    const __m128i a2 =
        _mm_add_epi32(_mm_sub_epi32(D, A), _mm_add_epi32(bc, _mm_slli_epi32(bc, 1)));
    const __m128i b2 = _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(A, 1), _mm_slli_epi32(C, 2)),
                                     _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(B, 2), B), D));
    const __m128i c2 = _mm_sub_epi32(C, A);
    const __m256d a = _mm256_cvtepi32_pd(a2) * half, b = _mm256_cvtepi32_pd(b2) * half;
    const __m256d c = _mm256_cvtepi32_pd(c2) * half, t = _mm256_set1_pd(tap.fraction);
    _mm256_storeu_pd(out + 3 * j, a * t * t * t + b * t * t + c * t + _mm256_cvtepi32_pd(B));
  }
}

// Lerp(top, bottom, f) turned to bytes, sixteen and then four values at a time.
size_t BlendRows(const double* top, const double* bottom, double fraction, size_t count,
                 uint8_t* out) {
  const __m256d w0 = _mm256_set1_pd(1 - fraction), w1 = _mm256_set1_pd(fraction);
  const auto value = [&](size_t k) {
    return ByteInts(_mm256_add_pd(_mm256_mul_pd(w0, _mm256_loadu_pd(top + k)),
                                  _mm256_mul_pd(w1, _mm256_loadu_pd(bottom + k))));
  };
  size_t k = 0;
  for (; k + 16 <= count; k += 16)
    StoreBytes16(out + k, value(k), value(k + 4), value(k + 8), value(k + 12));
  for (; k + 4 <= count; k += 4) StoreBytes4(out + k, value(k));
  return k;
}

// The cubic across four interpolated rows, turned to bytes.
size_t CubicRows(const double* const rows[4], double fraction, size_t count, uint8_t* out) {
  const __m256d t = _mm256_set1_pd(fraction);
  const double *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
  const auto value = [&](size_t k) {
    return ByteInts(CatmullRom(_mm256_loadu_pd(r0 + k), _mm256_loadu_pd(r1 + k),
                               _mm256_loadu_pd(r2 + k), _mm256_loadu_pd(r3 + k), t));
  };
  size_t k = 0;
  for (; k + 16 <= count; k += 16)
    StoreBytes16(out + k, value(k), value(k + 4), value(k + 8), value(k + 12));
  for (; k + 4 <= count; k += 4) StoreBytes4(out + k, value(k));
  return k;
}

constexpr SRowKernels kKernels{LinearRow, LinearRows2, BilinearRows, CubicRow, BlendRows, CubicRows};

}  // namespace

const SRowKernels* const kAvx2RowKernels = &kKernels;

}  // namespace zvk::resize

#else

namespace zvk::resize {
const SRowKernels* const kAvx2RowKernels = nullptr;
}  // namespace zvk::resize

#endif
