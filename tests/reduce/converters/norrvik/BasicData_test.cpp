// The basic-data block's byte-order conversion: numeric fields reversed by their width,
// byte arrays kept, and twice the identity.

#include "zvk/reduce/BasicData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace zvk::test {
namespace {

// Checks SBasicData::ByteSwap from two sides: a synthetic pattern shows which bytes move, and a
// small hand-made big-endian block shows that real values come out. Pattern fills byte i with i *
// 7 + 3 modulo 256, so bytes 2 and 3 hold 17 and 24 and no two bytes of one field are equal. A
// field left unswapped therefore can't pass as a reversed one.
SBasicData Pattern() {
  SBasicData b;
  for (size_t i = 0; i < sizeof b.bytes; ++i) b.bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

TEST(BasicData, FieldsReverseByTheirWidthAndArraysStay) {
  const SBasicData before = Pattern();
  SBasicData after = before;
  after.ByteSwap();
  struct SField {
    size_t offset;
    size_t width;  // 1: a byte array, left alone
  };
  const SField fields[] = {{0, 2},    {2, 2},    {22, 2},   {28, 1},  {32, 4},   {60, 4},   {68, 1},
                           {112, 4},  {176, 4},  {180, 2},  {212, 1}, {364, 4},  {368, 1},  {432, 2},
                           {436, 4},  {468, 1},  {488, 4},  {492, 1}, {612, 4},  {736, 4},  {744, 1},
                           {784, 2},  {792, 4},  {812, 1},  {900, 4}, {908, 2},  {910, 1},  {964, 2},
                           {966, 1},  {1116, 4}, {1124, 2}, {1134, 1}, {1148, 4}, {1152, 1}, {1168, 4},
                           {1172, 4}, {1708, 4}, {1712, 1}, {2108, 4}, {2112, 2}, {2114, 1}, {2384, 4},
                           {2388, 1}};
  for (const SField& f : fields) {
    SCOPED_TRACE(f.offset);
    // Only the first byte of an array is compared; were the array reversed as a number, that byte
    // would take a neighbour's different value.
    if (f.width == 1) {
      EXPECT_EQ(after.bytes[f.offset], before.bytes[f.offset]);
      continue;
    }
    for (size_t i = 0; i < f.width; ++i) EXPECT_EQ(after.bytes[f.offset + i], before.bytes[f.offset + f.width - 1 - i]);
  }
  // Comparing the whole block also covers the bytes that the table above doesn't list.
  after.ByteSwap();
  EXPECT_EQ(std::memcmp(after.bytes, before.bytes, sizeof before.bytes), 0);
}

TEST(BasicData, ABigEndianRecordReadsItsValues) {
  SBasicData b;
  // High byte first: 00 02 is 2, and 01 40 is 0x140, or 320.
  const uint8_t word[] = {0x00, 0x02}, width[] = {0x01, 0x40};
  const float emissivity = 0.95f;
  uint8_t e[4];
  std::memcpy(e, &emissivity, 4);
  // Reversing the host's bytes gives big-endian order on a little-endian host.
  std::reverse(e, e + 4);
  std::memcpy(b.bytes, word, 2);
  std::memcpy(b.bytes + 2, width, 2);
  std::memcpy(b.bytes + 32, e, 4);
  std::memcpy(b.bytes + 1152, "sixteen byte txt", 16);
  b.ByteSwap();
  uint16_t w0 = 0, w2 = 0;
  float f = 0;
  std::memcpy(&w0, b.bytes, 2);
  std::memcpy(&w2, b.bytes + 2, 2);
  std::memcpy(&f, b.bytes + 32, 4);
  EXPECT_EQ(w0, 2);
  EXPECT_EQ(w2, 320);
  EXPECT_FLOAT_EQ(f, 0.95f);
  EXPECT_EQ(std::memcmp(b.bytes + 1152, "sixteen byte txt", 16), 0);
}

}  // namespace
}  // namespace zvk::test
