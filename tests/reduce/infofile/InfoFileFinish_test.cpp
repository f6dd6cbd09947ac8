// Finishing a movie file: frame counts and packing patched into the saved source
// information with fresh CRCs, and the open pixel block closed.

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "InfoFileTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/InfoFileBlocks.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::reduce {
namespace {

using test::Bytes;
using test::PythonWalk;

// A started movie: records (source information on streams 0 and 1), an open pixel block
// and 3 frames of 8 x 4 uint16 behind it.
void StartMovie(CMemFile& file, bool packed) {
  CReduceObjectArray array;
  for (uint16_t stream : {0, 1}) {
    auto source = array.GetSourceInfoForStream(stream, true);
    source->imageWidth = source->frameWidth = 8;
    source->imageHeight = source->frameHeight = 4;
    source->packetWidth = packed ? 16 : 8;
    source->packetHeight = packed ? 8 : 4;
    source->numFramesPerPacket = packed ? 4 : 0;
  }
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->xml = "w";
  array.Add(workspace);
  ASSERT_TRUE(StartATSFile(&file, array, true));
  ASSERT_TRUE(file.WriteZeros(3 * 8 * 4 * 2));
}

std::shared_ptr<CSourceInfoReduceObject> Loaded(CMemFile& file, uint16_t stream) {
  file.SeekToBegin();
  CReduceObjectArray array;
  EXPECT_TRUE(LoadInfoFile(&file, array, 0));
  return array.GetSourceInfoForStream(stream, false);
}

TEST(InfoFileFinish, PatchesCountsAndPackingAndClosesThePixelBlock) {
  CMemFile file;
  StartMovie(file, true);
  const int64_t length = file.GetSize();
  unsigned int counts[4] = {3, 0, 7, 1};
  ASSERT_TRUE(FinishATSFile(&file, counts, true));
  EXPECT_EQ(file.GetSize(), length);

  // The independent walk: every record CRC matches its patched body, and the pixel block
  // now has a size that reaches exactly to the end.
  const std::vector<std::string> lines = PythonWalk(Bytes(file));
  ASSERT_EQ(lines.size(), 5u) << (lines.empty() ? "python did not run" : lines.back());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].substr(lines[i].size() - 4), "|yes") << lines[i];
  const size_t pixelBody = 512 + 3 * 8 * 4 * 2;
  EXPECT_EQ(lines[3].rfind("block Pixels|{48A16EF9-457E-47E8-9F70-5495781A1B64}|65537|255|", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("|1|0|" + std::to_string(pixelBody) + "|0|-"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "end ok");

  for (uint16_t stream : {0, 1}) {
    auto source = Loaded(file, stream);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->presets[0].numFrames, 3u);
    EXPECT_EQ(source->presets[1].numFrames, 0u);
    EXPECT_EQ(source->presets[2].numFrames, 7u);
    EXPECT_EQ(source->presets[3].numFrames, 1u);
    // Unpacked geometry.
    EXPECT_EQ(source->packetWidth, 8);
    EXPECT_EQ(source->packetHeight, 4);
    EXPECT_EQ(source->numFramesPerPacket, 0);
  }

  // Finishing again changes no size.
  std::vector<SInfoFileBlock> before, after;
  file.SeekToBegin();
  ASSERT_TRUE(ScanInfoFile(&file, before, 0));
  ASSERT_TRUE(UpdateInfoFile(&file, counts, false));
  file.SeekToBegin();
  ASSERT_TRUE(ScanInfoFile(&file, after, 0));
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].size, after[i].size);
}

TEST(InfoFileFinish, PerStreamCounts) {
  CMemFile file;
  StartMovie(file, false);
  std::vector<unsigned int> stream0{1, 2, 3, 4};
  std::vector<unsigned int> stream1{5, 6, 7, 8};
  std::vector<std::span<unsigned int>> perStream{stream0, stream1};
  ASSERT_TRUE(FinishATSFile(&file, perStream, false));
  EXPECT_EQ(Loaded(file, 0)->presets[3].numFrames, 4u);
  EXPECT_EQ(Loaded(file, 1)->presets[0].numFrames, 5u);

  // A stream without counts (or with fewer than four) is left alone and reported.
  CMemFile other;
  StartMovie(other, false);
  std::vector<unsigned int> shortList{9, 9};
  std::vector<std::span<unsigned int>> partial{stream0, shortList};
  EXPECT_FALSE(FinishATSFile(&other, partial, false));
  EXPECT_EQ(Loaded(other, 0)->presets[0].numFrames, 1u);
  EXPECT_EQ(Loaded(other, 1)->presets[0].numFrames, 0u);
  // The open block was closed all the same.
  std::vector<SInfoFileBlock> blocks;
  other.SeekToBegin();
  ASSERT_TRUE(ScanInfoFile(&other, blocks, 0));
  EXPECT_NE(blocks.back().size, kInfoFileAllOnes);
}

TEST(InfoFileFinish, WithoutSourceInformationOnlyClosesTheOpenBlock) {
  CMemFile file;
  ASSERT_TRUE(CreateInfoFile(&file));
  ASSERT_TRUE(WriteVarPixelsInfoFileBlock(&file, kInfoFileAllOnes));
  ASSERT_TRUE(file.WriteZeros(40));
  unsigned int counts[4] = {1, 1, 1, 1};
  ASSERT_TRUE(UpdateInfoFile(&file, counts, false));
  std::vector<SInfoFileBlock> blocks;
  file.SeekToBegin();
  ASSERT_TRUE(ScanInfoFile(&file, blocks, 0));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].size, 40u);
  EXPECT_EQ(blocks[0].stream, 0xFFFF);
}

TEST(InfoFileFinish, FailuresAreReported) {
  // A stream that refuses writes: the patch cannot be stored.
  test::CFailingMemFile file;
  StartMovie(file, false);
  file.failWrites = true;
  unsigned int counts[4] = {2, 0, 0, 0};
  EXPECT_FALSE(FinishATSFile(&file, counts, false));

  // A source-information body that does not load ends the finish with false.
  CMemFile broken;
  ASSERT_TRUE(CreateInfoFile(&broken));
  SInfoFileBlock block;
  std::strcpy(block.name, "SourceInfo");
  block.type = CSourceInfoReduceObject::typeID;
  block.version = 0x20000;
  block.flags = 3;
  block.size = 16;
  ASSERT_TRUE(WriteInfoFileBlock(&broken, block));
  ASSERT_TRUE(broken.WriteZeros(16));
  EXPECT_FALSE(UpdateInfoFile(&broken, counts, false));

  // A file that does not scan.
  CMemFile empty;
  EXPECT_FALSE(UpdateInfoFile(&empty, counts, false));
}

}  // namespace
}  // namespace zvk::reduce
