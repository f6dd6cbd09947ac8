#pragma once
// The AVX2 loop of the packed YUV conversion, for processors that have it (see
// zvk/CpuFeatures.h); every pixel comes out as YuvPairToRgb gives it.

#include <cstddef>
#include <cstdint>

namespace zvk::priv {

/// Converts pairs [begin, end) in source order; `uyvy` selects the byte order U Y0 V Y1
/// over Y0 U Y1 V. False, with nothing converted, where the build has no AVX2 loop.
bool YuvPairsToRgbAvx2(uint8_t* dst, const uint8_t* src, size_t begin, size_t end, bool uyvy);

}  // namespace zvk::priv
