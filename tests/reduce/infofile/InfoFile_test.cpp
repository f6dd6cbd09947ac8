// The info-file container: what it writes (walked by an independent decoder), what it
// loads back, and how the walk treats the block kinds.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InfoFileTestSupport.h"
#include "zvk/Crc32.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/ColorPalReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/QuarnelCameraInfoReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::reduce {
namespace {

using test::Bytes;
using test::PythonWalk;

// A small recording: source information, object parameters on stream 1 for preset 2, a
// per-frame field of view, a workspace, Quarnel values and a Kelo calibration; plus a
// frame header and a palette, which have no body and are not saved.
void FillArray(CReduceObjectArray& array) {
  // The order of adding becomes the order of the blocks in the file, and tests compare by index.
  // The two records that are not saved therefore come last; in between they would shift the
  // indices of those behind them.
  auto source = array.GetSourceInfo(true);
  source->imageWidth = source->frameWidth = source->packetWidth = 64;
  source->imageHeight = source->frameHeight = source->packetHeight = 48;
  auto parameters = std::make_shared<CObjectParametersReduceObject>();
  parameters->stream = 1;
  parameters->preset = 2;
  parameters->emissivity = 0.75f;
  array.Add(parameters);
  // GetFOV(true) adds the record to the array itself, so no Add follows.
  auto fov = array.GetFOV(true);
  fov->frame = 12;
  fov->valid = true;
  fov->ihFov = 0.0015;
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->xml = "<view zoom=\"3\"/>";
  workspace->valid = false;
  array.Add(workspace);
  auto quarnel = std::make_shared<CQuarnelCameraInfoReduceObject>();
  quarnel->lensTemp = 31.5f;
  array.Add(quarnel);
  auto kelo = std::make_shared<CKeloReduceObject>();
  kelo->Default();
  array.Add(kelo);
  array.Add(std::make_shared<CFrameHeaderReduceObject>());
  array.Add(std::make_shared<CColorPalReduceObject>());
}

// Checks the stored bytes with a decoder that shares no code with the writer; a mistake made alike
// in writing and reading would pass a plain round trip.
TEST(InfoFile, WrittenFileWalksWithTheIndependentDecoder) {
  CReduceObjectArray array;
  FillArray(array);
  CMemFile file;
  ASSERT_TRUE(SaveInfoFile(&file, array, 0));
  const std::vector<std::string> lines = PythonWalk(Bytes(file));
  // Six blocks and the closing line; the frame header and the palette leave no trace.
  ASSERT_EQ(lines.size(), 7u) << (lines.empty() ? "python did not run" : lines.back());
  EXPECT_EQ(lines.back(), "end ok");
  // The fields are name, type, version, preset, frame, flags, stream and body size. A preset of
  // 255 and a frame of 2^64 - 1 mean that none is set. Bit 0 of the flags is `valid`, so the
  // workspace has 2 where the field of view has 3. Its size of 20 is a 4-byte count and 16
  // characters. The Kelo line stops before the size, which is left unchecked.
  const char* expected[] = {
      "block SourceInfo|{344ED254-76DC-4B4C-B47B-3548A6837C26}|131072|255|18446744073709551615|3|0|2048|",
      "block ObjectParameters|{616033EC-ED49-485A-B1FE-4F563DC20F52}|65537|2|18446744073709551615|3|1|96|",
      "block FOV|{42FD8DA7-B376-45C2-8255-B9267E512077}|65538|255|12|3|0|64|",
      "block Workspace|{E48740C1-D51E-4531-88A6-030ED91ECEAE}|65536|255|18446744073709551615|2|0|20|",
      "block QuarnelCameraInfo|{84E9B7D2-502D-4473-17AF-E82144312F01}|65536|255|18446744073709551615|2|0|24|",
      "block Kelo|{E5D7371A-BD64-448F-8240-6FDFA6FC0110}|65536|255|18446744073709551615|2|0|",
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    // rfind with position 0 tests for a prefix. What lies between it and the CRC verdict at the
    // end of the line is not compared.
    EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
    EXPECT_EQ(lines[i].substr(lines[i].size() - 4), "|yes") << lines[i];
  }
  // The file header's bytes as the format fixes them.
  const std::vector<uint8_t> bytes = Bytes(file);
  const uint8_t fileId[16] = {0xF6, 0x13, 0x3C, 0x9C, 0x10, 0x1A, 0xC5, 0x49,
                              0x86, 0xC9, 0xAC, 0xF8, 0xA9, 0x28, 0xDC, 0xC6};
  // Sixteen characters and four zeros. The name field runs to byte 31, but what lies behind the
  // terminator is not fixed, and the type follows at 32.
  EXPECT_EQ(std::memcmp(bytes.data(), "Vyra ATS-US File\0\0\0\0", 20), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 32, fileId, 16), 0);
}

