#include <cmath>
#include <cstring>

#include "SubScalerTables.h"
#include "zvk/imaging/DisplaySubScalers.h"
#include "zvk/imaging/TwoStepBilateral.h"

namespace zvk::reduce {

using namespace detail;

namespace {
constexpr double kBaseRange = 1000.0;
constexpr uint16_t kBaseRadius = 3;
}  // namespace

CLdxScaler::CLdxScaler() : histogram_(kBins), cumulative_(kBins + 1), map_(kBins), scale_(kScaleEntries) {}

void CLdxScaler::UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, uint16_t low,
                                uint16_t high) {
  const uint64_t count = static_cast<uint64_t>(width) * height;
  const uint64_t stride = 2ull * width;
  if (base_.type != UInt16 || base_.width != width || base_.height != height || base_.rowStride != stride ||
      base_.planeStride != stride * height) {
    // Allocate gives no memory for zero extents, which is what an empty frame needs.
    if (!base_.Allocate(UInt16, width, height)) base_.Reset();
  }
  auto* base = static_cast<uint16_t*>(base_.data);
  if (base != nullptr && count != 0) {
    // The smoothing addresses 16-bit extents; beyond them, as below its window, and
    // should it refuse, the frame itself serves as base, so the detail term is 0 and
    // the result stays plain equalisation rather than reading an unwritten image.
    const bool small = width <= 6 || height <= 6;
    const bool huge = width > 65535 || height > 65535;
    if (small || huge ||
        !zvk::ir::TwoStepBilateral<uint16_t>(base, values, static_cast<uint16_t>(width),
                                             static_cast<uint16_t>(height), kBaseRange, kBaseRadius))
      std::memcpy(base, values, count * sizeof(uint16_t));
  }
  if (lock_) return;
  ClampedHistogram(base != nullptr ? base : values, base != nullptr ? count : 0, low, high, histogram_.data());
  PlateauMap(histogram_.data(), limit_, cumulative_.data(), map_.data());
  PlateauScale(histogram_.data(), map_.data(), low, high, scale_.data());
}

uint8_t CLdxScaler::IndexAt(const uint16_t* values, uint64_t i) const {
  const int m = map_[values[i]];
  const uint64_t baseCount = base_.data != nullptr ? base_.width * base_.height : 0;
  // Outputs given another frame than the last update's carry no detail beyond the base.
  if (i >= baseCount) return static_cast<uint8_t>(m);
  const int b = map_[static_cast<const uint16_t*>(base_.data)[i]];
  const float w = static_cast<float>(sharpness_) * 0.5f;
  const int r = m + static_cast<int>(std::trunc(static_cast<float>(m - b) * w));
  return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

void CLdxScaler::ToIndexed(const uint16_t* values, uint64_t count, uint8_t* out) const {
  for (uint64_t i = 0; i < count; ++i) out[i] = IndexAt(values, i);
}

void CLdxScaler::ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
                           uint8_t* out) const {
  for (uint32_t y = 0; y < height; ++y) {
    const uint64_t row = static_cast<uint64_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) out[y * stride + x] = IndexAt(values, row + x);
  }
}

void CLdxScaler::ToRGBA(const uint16_t* values, uint64_t count, uint32_t* out, const uint32_t* colours) const {
  for (uint64_t i = 0; i < count; ++i) out[i] = colours[IndexAt(values, i)];
}

void CLdxScaler::ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
                       const SRGB* colours) const {
  for (uint32_t y = 0; y < height; ++y) {
    const uint64_t row = static_cast<uint64_t>(y) * width;
    uint8_t* dst = out + y * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const SRGB& c = colours[IndexAt(values, row + x)];
      dst[3 * x] = c.r;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.b;
    }
  }
}

}  // namespace zvk::reduce
