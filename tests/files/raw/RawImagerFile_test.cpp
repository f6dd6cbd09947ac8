// Raw frames as a recording: geometry from the info file, frames and packets read once,
// the lazily decoded ".psmap", stream offsets, extraction, and records that used to
// divide by zero or overrun the preset counts.

#include "zvk/files/RawImagerFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "RawTestSupport.h"
#include "zvk/File.h"

namespace zvk::file {
namespace {

using test::CCountingFile;
using test::MakeFrame;
using test::MakeRecords;

constexpr unsigned kW = 4;
constexpr unsigned kH = 2;
const size_t kFrameBytes = size_t{kW} * (kH + 1) * 2;

class RawImagerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RegisterRawTestFilter();
    m_dir = fileSystem()->CreateTempDirectory();
  }
  void TearDown() override { fileSystem()->RemoveDir(m_dir, true); }

  // Frames with presets `presets` (frame i has counter i and pixel value 100 + i).
  static std::vector<uint8_t> Frames(const std::vector<uint8_t>& presets) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < presets.size(); ++i) {
      std::vector<uint8_t> frame = MakeFrame(kW, kH, presets[i], static_cast<uint8_t>(i), static_cast<uint16_t>(100 + i));
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = m_dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string WriteInfo(const std::string& name, const std::unique_ptr<reduce::CReduceObjectArray>& records) {
    const std::string path = m_dir + "/" + name;
    EXPECT_TRUE(reduce::SaveInfoFile(fileSystem(), path, *records, 0));
    return path;
  }
  static std::unique_ptr<CCountingFile> Stream(const std::vector<uint8_t>& bytes) {
    auto file = std::make_unique<CCountingFile>();
    if (!bytes.empty()) file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file->Seek(0, 1);
    return file;
  }

  std::string m_dir;
};

TEST_F(RawImagerFileTest, GeometryAndInfoFileLookup) {
  std::vector<uint8_t> bytes = Frames(std::vector<uint8_t>(10, 2));
  bytes.resize(bytes.size() + kFrameBytes / 2);  // half a frame more
  const std::string frames = Write("rec.raw", bytes);
  auto records = MakeRecords(kW, kH);

  CRawImagerFile raw;
  EXPECT_FALSE(raw.Open(fileSystem(), frames, 0)) << "no info file beside the frames";
  WriteInfo("rec.info", records);
  ASSERT_TRUE(raw.Open(fileSystem(), frames, 0));
  EXPECT_EQ(raw.numFrames(), 10u);
  EXPECT_EQ(raw.GetInitialPreset(), 2);
  EXPECT_EQ(raw.width(), kW);
  EXPECT_EQ(raw.dataType(), UInt16);
  EXPECT_STREQ(raw.GetName(), "Raw");
  EXPECT_EQ(raw.GetFlags(), unsigned{kFileOwnExtraction});

  // rec.raw.info wins over rec.info.
  auto wider = MakeRecords(kW, kH);
  wider->GetSourceInfo(false)->imageWidth = 3;
  WriteInfo("rec.raw.info", wider);
  ASSERT_TRUE(raw.Open(fileSystem(), frames, 0));
  EXPECT_EQ(raw.width(), 3u);

  bool flags[10];
  ASSERT_TRUE(raw.GetAvailablePresets(Span<bool>(flags, 10)));
  EXPECT_TRUE(flags[0] && flags[2]);
  EXPECT_FALSE(flags[1] || flags[8] || flags[9]);

  std::shared_ptr<IImagerFile> viaRegistry =
      imagerFileFactory()->OpenRawImagerFile(fileSystem(), frames, m_dir + "/rec.info");
  ASSERT_TRUE(viaRegistry);
  EXPECT_EQ(viaRegistry->stream(0)->numFrames(), 10u);
}

TEST_F(RawImagerFileTest, EmptyFramesFileHasNoFrames) {
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(Stream({}), test::InfoStream(MakeRecords(kW, kH)), 0));
  EXPECT_EQ(raw.numFrames(), 0u);
  EXPECT_EQ(raw.GetInitialPreset(), 0);
  EXPECT_EQ(raw.GetPreset(0), 0);
  EXPECT_FALSE(raw.GetFrame(0u));
  EXPECT_FALSE(raw.UpdatePresetMap(0));
  uint8_t preset = 0;
  CReduceObjectArray records;
  EXPECT_FALSE(raw.GetReduceObjectsForFrame(0, preset, records));
}

