/*
 * Resizes RGB24 images with plain double arithmetic, by nearest pixel, bilinear or bicubic. A
 * destination index becomes a fraction of the extent, the fraction a source position, and the
 * position a byte triple. Column positions are worked out once and reused for every row, while row
 * positions are found row by row. Exact bytes matter, so the truncations and the form of the
 * formulas are part of the result.
 */
#include "ResizeImageReference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zvk::test {
namespace {

struct SSamplePos {
  // Four neighbouring indices, already clamped to the image: bicubic uses all of them, bilinear
  // the middle two.
  int64_t at[4];
  double fraction;
};

double CubicHermite(double A, double B, double C, double D, double t) {
  const double a = -A / 2.0 + (3.0 * B) / 2.0 - (3.0 * C) / 2.0 + D / 2.0;
  const double b = A - (5.0 * B) / 2.0 + 2.0 * C - D / 2.0;
  const double c = -A / 2.0 + C / 2.0;
  return a * t * t * t + b * t * t + c * t + B;
}

double Lerp(double a, double b, double t) { return (1 - t) * a + t * b; }

int64_t Clamp(int64_t i, int64_t last) { return std::min(std::max<int64_t>(i, 0), last); }

// The first index maps to 0 and the last to 1. A single sample takes the middle, which also avoids
// dividing by zero.
double Fraction(uint64_t i, uint64_t n) { return n > 1 ? double(i) / double(n - 1) : 0.5; }

SSamplePos InterpolationPos(double u, uint64_t size) {
  const double x = u * double(size) - 0.5;
  // The cast truncates toward zero while the fraction uses floor. For u = 0, x is -0.5, giving
  // index 0 with fraction 0.5: an even mix of pixels 0 and 1.
  const auto ix = static_cast<int64_t>(x);
  const int64_t last = int64_t(size) - 1;
  return {{Clamp(ix - 1, last), Clamp(ix, last), Clamp(ix + 1, last), Clamp(ix + 2, last)},
          x - std::floor(x)};
}

int64_t NearestIndex(double u, uint64_t size) {
  // u = 1 lands on `size` itself, one past the end, so the clamp is needed.
  return Clamp(static_cast<int64_t>(u * double(size)), int64_t(size) - 1);
}

// Fractions are cut off, not rounded: 15.5 becomes 15. The range tests come first because casting
// an out-of-range double is undefined.
uint8_t ToByte(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v);
}

const uint8_t* Pixel(const TypedImageView& view, int64_t x, int64_t y) {
  return static_cast<const uint8_t*>(view.data) + uint64_t(y) * view.rowStride + 3 * uint64_t(x);
}

struct SRows {
  const uint8_t* at[4];
  double fraction;
};

SRows RowsAt(const TypedImageView& view, const SSamplePos& py) {
  const auto* base = static_cast<const uint8_t*>(view.data);
  return {{base + uint64_t(py.at[0]) * view.rowStride, base + uint64_t(py.at[1]) * view.rowStride,
           base + uint64_t(py.at[2]) * view.rowStride, base + uint64_t(py.at[3]) * view.rowStride},
          py.fraction};
}

// Blends across both rows first, then between them; only the final value is truncated.
void BilinearAt(const SRows& rows, const SSamplePos& px, uint8_t* out) {
  const uint64_t x0 = 3 * uint64_t(px.at[1]), x1 = 3 * uint64_t(px.at[2]);
  for (int c = 0; c < 3; ++c) {
    const double top = Lerp(rows.at[1][x0 + c], rows.at[1][x1 + c], px.fraction);
    const double bottom = Lerp(rows.at[2][x0 + c], rows.at[2][x1 + c], px.fraction);
    out[c] = ToByte(Lerp(top, bottom, rows.fraction));
  }
}

void BicubicAt(const SRows& rows, const SSamplePos& px, uint8_t* out) {
  const uint64_t x[4] = {3 * uint64_t(px.at[0]), 3 * uint64_t(px.at[1]), 3 * uint64_t(px.at[2]),
                         3 * uint64_t(px.at[3])};
  for (int c = 0; c < 3; ++c) {
    double r[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t* row = rows.at[k];
      // Intermediate values stay unclamped, since clamping them would change the vertical pass.
      r[k] = CubicHermite(row[x[0] + c], row[x[1] + c], row[x[2] + c], row[x[3] + c], px.fraction);
    }
    out[c] = ToByte(CubicHermite(r[0], r[1], r[2], r[3], rows.fraction));
  }
}

// The library's view check for the still-image code, inlined here: data present,
// extents non-zero and within 32-bit signed range, a row stride holding a whole row.
bool Rgb24View(const TypedImageView& view) {
  constexpr uint64_t kMaxExtent = std::numeric_limits<int32_t>::max();
  if (view.type != RGB24 || view.data == nullptr || view.width == 0 || view.height == 0)
    return false;
  // Must precede the stride test: with extents this small, width * 3 cannot overflow.
  if (view.width > kMaxExtent || view.height > kMaxExtent) return false;
  return view.rowStride >= view.width * 3;
}

void ResizeNearest(const TypedImageView& src, const TypedImageView& dst) {
  std::vector<int64_t> columns(dst.width);
  for (uint64_t j = 0; j < dst.width; ++j) columns[j] = NearestIndex(Fraction(j, dst.width), src.width);
  for (uint64_t i = 0; i < dst.height; ++i) {
    const int64_t y = NearestIndex(Fraction(i, dst.height), src.height);
    uint8_t* out = static_cast<uint8_t*>(dst.data) + i * dst.rowStride;
    for (uint64_t j = 0; j < dst.width; ++j) std::copy_n(Pixel(src, columns[j], y), 3, out + 3 * j);
  }
}

// The sampler is a template argument, so both modes share the same position code.
template <void (*Sample)(const SRows&, const SSamplePos&, uint8_t*)>
void ResizeInterpolated(const TypedImageView& src, const TypedImageView& dst) {
  std::vector<SSamplePos> columns(dst.width);
  for (uint64_t j = 0; j < dst.width; ++j)
    columns[j] = InterpolationPos(Fraction(j, dst.width), src.width);
  for (uint64_t i = 0; i < dst.height; ++i) {
    const SRows rows = RowsAt(src, InterpolationPos(Fraction(i, dst.height), src.height));
    uint8_t* out = static_cast<uint8_t*>(dst.data) + i * dst.rowStride;
    for (uint64_t j = 0; j < dst.width; ++j) Sample(rows, columns[j], out + 3 * j);
  }
}

}  // namespace

void ReferenceResizeImage(TypedImageView src, TypedImageView dst, int mode) {
  // Both views are checked before anything is written, so a refused call leaves the destination
  // untouched.
  if (mode < 0 || mode > 2 || !Rgb24View(src) || !Rgb24View(dst)) return;
  if (mode == 0)
    ResizeNearest(src, dst);
  else if (mode == 1)
    ResizeInterpolated<BilinearAt>(src, dst);
  else
    ResizeInterpolated<BicubicAt>(src, dst);
}

}  // namespace zvk::test
