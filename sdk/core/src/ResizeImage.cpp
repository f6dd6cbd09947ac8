#include "zvk/ResizeImage.h"

#include "ImageFileSupport.h"
#include "ResizeImageRows.h"
#include "zvk/CpuFeatures.h"
#include "zvk/ParallelRanges.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// The resampler works row by row. Sample positions depend on the column alone (or the row
// alone), so each destination column's source offsets and weights are worked out once;
// the interpolating modes then interpolate each source row they need across the columns
// once (kept while later destination rows still use it) and blend those rows for every
// destination row. Every value is computed with the operations of the per-pixel formulas
// in their order (only the bicubic coefficients, which the formula computes without
// rounding, are formed exactly in integers by the vector kernel), so the bytes are the
// formulas' bytes; this unit is built without multiply-add contraction for that reason.
// Float or fixed point cannot promise the formulas' bytes at the truncation, with one
// exception: where each destination row needs two source rows of its own (shrinking), the
// bilinear vector row blends them first in float, which is close enough to the formula to
// tell every byte but those near a whole number, and does those by the formula. Destination
// rows are shared out over the task scheduler, each task with its own cache of interpolated
// rows.

namespace {

using zvk::resize::SCubicTap;
using zvk::resize::SFloatTap;
using zvk::resize::SLinearTap;
using zvk::resize::SRowKernels;

// Where one destination column (or row) samples the source: the clamped source indices
// of the four neighbours ix - 1 .. ix + 2 and the fraction past ix.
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

const uint8_t* SourceRow(const zvk::TypedImageView& view, int64_t y) {
  return static_cast<const uint8_t*>(view.data) + uint64_t(y) * view.rowStride;
}

uint8_t* DestinationRow(const zvk::TypedImageView& view, uint64_t y) {
  return static_cast<uint8_t*>(view.data) + y * view.rowStride;
}

std::atomic<bool> g_portableOnly{false};


// The vector kernels when this processor runs them, else null (the portable loops below
// then do all the work).
const SRowKernels* VectorKernels() {
  static const SRowKernels* const kernels =
      zvk::ProcessorHasAvx2Fma() ? zvk::resize::kAvx2RowKernels : nullptr;
  return g_portableOnly.load(std::memory_order_relaxed) ? nullptr : kernels;
}

// ---- Destination columns -------------------------------------------------------------

// Per destination column of an interpolating mode: its taps, and how many leading
// columns the vector kernels may take (every tap before the source row's last pixel, as
// they read past each tap's pixel; for bilinear also two adjacent taps).
template <class TTap>
struct SColumns {
  std::vector<TTap> taps;
  size_t vectorCount = 0;
};

SColumns<SLinearTap> LinearColumns(uint64_t srcWidth, uint64_t dstWidth) {
  SColumns<SLinearTap> columns;
  columns.taps.resize(dstWidth);
  const int64_t last = int64_t(srcWidth) - 1;
  bool leading = true;
  for (uint64_t j = 0; j < dstWidth; ++j) {
    const SSamplePos p = InterpolationPos(Fraction(j, dstWidth), srcWidth);
    columns.taps[j] = {3 * uint64_t(p.at[1]), 3 * uint64_t(p.at[2]), 1 - p.fraction, p.fraction};
    leading = leading && p.at[2] < last && p.at[2] == p.at[1] + 1;
    columns.vectorCount += leading ? 1 : 0;
  }
  return columns;
}

SColumns<SCubicTap> CubicColumns(uint64_t srcWidth, uint64_t dstWidth) {
  SColumns<SCubicTap> columns;
  columns.taps.resize(dstWidth);
  const int64_t last = int64_t(srcWidth) - 1;
  bool leading = true;
  for (uint64_t j = 0; j < dstWidth; ++j) {
    const SSamplePos p = InterpolationPos(Fraction(j, dstWidth), srcWidth);
    columns.taps[j] = {{3 * uint64_t(p.at[0]), 3 * uint64_t(p.at[1]), 3 * uint64_t(p.at[2]),
                        3 * uint64_t(p.at[3])},
                       p.fraction};
    leading = leading && p.at[3] < last;
    columns.vectorCount += leading ? 1 : 0;
  }
  return columns;
}

// The column tables of one pair of widths: for bilinear the double taps and the same taps
// for the float arithmetic of the shrinking vector rows, for bicubic its taps.
struct SLinearTables {
  SLinearTables(uint64_t srcWidth, uint64_t dstWidth);
  SColumns<SLinearTap> columns;
  std::unique_ptr<SFloatTap[]> floatTaps;
};

SLinearTables::SLinearTables(uint64_t srcWidth, uint64_t dstWidth)
    : columns(LinearColumns(srcWidth, dstWidth)), floatTaps(new SFloatTap[dstWidth]) {
  // Filled field by field: value-initialising the array copies one element into each with
  // rep movs, whose start-up cost per column made up most of the set-up.
  for (size_t j = 0; j < dstWidth; ++j) {
    const SLinearTap& tap = columns.taps[j];
    SFloatTap& t = floatTaps[j];
    const float w0 = static_cast<float>(tap.w0), w1 = static_cast<float>(tap.w1);
    for (size_t lane = 0; lane < 3; ++lane) {
      t.lanes[lane] = w0;
      t.lanes[lane + 3] = w1;
    }
    // Offsets at or past the limit never reach the float kernels (see ResizeBilinear).
    const uint32_t offset = zvk::resize::kFloatTapOffsetBase |
                            uint32_t(tap.at0 & (zvk::resize::kFloatTapOffsetLimit - 1));
    std::memcpy(&t.lanes[6], &offset, sizeof offset);
    std::memcpy(&t.lanes[7], &offset, sizeof offset);
  }
}

struct SCubicTables {
  SCubicTables(uint64_t srcWidth, uint64_t dstWidth) : columns(CubicColumns(srcWidth, dstWidth)) {}
  SColumns<SCubicTap> columns;
};

// Destinations wider than this get tables of their own on every call: beside their rows
// the set-up costs little, and keeping them would hold megabytes.
constexpr uint64_t kWidestKeptTables = 8192;

// Column tables depend on the two widths alone, and a player resizes frame after frame
// between the same two. Built afresh on each call, they also had to travel from the calling
// thread's cache into every worker's, which cost a shrinking bilinear resize about a tenth
// of its time on eight cores. So the tables of the last few width pairs are kept, read-only
// and shared by every thread that resizes between those widths.
template <class TTables>
std::shared_ptr<const TTables> ColumnTables(uint64_t srcWidth, uint64_t dstWidth) {
  struct SEntry {
    uint64_t srcWidth = 0, dstWidth = 0;
    std::shared_ptr<const TTables> tables;
  };
  static std::mutex mutex;
  static std::array<SEntry, 4> kept;
  static size_t next = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    for (const SEntry& entry : kept)
      if (entry.tables != nullptr && entry.srcWidth == srcWidth && entry.dstWidth == dstWidth)
        return entry.tables;
  }
  auto tables = std::make_shared<const TTables>(srcWidth, dstWidth);
  if (dstWidth <= kWidestKeptTables) {
    const std::lock_guard<std::mutex> lock(mutex);
    kept[next] = {srcWidth, dstWidth, tables};
    next = (next + 1) % kept.size();
  }
  return tables;
}