TEST_F(RawImagerFileTest, FramesAreReadOnceAndDecodedByTheFilter) {
  auto file = Stream(Frames({0, 0, 2, 2, 0}));
  CCountingFile* counter = file.get();
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(std::move(file), test::InfoStream(MakeRecords(kW, kH)), 0));
  std::vector<uint16_t> pixels(kW * kH);
  TypedImageView view{UInt16, pixels.data(), kW, kH, 1, kW * 2, 0};
  uint8_t preset = 9;
  CReduceObjectArray records;
  const int before = counter->reads;
  ASSERT_TRUE(raw.GetFrame(view, 3, preset, records));
  ASSERT_TRUE(raw.GetFrame(view, 3, preset, records));
  EXPECT_EQ(counter->reads - before, 1) << "frame 3 twice reads the file once";
  EXPECT_EQ(preset, 2);
  EXPECT_EQ(pixels[5], 103);
  EXPECT_FALSE(raw.GetFrame(view, 5, preset, records));
}

TEST_F(RawImagerFileTest, PacketsAreReadOnceForTheirFrames) {
  std::vector<uint8_t> bytes = Frames({0, 0, 0, 0, 2, 2, 2, 2, 0, 0, 0, 0});
  auto file = Stream(bytes);
  CCountingFile* counter = file.get();
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(std::move(file), test::InfoStream(MakeRecords(kW, kH, 4)), 0));
  EXPECT_EQ(raw.numFrames(), 12u);
  std::vector<uint16_t> pixels(kW * kH);
  TypedImageView view{UInt16, pixels.data(), kW, kH, 1, kW * 2, 0};
  uint8_t preset = 0;
  CReduceObjectArray records;
  const int before = counter->reads;
  for (unsigned f = 4; f < 8; ++f) {
    ASSERT_TRUE(raw.GetFrame(view, f, preset, records));
    EXPECT_EQ(pixels[0], 100 + f);
    EXPECT_EQ(preset, 2);
  }
  EXPECT_EQ(counter->reads - before, 1) << "the second packet is read once";

  // Without packets the same bytes are whole frames of frame size.
  CRawImagerFile whole;
  ASSERT_TRUE(whole.Open(Stream(bytes), test::InfoStream(MakeRecords(kW, kH, 4)), kOpenRawWithoutPackets));
  EXPECT_EQ(whole.numFrames(), 12u);
  ASSERT_TRUE(whole.GetFrame(view, 6, preset, records));
  EXPECT_EQ(pixels[0], 106);
}