TEST(InfoFile, SavedArrayLoadsBackEqual) {
  CReduceObjectArray array;
  FillArray(array);
  CMemFile file;
  ASSERT_TRUE(SaveInfoFile(&file, array, 0));
  file.SeekToBegin();
  CReduceObjectArray loaded;
  std::vector<SInfoFileBlock> blocks;
  ASSERT_TRUE(LoadInfoFile(&file, loaded, blocks, 0));
  // Six of the eight records, in their old order, so one index serves both arrays.
  ASSERT_EQ(loaded.GetSize(), 6u);
  ASSERT_EQ(blocks.size(), 6u);
  for (uint32_t i = 0; i < loaded.GetSize(); ++i) {
    auto want = array.GetAt(i);
    auto got = loaded.GetAt(i);
    SCOPED_TRACE(want->GetName());
    EXPECT_EQ(got->GetTypeID(), want->GetTypeID());
    EXPECT_EQ(got->stream, want->stream);
    EXPECT_EQ(got->preset, want->preset);
    EXPECT_EQ(got->frame, want->frame);
    EXPECT_EQ(got->valid, want->valid);
    // Equal content: the same body bytes.
    CMemFile a, b;
    // Comparing saved bodies covers the stored fields of any kind without naming them here; a
    // field that Save leaves out would go unnoticed.
    ASSERT_TRUE(want->Save(&a, 0));
    ASSERT_TRUE(got->Save(&b, 0));
    EXPECT_EQ(Bytes(a), Bytes(b));
    EXPECT_EQ(blocks[i].headerPosition + kInfoFileBlockHeaderSize, blocks[i].dataPosition);
  }
  EXPECT_EQ(loaded.GetFOV(false)->ihFov, 0.0015);
  // The file header has the size of a block header, 77 bytes, so the first record starts right
  // behind it.
  EXPECT_EQ(blocks[0].headerPosition, 77u);
}

TEST(InfoFile, CalibrationFlagLeavesKeloAndCorrectionRecordsOut) {
  CReduceObjectArray array;
  FillArray(array);
  // The correction kind may be registered by its own subsystem; only then is it added.
  const SGuid correction = reduceObjectFactory()->GetTypeIDFromName("Correction");
  if (auto record = reduceObjectFactory()->CreateByTypeID(correction)) array.Add(record);
  CMemFile file;
  ASSERT_TRUE(SaveInfoFile(&file, array, kInfoFileSkipCalibration));
  std::vector<SInfoFileBlock> blocks;
  file.SeekToBegin();
  ASSERT_TRUE(ScanInfoFile(&file, blocks, 0));
  for (const SInfoFileBlock& block : blocks) {
    EXPECT_NE(block.type, CKeloReduceObject::typeID);
    if (correction != SGuid{}) EXPECT_NE(block.type, correction);
  }
  // Six savable records less Kelo. The correction record, if there is one, is left out too, so the
  // number is the same in both cases.
  EXPECT_EQ(blocks.size(), 5u);

  // Written in full, the flag leaves them out on loading: neither loaded nor listed.
  CMemFile full;
  ASSERT_TRUE(SaveInfoFile(&full, array, 0));
  full.SeekToBegin();
  CReduceObjectArray loaded;
  // `blocks` still holds the list of the earlier scan; loading replaces it instead of appending.
  ASSERT_TRUE(LoadInfoFile(&full, loaded, blocks, kInfoFileSkipCalibration));
  EXPECT_EQ(loaded.GetSize(), 5u);
  EXPECT_EQ(blocks.size(), 5u);
  EXPECT_FALSE(loaded.HasObjectOfType(CKeloReduceObject::typeID, false));
  // The scanner lists every block.
  full.SeekToBegin();
  // The flag has no effect on a scan: six blocks, or seven with a correction record.
  ASSERT_TRUE(ScanInfoFile(&full, blocks, kInfoFileSkipCalibration));
  EXPECT_EQ(blocks.size(), correction != SGuid{} ? 7u : 6u);
}

