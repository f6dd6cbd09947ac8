#pragma once
// A frame with a synthetic infrared ramp, its thermal colours and a visible checkerboard,
// for the fusion renderer's tests.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "zvk/imaging/FusionRenderer.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"

namespace zvk::ir::fusiontest {

// The ramp's value at (x, y): 0 at the top-left corner, rising by 10 a column and 5 a row.
inline uint16_t RampValue(uint32_t x, uint32_t y) { return static_cast<uint16_t>(10 * x + 5 * y); }

// Thermal colours of the ramp, a simple hot-cold palette: red rises, blue falls.
inline SRGB ThermalColour(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  const auto t = static_cast<uint8_t>((255 * (2 * x * h + y * w)) / (3 * w * h));
  return {t, static_cast<uint8_t>(t / 2 + 32), static_cast<uint8_t>(255 - t)};
}

// A checkerboard of 8-pixel squares: warm white and a dark green, with a grey version.
inline void FillCheckerboard(TypedImage& image, uint32_t w, uint32_t h, EDataType type, uint32_t square = 8) {
  image.Allocate(type, w, h);
  auto* p = static_cast<uint8_t*>(image.data);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const bool light = ((x / square) + (y / square)) % 2 == 0;
      if (type == UInt8) {
        p[y * image.rowStride + x] = light ? 230 : 40;
      } else {
        uint8_t* px = p + y * image.rowStride + 3 * x;
        px[0] = light ? 240 : 20;
        px[1] = light ? 230 : 90;
        px[2] = light ? 200 : 30;
      }
    }
}

// The frame buffers with a UInt16 ramp as final frame and a Fusion record of preset 0.
struct SFusionScene {
  SImageData data;
  CFusionRenderer fusion{&data};
  std::shared_ptr<reduce::CFusionReduceObject> record = std::make_shared<reduce::CFusionReduceObject>();

  SFusionScene(uint16_t w, uint16_t h) {
    Resize(w, h);
    record->Default();
    record->preset = 0;
    data.reduceObjects.Add(record);
  }

  void Resize(uint16_t w, uint16_t h) {
    data.AllocBuffers(w, h, UInt16, FramePlain);
    data.finalView = data.original.view();
    auto* v = static_cast<uint16_t*>(data.original.data);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) v[y * w + x] = RampValue(x, y);
  }

  // The frame buffers' own visible picture (a two-stream recording).
  void SetVisible(uint32_t w, uint32_t h, EDataType type = RGB24) { FillCheckerboard(data.visible, w, h, type); }

  // An embedded photo of the current preset instead.
  std::shared_ptr<reduce::CVisualPixelDataReduceObject> SetVisualRecord(uint32_t w, uint32_t h) {
    auto photo = std::make_shared<reduce::CVisualPixelDataReduceObject>();
    photo->preset = 0;
    if (w > 0 && h > 0) FillCheckerboard(photo->image, w, h, RGB24);
    data.reduceObjects.Add(photo);
    return photo;
  }

  // The thermal rendering the image renderer would leave in the fusion's target.
  void PaintThermal() {
    const TypedImageView t = fusion.thermalTarget();
    for (uint32_t y = 0; y < t.height; ++y)
      for (uint32_t x = 0; x < t.width; ++x) {
        const SRGB c = ThermalColour(x, y, static_cast<uint32_t>(t.width), static_cast<uint32_t>(t.height));
        uint8_t* px = static_cast<uint8_t*>(t.data) + y * t.rowStride + 3 * x;
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
      }
  }
};

// An RGB24 output with guard bytes after each row and after the last, so that a write
// outside the view shows.
struct SGuardedOutput {
  static constexpr uint8_t kGuard = 0xA5;
  static constexpr uint64_t kPad = 12;
  uint64_t width = 0, height = 0, stride = 0;
  std::vector<uint8_t> bytes;

  SGuardedOutput(SSize size, uint8_t fill = 7)
      : width(static_cast<uint64_t>(size.width)), height(static_cast<uint64_t>(size.height)), stride(3 * width + kPad),
        bytes(stride * height + 64, kGuard) {
    for (uint64_t r = 0; r < height; ++r) std::memset(bytes.data() + r * stride, fill, 3 * width);
  }
  TypedImageView view() { return {RGB24, bytes.data(), width, height, 1, stride, stride * height}; }
  bool GuardsIntact() const {
    for (uint64_t r = 0; r < height; ++r)
      for (uint64_t k = 3 * width; k < stride; ++k)
        if (bytes[r * stride + k] != kGuard) return false;
    for (uint64_t k = stride * height; k < bytes.size(); ++k)
      if (bytes[k] != kGuard) return false;
    return true;
  }
  SRGB at(uint64_t x, uint64_t y) const {
    const uint8_t* p = bytes.data() + y * stride + 3 * x;
    return {p[0], p[1], p[2]};
  }
  bool Untouched(uint8_t fill = 7) const {
    for (uint64_t r = 0; r < height; ++r)
      for (uint64_t k = 0; k < 3 * width; ++k)
        if (bytes[r * stride + k] != fill) return false;
    return true;
  }
};

inline bool operator==(const SRGB& a, const SRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace zvk::ir::fusiontest