// ---- Portable row passes (and the vector kernels' remainders) --------------------------

// Lerp(p0, p1, f) per channel: (1 - f) p0 + f p1.
void LinearRowPortable(const uint8_t* row, const SLinearTap* taps, size_t begin, size_t end,
                       double* out) {
  for (size_t j = begin; j < end; ++j) {
    const SLinearTap& t = taps[j];
    const uint8_t *p0 = row + t.at0, *p1 = row + t.at1;
    double* o = out + 3 * j;
    o[0] = t.w0 * p0[0] + t.w1 * p1[0];
    o[1] = t.w0 * p0[1] + t.w1 * p1[1];
    o[2] = t.w0 * p0[2] + t.w1 * p1[2];
  }
}

void CubicRowPortable(const uint8_t* row, const SCubicTap* taps, size_t begin, size_t end,
                      double* out) {
  using zvk::resize::CatmullRom;
  for (size_t j = begin; j < end; ++j) {
    const SCubicTap& t = taps[j];
    const uint8_t *p0 = row + t.at[0], *p1 = row + t.at[1];
    const uint8_t *p2 = row + t.at[2], *p3 = row + t.at[3];
    double* o = out + 3 * j;
    for (int c = 0; c < 3; ++c) o[c] = CatmullRom<double>(p0[c], p1[c], p2[c], p3[c], t.fraction);
  }
}

