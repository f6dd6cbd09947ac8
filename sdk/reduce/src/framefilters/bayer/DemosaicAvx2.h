#pragma once
// The AVX2 loop of the 8-bit bilinear interior, for processors that have it (see
// zvk/CpuFeatures.h); every pixel comes out as the portable loop gives it.

#include <cstdint>

namespace zvk::reduce::priv {

/// Converts columns from 2 on, sixteen at a time, of an interior row whose even columns
/// are green (`evenGreen`) or not, the row's non-green colour being red (`ownRed`) or blue;
/// returns the first column left to the caller (2 where the build has no AVX2 loop).
int InteriorRow8Avx2(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down, int width,
                     bool evenGreen, bool ownRed);

}  // namespace zvk::reduce::priv
