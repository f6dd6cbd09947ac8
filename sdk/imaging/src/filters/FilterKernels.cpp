// Convolution and median: validation and the split into tiles; the pixel loops are in
// FilterLoops_impl.h.

#include "zvk/imaging/FilterKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tbb/blocked_range2d.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "filters/FilterLoops.h"

namespace zvk::ir {
namespace {

// Runs tile(y0, y1, x0, x1) over row blocks of about 16k pixels and column tiles of at most
// filters::kTileWidth. Each output pixel is computed alone, so the split does not change
// the result.
template <typename Tile>
void ForTiles(int width, int height, const Tile& tile) {
  // Rounds up, so width 1300 gives 3 tiles of at most 434 columns and a grain of 16384 / 434 = 37
  // rows. The width must be positive, or the next line divides by zero; both callers return early
  // otherwise.
  const int tiles = (width + filters::kTileWidth - 1) / filters::kTileWidth;
  const int tileWidth = (width + tiles - 1) / tiles;
  const int rowGrain = std::max(1, 16384 / tileWidth);
  tbb::task_group_context context;
  tbb::parallel_for(
      tbb::blocked_range2d<int>(0, height, rowGrain, 0, tiles, 1),
      [&](const tbb::blocked_range2d<int>& r) {
        // A range may span several tiles, and each goes to the loop separately so that its stack
        // buffers are never overrun.
        for (int t = r.cols().begin(); t < r.cols().end(); ++t) {
          // Neighbouring tiles share a bound, leaving no gap or overlap: width 1300 splits at 433
          // and 866. The product is taken in 64 bits because t * width can exceed an int.
          const int x0 = int(int64_t(t) * width / tiles), x1 = int(int64_t(t + 1) * width / tiles);
          tile(r.rows().begin(), r.rows().end(), x0, x1);
        }
      },
      context);
}

template <typename T>
filters::TileLoop<T> ConvolutionLoop(const filters::SFilterLoops& loops, int kw, int kh) {
  // Both sides must fit, since the vector loops hold at most kMaxVectorSide rows: a 3 x 7 kernel
  // goes to the scalar loop. The width then picks the table entry; entry 0 is null, so kw must be
  // at least 1.
  const bool vector = kw <= filters::kMaxVectorSide && kh <= filters::kMaxVectorSide;
  if constexpr (std::is_same_v<T, uint16_t>) return vector ? loops.convolveU16[kw] : loops.convolveScalarU16;
  else if constexpr (std::is_same_v<T, int16_t>) return vector ? loops.convolveI16[kw] : loops.convolveScalarI16;
  else return vector ? loops.convolveF32[kw] : loops.convolveScalarF32;
}

template <typename T>
filters::TileLoop<T> MedianLoop(const filters::SFilterLoops& loops, int kw, int kh) {
  // Only square 3 and 5 windows have a sorting-network loop; a 3 x 5 window takes the insertion
  // loop.
  if constexpr (std::is_same_v<T, uint16_t>) {
    if (kw == kh && kw == 3) return loops.median3U16;
    if (kw == kh && kw == 5) return loops.median5U16;
    return loops.medianScalarU16;
  } else {
    if (kw == kh && kw == 3) return loops.median3F32;
    if (kw == kh && kw == 5) return loops.median5F32;
    return loops.medianScalarF32;
  }
}

}  // namespace

// The source and destination must not overlap: tiles run in parallel and read neighbouring source
// pixels while others are being written. The kernel is read row by row, kw weights to a row.
template <typename T>
void Convolution(int width, int height, const T* src, T* dst, const float* kernel, int kw, int kh) {
  if (width <= 0 || height <= 0) return;
  if (kw <= 0 || kh <= 0) {
    // No taps: every sum is +0.0, stored as 0.
    std::memset(dst, 0, size_t(width) * size_t(height) * sizeof(T));
    return;
  }
  const filters::SWindowJob<T> job{width, height, src, dst, kernel, kw, kh};
  const filters::TileLoop<T> loop = ConvolutionLoop<T>(filters::FilterLoops(), kw, kh);
  ForTiles(width, height, [&](int y0, int y1, int x0, int x1) { loop(job, y0, y1, x0, x1); });
}

template <typename T>
void MedianFilter(int width, int height, const T* src, T* dst, int kw, int kh) {
  // Leaves the destination untouched, unlike Convolution, which zeroes it for an empty kernel. The
  // tap limit matters because the scalar loop collects the window in a fixed array.
  if (width <= 0 || height <= 0 || kw < 1 || kh < 1 || kw * kh > kMaxKernelTaps) return;
  const filters::SWindowJob<T> job{width, height, src, dst, nullptr, kw, kh};
  const filters::TileLoop<T> loop = MedianLoop<T>(filters::FilterLoops(), kw, kh);
  ForTiles(width, height, [&](int y0, int y1, int x0, int x1) { loop(job, y0, y1, x0, x1); });
}

// The template bodies are visible only in this unit, so other units can link just the pixel types
// listed here; the median has no int16_t form.
template void Convolution<uint16_t>(int, int, const uint16_t*, uint16_t*, const float*, int, int);
template void Convolution<int16_t>(int, int, const int16_t*, int16_t*, const float*, int, int);
template void Convolution<float>(int, int, const float*, float*, const float*, int, int);
template void MedianFilter<uint16_t>(int, int, const uint16_t*, uint16_t*, int, int);
template void MedianFilter<float>(int, int, const float*, float*, int, int);

void GaussianBlurKernel(float sigma, float* kernel, int width, int height) {
  const int hw = width / 2, hh = height / 2, rowLength = 2 * hw + 1;
  const int n = width * height;
  if (std::fabs(sigma) < 1e-6f) {
    // The limit of a vanishing sigma: all weight on the centre tap.
    for (int i = 0; i < n; ++i) kernel[i] = 0.0f;
    if (n >= 1) kernel[hh * rowLength + hw] = 1.0f;
    return;
  }
  // The weight is exp(-(i² + j²) / 2σ²) / 2πσ², so the sign of sigma has no effect. With sigma 1,
  // a 3 x 3 corner has r = 1 and gets about 0.37 of the centre weight.
  const float t = (sigma + sigma) * sigma;
  const double f = 1.0 / ((6.283185307179586 * double(sigma)) * double(sigma));
  for (int i = -hh; i <= hh; ++i) {
    for (int j = -hw; j <= hw; ++j) {
      const float r = float(i * i + j * j) / t;
      kernel[(i + hh) * rowLength + (j + hw)] = float(std::pow(2.718281828, -double(r)) * f);
    }
  }
  if (n < 1) return;
  float sum = 0.0f;
  // Dividing by the sum makes the weights add up to about 1, so a flat image keeps its level
  // although the tails are cut off.
  for (int i = 0; i < n; ++i) sum += kernel[i];
  for (int i = 0; i < n; ++i) kernel[i] /= sum;
}

void BoxBlurKernel(float* kernel, int width, int height) {
  const int n = width * height;
  if (n < 1) return;
  const float w = 1.0f / float(n);
  for (int i = 0; i < n; ++i) kernel[i] = w;
}

// Every check comes before the first write, so false means the destination is unchanged. An empty
// image with valid pointers returns true with nothing written.
bool BoxBlur(TypedImageView dst, TypedImageView src, int size) {
  if (dst.type != src.type || dst.width != src.width || dst.height != src.height) return false;
  if (src.type != Int16 && src.type != UInt16 && src.type != Flt32) return false;
  // The size limit keeps the kernel to 25 taps, and the INT32_MAX tests keep the casts to int
  // below from truncating.
  if (size < 1 || size > 5 || !src.data || !dst.data || src.width > INT32_MAX || src.height > INT32_MAX) return false;
  float kernel[kMaxKernelTaps];
  BoxBlurKernel(kernel, size, size);
  const int w = int(src.width), h = int(src.height);
  switch (src.type) {
    case Int16: Convolution(w, h, static_cast<const int16_t*>(src.data), static_cast<int16_t*>(dst.data), kernel, size, size); break;
    case UInt16: Convolution(w, h, static_cast<const uint16_t*>(src.data), static_cast<uint16_t*>(dst.data), kernel, size, size); break;
    // Only Flt32 can arrive here, because the type check above rejects the rest.
    default: Convolution(w, h, static_cast<const float*>(src.data), static_cast<float*>(dst.data), kernel, size, size); break;
  }
  return true;
}

}  // namespace zvk::ir