void BlendRowsPortable(const double* top, const double* bottom, double fraction, size_t begin,
                       size_t end, uint8_t* out) {
  const double w0 = 1 - fraction;
  for (size_t k = begin; k < end; ++k) out[k] = ToByte(w0 * top[k] + fraction * bottom[k]);
}

void CubicRowsPortable(const double* const rows[4], double fraction, size_t begin, size_t end,
                       uint8_t* out) {
  using zvk::resize::CatmullRom;
  const double *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
  for (size_t k = begin; k < end; ++k)
    out[k] = ToByte(CatmullRom<double>(r0[k], r1[k], r2[k], r3[k], fraction));
}

// The vector kernel where there is one for the leading columns, the portable loop for
// the rest.
void LinearRow(const SRowKernels* kernels, const uint8_t* row,
               const SColumns<SLinearTap>& columns, double* out) {
  size_t done = 0;
  if (kernels != nullptr) {
    kernels->linearRow(row, columns.taps.data(), columns.vectorCount, out);
    done = columns.vectorCount;
  }
  LinearRowPortable(row, columns.taps.data(), done, columns.taps.size(), out);
}

void LinearRows2(const SRowKernels* kernels, const uint8_t* row0, const uint8_t* row1,
                 const SColumns<SLinearTap>& columns, double* out0, double* out1) {
  kernels->linearRows2(row0, row1, columns.taps.data(), columns.vectorCount, out0, out1);
  LinearRowPortable(row0, columns.taps.data(), columns.vectorCount, columns.taps.size(), out0);
  LinearRowPortable(row1, columns.taps.data(), columns.vectorCount, columns.taps.size(), out1);
}

void CubicRow(const SRowKernels* kernels, const uint8_t* row, const SColumns<SCubicTap>& columns,
              double* out) {
  size_t done = 0;
  if (kernels != nullptr) {
    kernels->cubicRow(row, columns.taps.data(), columns.vectorCount, out);
    done = columns.vectorCount;
  }
  CubicRowPortable(row, columns.taps.data(), done, columns.taps.size(), out);
}

// ---- Interpolated source rows -----------------------------------------------------------

// Source rows interpolated across the destination columns, N slots of `values` doubles
// (plus the spare one the vector kernels write), tagged with their source row.
template <size_t N>
class CRowCache {
 public:
  explicit CRowCache(size_t values) {
    for (std::vector<double>& slot : m_slots) slot.assign(values + 1, 0.0);
    std::fill(std::begin(m_tags), std::end(m_tags), int64_t(-1));
  }

  // The slot holding source row `row`, or null.
  const double* Find(int64_t row) const {
    const size_t slot = SlotOf(row);
    return slot < N ? m_slots[slot].data() : nullptr;
  }

  // A slot for source row `row`, to be filled by the caller: one whose row is not among
  // `needed` (the rows of the current destination row). One exists while the caller
  // claims only rows of `needed` that are not kept yet.
  double* Claim(int64_t row, const int64_t (&needed)[N]) {
    size_t slot = 0;
    while (slot + 1 < N && Contains(needed, m_tags[slot])) ++slot;
    m_tags[slot] = row;
    return m_slots[slot].data();
  }

  // Points rows[k] at source row needed[k], filling the rows not kept yet with
  // fill(sourceRow, slot).
  template <class TFill>
  void Get(const int64_t (&needed)[N], const double* (&rows)[N], TFill&& fill) {
    for (size_t k = 0; k < N; ++k) {
      rows[k] = Find(needed[k]);
      if (rows[k] == nullptr) {
        double* slot = Claim(needed[k], needed);
        fill(needed[k], slot);
        rows[k] = slot;
      }
    }
  }

 private:
  static bool Contains(const int64_t (&rows)[N], int64_t row) {
    return std::find(std::begin(rows), std::end(rows), row) != std::end(rows);
  }

  size_t SlotOf(int64_t row) const {
    return size_t(std::find(std::begin(m_tags), std::end(m_tags), row) - std::begin(m_tags));
  }

  std::vector<double> m_slots[N];
  int64_t m_tags[N];
};

