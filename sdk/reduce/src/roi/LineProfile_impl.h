#pragma once
// The typed passes of the line profiles, instantiated once per element type in the
// generated LineProfile_<type>.cpp units (from LineProfile_source.cpp.in). Only arithmetic:
// LineProfile.cpp validates, allocates and finishes.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "roi/KeptScratch.h"
#include "zvk/ParallelRanges.h"
#include "zvk/Values.h"

namespace zvk::reduce::profile {

// Per position: the running statistic and the pixel count; for the deviation also the
// second pass's sums of differences (s1) and squared differences (s2).
struct SAccumulators {
  std::vector<double> acc;
  std::vector<uint32_t> count;
  std::vector<double> s1;
  std::vector<double> s2;
};

// Bands of whole rows of about 64k pixels, at most 64, summed in row order, so the result
// does not depend on how the scheduler runs them.
constexpr size_t kBandPixels = 65536;
constexpr size_t kMaxBands = 64;

inline size_t RowsPerBand(size_t width, size_t height) {
  size_t rows = std::max<size_t>(1, kBandPixels / std::max<size_t>(width, 1));
  if ((height + rows - 1) / rows > kMaxBands) rows = (height + kMaxBands - 1) / kMaxBands;
  return rows;
}

// sum[x] += row[x] for every column. Each column's additions keep their order, so the
// vector loops give the scalar sums.
template <typename T>
void AddRow(const T* row, size_t width, double* sum) {
  size_t x = 0;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, float>) {
    for (; x + 4 <= width; x += 4) {
      const __m128 v = _mm_loadu_ps(row + x);
      _mm_storeu_pd(sum + x, _mm_add_pd(_mm_loadu_pd(sum + x), _mm_cvtps_pd(v)));
      _mm_storeu_pd(sum + x + 2, _mm_add_pd(_mm_loadu_pd(sum + x + 2), _mm_cvtps_pd(_mm_movehl_ps(v, v))));
    }
  } else if constexpr (std::is_same_v<T, double>) {
    for (; x + 2 <= width; x += 2) _mm_storeu_pd(sum + x, _mm_add_pd(_mm_loadu_pd(sum + x), _mm_loadu_pd(row + x)));
  } else if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
    // Small integers widen to 32 bits, which convert to double exactly.
    const __m128i zero = _mm_setzero_si128();
    for (; x + 8 <= width; x += 8) {
      __m128i w;
      if constexpr (sizeof(T) == 1) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x));
        w = std::is_signed_v<T> ? _mm_srai_epi16(_mm_unpacklo_epi8(zero, b), 8) : _mm_unpacklo_epi8(b, zero);
      } else {
        w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      }
      const __m128i lo = std::is_signed_v<T> ? _mm_srai_epi32(_mm_unpacklo_epi16(zero, w), 16)
                                             : _mm_unpacklo_epi16(w, zero);
      const __m128i hi = std::is_signed_v<T> ? _mm_srai_epi32(_mm_unpackhi_epi16(zero, w), 16)
                                             : _mm_unpackhi_epi16(w, zero);
      _mm_storeu_pd(sum + x, _mm_add_pd(_mm_loadu_pd(sum + x), _mm_cvtepi32_pd(lo)));
      _mm_storeu_pd(sum + x + 2, _mm_add_pd(_mm_loadu_pd(sum + x + 2), _mm_cvtepi32_pd(_mm_shuffle_epi32(lo, 0x4E))));
      _mm_storeu_pd(sum + x + 4, _mm_add_pd(_mm_loadu_pd(sum + x + 4), _mm_cvtepi32_pd(hi)));
      _mm_storeu_pd(sum + x + 6, _mm_add_pd(_mm_loadu_pd(sum + x + 6), _mm_cvtepi32_pd(_mm_shuffle_epi32(hi, 0x4E))));
    }
  }
#endif
  for (; x < width; ++x) sum[x] += static_cast<double>(row[x]);
}

