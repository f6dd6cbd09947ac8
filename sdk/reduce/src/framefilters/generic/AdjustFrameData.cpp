// Raw-frame normalisation: crop, shift and mask of 16-bit samples, the field weave of RGB
// frames and YUY2 to RGB, each as its own loop over rows on the task scheduler; a flip
// mirrors the result in place afterwards, since the system's one caller never asks for it.

#include "zvk/reduce/AdjustFrameData.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/ParallelRanges.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/YUVToRGB.h"

#include "../FrameBytes.h"

namespace zvk::reduce {

namespace {

enum class EBase { kGray, kRGB, kYUY2, kNone };

EBase BaseOf(SGuid pixelType) {
  if (IsPixelBaseType(pixelType, pixelGrayscale)) return EBase::kGray;
  if (IsPixelBaseType(pixelType, pixelRGB)) return EBase::kRGB;
  if (IsPixelBaseType(pixelType, pixelYUV)) return EBase::kYUY2;
  return EBase::kNone;
}

// Rows per task so that a task moves about kPixelGrain pixels.
size_t RowGrain(int width) { return std::max<size_t>(1, kPixelGrain / static_cast<size_t>(width)); }

template <typename Body>
void ForEachRow(int width, int height, const Body& body) {
  ForEachRange(static_cast<size_t>(height), [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) body(i);
  }, RowGrain(width));
}

// The image's samples are in host order; the view's memory need not be 2-byte aligned.
inline void Store16(uint8_t* p, uint32_t v) {
  const auto sample = static_cast<uint16_t>(v);
  std::memcpy(p, &sample, 2);
}

// One output row of grayscale samples; the three shift directions are three loops so that
// none tests the direction per sample.
void GrayRow(uint8_t* out, const uint8_t* in, int width, int bitShift, uint16_t mask) {
  const size_t n = static_cast<size_t>(width);
  if (bitShift >= 16 || bitShift <= -16 || mask == 0) {
    std::memset(out, 0, 2 * n);
  } else if (bitShift > 0) {
    for (size_t j = 0; j < n; ++j) Store16(out + 2 * j, (uint32_t{priv::Le16(in + 2 * j)} << bitShift) & mask);
  } else if (bitShift < 0) {
    const int right = -bitShift;
    for (size_t j = 0; j < n; ++j) Store16(out + 2 * j, (priv::Le16(in + 2 * j) >> right) & mask);
  } else {
    for (size_t j = 0; j < n; ++j) Store16(out + 2 * j, priv::Le16(in + 2 * j) & mask);
  }
}

// The stored row of image row i of a frame stored as two fields, the first holding
// ceil(height / 2) rows.
size_t StoredRow(size_t i, int height) {
  const size_t firstField = (static_cast<size_t>(height) + 1) / 2;
  return (i % 2 == 0) ? i / 2 : firstField + i / 2;
}

// Pixels per YUVToRGB call: even, so that pairs run on across calls as in one run.
constexpr uint64_t kYuvChunk = uint64_t{1} << 30;

void Yuy2Progressive(uint8_t* out, const uint8_t* in, uint64_t pixels) {
  for (uint64_t done = 0; done + 1 < pixels; done += kYuvChunk) {
    const uint64_t n = std::min(kYuvChunk, pixels - done);
    YUVToRGB(out + 3 * done, in + 2 * done, static_cast<int32_t>(n), false);
  }
}

// Mirrors a packed image in place: rows exchanged under `vertical`, pixels within each
// row under `horizontal`.
void Mirror(uint8_t* image, int width, int height, size_t pixelBytes, bool horizontal, bool vertical) {
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  const size_t rowBytes = w * pixelBytes;
  const auto swapPixels = [pixelBytes](uint8_t* a, uint8_t* b) {
    for (size_t k = 0; k < pixelBytes; ++k) std::swap(a[k], b[k]);
  };
  if (vertical) {
    for (size_t i = 0; i < h / 2; ++i) {
      uint8_t* top = image + i * rowBytes;
      uint8_t* bottom = image + (h - 1 - i) * rowBytes;
      for (size_t j = 0; j < w; ++j) swapPixels(top + j * pixelBytes, bottom + j * pixelBytes);
    }
  }
  if (horizontal) {
    for (size_t i = 0; i < h; ++i) {
      uint8_t* row = image + i * rowBytes;
      for (size_t j = 0; j < w / 2; ++j) swapPixels(row + j * pixelBytes, row + (w - 1 - j) * pixelBytes);
    }
  }
}

bool Refuse(const std::string& why) {
  logger().WriteLine("AdjustFrameData: " + why + "; nothing written");
  return false;
}

}  // namespace