// ---- The three modes --------------------------------------------------------------------

// Destination rows per task: at least 1/64 of the rows, so that the tasks balance over the
// cores, and about 4096 pixels. Each task starts its own row cache; that costs nothing where
// every destination row needs new source rows anyway (shrinking) and a few source rows per
// task elsewhere.
size_t RowGrain(const zvk::TypedImageView& dst) {
  const size_t byPixels = 4096 / std::max<uint64_t>(dst.width, 1);
  return std::max<size_t>({size_t{1}, byPixels, size_t(dst.height / 64)});
}

// Calls rows(begin, end) over the destination rows in tasks of RowGrain rows.
template <class TRows>
void ForEachRowRange(const zvk::TypedImageView& dst, const TRows& rows) {
  zvk::ForEachRange(dst.height, rows, RowGrain(dst));
}

void ResizeNearest(const zvk::TypedImageView& src, const zvk::TypedImageView& dst) {
  std::vector<uint64_t> offsets(dst.width);
  const int64_t lastColumn = int64_t(src.width) - 1;
  // Leading columns, except the destination's last, whose source pixel is not the row's
  // last are copied as four bytes: the spare byte lands on the next pixel, written later.
  size_t wordCount = 0;
  bool leading = true;
  for (uint64_t j = 0; j < dst.width; ++j) {
    const int64_t x = NearestIndex(Fraction(j, dst.width), src.width);
    offsets[j] = 3 * uint64_t(x);
    leading = leading && x < lastColumn && j + 1 < dst.width;
    wordCount += leading ? 1 : 0;
  }
  const size_t rowBytes = 3 * dst.width;
  ForEachRowRange(dst, [&](size_t first, size_t last) {
    int64_t previousY = -1;
    const uint8_t* previousOut = nullptr;
    for (uint64_t i = first; i < last; ++i) {
      const int64_t y = NearestIndex(Fraction(i, dst.height), src.height);
      uint8_t* out = DestinationRow(dst, i);
      if (y == previousY) {
        // Enlarging repeats source rows: the row just written is the same.
        std::memcpy(out, previousOut, rowBytes);
        continue;
      }
      const uint8_t* row = SourceRow(src, y);
      for (size_t j = 0; j < wordCount; ++j) std::memcpy(out + 3 * j, row + offsets[j], 4);
      for (size_t j = wordCount; j < dst.width; ++j) std::memcpy(out + 3 * j, row + offsets[j], 3);
      previousY = y;
      previousOut = out;
    }
  });
}

// The bilinear vector rows of a shrinking resize: each destination row straight from its
// two source rows, which no other destination row shares. Rows go to the kernel in pairs,
// which share each column's offset and weights.
void ResizeBilinearRows(const SRowKernels& kernels, const zvk::TypedImageView& src,
                        const zvk::TypedImageView& dst, const SLinearTables& tables) {
  const SColumns<SLinearTap>& columns = tables.columns;
  ForEachRowRange(dst, [&](size_t first, size_t last) {
    const size_t rowValues = 3 * dst.width + 1;
    // Left unset: the kernel writes every value before it reads it, and clearing the rows
    // for every task cost a few percent of the resize.
    const std::unique_ptr<float[]> values(new float[2 * rowValues]);
    for (uint64_t i = first; i < last; i += 2) {
      zvk::resize::SBilinearRow rows[2];
      const size_t count = std::min<uint64_t>(2, last - i);
      for (size_t r = 0; r < count; ++r) {
        const SSamplePos py = InterpolationPos(Fraction(i + r, dst.height), src.height);
        rows[r] = {SourceRow(src, py.at[1]), SourceRow(src, py.at[2]), py.fraction,
                   values.get() + r * rowValues, DestinationRow(dst, i + r)};
      }
      kernels.bilinearRows(rows, count, columns.taps.data(), tables.floatTaps.get(),
                           columns.vectorCount, dst.width);
    }
  });
}