// Column sums of rows [y0, y1) into sum and count (the count only with a mask). The masked
// form adds 0.0 for a pixel outside, which leaves every sum as it is and lets it vectorise.
template <typename T, bool kMask>
void SumColumns(const T* image, size_t width, size_t y0, size_t y1, const uint8_t* mask, size_t stride,
                const double* mean, double* sum, double* sumSq, uint32_t* count) {
  for (size_t y = y0; y < y1; ++y) {
    const T* row = image + y * width;
    const uint8_t* m = kMask ? mask + y * stride : nullptr;
    if (mean) {
      for (size_t x = 0; x < width; ++x) {
        const double d = static_cast<double>(row[x]) - mean[x];
        const bool in = !kMask || m[x] != 0;
        sum[x] += in ? d : 0.0;
        sumSq[x] += in ? d * d : 0.0;
      }
    } else if constexpr (kMask) {
      for (size_t x = 0; x < width; ++x) {
        sum[x] += m[x] != 0 ? static_cast<double>(row[x]) : 0.0;
        count[x] += m[x] != 0;
      }
    } else {
      AddRow(row, width, sum);
    }
  }
}

struct SBandSums {
  std::vector<double> sums;
  std::vector<uint32_t> counts;
};

// One pass of column sums (mean == nullptr) or of the deviation's differences, in bands
// combined in band order.
template <typename T>
void ColumnPass(const T* image, size_t width, size_t height, const uint8_t* mask, size_t stride, SAccumulators& a,
                bool second) {
  const size_t rows = RowsPerBand(width, height);
  const size_t bands = (height + rows - 1) / rows;
  // The bands' sums are kept for the next call: fresh pages at every call cost more than
  // the sums.
  CKeptScratch<SBandSums> kept;
  std::vector<double>& sums = kept->sums;
  std::vector<uint32_t>& counts = kept->counts;
  sums.assign(bands * width * (second ? 2 : 1), 0.0);
  counts.assign(mask && !second ? bands * width : 0, 0);
  ForEachRangeParallel(bands, 1, [&](size_t rBegin, size_t rEnd) {
    for (size_t k = rBegin; k < rEnd; ++k) {
      const size_t y0 = k * rows, y1 = std::min(height, y0 + rows);
      double* sum = sums.data() + k * width * (second ? 2 : 1);
      double* sumSq = second ? sum + width : nullptr;
      uint32_t* count = counts.empty() ? nullptr : counts.data() + k * width;
      const double* mean = second ? a.acc.data() : nullptr;
      if (mask)
        SumColumns<T, true>(image, width, y0, y1, mask, stride, mean, sum, sumSq, count);
      else
        SumColumns<T, false>(image, width, y0, y1, mask, stride, mean, sum, sumSq, count);
    }
  });
  for (size_t k = 0; k < bands; ++k) {
    const double* sum = sums.data() + k * width * (second ? 2 : 1);
    for (size_t x = 0; x < width; ++x) {
      if (second) {
        a.s1[x] += sum[x];
        a.s2[x] += sum[width + x];
      } else {
        a.acc[x] += sum[x];
      }
    }
    if (!counts.empty())
      for (size_t x = 0; x < width; ++x) a.count[x] += counts[k * width + x];
  }
  if (!mask && !second) std::fill(a.count.begin(), a.count.end(), static_cast<uint32_t>(height));
}

// Column extremes, in chunks of whole columns so that each column is walked in row order:
// the first pixel sets the extreme and a later one replaces it only when smaller (larger).
template <typename T>
void ColumnExtremes(const T* image, size_t width, size_t height, const uint8_t* mask, size_t stride,
                    SAccumulators& a, bool smallest) {
  constexpr size_t kChunk = 256;
  ForEachRangeParallel((width + kChunk - 1) / kChunk, 1, [&](size_t rBegin, size_t rEnd) {
    for (size_t c = rBegin; c < rEnd; ++c) {
      const size_t x0 = c * kChunk, x1 = std::min(width, x0 + kChunk);
      for (size_t y = 0; y < height; ++y) {
        const T* row = image + y * width;
        for (size_t x = x0; x < x1; ++x) {
          if (mask && mask[y * stride + x] == 0) continue;
          const double v = static_cast<double>(row[x]);
          double& e = a.acc[x];
          if (a.count[x]++ == 0 || (smallest ? v < e : v > e)) e = v;
        }
      }
    }
  });
}