// Puts the special kinds in front of a good record to show that none of them stops the walk or
// makes loading fail, and that an open block does end it, with success.
TEST(InfoFile, BlockKindsInTheWalk) {
  const SGuid unregistered{0x0BADF00D, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  CMemFile file;
  ASSERT_TRUE(CreateInfoFile(&file));
  // An unregistered kind, a free block, a body that does not load, then a good record.
  SInfoFileBlock unknown;
  std::strcpy(unknown.name, "Mystery");
  unknown.type = unregistered;
  unknown.flags = 3;
  // The size must match the five bytes written next, as the walk uses it to step over a body it
  // cannot interpret.
  unknown.size = 5;
  ASSERT_TRUE(WriteInfoFileBlock(&file, unknown));
  ASSERT_TRUE(file.WriteBytes("abcde", 5));
  const int64_t freeAt = file.GetPosition();
  ASSERT_TRUE(WriteFreeInfoFileBlock(&file, 10));
  // A header of 77 bytes and a body of 10. The free space is a block like the others, so the walk
  // can step over it.
  EXPECT_EQ(file.GetPosition() - freeAt, 87);
  SInfoFileBlock badFov;
  std::strcpy(badFov.name, "FOV");
  badFov.type = CFOVReduceObject::typeID;
  badFov.version = 0x10002;
  badFov.flags = 3;
  // A field of view takes 64 bytes, so its load runs out of data after 8. The walk goes on from
  // the block's stated size, not from where the load stopped.
  badFov.size = 8;
  ASSERT_TRUE(WriteInfoFileBlock(&file, badFov));
  ASSERT_TRUE(file.WriteZeros(8));
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->xml = "ok";
  ASSERT_TRUE(WriteInfoFileBlock(&file, workspace));
  // An open pixel block ends the walk; what follows is neither listed nor loaded.
  SInfoFileBlock pixels;
  std::strcpy(pixels.name, "Pixels");
  pixels.type = guidPixels;
  pixels.flags = 1;
  // An open size gives no position for a next header, so the walk has to end here.
  pixels.size = kInfoFileAllOnes;
  ASSERT_TRUE(WriteInfoFileBlock(&file, pixels));
  ASSERT_TRUE(WriteInfoFileBlock(&file, workspace));

  file.SeekToBegin();
  CReduceObjectArray array;
  std::vector<SInfoFileBlock> blocks;
  ASSERT_TRUE(LoadInfoFile(&file, array, blocks, 0));
  // Unknown, free, failed, good and open block are all listed, while the array gets just the
  // workspace.
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_STREQ(blocks[0].name, "Mystery");
  EXPECT_EQ(blocks[1].type, SGuid{});
  EXPECT_EQ(blocks[1].size, 10u);
  EXPECT_STREQ(blocks[2].name, "FOV");
  EXPECT_EQ(blocks[4].size, kInfoFileAllOnes);
  ASSERT_EQ(array.GetSize(), 1u);
  EXPECT_EQ(std::dynamic_pointer_cast<CWorkspaceReduceObject>(array.GetAt(0))->xml, "ok");
}

TEST(InfoFile, FilesWrittenByTheIndependentGeneratorLoad) {
  struct SCase {
    const char* name;
    bool loaded;
    uint32_t records;
    size_t listed;
  };
  // Source information, field of view, workspace, an unknown kind and a free block;
  // the movies add their pixel block, the finished one its index block.
  const SCase cases[] = {
      {"records.ats", true, 3, 5},
      {"movie_open.ats", true, 3, 6},
      {"movie_finished.ats", true, 3, 7},
      {"header_only.ats", true, 0, 0},
      {"bad_crc.ats", true, 1, 1},
      {"truncated_block.ats", false, 1, 1},
      {"wrong_signature.ats", false, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CReduceObjectArray array;
    std::vector<SInfoFileBlock> blocks;
    // A wrong CRC does not keep a record out, and a truncated block makes the call fail but leaves
    // what was loaded before it. A file with nothing behind its header is a valid empty file.
    EXPECT_EQ(LoadInfoFile(std::string(ZVK_TESTDATA_DIR) + "/reduce/infofile/" + c.name, array, blocks, 0),
              c.loaded);
    EXPECT_EQ(array.GetSize(), c.records);
    EXPECT_EQ(blocks.size(), c.listed);
  }
  CReduceObjectArray array;
  ASSERT_TRUE(LoadInfoFile(std::string(ZVK_TESTDATA_DIR) + "/reduce/infofile/records.ats", array, 0));
  auto fov = array.GetFOV(false);
  ASSERT_NE(fov, nullptr);
  EXPECT_EQ(fov->frame, 3);
  EXPECT_EQ(fov->ihFov, 0.001);
  // The workspace was stored as not valid; it is loaded all the same and keeps that state.
  EXPECT_FALSE(array.GetAt(2)->valid);
  logger().Clear();
}

// Changes one byte at a time to show which parts of the file header are compared. The fields start
// at 0 name, 32 type, 48 version, 52 preset, 53 frame, 61 flags, 63 stream, 65 size and 73 CRC, 77
// bytes in total.
TEST(InfoFile, FileHeaderChecks) {
  struct SCase {
    const char* what;
    size_t offset;
    uint8_t value;
    bool accepted;
  };
  // The first case writes the byte that is already there, as a control. Offset 16 is the
  // terminator: an X there lengthens the name and is refused, while offset 20 lies behind it and
  // is ignored. The stream is not compared either.
  const SCase cases[] = {
      {"as written", 0, 'V', true},
      {"bytes behind the terminator", 20, 'x', true},
      {"stream 7", 63, 7, true},
      {"17th name character", 16, 'X', false},
      {"first name character", 0, 'v', false},
      {"version 4097", 48, 0x01, false},
      {"type", 32, 0xF7, false},
      {"preset", 52, 0xFE, false},
      {"flags", 61, 1, false},
      {"size", 65, 1, false},
      {"crc", 73, 1, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMemFile file;
    ASSERT_TRUE(CreateInfoFile(&file));
    std::vector<uint8_t> bytes = Bytes(file);
    bytes[c.offset] = c.value;
    CMemFile in;
    in.Attach(bytes.data(), bytes.size(), false);
    CReduceObjectArray array;
    // One record and one list entry beforehand, so that "left alone" and "emptied" give different
    // counts.
    array.GetSourceInfo(true);
    std::vector<SInfoFileBlock> blocks(1);
    EXPECT_EQ(LoadInfoFile(&in, array, blocks, 0), c.accepted);
    // Refused headers leave array and list as they were; an accepted empty file empties them.
    EXPECT_EQ(array.GetSize(), c.accepted ? 0u : 1u);
    EXPECT_EQ(blocks.size(), c.accepted ? 0u : 1u);
    in.Detach();
  }
}

TEST(InfoFile, BlockHeaderNamesAndBufferForm) {
  SInfoFileBlock block;
  const std::string longName(40, 'n');
  // Cuts the 40 characters to the field's 32; strncpy adds no terminator when the source is longer
  // than the count.
  std::strncpy(block.name, longName.c_str(), kInfoFileNameSize);
  block.type = CFOVReduceObject::typeID;
  block.version = 0x10002;
  block.preset = 3;
  block.frame = 77;
  block.flags = 3;
  block.stream = 2;
  block.size = 64;
  block.crc = 0xDEADBEEF;
  CMemFile file;
  ASSERT_TRUE(WriteInfoFileBlock(&file, block));
  ASSERT_EQ(file.GetSize(), 77);
  uint8_t buffer[77];
  ASSERT_TRUE(WriteInfoFileBlock(buffer, block));
  EXPECT_EQ(Bytes(file), std::vector<uint8_t>(buffer, buffer + 77));
  // 32 characters and no terminator on disk; 32 characters read back.
  EXPECT_EQ(buffer[31], 'n');
  // The type follows the name directly: the first byte of 42FD8DA7 in little-endian order is A7.
  EXPECT_EQ(buffer[32], 0xA7);
  file.SeekToBegin();
  SInfoFileBlock read;
  // Positions are not part of the stored header. Reading must leave this field alone, and the 5
  // would reveal a change.
  read.headerPosition = 5;
  ASSERT_TRUE(ReadInfoFileBlock(&file, read));
  EXPECT_EQ(std::string(read.name), longName.substr(0, 32));
  EXPECT_EQ(read.type, block.type);
  EXPECT_EQ(read.frame, 77u);
  EXPECT_EQ(read.crc, 0xDEADBEEFu);
  EXPECT_EQ(read.headerPosition, 5u);

  // InitInfoFileBlock measures like the writer and clears on failure.
  auto fov = std::make_shared<CFOVReduceObject>();
  // The block still holds the values read above, so this also shows that they are replaced: flags
  // 3 becomes 2, as a new field of view is not valid.
  ASSERT_TRUE(InitInfoFileBlock(read, fov));
  EXPECT_EQ(read.size, 64u);
  EXPECT_EQ(read.flags, 2);
  EXPECT_STREQ(read.name, "FOV");
  // A frame header has no body to measure. Size and name are cleared, so the values of the field
  // of view cannot be mistaken for its own.
  EXPECT_FALSE(InitInfoFileBlock(read, std::make_shared<CFrameHeaderReduceObject>()));
  EXPECT_EQ(read.size, 0u);
  EXPECT_EQ(read.name[0], 0);
}

TEST(InfoFile, SaveFailuresAndPathForms) {
  // A record with no body that still asks to be saved ends the save with false.
  CReduceObjectArray array;
  array.GetSourceInfo(true);
  auto header = std::make_shared<CFrameHeaderReduceObject>();
  // Without this the record would be passed over, as in FillArray, and the save would succeed.
  header->persist = true;
  array.Add(header);
  CMemFile file;
  EXPECT_FALSE(SaveInfoFile(&file, array, 0));
  test::CFailingMemFile failing;
  failing.failWrites = true;
  CReduceObjectArray plain;
  plain.GetSourceInfo(true);
  EXPECT_FALSE(SaveInfoFile(&failing, plain, 0));

  const std::string dir = ::testing::TempDir();
  // The process id keeps test runs that share a temporary directory from using the same file.
  const std::string path = dir + "/zvk_infofile_" + std::to_string(::getpid()) + ".info";
  CReduceObjectArray full;
  FillArray(full);
  ASSERT_TRUE(SaveInfoFile(path, full, 0));
  CReduceObjectArray loaded;
  std::vector<SInfoFileBlock> blocks;
  ASSERT_TRUE(LoadInfoFile(path, loaded, blocks, 0));
  EXPECT_EQ(loaded.GetSize(), 6u);
  ASSERT_TRUE(ScanInfoFile(path, blocks, 0));
  EXPECT_EQ(blocks.size(), 6u);
  // A failed save leaves the file it would replace as it was.
  EXPECT_FALSE(SaveInfoFile(path, array, 0));
  ASSERT_TRUE(LoadInfoFile(path, loaded, 0));
  EXPECT_EQ(loaded.GetSize(), 6u);
  std::remove(path.c_str());
  // With the file gone, loading fails before it clears anything, so the array keeps its six
  // records.
  EXPECT_FALSE(LoadInfoFile(path, loaded, 0));
  EXPECT_EQ(loaded.GetSize(), 6u);
}

}  // namespace
}  // namespace zvk::reduce
