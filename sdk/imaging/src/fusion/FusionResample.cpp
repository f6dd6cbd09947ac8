// Resampling for the fusion: nearest and bilinear resizes and the alignment warps.

#include "fusion/FusionResample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zvk::ir::fusion {

namespace {

// Sample positions on pixel centres: x_src = (x + 0.5) * n / m - 0.5, clamped so that
// the outer half pixels repeat the edge instead of reading past it.
void BilinearTaps(uint64_t sourceLength, uint64_t length, std::vector<STap>& taps) {
  taps.resize(length);
  const double scale = static_cast<double>(sourceLength) / static_cast<double>(length);
  for (uint64_t i = 0; i < length; ++i) {
    const double f = (static_cast<double>(i) + 0.5) * scale - 0.5;
    double base = std::floor(f);
    float weight = static_cast<float>(f - base);
    if (base < 0) {
      base = 0;
      weight = 0;
    }
    auto first = static_cast<uint64_t>(base);
    if (first >= sourceLength - 1) {
      first = sourceLength - 1;
      weight = 0;
    }
    taps[i] = {first, std::min(first + 1, sourceLength - 1), weight};
  }
}

// Rounds half away from zero as lround does, clamped to a level. The sum is exact in
// double for every float below 2^29, so no value just under a half rounds up; below -0.5
// the truncation may differ from lround, but both clamp to 0.
inline uint8_t Round8(float v) {
  const double r = static_cast<double>(v) + 0.5;
  if (!(r < 256.0)) return 255;
  return r < 1.0 ? 0 : static_cast<uint8_t>(static_cast<int>(r));
}

bool Invert3x3(const double m[9], double inv[9]) {
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], k = m[8];
  const double c00 = e * k - f * h, c01 = f * g - d * k, c02 = d * h - e * g;
  const double det = a * c00 + b * c01 + c * c02;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  const double s = 1.0 / det;
  inv[0] = c00 * s;
  inv[1] = (c * h - b * k) * s;
  inv[2] = (b * f - c * e) * s;
  inv[3] = c01 * s;
  inv[4] = (a * k - c * g) * s;
  inv[5] = (c * d - a * f) * s;
  inv[6] = c02 * s;
  inv[7] = (b * g - a * h) * s;
  inv[8] = (a * e - b * d) * s;
  for (int i = 0; i < 9; ++i)
    if (!std::isfinite(inv[i])) return false;
  return true;
}

}  // namespace

void ResizeNearest(const SPlane& src, const SPlane& dst) {
  SResampleScratch scratch;
  ResizeNearest(src, dst, scratch);
}

void ResizeNearest(const SPlane& src, const SPlane& dst, SResampleScratch& scratch) {
  const int ch = dst.channels;
  std::vector<uint64_t>& columns = scratch.nearestColumns;
  const double xs = static_cast<double>(src.width) / static_cast<double>(dst.width);
  const double ys = static_cast<double>(src.height) / static_cast<double>(dst.height);
  if (scratch.nearestSizes[0] != src.width || scratch.nearestSizes[1] != dst.width || scratch.nearestChannels != ch ||
      columns.size() != dst.width) {
    columns.resize(dst.width);
    for (uint64_t x = 0; x < dst.width; ++x)
      columns[x] = std::min(static_cast<uint64_t>(std::floor(static_cast<double>(x) * xs)), src.width - 1) * ch;
    scratch.nearestSizes[0] = src.width;
    scratch.nearestSizes[1] = dst.width;
    scratch.nearestChannels = ch;
  }
  ForRowRanges(dst.height, dst.width, [&](uint64_t first, uint64_t last) {
    for (uint64_t y = first; y < last; ++y) {
      const uint64_t sy = std::min(static_cast<uint64_t>(std::floor(static_cast<double>(y) * ys)), src.height - 1);
      const uint8_t* in = src.data + sy * src.stride;
      uint8_t* out = dst.data + y * dst.stride;
      for (uint64_t x = 0; x < dst.width; ++x)
        for (int k = 0; k < ch; ++k) out[x * ch + k] = in[columns[x] + k];
    }
  });
}