#if defined(__SSE2__)
// The sums and counts of eight rows [y, y + 8), each in column order as a row on its own
// gives them: a row's sum is one chain of dependent additions, and rows side by side keep
// several chains in flight, two rows to a register. A pixel left out adds 0.0, which leaves
// a sum that starts at +0.0 as it is.
template <typename T>
void EightRowSums(const T* image, size_t width, size_t y, const uint8_t* mask, size_t stride, SAccumulators& a) {
  const T* rows[8];
  const uint8_t* masks[8];
  for (size_t r = 0; r < 8; ++r) {
    rows[r] = image + (y + r) * width;
    masks[r] = mask ? mask + (y + r) * stride : nullptr;
  }
  auto value = [&](size_t r, size_t x) {
    const double v = static_cast<double>(rows[r][x]);
    return !mask || masks[r][x] != 0 ? v : 0.0;
  };
  __m128d e01 = _mm_setzero_pd(), e23 = e01, e45 = e01, e67 = e01;
  for (size_t x = 0; x < width; ++x) {
    e01 = _mm_add_pd(e01, _mm_set_pd(value(1, x), value(0, x)));
    e23 = _mm_add_pd(e23, _mm_set_pd(value(3, x), value(2, x)));
    e45 = _mm_add_pd(e45, _mm_set_pd(value(5, x), value(4, x)));
    e67 = _mm_add_pd(e67, _mm_set_pd(value(7, x), value(6, x)));
  }
  _mm_storeu_pd(&a.acc[y], e01);
  _mm_storeu_pd(&a.acc[y + 2], e23);
  _mm_storeu_pd(&a.acc[y + 4], e45);
  _mm_storeu_pd(&a.acc[y + 6], e67);
  for (size_t r = 0; r < 8; ++r) {
    uint32_t n = static_cast<uint32_t>(width);
    if (mask) {
      n = 0;
      for (size_t x = 0; x < width; ++x) n += masks[r][x] != 0;
    }
    a.count[y + r] = n;
  }
}

#endif

// Row statistics: each row on its own, in column order.
template <typename T>
void RowPass(const T* image, size_t width, size_t height, const uint8_t* mask, size_t stride, SAccumulators& a,
             int32_t statistic) {
  const size_t grain = std::max<size_t>(1, kBandPixels / std::max<size_t>(width, 1));
  ForEachRangeParallel(height, grain, [&](size_t rBegin, size_t rEnd) {
    size_t y = rBegin;
#if defined(__SSE2__)
    // Sums and means: eight rows at a time.
    if (statistic == 2 || statistic == 3)
      for (; y + 8 <= rEnd; y += 8) EightRowSums(image, width, y, mask, stride, a);
#endif
    for (; y < rEnd; ++y) {
      const T* row = image + y * width;
      const uint8_t* m = mask ? mask + y * stride : nullptr;
      double e = 0.0;
      uint32_t n = 0;
      for (size_t x = 0; x < width; ++x) {
        if (m && m[x] == 0) continue;
        const double v = static_cast<double>(row[x]);
        if (statistic == 0)
          e = (n == 0 || v < e) ? v : e;
        else if (statistic == 1)
          e = (n == 0 || v > e) ? v : e;
        else
          e += v;
        ++n;
      }
      a.acc[y] = e;
      a.count[y] = n;
      if (statistic != 4 || n == 0) continue;
      const double mean = e / n;
      double s1 = 0.0, s2 = 0.0;
      for (size_t x = 0; x < width; ++x) {
        if (m && m[x] == 0) continue;
        const double d = static_cast<double>(row[x]) - mean;
        s1 += d;
        s2 += d * d;
      }
      a.s1[y] = s1;
      a.s2[y] = s2;
    }
  });
}

// The accumulators of an image's thick profile; the statistic lies in 0..4 and the
// accumulators are sized for the direction, zeroed.
template <typename T>
void ThickProfileImage(const T* image, size_t width, size_t height, const uint8_t* mask, size_t stride,
                       bool vertical, int32_t statistic, SAccumulators& a) {
  if (vertical) {
    RowPass(image, width, height, mask, stride, a, statistic);
    return;
  }
  if (statistic == 0 || statistic == 1) {
    ColumnExtremes(image, width, height, mask, stride, a, statistic == 0);
    return;
  }
  ColumnPass(image, width, height, mask, stride, a, false);
  if (statistic != 4) return;
  for (size_t x = 0; x < width; ++x) a.acc[x] = a.count[x] ? a.acc[x] / a.count[x] : 0.0;
  ColumnPass(image, width, height, mask, stride, a, true);
}

// The thin profile's values: the pixel under each point, 0 outside the image.
template <typename T>
void SampleLine(const T* image, size_t width, size_t height, const SPoint* points, size_t count, float* out) {
  for (size_t i = 0; i < count; ++i) {
    const auto x = static_cast<uint32_t>(points[i].x), y = static_cast<uint32_t>(points[i].y);
    out[i] = (x < width && y < height) ? static_cast<float>(image[x + width * size_t(y)]) : 0.0f;
  }
}

}  // namespace zvk::reduce::profile