TEST_F(RawImagerFileTest, StoredPresetMapIsUsedAndWrittenBack) {
  const std::string frames = Write("rec.raw", Frames({1, 2, 3, 4}));
  WriteInfo("rec.raw.info", MakeRecords(kW, kH));
  const std::string psmap = Write("rec.raw.psmap", {5, 255, 6, 255});
  {
    CRawImagerFile raw;
    test::presetParses() = 0;
    ASSERT_TRUE(raw.Open(fileSystem(), frames, 0));
    EXPECT_EQ(raw.GetInitialPreset(), 5) << "taken from the map, not the frame";
    EXPECT_EQ(raw.GetPreset(2), 6);
    EXPECT_EQ(test::presetParses(), 0);
    EXPECT_EQ(raw.GetPreset(1), 2);
    EXPECT_EQ(test::presetParses(), 1);
  }
  std::ifstream in(psmap, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, std::string("\x05\x02\x06\xFF", 4));

  // A map of the wrong length is reset to "undecoded" for every frame; a longer one keeps
  // its further bytes.
  Write("rec.raw.psmap", {7, 7, 7, 7, 7, 9});
  {
    CRawImagerFile raw;
    ASSERT_TRUE(raw.Open(fileSystem(), frames, 0));
    EXPECT_EQ(raw.GetInitialPreset(), 1);
    EXPECT_EQ(raw.GetPreset(3), 4);
  }
  std::ifstream again(psmap, std::ios::binary);
  const std::string longer((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_EQ(longer, std::string("\x01\xFF\xFF\x04\x07\x09", 6));
}

TEST_F(RawImagerFileTest, ReadOnlyPresetMapIsUsedFromACopy) {
  const std::string frames = Write("ro.raw", Frames({1, 2, 3}));
  WriteInfo("ro.raw.info", MakeRecords(kW, kH));
  const std::string psmap = Write("ro.raw.psmap", {4, 255, 255});
  test::CReadOnlyFileSystem readOnly;
  {
    CRawImagerFile raw;
    ASSERT_TRUE(raw.Open(&readOnly, frames, 0));
    EXPECT_EQ(raw.GetInitialPreset(), 4) << "the stored entries are read";
    EXPECT_EQ(raw.GetPreset(2), 3) << "and the missing ones decoded";
  }
  std::ifstream in(psmap, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, std::string("\x04\xFF\xFF", 3)) << "the read-only map is left as it was";
}

TEST_F(RawImagerFileTest, NoPresetMapIsLeftBehind) {
  const std::string frames = Write("plain.raw", Frames({1, 2}));
  WriteInfo("plain.info", MakeRecords(kW, kH));
  {
    CRawImagerFile raw;
    ASSERT_TRUE(raw.Open(fileSystem(), frames, 0));
    EXPECT_EQ(raw.GetPreset(1), 2);
  }
  EXPECT_FALSE(fileSystem()->FileExists(frames + ".psmap"));
}

TEST_F(RawImagerFileTest, UndecodablePresetIsNotBorrowed) {
  std::vector<uint8_t> bytes = Frames({1, 2, 3});
  bytes[kFrameBytes + 1] = 1;  // frame 1's header cannot be decoded
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(Stream(bytes), test::InfoStream(MakeRecords(kW, kH)), 0));
  EXPECT_EQ(raw.GetPreset(0), 1);
  EXPECT_EQ(raw.GetPreset(1), -1);
  EXPECT_EQ(raw.GetPreset(2), 3);
  EXPECT_EQ(raw.GetPreset(7), 0);
}

TEST_F(RawImagerFileTest, StreamOffsetMovesTheInfoRecords) {
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(Stream(Frames({0})), test::InfoStream(MakeRecords(kW, kH)), 0));
  raw.setStreamOffset(2);
  raw.setStreamOffset(2);
  CReduceObjectArray records;
  ASSERT_TRUE(raw.GetReduceObjects(records));
  EXPECT_TRUE(records.GetSourceInfoForStream(2, false));
  EXPECT_FALSE(records.HasObjectOfTypeForStream(reduce::CSourceInfoReduceObject::typeID, 0, false));
  ASSERT_TRUE(raw.GetReduceObjects(records));
  EXPECT_EQ(records.GetSize(), 1u) << "merging twice replaces, not duplicates";
}

TEST_F(RawImagerFileTest, RecordsThatCannotDescribeFramesAreRefused) {
  struct SCase {
    const char* name;
    uint16_t frameWidth, frameHeight, packets, packetHeight;
  } cases[] = {
      {"zero frame width", 0, 3, 0, 3},
      {"zero frame height", 4, 0, 0, 3},
      {"zero packet size", 4, 3, 4, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto records = MakeRecords(kW, kH);
    auto info = records->GetSourceInfo(false);
    info->frameWidth = c.frameWidth;
    info->frameHeight = c.frameHeight;
    info->numFramesPerPacket = c.packets;
    info->packetHeight = c.packetHeight;
    CRawImagerFile raw;
    EXPECT_FALSE(raw.Open(Stream(Frames({0, 0})), test::InfoStream(records), 0));
    EXPECT_EQ(raw.numFrames(), 0u);
  }

  // A huge frame beside a short file: no frames and nothing allocated for them.
  auto huge = MakeRecords(kW, kH);
  huge->GetSourceInfo(false)->frameWidth = 65535;
  huge->GetSourceInfo(false)->frameHeight = 8000;
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(Stream(Frames({0})), test::InfoStream(huge), 0));
  EXPECT_EQ(raw.numFrames(), 0u);

  std::vector<uint8_t> garbage(200, 0x41);
  auto info = std::make_unique<CMemFile>();
  info->Write(garbage.data(), 200);
  EXPECT_FALSE(raw.Open(Stream(Frames({0})), std::move(info), 0)) << "not a record container";
  auto unknown = MakeRecords(kW, kH);
  unknown->GetSourceInfo(false)->pixelType = SGuid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_FALSE(raw.Open(Stream(Frames({0})), test::InfoStream(unknown), 0)) << "no filter";
}

