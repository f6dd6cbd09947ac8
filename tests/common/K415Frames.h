#pragma once
// The VFF block that ends the K415 frames of the tests and benchmarks.

#include <cstdint>
#include <cstring>
#include <vector>

namespace zvk::test {

/// A VFF block of 128 bytes followed by 2428 bytes of zero basic data: its first index
/// entry names the basic data (type 0x20, offset 128, size 2428), its second the pixels
/// (type 1, byte order `pixelByteOrder`: 0 little-endian, 1 big-endian). The basic data's
/// first word is 2 in its own order, big-endian where `basicBigEndian`.
inline std::vector<uint8_t> K415VffBlock(uint8_t pixelByteOrder, bool basicBigEndian) {
  std::vector<uint8_t> block(128 + 2428, 0);
  std::memcpy(block.data(), "VFF\0", 4);
  block[64] = 0x20;
  const uint8_t offset[4] = {128, 0, 0, 0}, size[4] = {0x7C, 0x09, 0, 0};  // 2428 = 0x97C
  std::memcpy(block.data() + 76, offset, 4);
  std::memcpy(block.data() + 80, size, 4);
  block[96] = 1;
  block[98] = pixelByteOrder;
  block[128 + (basicBigEndian ? 1 : 0)] = 2;
  return block;
}

}  // namespace zvk::test
