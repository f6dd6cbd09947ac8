// The byte-order conversion of the basic-data block: each numeric field reversed in
// place by its width, byte arrays left as stored.

#include "zvk/reduce/BasicData.h"

#include <utility>

namespace zvk {

namespace {

// A run of `count` fields of `width` bytes (2 or 4) from `offset`; the gaps between runs
// are byte arrays.
struct SRun {
  uint16_t offset;
  uint16_t count;
  uint8_t width;
};

// The 124-byte camera blocks at 432 and 556 and the 96-byte one at 680 share a head.
#define ZVK_CAMERA_BLOCK_HEAD(at) {(at), 2, 2}, {(at) + 4, 7, 4}, {(at) + 32, 2, 2}

constexpr SRun kRuns[] = {
    {0, 14, 2},    {32, 9, 4},    {80, 1, 4},    {88, 3, 4},    {104, 2, 4},   {112, 17, 4},  {180, 5, 2},
    {364, 1, 4},   ZVK_CAMERA_BLOCK_HEAD(432),   {488, 1, 4},   ZVK_CAMERA_BLOCK_HEAD(556),   {612, 1, 4},
    ZVK_CAMERA_BLOCK_HEAD(680),   {736, 2, 4},   {776, 2, 4},   {784, 4, 2},   {792, 5, 4},   {824, 2, 4},
    {832, 1, 2},   {872, 2, 4},   {880, 3, 2},   {900, 2, 4},   {908, 1, 2},   {912, 8, 4},   {960, 3, 2},
    {968, 1, 4},   {972, 6, 2},   {984, 20, 4},  {1064, 4, 2},  {1100, 2, 2},  {1104, 2, 4},  {1112, 2, 2},
    {1116, 1, 4},  {1120, 7, 2},  {2108, 1, 4},  {2112, 1, 2},  {2132, 64, 4},
};

#undef ZVK_CAMERA_BLOCK_HEAD

void SwapField(uint8_t* p, unsigned width) {
  if (width == 2) {
    std::swap(p[0], p[1]);
  } else {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
  }
}

}  // namespace

void SBasicData::ByteSwap() {
  for (const SRun& run : kRuns) {
    for (unsigned i = 0; i < run.count; ++i) SwapField(bytes + run.offset + i * run.width, run.width);
  }
  // Two tables of entries that begin with a 32-bit value: 20 of 28 bytes ending in two
  // more, then 20 of 20 bytes.
  for (unsigned i = 0; i < 20; ++i) {
    uint8_t* e = bytes + 1148 + i * 28;
    SwapField(e, 4);
    SwapField(e + 20, 4);
    SwapField(e + 24, 4);
    SwapField(bytes + 1708 + i * 20, 4);
  }
}

}  // namespace zvk
