// Bayer demosaicing. The bilinear interior needs no bounds tests and has one loop per row
// kind; the border pixels take the same rule over the neighbours that exist.

#include "framefilters/bayer/Demosaic.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "framefilters/bayer/DemosaicAvx2.h"
#include "zvk/CpuFeatures.h"
#include "zvk/ParallelRanges.h"

namespace zvk::reduce::priv {

namespace {

// Rebuilds full R, G, B pixels from frames that hold one colour per pixel, in two ways. Bilinear
// spreads rows over ForEachRange, giving edge pixels to BorderPixel and the rest to InteriorRow or
// its AVX2 counterpart. Cells walks whole 2 x 2 cells in the calling thread and hands each pixel
// to a writer, which lets the stretched variant rescale values on the way out. Both take colours
// from PatternOf and samples from Load. Buffer sizes are not tested here, so callers must ensure
// them. These values also index the rgb arrays, so their order is the output order.
enum : int { kR = 0, kG = 1, kB = 2 };

struct SPattern {
  int colour[2][2];  // [row parity][column parity]
};

// The colour at (x, y) is colour[y & 1][x & 1]: with kGRBG, the pixel at x 3, y 2 reads
// colour[0][1], which is red.
SPattern PatternOf(EMosaic mosaic) {
  return mosaic == EMosaic::kGRBG ? SPattern{{{kG, kR}, {kB, kG}}} : SPattern{{{kR, kG}, {kG, kB}}};
}

// Reads byte by byte, so 16-bit samples need no alignment and come out the same on any host: bytes
// 0x34 0x12 give 0x1234.
template <typename T>
inline int Load(const uint8_t* p) {
  if constexpr (sizeof(T) == 1) {
    return *p;
  } else {
    return p[0] | (p[1] << 8);
  }
}

// The casts drop high bits, so values must already fit T. A mean never exceeds its largest input,
// so means of T samples do.
template <typename T>
inline void StorePixel(uint8_t* out, int r, int g, int b) {
  const T rgb[3] = {static_cast<T>(r), static_cast<T>(g), static_cast<T>(b)};
  std::memcpy(out, rgb, sizeof rgb);
}

template <typename T>
struct SFrame {
  const uint8_t* data;
  int width;
  int height;
  int at(int x, int y) const { return Load<T>(data + (static_cast<size_t>(y) * width + x) * sizeof(T)); }
};

// The rule at a pixel whose neighbours may lie outside the frame.
template <typename T>
void BorderPixel(uint8_t* dst, const SFrame<T>& f, const SPattern& p, int x, int y) {
  // Floored mean of the neighbours inside the frame. With both sizes at least 2 there is at least
  // one, so count is not 0; a corner has a single diagonal neighbour, whose value is used
  // unchanged.
  const auto mean = [&](const int (*offsets)[2], int n) {
    int sum = 0, count = 0;
    for (int i = 0; i < n; ++i) {
      const int nx = x + offsets[i][0], ny = y + offsets[i][1];
      if (nx >= 0 && ny >= 0 && nx < f.width && ny < f.height) sum += f.at(nx, ny), ++count;
    }
    return sum / count;
  };
  static constexpr int kRow[2][2] = {{-1, 0}, {1, 0}};
  static constexpr int kColumn[2][2] = {{0, -1}, {0, 1}};
  static constexpr int kEdges[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
  static constexpr int kDiagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  int rgb[3];
  const int own = p.colour[y & 1][x & 1];
  rgb[own] = f.at(x, y);
  // A green pixel has one missing colour to its left and right and the other above and below.
  if (own == kG) {
    rgb[p.colour[y & 1][(x + 1) & 1]] = mean(kRow, 2);
    rgb[p.colour[(y + 1) & 1][x & 1]] = mean(kColumn, 2);
  } else {
    rgb[kG] = mean(kEdges, 4);
    // Swaps red and blue: 2 - 0 is blue for a red pixel, 2 - 2 is red for a blue one.
    rgb[kB - own] = mean(kDiagonals, 4);
  }
  StorePixel<T>(dst + (static_cast<size_t>(y) * f.width + x) * 3 * sizeof(T), rgb[0], rgb[1], rgb[2]);
}

// Columns `from` .. `to` (within 1 .. width-2) of an interior row whose non-green colour
// is `own`; with kEvenGreen the even columns are the green ones.
template <typename T, bool kEvenGreen>
void InteriorRow(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down, int from, int to,
                 int own) {
  constexpr size_t s = sizeof(T);
  const auto green = [&](int x) {
    const int v = Load<T>(mid + x * s);
    // Floored, so 10 and 13 give 11. The AVX2 row floors its means the same way, and the two must
    // agree because they share a row.
    const int row = (Load<T>(mid + (x - 1) * s) + Load<T>(mid + (x + 1) * s)) / 2;
    const int column = (Load<T>(up + x * s) + Load<T>(down + x * s)) / 2;
    // The row's other colour is `own`; the column's the remaining one.
    if (own == kR) {
      StorePixel<T>(out + x * 3 * s, row, v, column);
    } else {
      StorePixel<T>(out + x * 3 * s, column, v, row);
    }
  };
  const auto other = [&](int x) {
    const int v = Load<T>(mid + x * s);
    const int g = (Load<T>(up + x * s) + Load<T>(mid + (x - 1) * s) + Load<T>(mid + (x + 1) * s) +
                   Load<T>(down + x * s)) /
                  4;
    const int d = (Load<T>(up + (x - 1) * s) + Load<T>(up + (x + 1) * s) + Load<T>(down + (x - 1) * s) +
                   Load<T>(down + (x + 1) * s)) /
                  4;
    if (own == kR) {
      StorePixel<T>(out + x * 3 * s, v, g, d);
    } else {
      StorePixel<T>(out + x * 3 * s, d, g, v);
    }
  };
  for (int x = from; x <= to; ++x) {
    if (((x & 1) == 0) == kEvenGreen) {
      green(x);
    } else {
      other(x);
    }
  }
}

template <typename T>
void Bilinear(uint8_t* dst, const uint8_t* src, int width, int height, EMosaic mosaic) {
  const SPattern p = PatternOf(mosaic);
  const SFrame<T> f{src, width, height};
  const size_t inRow = static_cast<size_t>(width) * sizeof(T);
  const size_t outRow = inRow * 3;
  const bool avx2 = sizeof(T) == 1 && ProcessorHasAvx2();
  // Each range writes only its own output rows and the source is only read, so the ranges need no
  // locking.
  ForEachRange(static_cast<size_t>(height), [&](size_t begin, size_t end) {
    for (size_t yy = begin; yy < end; ++yy) {
      const int y = static_cast<int>(yy);
      if (y == 0 || y == height - 1) {
        for (int x = 0; x < width; ++x) BorderPixel<T>(dst, f, p, x, y);
        continue;
      }
      // The two edge columns are done here because InteriorRow reads x - 1 and x + 1 untested.
      BorderPixel<T>(dst, f, p, 0, y);
      BorderPixel<T>(dst, f, p, width - 1, y);
      const uint8_t* mid = src + yy * inRow;
      // One of a row's first two pixels is green and the other gives its own colour: odd rows of
      // kGRBG start B G, so own is blue and evenGreen false.
      const int own = p.colour[y & 1][0] == kG ? p.colour[y & 1][1] : p.colour[y & 1][0];
      const bool evenGreen = p.colour[y & 1][0] == kG;
      const auto row = [&](int from, int to) {
        if (evenGreen) {
          InteriorRow<T, true>(dst + yy * outRow, mid - inRow, mid, mid + inRow, from, to, own);
        } else {
          InteriorRow<T, false>(dst + yy * outRow, mid - inRow, mid, mid + inRow, from, to, own);
        }
      };
      int x = 1;
      if constexpr (sizeof(T) == 1) {
        if (avx2) {
          // The AVX2 steps start at column 2, which leaves column 1 to the portable loop. The
          // returned x is the first column not yet done: width 40 gives steps at 2 and 18, then
          // 34, and the call below finishes 34 to 38.
          row(1, 1);
          x = InteriorRow8Avx2(dst + yy * outRow, mid - inRow, mid, mid + inRow, width, evenGreen, own == kR);
        }
      }
      row(x, width - 2);
    }
  }, std::max<size_t>(1, kPixelGrain / static_cast<size_t>(width)));
}

// Replicates every whole cell through `put(out, value)` for each channel value, then
// copies a trailing odd column and row from their neighbours.
template <typename TIn, typename TOut, typename Put>
void Cells(uint8_t* dst, const uint8_t* src, int width, int height, EMosaic mosaic, bool keepGreens, Put put) {
  const SPattern p = PatternOf(mosaic);
  const SFrame<TIn> f{src, width, height};
  const size_t pixelBytes = 3 * sizeof(TOut);
  const size_t outRow = static_cast<size_t>(width) * pixelBytes;
  for (int cy = 0; cy + 1 < height; cy += 2) {
    for (int cx = 0; cx + 1 < width; cx += 2) {
      // Both mosaics have exactly two greens per cell, so the loop fills both entries of greens
      // before they are averaged.
      int rgb[3] = {0, 0, 0}, greens[2], n = 0;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const int c = p.colour[j][i];
          if (c == kG) {
            greens[n++] = f.at(cx + i, cy + j);
          } else {
            rgb[c] = f.at(cx + i, cy + j);
          }
        }
      const int greenMean = (greens[0] + greens[1]) / 2;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          // With cell greens 10 and 20 every pixel gets 15; with keepGreens the green pixels stay
          // 10 and 20 and only the red and blue ones get 15.
          const bool ownGreen = keepGreens && p.colour[j][i] == kG;
          const int g = ownGreen ? f.at(cx + i, cy + j) : greenMean;
          uint8_t* out = dst + static_cast<size_t>(cy + j) * outRow + static_cast<size_t>(cx + i) * pixelBytes;
          put(out, rgb[kR], g, rgb[kB]);
        }
    }
  }
  // The column goes before the row, so that the last row copies a complete one and the corner is
  // filled too. At width 5 column 4 repeats column 3.
  if (width % 2 == 1) {
    for (int y = 0; y < height - height % 2; ++y) {
      uint8_t* row = dst + static_cast<size_t>(y) * outRow;
      std::memcpy(row + (width - 1) * pixelBytes, row + (width - 2) * pixelBytes, pixelBytes);
    }
  }
  if (height % 2 == 1) std::memcpy(dst + (height - 1) * outRow, dst + (height - 2) * outRow, outRow);
}

}  // namespace