// Source row `y` interpolated across the destination columns, each value the formula's
// r[a] + (r[b] - r[a]) * wx in float: the destination rows that share a source row take
// it from here instead of interpolating it again.
template <int Ch>
void InterpolateRow(const uint8_t* row, uint64_t sourceWidth, const std::vector<STap>& xt, float* values) {
  const uint64_t width = xt.size();
  uint64_t x = 0;
#if defined(__SSE2__)
  if constexpr (Ch == 3) {
    // Four bytes from each of a pixel's two neighbours, the channels and one byte past
    // them, whose value lands in the next pixel's first channel until that pixel is
    // written. The last columns read their bytes one at a time: four from the last pixel
    // would pass the row's end.
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](uint64_t at) {
      int32_t four;
      std::memcpy(&four, row + at, sizeof four);
      return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero));
    };
    for (; x < width && xt[x].second + 1 < sourceWidth; ++x) {
      const __m128 a = load(xt[x].first * 3), b = load(xt[x].second * 3);
      const __m128 v = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(xt[x].weight)));
      _mm_storeu_ps(values + x * 3, v);
    }
  }
#endif
  for (; x < width; ++x) {
    const uint64_t a = xt[x].first * Ch, b = xt[x].second * Ch;
    const float wx = xt[x].weight;
    for (int k = 0; k < Ch; ++k) values[x * Ch + k] = row[a + k] + (row[b + k] - row[a + k]) * wx;
  }
}

// out[j] = Round8(top[j] + (bottom[j] - top[j]) * wy) for j < count.
void BlendRows(const float* top, const float* bottom, float wy, uint64_t count, uint8_t* out) {
  uint64_t j = 0;
#if defined(__SSE2__)
  // Round8 in lanes: for v clamped to [0, 255], floor(v + 0.5) is its truncation plus one
  // where the fraction (exact in float) reaches a half, which is what the double sum of
  // Round8 gives for every float; values outside the levels clamp as there. The blended
  // values of 8-bit samples are never NaN.
  const __m128 w = _mm_set1_ps(wy), lowest = _mm_setzero_ps(), highest = _mm_set1_ps(255.0f),
               half = _mm_set1_ps(0.5f);
  auto round = [&](__m128 v) {
    v = _mm_min_ps(_mm_max_ps(v, lowest), highest);
    const __m128i whole = _mm_cvttps_epi32(v);
    const __m128 up = _mm_cmpge_ps(_mm_sub_ps(v, _mm_cvtepi32_ps(whole)), half);
    return _mm_sub_epi32(whole, _mm_castps_si128(up));
  };
  auto blend = [&](uint64_t at) {
    const __m128 t = _mm_loadu_ps(top + at), b = _mm_loadu_ps(bottom + at);
    return round(_mm_add_ps(t, _mm_mul_ps(_mm_sub_ps(b, t), w)));
  };
  for (; j + 8 <= count; j += 8) {
    const __m128i words = _mm_packs_epi32(blend(j), blend(j + 4));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(words, words));
  }
#endif
  for (; j < count; ++j) out[j] = Round8(top[j] + (bottom[j] - top[j]) * wy);
}

// The rows [first, last) of a bilinear resize with `Ch` channels known to the compiler,
// into `buffer`'s two rows of count + 1 values. Each task keeps the two source rows it
// last interpolated: neighbouring destination rows mostly share one or both.
template <int Ch>
void ResizeBilinearRows(const SPlane& src, const SPlane& dst, const std::vector<STap>& xt,
                        const std::vector<STap>& yt, uint64_t first, uint64_t last, float* buffer) {
  const uint64_t count = dst.width * Ch;
  float* rows[2] = {buffer, buffer + count + 1};
  uint64_t held[2] = {UINT64_MAX, UINT64_MAX};
  for (uint64_t y = first; y < last; ++y) {
    const uint64_t need[2] = {yt[y].first, yt[y].second};
    if (held[0] != need[0] && held[1] == need[0]) {
      std::swap(rows[0], rows[1]);
      std::swap(held[0], held[1]);
    }
    for (int r = 0; r < 2; ++r) {
      if (held[r] == need[r]) continue;
      InterpolateRow<Ch>(src.data + need[r] * src.stride, src.width, xt, rows[r]);
      held[r] = need[r];
    }
    BlendRows(rows[0], rows[1], yt[y].weight, count, dst.data + y * dst.stride);
  }
}

void ResizeBilinear(const SPlane& src, const SPlane& dst) {
  SResampleScratch scratch;
  ResizeBilinear(src, dst, scratch);
}