void ResizeBilinear(const zvk::TypedImageView& src, const zvk::TypedImageView& dst) {
  const SRowKernels* kernels = VectorKernels();
  const auto tables = ColumnTables<SLinearTables>(src.width, dst.width);
  const SColumns<SLinearTap>& columns = tables->columns;
  // The float taps hold offsets below 2^23.
  if (kernels != nullptr && dst.height < src.height &&
      3 * src.width < zvk::resize::kFloatTapOffsetLimit) {
    ResizeBilinearRows(*kernels, src, dst, *tables);
    return;
  }
  const size_t values = 3 * dst.width;
  ForEachRowRange(dst, [&](size_t first, size_t last) {
    CRowCache<2> cache(values);
    const auto fill = [&](int64_t y, double* out) {
      LinearRow(kernels, SourceRow(src, y), columns, out);
    };
    for (uint64_t i = first; i < last; ++i) {
      const SSamplePos py = InterpolationPos(Fraction(i, dst.height), src.height);
      const int64_t needed[2] = {py.at[1], py.at[2]};
      if (kernels != nullptr && needed[0] != needed[1] && !cache.Find(needed[0]) &&
          !cache.Find(needed[1])) {
        // Shrinking needs two new rows for most destination rows: one pass does both.
        double* top = cache.Claim(needed[0], needed);
        double* bottom = cache.Claim(needed[1], needed);
        LinearRows2(kernels, SourceRow(src, needed[0]), SourceRow(src, needed[1]), columns, top,
                    bottom);
      }
      const double* rows[2];
      cache.Get(needed, rows, fill);
      uint8_t* out = DestinationRow(dst, i);
      const size_t done =
          kernels ? kernels->blendRows(rows[0], rows[1], py.fraction, values, out) : 0;
      BlendRowsPortable(rows[0], rows[1], py.fraction, done, values, out);
    }
  });
}

void ResizeBicubic(const zvk::TypedImageView& src, const zvk::TypedImageView& dst) {
  const SRowKernels* kernels = VectorKernels();
  const auto tables = ColumnTables<SCubicTables>(src.width, dst.width);
  const SColumns<SCubicTap>& columns = tables->columns;
  const size_t values = 3 * dst.width;
  ForEachRowRange(dst, [&](size_t first, size_t last) {
    CRowCache<4> cache(values);
    const auto fill = [&](int64_t y, double* out) {
      CubicRow(kernels, SourceRow(src, y), columns, out);
    };
    for (uint64_t i = first; i < last; ++i) {
      const SSamplePos py = InterpolationPos(Fraction(i, dst.height), src.height);
      const double* rows[4];
      cache.Get(py.at, rows, fill);
      uint8_t* out = DestinationRow(dst, i);
      const size_t done = kernels ? kernels->cubicRows(rows, py.fraction, values, out) : 0;
      CubicRowsPortable(rows, py.fraction, done, values, out);
    }
  });
}

bool Rgb24View(const zvk::TypedImageView& view) {
  return view.type == zvk::RGB24 && zvk::image::ViewReadable(view, 3);
}

}  // namespace

namespace zvk::resize {

void UsePortableKernelsOnly(bool portableOnly) noexcept {
  g_portableOnly.store(portableOnly, std::memory_order_relaxed);
}

}  // namespace zvk::resize

double CubicHermite(double A, double B, double C, double D, double t) {
  return zvk::resize::CatmullRom(A, B, C, D, t);
}

double Lerp(double a, double b, double t) { return (1 - t) * a + t * b; }

void SampleBicubic(const zvk::TypedImageView& view, double u, double v, uint8_t* out) {
  if (!Rgb24View(view) || out == nullptr) return;
  const SSamplePos px = InterpolationPos(u, view.width);
  const SSamplePos py = InterpolationPos(v, view.height);
  for (int c = 0; c < 3; ++c) {
    double r[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t* row = SourceRow(view, py.at[k]);
      r[k] = CubicHermite(row[3 * px.at[0] + c], row[3 * px.at[1] + c], row[3 * px.at[2] + c],
                          row[3 * px.at[3] + c], px.fraction);
    }
    out[c] = ToByte(CubicHermite(r[0], r[1], r[2], r[3], py.fraction));
  }
}

namespace zvk {

void ResizeImage(TypedImageView src, TypedImageView dst, int mode) {
  if (mode < 0 || mode > 2 || !Rgb24View(src) || !Rgb24View(dst)) return;
  if (mode == 0)
    ResizeNearest(src, dst);
  else if (mode == 1)
    ResizeBilinear(src, dst);
  else
    ResizeBicubic(src, dst);
}

}  // namespace zvk
