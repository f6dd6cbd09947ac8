#include "zvk/ResizeImage.h"

#include "ImageFileSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Where one destination column (or row) samples the source: the clamped source indices
// of the four neighbours ix - 1 .. ix + 2 and the fraction past ix. Sampling positions
// depend on the column alone, so they are worked out once per column and once per row.
struct SSamplePos {
  int64_t at[4];
  double fraction;
};

int64_t Clamp(int64_t i, int64_t last) { return std::min(std::max<int64_t>(i, 0), last); }

// Fraction of the destination extent at index i: i / (n - 1), the middle for n == 1.
double Fraction(uint64_t i, uint64_t n) { return n > 1 ? double(i) / double(n - 1) : 0.5; }

SSamplePos InterpolationPos(double u, uint64_t size) {
  const double x = u * double(size) - 0.5;
  // The index truncates while the weight uses floor: between -1 and 0 this takes
  // columns 0 and 1 with weight x + 1.
  const auto ix = static_cast<int64_t>(x);
  const int64_t last = int64_t(size) - 1;
  return {{Clamp(ix - 1, last), Clamp(ix, last), Clamp(ix + 1, last), Clamp(ix + 2, last)},
          x - std::floor(x)};
}

int64_t NearestIndex(double u, uint64_t size) {
  return Clamp(static_cast<int64_t>(u * double(size)), int64_t(size) - 1);
}

uint8_t ToByte(double v) {
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(v);
}

const uint8_t* Pixel(const zvk::TypedImageView& view, int64_t x, int64_t y) {
  return static_cast<const uint8_t*>(view.data) + uint64_t(y) * view.rowStride + 3 * uint64_t(x);
}

// The four source rows one destination row reads, as pointers.
struct SRows {
  const uint8_t* at[4];
  double fraction;
};

SRows RowsAt(const zvk::TypedImageView& view, const SSamplePos& py) {
  const auto* base = static_cast<const uint8_t*>(view.data);
  return {{base + uint64_t(py.at[0]) * view.rowStride, base + uint64_t(py.at[1]) * view.rowStride,
           base + uint64_t(py.at[2]) * view.rowStride, base + uint64_t(py.at[3]) * view.rowStride},
          py.fraction};
}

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
      r[k] = CubicHermite(row[x[0] + c], row[x[1] + c], row[x[2] + c], row[x[3] + c], px.fraction);
    }
    out[c] = ToByte(CubicHermite(r[0], r[1], r[2], r[3], rows.fraction));
  }
}

bool Rgb24View(const zvk::TypedImageView& view) {
  return view.type == zvk::RGB24 && zvk::image::ViewReadable(view, 3);
}

void ResizeNearest(const zvk::TypedImageView& src, const zvk::TypedImageView& dst) {
  std::vector<int64_t> columns(dst.width);
  for (uint64_t j = 0; j < dst.width; ++j) columns[j] = NearestIndex(Fraction(j, dst.width), src.width);
  for (uint64_t i = 0; i < dst.height; ++i) {
    const int64_t y = NearestIndex(Fraction(i, dst.height), src.height);
    uint8_t* out = static_cast<uint8_t*>(dst.data) + i * dst.rowStride;
    for (uint64_t j = 0; j < dst.width; ++j) std::copy_n(Pixel(src, columns[j], y), 3, out + 3 * j);
  }
}

template <void (*Sample)(const SRows&, const SSamplePos&, uint8_t*)>
void ResizeInterpolated(const zvk::TypedImageView& src, const zvk::TypedImageView& dst) {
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

double CubicHermite(double A, double B, double C, double D, double t) {
  const double a = -A / 2.0 + (3.0 * B) / 2.0 - (3.0 * C) / 2.0 + D / 2.0;
  const double b = A - (5.0 * B) / 2.0 + 2.0 * C - D / 2.0;
  const double c = -A / 2.0 + C / 2.0;
  return a * t * t * t + b * t * t + c * t + B;
}

double Lerp(double a, double b, double t) { return (1 - t) * a + t * b; }

void SampleBicubic(const zvk::TypedImageView& view, double u, double v, uint8_t* out) {
  if (!Rgb24View(view) || out == nullptr) return;
  BicubicAt(RowsAt(view, InterpolationPos(v, view.height)), InterpolationPos(u, view.width), out);
}

namespace zvk {

void ResizeImage(TypedImageView src, TypedImageView dst, int mode) {
  if (mode < 0 || mode > 2 || !Rgb24View(src) || !Rgb24View(dst)) return;
  if (mode == 0)
    ResizeNearest(src, dst);
  else if (mode == 1)
    ResizeInterpolated<BilinearAt>(src, dst);
  else
    ResizeInterpolated<BicubicAt>(src, dst);
}

}  // namespace zvk