void ResizeBilinear(const SPlane& src, const SPlane& dst, SResampleScratch& scratch) {
  uint64_t* sizes = scratch.bilinearSizes;
  if (sizes[0] != src.width || sizes[2] != dst.width || scratch.columns.size() != dst.width) {
    BilinearTaps(src.width, dst.width, scratch.columns);
    sizes[0] = src.width;
    sizes[2] = dst.width;
  }
  if (sizes[1] != src.height || sizes[3] != dst.height || scratch.rows.size() != dst.height) {
    BilinearTaps(src.height, dst.height, scratch.rows);
    sizes[1] = src.height;
    sizes[3] = dst.height;
  }
  // Two rows for each of the scheduler's thread slots, sized here before any task runs: a
  // thread runs one task of the call at a time, so its rows are its own. One value of room
  // past each row for the vector interpolation's fourth lane.
  const size_t slots = ThreadSlots();
  const size_t values = 2 * (dst.width * static_cast<uint64_t>(dst.channels) + 1);
  if (scratch.values.size() < slots) scratch.values.resize(slots);
  for (std::vector<float>& buffer : scratch.values)
    if (buffer.size() < values) buffer.resize(values);
  const std::vector<STap>& xt = scratch.columns;
  const std::vector<STap>& yt = scratch.rows;
  ForRowRanges(dst.height, dst.width, [&](uint64_t first, uint64_t last) {
    const size_t slot = CurrentThreadSlot();
    std::vector<float> own;
    float* buffer = nullptr;
    if (slot < scratch.values.size()) {
      buffer = scratch.values[slot].data();
    } else {
      own.resize(values);
      buffer = own.data();
    }
    if (dst.channels == 1)
      ResizeBilinearRows<1>(src, dst, xt, yt, first, last, buffer);
    else
      ResizeBilinearRows<3>(src, dst, xt, yt, first, last, buffer);
  });
}

bool Warp(const SPlane& src, const SPlane& dst, const double m[9], bool perspective) {
  double full[9] = {m[0], m[1], m[2], m[3], m[4], m[5], 0, 0, 1};
  if (perspective) std::copy_n(m, 9, full);
  double inv[9];
  if (!Invert3x3(full, inv)) return false;
  const int ch = dst.channels;
  const auto sw = static_cast<double>(src.width), sh = static_cast<double>(src.height);
  ForRowRanges(dst.height, dst.width, [&](uint64_t first, uint64_t last) {
    for (uint64_t y = first; y < last; ++y) {
      uint8_t* out = dst.data + y * dst.stride;
      const auto fy = static_cast<double>(y);
      for (uint64_t x = 0; x < dst.width; ++x) {
        const auto fx = static_cast<double>(x);
        double sx = inv[0] * fx + inv[1] * fy + inv[2];
        double sy = inv[3] * fx + inv[4] * fy + inv[5];
        if (perspective) {
          const double w = inv[6] * fx + inv[7] * fy + inv[8];
          const double s = w != 0.0 ? 1.0 / w : 0.0;
          sx *= s;
          sy *= s;
        }
        uint8_t* px = out + x * ch;
        // Whole pixels outside, and far-away or non-finite positions, are plain border.
        if (!(sx > -1.0 && sy > -1.0 && sx < sw && sy < sh)) {
          for (int k = 0; k < ch; ++k) px[k] = 0;
          continue;
        }
        const double x0 = std::floor(sx), y0 = std::floor(sy);
        const auto ax = static_cast<float>(sx - x0), ay = static_cast<float>(sy - y0);
        const auto ix = static_cast<int64_t>(x0), iy = static_cast<int64_t>(y0);
        const auto w = static_cast<int64_t>(src.width), h = static_cast<int64_t>(src.height);
        auto at = [&](int64_t cx, int64_t cy, int k) -> float {
          if (cx < 0 || cy < 0 || cx >= w || cy >= h) return 0.0f;
          return src.data[static_cast<uint64_t>(cy) * src.stride + static_cast<uint64_t>(cx) * ch + k];
        };
        for (int k = 0; k < ch; ++k) {
          const float top = at(ix, iy, k) + (at(ix + 1, iy, k) - at(ix, iy, k)) * ax;
          const float bottom = at(ix, iy + 1, k) + (at(ix + 1, iy + 1, k) - at(ix, iy + 1, k)) * ax;
          px[k] = Round8(top + (bottom - top) * ay);
        }
      }
    }
  });
  return true;
}

}  // namespace zvk::ir::fusion
