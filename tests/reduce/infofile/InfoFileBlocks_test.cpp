// The pixel and index block structures: layouts, slot rules, stored-size skipping and
// the time-flag word.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "InfoFileTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/InfoFileBlocks.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

using test::Bytes;

// Checks the structures that describe pixel data and index entries in an info file, mostly by
// writing them to a memory file and reading them back. Positions and sizes are compared after
// reading, since a reader must stop exactly where the stored size says, even if the structure was
// stored longer or shorter than the one in memory. Several tests build the stored bytes by hand to
// get forms that the writers do not produce. A memory file has one position for reading and
// writing, so it is rewound between the two.
const SGuid kBlockA{0xA, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

// `n` makes the type unique and gives size and configSize different values, so a test can tell
// which of the two was used.
SFrameBlockEntry Entry(uint32_t n) {
  SFrameBlockEntry entry;
  entry.type = SGuid{n, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  entry.size = n * 4;
  entry.configSize = n;
  return entry;
}

TEST(InfoFileBlocks, PixelHeaderLayoutAndSlots) {
  // The offsets belong to the stored format: a field that moves would make existing files
  // unreadable, so it stops the build here.
  static_assert(offsetof(SPixelsHeader, pixelType) == 12);
  static_assert(offsetof(SPixelsHeader, bytesPerPixel) == 28);
  static_assert(offsetof(SPixelsHeader, numFramesPerPacket) == 42);
  static_assert(offsetof(SPixelsHeader, pixelBytes) == 44);
  static_assert(offsetof(SPixelsHeader, frameBlocks) == 128);

  SPixelsHeader header;
  // A block gets the lowest free slot. A type already present and an entry without a type are
  // refused and use up no slot, so types 2 to 8 then land in slots 1 to 7, and the ninth finds the
  // table full.
  EXPECT_EQ(header.AddFrameBlock(Entry(1)), 0u);
  EXPECT_EQ(header.AddFrameBlock(Entry(1)), kNoFrameBlock);
  EXPECT_EQ(header.AddFrameBlock(SFrameBlockEntry{}), kNoFrameBlock);
  for (uint32_t n = 2; n <= 8; ++n) EXPECT_EQ(header.AddFrameBlock(Entry(n)), n - 1);
  EXPECT_EQ(header.AddFrameBlock(Entry(9)), kNoFrameBlock);
  EXPECT_EQ(header.FindFrameBlock(Entry(5).type), 4u);
  EXPECT_EQ(header.FindFrameBlock(kBlockA), kNoFrameBlock);
}

TEST(InfoFileBlocks, PixelHeaderFromSourceAndBothStoredForms) {
  auto source = std::make_shared<CSourceInfoReduceObject>();
  source->pixelType = pixelUInt16;
  source->imageWidth = source->frameWidth = 320;
  source->imageHeight = source->frameHeight = 256;
  source->packetWidth = 640;
  source->packetHeight = 512;
  source->numFramesPerPacket = 4;
  SPixelsHeader header;
  // With false the packet geometry of the source is kept, so pixelBytes covers a whole packet: 640
  // x 512 x 2 = 655360.
  ASSERT_TRUE(InitPixelsHeader(header, source, false));
  EXPECT_EQ(header.pixelBytes, 640u * 512u * 2u);
  EXPECT_EQ(header.numFramesPerPacket, 4);
  // With true the packet shrinks to a single frame. The same header is used again, so the values
  // of the packed form must be overwritten.
  ASSERT_TRUE(InitPixelsHeader(header, source, true));
  EXPECT_EQ(header.packetWidth, 320);
  EXPECT_EQ(header.numFramesPerPacket, 0);
  EXPECT_EQ(header.frameBytes, 320u * 256u * 2u);
  // The refused call must leave the header as it was, because the comparison with the stored form
  // below still uses it.
  EXPECT_FALSE(InitPixelsHeader(header, nullptr, true));

  CMemFile file;
  ASSERT_TRUE(WritePixelsHeader(&file, source, true));
  // A block header of 77 bytes and a pixel header of 512. The block stays open, with a size of all
  // ones, as the length of the pixel data is not yet known.
  ASSERT_EQ(file.GetSize(), 77 + 512);
  file.SeekToBegin();
  SInfoFileBlock block;
  ASSERT_TRUE(ReadInfoFileBlock(&file, block));
  EXPECT_STREQ(block.name, "Pixels");
  EXPECT_EQ(block.size, kInfoFileAllOnes);
  EXPECT_EQ(block.version, 0x00010001u);
  SPixelsHeader read;
  ASSERT_TRUE(ReadPixelsHeader(&file, block.version, read));
  EXPECT_EQ(std::memcmp(&read, &header, sizeof(header)), 0);

  // The 1.0 form: 44 bytes, converted.
  uint8_t legacy[44] = {};
  std::memcpy(legacy, &pixelUInt16, 16);
  const uint16_t sizes[] = {2};
  std::memcpy(legacy + 16, sizes, 2);
  const uint16_t geometry[] = {10, 20, 10, 20, 10, 20, 0};
  // Seven 16-bit values fill bytes 26 to 39, right up to pixelBytes at 40.
  std::memcpy(legacy + 26, geometry, sizeof(geometry));
  const uint32_t pixelBytes = 400;
  std::memcpy(legacy + 40, &pixelBytes, 4);
  CMemFile old;
  old.WriteBytes(legacy, 44);
  old.WriteBytes("tail", 4);
  old.SeekToBegin();
  ASSERT_TRUE(ReadPixelsHeader(&old, 0x00010000, read));
  // The 1.0 form ends at 44; reading the current 512 bytes would run into the data behind it.
  EXPECT_EQ(old.GetPosition(), 44);
  EXPECT_EQ(read.structSize, 44u);
  EXPECT_EQ(read.headerBytes, 44u);
  EXPECT_EQ(read.pixelBytes, 400u);
  // The old bytes hold a single byte count, 400 = 10 x 20 x 2, and the conversion has to supply
  // frameBytes as well.
  EXPECT_EQ(read.frameBytes, 400u);
  EXPECT_EQ(read.frameHeight, 20);
  EXPECT_EQ(read.pixelType, pixelUInt16);
}

TEST(InfoFileBlocks, IndexStructures) {
  SIndexBlockHeader header;
  header.headerSize = 20;
  CMemFile refused;
  EXPECT_FALSE(header.Write(&refused));
  EXPECT_EQ(refused.GetSize(), 0);

  // A stored header of 23 bytes: 4 are skipped.
  CMemFile file;
  SIndexBlockHeader stored;
  stored.headerSize = 23;
  // The 19 bytes of the structure and the four of "1234" make up the 23 that the header claims; X
  // stands for the data that follows.
  file.WriteBytes(&stored, 19);
  file.WriteBytes("1234X", 5);
  file.SeekToBegin();
  SIndexBlockHeader read;
  ASSERT_TRUE(read.Read(&file));
  EXPECT_EQ(file.GetPosition(), 23);

  SIndexBlockEntry entry;
  entry.preset = 3;
  entry.time = 0x1122334455667788ull;
  entry.offset = 0x99;
  CMemFile entries;
  ASSERT_TRUE(entry.Write(&entries));
  ASSERT_TRUE(entries.WriteZeros(8));
  ASSERT_TRUE(entry.Write(&entries));
  entries.SeekToBegin();
  SIndexBlockEntry wide;
  // An entry takes 17 bytes: preset 1, time 8, offset 8. With a stored size of 25 the other 8 are
  // skipped, which leaves the position at the second entry.
  ASSERT_TRUE(wide.Read(&entries, 25));
  EXPECT_EQ(entries.GetPosition(), 25);
  EXPECT_EQ(uint64_t{wide.time}, uint64_t{entry.time});
  SIndexBlockEntry narrow;
  narrow.offset = 5;
  // Nine bytes cover preset and time; the offset is not stored, so it keeps the 5 set beforehand.
  ASSERT_TRUE(narrow.Read(&entries, 9));
  EXPECT_EQ(int{narrow.preset}, 3);
  EXPECT_EQ(uint64_t{narrow.time}, uint64_t{entry.time});
  EXPECT_EQ(uint64_t{narrow.offset}, 5u);
}

TEST(InfoFileBlocks, VariablePixelStructures) {
  SVariableFrameBlockEntry entry;
  entry.type = kBlockA;
  entry.data = {1, 2, 3};
  SVariablePixelsStreamHeader stream;
  stream.stream = 2;
  stream.imageWidth = 64;
  stream.entries.push_back(entry);
  SVariablePixelsHeader head;
  head.offsets = {32, kInfoFileAllOnes};
  CMemFile file;
  ASSERT_TRUE(head.Write(&file));
  EXPECT_EQ(file.GetSize(), 48);
  ASSERT_TRUE(stream.Write(&file));
  // The size includes the entries: 50 for the stream header, then 28 + 3 for the entry with its
  // three data bytes.
  EXPECT_EQ(stream.calcSize(), 50u + 31u);
  file.SeekToBegin();

  SVariablePixelsBaseHeader base;
  // The base part is read first to learn the type, and ReadStarted then goes on from behind it, so
  // these two calls must stay in this order.
  ASSERT_TRUE(base.Read(&file));
  EXPECT_EQ(base.type, guidVariablePixelsPixelsHeader);
  SVariablePixelsHeader readHead;
  ASSERT_TRUE(readHead.ReadStarted(&file, base));
  EXPECT_EQ(readHead.offsets, head.offsets);
  SVariablePixelsStreamHeader readStream;
  ASSERT_TRUE(readStream.Read(&file));
  EXPECT_EQ(readStream.stream, 2);
  ASSERT_EQ(readStream.entries.size(), 1u);
  EXPECT_EQ(readStream.entries[0].data, entry.data);
  EXPECT_EQ(file.GetRemaining(), 0);

  // The wrong structure at the position is refused.
  file.SeekToBegin();
  SVariablePixelsStreamHeader wrong;
  EXPECT_FALSE(wrong.Read(&file));

  // An entry stored with a larger header and total reads and ends at its end.
  CMemFile wide;
  // Total size 42: a header of 32 instead of 28, two data bytes and 8 unknown bytes at the end.
  wide.PutUInt32(32 + 2 + 8);
  wide.PutUInt32(32);
  wide.PutGUID(kBlockA);
  wide.PutUInt32(2);
  wide.WriteZeros(4);
  wide.WriteBytes("hi", 2);
  wide.WriteZeros(8);
  wide.WriteBytes("next", 4);
  wide.SeekToBegin();
  SVariableFrameBlockEntry readEntry;
  ASSERT_TRUE(readEntry.Read(&wide));
  EXPECT_EQ(readEntry.data, (std::vector<uint8_t>{'h', 'i'}));
  EXPECT_EQ(wide.GetPosition(), 42);

  // A data size beyond the bytes left is refused without allocating.
  CMemFile hostile;
  hostile.PutUInt32(28);
  hostile.PutUInt32(28);
  hostile.PutGUID(kBlockA);
  hostile.PutUInt32(0xFFFFFFF0u);
  hostile.SeekToBegin();
  EXPECT_FALSE(readEntry.Read(&hostile));

  // From a pixel header: one entry per used slot, with its configuration size.
  SPixelsHeader pixels;
  pixels.AddFrameBlock(Entry(3));
  pixels.AddFrameBlock(Entry(4));
  SVariablePixelsStreamHeader fromPixels;
  fromPixels.Init(pixels);
  ASSERT_EQ(fromPixels.entries.size(), 2u);
  EXPECT_EQ(fromPixels.numEntries, 2);
  // Entry(4) has size 16 and configSize 4, so the 4 shows that the configuration size was taken.
  EXPECT_EQ(fromPixels.entries[1].dataSize, 4u);
}

TEST(InfoFileBlocks, TimeFlags) {
  // The low 16 bits hold the bias in two's complement: -60 is 0xFFC4.
  const unsigned int word = EncodeTimeFlags(CDateTime::IrigNoYear, CDateTime::Local, short(-60));
  EXPECT_EQ(word, 0x0111FFC4u);
  CDateTime::EClock clock = CDateTime::System;
  CDateTime::ETimeZoneType zone = CDateTime::Unknown;
  std::optional<short> bias;
  DecodeTimeFlags(word, clock, zone, bias);
  EXPECT_EQ(clock, CDateTime::IrigNoYear);
  EXPECT_EQ(zone, CDateTime::Local);
  ASSERT_TRUE(bias.has_value());
  EXPECT_EQ(*bias, -60);
  std::optional<short> kept = short(5);
  // Without a bias in the word, decoding leaves the caller's value alone instead of setting it to
  // zero.
  DecodeTimeFlags(EncodeTimeFlags(CDateTime::System, CDateTime::Utc, std::nullopt), clock, zone, kept);
  EXPECT_EQ(kept, short(5));
}

TEST(InfoFileBlocks, StartedMovieHasOpenPixelBlockBehindRecords) {
  CReduceObjectArray array;
  auto source = array.GetSourceInfo(true);
  // An unpacked 4 x 2 source; the started file then holds its record and, last, the open pixel
  // block.
  source->frameWidth = source->packetWidth = 4;
  source->frameHeight = source->packetHeight = 2;
  CMemFile file;
  ASSERT_TRUE(StartATSFile(&file, array, true));
  file.SeekToBegin();
  std::vector<SInfoFileBlock> blocks;
  ASSERT_TRUE(ScanInfoFile(&file, blocks, 0));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].type, guidPixels);
  EXPECT_EQ(blocks[1].size, kInfoFileAllOnes);

  CReduceObjectArray empty;
  CMemFile none;
  // Without source information there is no geometry for a pixel header, so the start fails.
  EXPECT_FALSE(StartATSFile(&none, empty, true));
}

}  // namespace
}  // namespace zvk::reduce
