// The one table of byte-order units of the R770 camera header and the VFF basic data that
// begins with its layout. Both swaps walk it, so the two cannot drift apart over bytes
// 0..1147; they differ only in the calibration constant at offset 112, which the camera
// header keeps in stored order while the basic data swaps it.

#include <cstdint>

#include "zvk/ByteSwap.h"
#include "zvk/reduce/BasicData.h"
#include "zvk/reduce/R770Header.h"

namespace zvk {

namespace {

// `count` units of `width` bytes from `offset`; bytes no run names stay as stored.
struct SUnitRun {
  uint16_t offset;
  uint16_t count;
  uint8_t width;
};

constexpr uint16_t kOffsetKeptByHeader = 112;

// Bytes 0..1147, in layout order.
constexpr SUnitRun kHeaderRuns[] = {
    {0, 14, 2},                           // geometry, frame counter
    {32, 9, 4},                           // object parameters and one more value
    {80, 1, 4},    {88, 3, 4},    {104, 2, 4},
    {kOffsetKeptByHeader, 1, 4},          // calibration constant: swapped in the basic data only
    {116, 4, 4},   {132, 3, 4},   {144, 9, 4},                 // 144..179
    {180, 5, 2},   {364, 1, 4},
    {432, 2, 2},   {436, 7, 4},   {464, 2, 2},   {488, 1, 4},  // camera block at 432
    {556, 2, 2},   {560, 7, 4},   {588, 2, 2},   {612, 1, 4},  // camera block at 556
    {680, 2, 2},   {684, 7, 4},   {712, 2, 2},   {736, 2, 4},  // camera block at 680
    {776, 2, 4},   {784, 4, 2},   {792, 5, 4},   {824, 2, 4},   {832, 1, 2},
    {872, 2, 4},   {880, 3, 2},   {900, 2, 4},   {908, 1, 2},   {912, 8, 4},
    {960, 3, 2},   {968, 1, 4},   {972, 6, 2},   {984, 20, 4},  {1064, 4, 2},
    {1100, 2, 2},  {1104, 2, 4},  {1112, 2, 2},  {1116, 1, 4},  {1120, 7, 2},
};

void SwapRun(uint8_t* base, const SUnitRun& run) {
  SwapBytesInPlace(base + run.offset, run.count, run.width);
}

}  // namespace

void SR770Header::ByteSwap() {
  for (const SUnitRun& run : kHeaderRuns)
    if (run.offset != kOffsetKeptByHeader) SwapRun(bytes, run);
}

void SBasicData::ByteSwap() {
  for (const SUnitRun& run : kHeaderRuns) SwapRun(bytes, run);
  // The tables behind the header layout: entries of a 32-bit value and a 16-byte array,
  // the first twenty with two more 32-bit values.
  for (uint16_t e = 0; e < 20; ++e) {
    const uint16_t at = static_cast<uint16_t>(1148 + 28 * e);
    SwapRun(bytes, {at, 1, 4});
    SwapRun(bytes, {static_cast<uint16_t>(at + 20), 2, 4});
  }
  for (uint16_t e = 0; e < 20; ++e) SwapRun(bytes, {static_cast<uint16_t>(1708 + 20 * e), 1, 4});
  SwapRun(bytes, {2108, 1, 4});
  SwapRun(bytes, {2112, 1, 2});
  SwapRun(bytes, {2132, 64, 4});
}

}  // namespace zvk
