#pragma once
// The small synthetic frame behind the golden index images, and the one call per mode
// that renders it, shared by the golden test and the program that wrote the images.
// tests/imaging/tonemap/check_golden.py recomputes every image independently in numpy.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/imaging.h"

namespace zvk::ir::golden {

inline constexpr uint32_t kWidth = 24;
inline constexpr uint32_t kHeight = 20;

struct SType {
  const char* name;
  EDataType type;
};
inline const SType kTypes[] = {{"int8", Int8},   {"uint8", UInt8},   {"int16", Int16},
                               {"uint16", UInt16}, {"int32", Int32}, {"uint32", UInt32},
                               {"int64", Int64},  {"float", Flt32},  {"double", Flt64}};
inline const char* const kModes[] = {"pe", "ldx", "custom", "linear", "ape"};

// A slope with texture, a warm block and (for signed types) a cold spot below zero;
// unsigned types are lifted by 40, floating types carry quarter fractions.
inline double Value(uint32_t x, uint32_t y, EDataType type) {
  double v = 2.0 * x + y + (x * 5 + y * 3) % 7;
  if (x >= 14 && x < 20 && y >= 3 && y < 9) v += 40;
  if (x >= 3 && x < 6 && y >= 12 && y < 16) v -= 30;
  if (type == UInt8 || type == UInt16 || type == UInt32) v += 40;
  if (type == Flt32 || type == Flt64) v += ((x + y) % 4) * 0.25;
  return v;
}

struct SFrame {
  std::vector<uint8_t> bytes;
  STypedData data;
  double lower = 0, upper = 0;
};

inline SFrame MakeFrame(EDataType type) {
  SFrame f;
  f.bytes.resize(size_t{kWidth} * kHeight * DataTypeWidth(type));
  double lo = 1e300, hi = -1e300;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const double v = Value(x, y, type);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      void* p = f.bytes.data() + (size_t{y} * kWidth + x) * DataTypeWidth(type);
      switch (type) {
        case Int8: *static_cast<int8_t*>(p) = int8_t(v); break;
        case UInt8: *static_cast<uint8_t*>(p) = uint8_t(v); break;
        case Int16: *static_cast<int16_t*>(p) = int16_t(v); break;
        case UInt16: *static_cast<uint16_t*>(p) = uint16_t(v); break;
        case Int32: *static_cast<int32_t*>(p) = int32_t(v); break;
        case UInt32: *static_cast<uint32_t*>(p) = uint32_t(v); break;
        case Int64: *static_cast<int64_t*>(p) = int64_t(v); break;
        case Flt32: *static_cast<float*>(p) = float(v); break;
        default: *static_cast<double*>(p) = v; break;
      }
    }
  f.data = {f.bytes.data(), type};
  // A display range a little inside the data, so both clipping ends show.
  f.lower = lo + 5.5;
  f.upper = hi - 10.25;
  return f;
}

// Renders with the pipeline's settings: P 2, S 5, linear ignore counts 3, custom table a
// ramp from lower to upper.
inline std::vector<uint8_t> Render(const std::string& mode, EDataType type) {
  SFrame f = MakeFrame(type);
  std::vector<uint8_t> out(size_t{kWidth} * kHeight, 0);
  std::vector<float> bins;
  std::vector<uint8_t> binColours;
  double scale[257];
  if (mode == "pe") {
    CPERenderer r;
    r.Init();
    r.BuildPaletteIndexes(out.data(), f.data, kWidth, kHeight, bins, binColours, true, f.lower, f.upper, scale);
  } else if (mode == "ldx") {
    CLDXRenderer r;
    r.Init();
    r.BuildPaletteIndexes(out.data(), f.data, kWidth, kHeight, bins, binColours, true, f.lower, f.upper, scale,
                          COUNTS);
  } else if (mode == "custom") {
    CCustomRenderer r;
    double t[257];
    for (int k = 0; k <= 256; ++k) t[k] = f.lower + (f.upper - f.lower) * k / 256.0;
    r.setScale(t);
    r.BuildPaletteIndexes(out.data(), f.data, kWidth, kHeight, bins, binColours, true, f.lower, f.upper, scale);
  } else if (mode == "linear") {
    CASRenderer r;
    r.Init(3, 3);
    r.BuildPaletteIndexes(out.data(), f.data, kWidth, kHeight, bins, binColours, true, f.lower, f.upper, scale);
  } else {
    CAPERenderer r;
    r.Init();
    r.BuildPaletteIndexes(out.data(), f.data, kWidth, kHeight, bins, binColours, true, f.lower, f.upper, scale);
  }
  return out;
}

inline std::string GoldenName(const std::string& mode, const char* type) { return mode + "_" + type + ".pgm"; }

// Binary PGM: "P5 <w> <h> 255" then one byte per pixel, rows top to bottom.
inline bool WritePgm(const std::string& path, const std::vector<uint8_t>& px) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << kWidth << " " << kHeight << "\n255\n";
  out.write(reinterpret_cast<const char*>(px.data()), std::streamsize(px.size()));
  return bool(out);
}

inline bool ReadPgm(const std::string& path, std::vector<uint8_t>& px) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  uint32_t w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  in.get();
  if (!in || magic != "P5" || w != kWidth || h != kHeight || maxval != 255) return false;
  px.resize(size_t{w} * h);
  in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
  return bool(in);
}

}  // namespace zvk::ir::golden