void DemosaicBilinear(uint8_t* dst, const uint8_t* src, int width, int height, int sampleBytes, EMosaic mosaic) {
  if (sampleBytes == 1) {
    Bilinear<uint8_t>(dst, src, width, height, mosaic);
  } else {
    Bilinear<uint16_t>(dst, src, width, height, mosaic);
  }
}

void DemosaicCells(uint8_t* dst, const uint8_t* src, int width, int height, int sampleBytes, EMosaic mosaic,
                   bool keepGreens) {
  if (sampleBytes == 1) {
    Cells<uint8_t, uint8_t>(dst, src, width, height, mosaic, keepGreens, StorePixel<uint8_t>);
  } else {
    Cells<uint16_t, uint16_t>(dst, src, width, height, mosaic, keepGreens, StorePixel<uint16_t>);
  }
}

void DemosaicCellsStretched(uint8_t* dst, const uint8_t* src, int width, int height, EMosaic mosaic) {
  int lo = 65535, hi = 0;
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
    const int v = Load<uint16_t>(src + 2 * i);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // A flat frame would divide by zero, so it gets scale 0 and comes out black. With samples from
  // 100 to 610 the scale is 0.5, and a sample of 300 becomes 100.
  const double scale = hi > lo ? 255.0 / (hi - lo) : 0.0;
  const auto stretch = [lo, scale](int v) {
    const double x = (v - lo) * scale;
    // Samples and their means lie between lo and hi, so the clamp only catches rounding at the
    // ends; the cast drops the fraction.
    return x <= 0 ? 0 : x >= 255 ? 255 : static_cast<int>(x);
  };
  // Greens are averaged at 16 bits and stretched afterwards, so the mean loses no precision to the
  // 8-bit output.
  Cells<uint16_t, uint8_t>(dst, src, width, height, mosaic, false, [&](uint8_t* out, int r, int g, int b) {
    StorePixel<uint8_t>(out, stretch(r), stretch(g), stretch(b));
  });
}

}  // namespace zvk::reduce::priv
