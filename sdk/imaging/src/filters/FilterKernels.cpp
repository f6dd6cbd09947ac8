// Convolution and median over nine pieces: eight interior bands that address the source
// directly and one border piece that reflects every tap.

#include "zvk/imaging/FilterKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

namespace zvk::ir {
namespace {

// Mirror without repeating the edge; repeated so that images smaller than half the
// window still land inside.
inline int Reflect(int m, int n) {
  if (n <= 1) return 0;
  while (m < 0 || m >= n) {
    if (m < 0) m = -m;
    if (m >= n) m = 2 * n - 2 - m;
  }
  return m;
}

template <typename T>
inline T StoreSum(float sum) {
  if constexpr (std::is_same_v<T, float>) {
    return sum;
  } else {
    if (std::isnan(sum)) return T(0);
    const float lo = float(std::numeric_limits<T>::min()), hi = float(std::numeric_limits<T>::max());
    return T(std::lrint(std::clamp(sum, lo, hi)));
  }
}

// Runs pixel(x, y, direct) over the nine pieces; direct is true inside the interior.
template <typename Pixel>
void ForNinePieces(int width, int height, int kw, int kh, const Pixel& pixel) {
  const int hw = kw / 2, hh = kh / 2;
  const int band = std::max(0, (height - 2 * hh) / 8);
  tbb::task_group_context context;
  tbb::parallel_for(
      0, 9, 1,
      [&](int t) {
        if (t < 8) {
          const int y0 = hh + t * band;
          const int y1 = t < 7 ? y0 + band : height - hh;
          for (int y = y0; y < y1; ++y)
            for (int x = hw; x < width - hw; ++x) pixel(x, y, true);
          return;
        }
        for (int y = 0; y < height; ++y) {
          const bool edgeRow = y < hh || y >= height - hh;
          if (edgeRow || width - hw <= hw) {
            for (int x = 0; x < width; ++x) pixel(x, y, false);
            continue;
          }
          for (int x = 0; x < hw; ++x) pixel(x, y, false);
          for (int x = width - hw; x < width; ++x) pixel(x, y, false);
        }
      },
      context);
}

template <typename T>
void InsertSorted(T* a, int& count, T v) {
  if (count == 0) {
    a[0] = v;
  } else if (v >= a[count - 1]) {
    a[count] = v;
  } else if (a[0] >= v) {
    std::copy_backward(a, a + count, a + count + 1);
    a[0] = v;
  } else {
    int lo = 0, hi = count - 1, mid = hi / 2, pos = -1;
    while (hi >= lo) {
      if (a[mid] == v) {
        pos = mid;
        break;
      }
      if (a[mid] > v) hi = mid - 1;
      else lo = mid + 1;
      mid = (lo + hi) / 2;
    }
    if (pos < 0) pos = a[mid] > v ? mid : mid + 1;
    std::copy_backward(a + pos, a + count, a + count + 1);
    a[pos] = v;
  }
  ++count;
}

}  // namespace

template <typename T>
void Convolution(int width, int height, const T* src, T* dst, const float* kernel, int kw, int kh) {
  if (width <= 0 || height <= 0) return;
  const int hw = kw / 2, hh = kh / 2;
  ForNinePieces(width, height, kw, kh, [&](int x, int y, bool direct) {
    float sum = 0.0f;
    for (int ky = 0; ky < kh; ++ky) {
      const int sy = direct ? y - hh + ky : Reflect(y - hh + ky, height);
      const T* row = src + size_t(sy) * size_t(width);
      const float* w = kernel + ky * kw;
      for (int kx = 0; kx < kw; ++kx) {
        const int sx = direct ? x - hw + kx : Reflect(x - hw + kx, width);
        sum += float(row[sx]) * w[kx];
      }
    }
    dst[size_t(y) * size_t(width) + size_t(x)] = StoreSum<T>(sum);
  });
}

template <typename T>
void MedianFilter(int width, int height, const T* src, T* dst, int kw, int kh) {
  if (width <= 0 || height <= 0 || kw < 1 || kh < 1 || kw * kh > kMaxKernelTaps) return;
  const int hw = kw / 2, hh = kh / 2;
  ForNinePieces(width, height, kw, kh, [&](int x, int y, bool direct) {
    T window[kMaxKernelTaps];
    int count = 0;
    for (int ky = 0; ky < kh; ++ky) {
      const int sy = direct ? y - hh + ky : Reflect(y - hh + ky, height);
      const T* row = src + size_t(sy) * size_t(width);
      for (int kx = 0; kx < kw; ++kx) {
        const int sx = direct ? x - hw + kx : Reflect(x - hw + kx, width);
        InsertSorted(window, count, row[sx]);
      }
    }
    dst[size_t(y) * size_t(width) + size_t(x)] = window[(kw * kh) / 2];
  });
}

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
  for (int i = 0; i < n; ++i) sum += kernel[i];
  for (int i = 0; i < n; ++i) kernel[i] /= sum;
}

void BoxBlurKernel(float* kernel, int width, int height) {
  const int n = width * height;
  if (n < 1) return;
  const float w = 1.0f / float(n);
  for (int i = 0; i < n; ++i) kernel[i] = w;
}

bool BoxBlur(TypedImageView dst, TypedImageView src, int size) {
  if (dst.type != src.type || dst.width != src.width || dst.height != src.height) return false;
  if (src.type != Int16 && src.type != UInt16 && src.type != Flt32) return false;
  if (size < 1 || size > 5 || !src.data || !dst.data || src.width > INT32_MAX || src.height > INT32_MAX) return false;
  float kernel[kMaxKernelTaps];
  BoxBlurKernel(kernel, size, size);
  const int w = int(src.width), h = int(src.height);
  switch (src.type) {
    case Int16: Convolution(w, h, static_cast<const int16_t*>(src.data), static_cast<int16_t*>(dst.data), kernel, size, size); break;
    case UInt16: Convolution(w, h, static_cast<const uint16_t*>(src.data), static_cast<uint16_t*>(dst.data), kernel, size, size); break;
    default: Convolution(w, h, static_cast<const float*>(src.data), static_cast<float*>(dst.data), kernel, size, size); break;
  }
  return true;
}

}  // namespace zvk::ir