bool AdjustFrameData(std::span<uint8_t> dst, std::span<const uint8_t> src, int width, int height, SGuid pixelType,
                     SRect margins, int bitShift, int sampleMask, bool interlaced, bool flipHorizontal,
                     bool flipVertical) {
  if (width <= 0 || height <= 0) return true;
  const EBase base = BaseOf(pixelType);
  if (base == EBase::kNone) return Refuse("the pixel type is not grayscale, RGB or YUY2");
  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t h = static_cast<uint64_t>(height);
  const size_t pixelBytes = base == EBase::kGray ? 2 : 3;
  const uint64_t dstBytes = w * h * pixelBytes;
  uint64_t srcBytes = w * h * (base == EBase::kRGB ? 3 : 2);
  if (base == EBase::kGray) {
    if (margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0)
      return Refuse(Format("negative margins {},{},{},{}", margins.left, margins.top, margins.right, margins.bottom));
    // Margins near 2^31 each would overflow 64 bits.
    const unsigned __int128 stride = static_cast<unsigned __int128>(margins.left) + w + margins.right;
    const unsigned __int128 bytes = (static_cast<unsigned __int128>(margins.top) + h) * stride * 2;
    srcBytes = bytes > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(bytes);
  }
  if (src.size() < srcBytes) return Refuse(Format("the frame holds {} bytes of the {} needed", src.size(), srcBytes));
  if (dst.size() < dstBytes) return Refuse(Format("the image holds {} bytes of the {} needed", dst.size(), dstBytes));

  uint8_t* out = dst.data();
  const uint8_t* in = src.data();
  switch (base) {
    case EBase::kGray: {
      const size_t stride = (static_cast<size_t>(margins.left) + w + static_cast<size_t>(margins.right)) * 2;
      const uint8_t* first = in + static_cast<size_t>(margins.top) * stride + static_cast<size_t>(margins.left) * 2;
      const auto mask = static_cast<uint16_t>(sampleMask & 0xFFFF);
      ForEachRow(width, height, [&](size_t i) {
        GrayRow(out + i * w * 2, first + i * stride, width, bitShift, mask);
      });
      break;
    }
    case EBase::kRGB: {
      const size_t rowBytes = w * 3;
      if (interlaced) {
        ForEachRow(width, height, [&](size_t i) {
          std::memcpy(out + i * rowBytes, in + StoredRow(i, height) * rowBytes, rowBytes);
        });
      } else {
        ForEachRow(width, height, [&](size_t i) { std::memcpy(out + i * rowBytes, in + i * rowBytes, rowBytes); });
      }
      break;
    }
    case EBase::kYUY2:
      if (interlaced) {
        ForEachRow(width, height, [&](size_t i) {
          YUVToRGB(out + i * w * 3, in + StoredRow(i, height) * w * 2, width & ~1, false);
        });
      } else {
        Yuy2Progressive(out, in, w * h);
      }
      break;
    case EBase::kNone:
      break;
  }
  if (flipHorizontal || flipVertical) Mirror(out, width, height, pixelBytes, flipHorizontal, flipVertical);
  return true;
}

}  // namespace zvk::reduce
