#pragma once
/// \file
/// Packed 4:2:2 YUV to RGB24: the one integer BT.601 limited-range conversion (luma offset
/// 16, chroma offset 128, scale 298/256) that every camera filter decoding YUY2 or UYVY
/// video uses, so that one camera pixel gives one RGB value whichever filter decodes it.

#include <algorithm>
#include <cstdint>

namespace zvk {

/// One pixel pair: Y0 and Y1 share U and V; writes R, G, B of the Y0 pixel to rgb[0..2]
/// and of the Y1 pixel to rgb[3..5].
inline void YuvPairToRgb(int y0, int u, int y1, int v, uint8_t* rgb) {
  const int d = u - 128;
  const int e = v - 128;
  const int red = 409 * e + 128;
  const int green = -100 * d - 208 * e + 128;
  const int blue = 516 * d + 128;
  const auto clamp = [](int x) { return static_cast<uint8_t>(std::clamp(x >> 8, 0, 255)); };
  const int c0 = 298 * (y0 - 16);
  const int c1 = 298 * (y1 - 16);
  rgb[0] = clamp(c0 + red);
  rgb[1] = clamp(c0 + green);
  rgb[2] = clamp(c0 + blue);
  rgb[3] = clamp(c1 + red);
  rgb[4] = clamp(c1 + green);
  rgb[5] = clamp(c1 + blue);
}

/// Converts pixels / 2 YUY2 pairs (bytes Y0 U Y1 V) of `src` into RGB24 at `dst`, pair k
/// to bytes 6k..6k+5; an odd last pixel, and everything for a count below 2, is left
/// unwritten. With `reverse` the pixel sequence is reversed (pair k goes to position
/// pairs - 1 - k with its Y1 pixel first), which turns a row-major image of even width
/// through 180 degrees. `dst` holds 3 bytes and `src` 2 bytes per converted pixel and the
/// two do not overlap. Large frames are spread over the task scheduler's threads.
void YUVToRGB(void* dst, const void* src, int32_t pixels, bool reverse);

/// The same conversion of pixels / 2 UYVY pairs (bytes U Y0 V Y1), in source order.
void UYVYToRGB(void* dst, const void* src, int32_t pixels);

}  // namespace zvk
