#pragma once
// The AVX2 loops of the movie frame conversions (MovieFramesAvx2.cpp, built with -mavx2),
// called only where the processor has AVX2. Each does the leading part of a row that its
// vectors cover and returns how many pixels that was; the portable loop does the rest.

#include <cstdint>

namespace exportengine::avx2 {

uint32_t FlipRgbToBgrRow(const uint8_t* in, uint8_t* out, uint32_t width);
/// An even count of pixels of the row pair: their Y bytes in `ya`, `yb` and their chroma
/// blocks in `u`, `v`.
uint32_t ConvertRowPair(const uint8_t* a, const uint8_t* b, uint32_t width, uint8_t* ya, uint8_t* yb, uint8_t* u,
    uint8_t* v);

}  // namespace exportengine::avx2