TEST_F(RawImagerFileTest, ExtractionByPresetAndDecimation) {
  ASSERT_TRUE(test::CRawSink::Register());
  // Presets: 2 0 2 2 0 2 2 9 2 2 (frame 7 names preset 9, outside 0..7).
  const std::vector<uint8_t> presets = {2, 0, 2, 2, 0, 2, 2, 9, 2, 2};
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(Stream(Frames(presets)), test::InfoStream(MakeRecords(kW, kH)), 0));

  IImagerFile::SExtractOptions all;
  all.decimation = 0;
  all.preferredFormat = "RawSink";
  ASSERT_TRUE(raw.Extract(fileSystem(), m_dir + "/all", all));
  EXPECT_EQ(all.decimation, 1u);
  EXPECT_EQ(all.endFrame, 9u);
  EXPECT_TRUE(all.finished);
  EXPECT_EQ(test::CRawSink::lastPresets, presets);
  EXPECT_TRUE(fileSystem()->FileExists(m_dir + "/all.sink"));

  IImagerFile::SExtractOptions third;
  third.preset = 2;
  third.decimation = 3;
  third.preferredFormat = "RawSink";
  ASSERT_TRUE(raw.Extract(fileSystem(), m_dir + "/third", third));
  // Preset-2 frames are 0 2 3 5 6 8 9: the 3rd and 6th are frames 3 and 8.
  EXPECT_EQ(test::CRawSink::lastCounters, (std::vector<uint8_t>{3, 8}));

  IImagerFile::SExtractOptions stopped;
  stopped.preferredFormat = "RawSink";
  stopped.progress = [](unsigned done, unsigned total) { return done == 1 && total == 10; };
  ASSERT_TRUE(raw.Extract(fileSystem(), m_dir + "/stopped", stopped));
  EXPECT_TRUE(stopped.finished);
  EXPECT_EQ(test::CRawSink::lastPresets.size(), 1u);
}

TEST_F(RawImagerFileTest, ExtractionToAFormatWithoutRawInputIsGeneric) {
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(Stream(Frames({0, 2, 0})), test::InfoStream(MakeRecords(kW, kH)), 0));
  IImagerFile::SExtractOptions options;
  options.preferredFormat = "FITS";
  // ATS outranks FITS for new recordings, whatever format is preferred.
  ASSERT_TRUE(raw.Extract(fileSystem(), m_dir + "/generic", options));
  std::shared_ptr<IImagerFile> copy = imagerFileFactory()->OpenImagerFile(fileSystem(), m_dir + "/generic.ats", 0);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->stream(0)->numFrames(), 3u);
  std::vector<uint16_t> pixels(kW * kH);
  TypedImageView view{UInt16, pixels.data(), kW, kH, 1, kW * 2, 0};
  uint8_t preset = 0;
  CReduceObjectArray records;
  ASSERT_TRUE(copy->stream(0)->GetFrame(view, 1, preset, records));
  EXPECT_EQ(pixels[3], 101);
}

TEST_F(RawImagerFileTest, FailedExtractionLeavesNoFile) {
  ASSERT_TRUE(test::CRawSink::Register());
  std::vector<uint8_t> bytes = Frames({0, 0, 0, 0});
  bytes[2 * kFrameBytes + 1] = 1;  // frame 2 cannot be decoded
  CRawImagerFile raw;
  ASSERT_TRUE(raw.Open(Stream(bytes), test::InfoStream(MakeRecords(kW, kH)), 0));
  IImagerFile::SExtractOptions options;
  options.preferredFormat = "RawSink";
  EXPECT_FALSE(raw.Extract(fileSystem(), m_dir + "/broken", options));
  EXPECT_FALSE(options.finished);
  EXPECT_FALSE(fileSystem()->FileExists(m_dir + "/broken.sink"));
}

}  // namespace
}  // namespace zvk::file
