// ATS files the writer never makes, put together from the container's pieces: the 44-byte
// pixel header of older files with packets of frames, abated frames of the preset-carrying
// pixel type, an index read from blocks that are not yet cached; and the corrupt-input
// table of the reader.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "ATSTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/InfoFile.h"

namespace zvk::file::test {
namespace {

// Builds ATS files byte by byte, opens them with CATSImagerFile and checks what comes back.
// HandMade puts a records section and one pixel block together in memory, and Put writes single
// header fields at fixed offsets. The second half takes movies from the real writer, damages a
// copy of their bytes through a table of cases, and checks whether Open refuses the file and
// whether reading returns. The last test writes seed files and runs only on request.
constexpr uint32_t kW = 6, kH = 4;

// The width written is sizeof(T), so callers name T explicitly to match the field. The copy goes
// through memcpy, which allows odd offsets. The vector is not grown: at + sizeof(T) must lie
// within it.
template <class T>
void Put(std::vector<uint8_t>& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

template <class T>
T Get(const std::vector<uint8_t>& bytes, size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// Records, then a "Pixels" block of `version` whose body is `body`; no index.
std::vector<uint8_t> HandMade(reduce::CReduceObjectArray& records, uint32_t version, const std::vector<uint8_t>& body) {
  // The file lives in memory and ends with this call, which is why the return statement copies its
  // bytes into a vector.
  CMemFile file;
  EXPECT_TRUE(reduce::SaveInfoFile(&file, records, 16));
  reduce::SInfoFileBlock block;
  std::strcpy(block.name, "Pixels");
  block.type = reduce::guidPixels;
  block.version = version;
  block.flags = 1;
  // The block header goes out before the body, so the size has to be known and must equal the
  // bytes written after it.
  block.size = body.size();
  EXPECT_TRUE(reduce::WriteInfoFileBlock(&file, block));
  EXPECT_TRUE(file.WriteBytes(body.data(), static_cast<uint32_t>(body.size())));
  return {file.data(), file.data() + file.GetSize()};
}

TEST_F(ATSFiles, LegacyHeaderWithTenPacketsOfFourFrames) {
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, kW, kH);
  auto info = records.GetSourceInfoForStream(0, false);
  // The record has to tell the same story as the hand-written header below: packets 16 rows high
  // that hold four frames of 4 rows.
  info->packetHeight = kH * 4;
  info->numFramesPerPacket = 4;
  // 6 * 4 pixels of 2 bytes make a frame of 48 bytes, and four of them a packet of 192. The body
  // is 44 + 10 * 192 = 1964 bytes.
  const uint32_t packet = kW * kH * 2 * 4;
  std::vector<uint8_t> body(44 + 10 * packet);
  std::memcpy(body.data(), &pixelUInt16, 16);
  Put<uint16_t>(body, 16, 2);
  Put<uint16_t>(body, 26, kW);
  Put<uint16_t>(body, 28, kH);
  Put<uint16_t>(body, 30, kW);
  Put<uint16_t>(body, 32, kH);
  Put<uint16_t>(body, 34, kW);
  Put<uint16_t>(body, 36, kH * 4);
  Put<uint16_t>(body, 38, 4);
  Put<uint32_t>(body, 40, packet);
  for (uint32_t f = 0; f < 40; ++f) {
    // The frames lie end to end with nothing between packets. Frame 5, the second of packet 1,
    // starts at 44 + 5 * 48 = 284.
    const auto frame = SceneFrame(kW, kH, f, 0);
    std::memcpy(body.data() + 44 + f * kW * kH * 2, frame.data(), kW * kH * 2);
  }
  WriteBytes(Path("legacy.ats"), HandMade(records, 0x10000, body));
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Open(fileSystem(), Path("legacy.ats"), 0));
  ASSERT_EQ(ats.stream(0)->numFrames(), 40u);
  std::vector<uint16_t> got(kW * kH);
  // The order steps backwards inside packet 1 (frames 4 to 7), then jumps to the last packet and
  // back to the first, so a reader that assumes rising frame numbers would fail.
  for (uint32_t f : {5u, 4u, 7u, 6u, 39u, 0u}) {
    // Starts at a value the file does not contain, so the 0 expected below must have been written
    // by GetFrame.
    uint8_t preset = 9;
    reduce::CReduceObjectArray out;
    ASSERT_TRUE(ats.stream(0)->GetFrame(ViewOf(got, kW, kH), f, preset, out));
    EXPECT_EQ(got, SceneFrame(kW, kH, f, 0)) << f;
    EXPECT_EQ(preset, 0);
  }
  // Whole packets, one per frame.
  ASSERT_TRUE(ats.Open(fileSystem(), Path("legacy.ats"), kOpenRawWithoutPackets));
  // With this flag the same 40 frames count as 10, because a packet is now the unit of reading.
  ASSERT_EQ(ats.stream(0)->numFrames(), 10u);
  std::vector<uint16_t> whole(kW * kH * 4);
  // Packet 1 holds scene frames 4 to 7 below one another, so its first 4 rows must equal scene
  // frame 4.
  ASSERT_TRUE(ats.atsStream(0)->GetFrame(ViewOf(whole, kW, kH * 4), 1));
  EXPECT_EQ(std::vector<uint16_t>(whole.begin(), whole.begin() + kW * kH), SceneFrame(kW, kH, 4, 0));
}

TEST_F(ATSFiles, AbatedFramesOfThePresetPixelTypeSplitEachPixel) {
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, kW, kH, {0, 1, 2});
  auto info = records.GetSourceInfoForStream(0, false);
  // The pixel type and the abated mark must be set before InitPixelsHeader, which derives the
  // header from this record.
  info->pixelType = pixelUInt16PS;
  info->abated = true;
  reduce::SPixelsHeader header;
  ASSERT_TRUE(reduce::InitPixelsHeader(header, info, true));
  // The 512 header bytes are followed by two frames of 48 bytes, 608 in all.
  std::vector<uint8_t> body(512 + 2 * kW * kH * 2);
  std::memcpy(body.data(), &header, 512);
  // The top two bits carry the preset and the lower 14 the value. Pixel 25 becomes (1 << 14) | 125
  // = 16509. The largest value is 47 * 5 = 235, so it never reaches the preset bits.
  for (uint32_t i = 0; i < 2 * kW * kH; ++i)
    Put<uint16_t>(body, 512 + 2 * i, static_cast<uint16_t>(((i % 3) << 14) | (i * 5)));
  WriteBytes(Path("abated.ats"), HandMade(records, 0x10001, body));
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Open(fileSystem(), Path("abated.ats"), 0));
  IImagerFileStream* s = ats.stream(0);
  EXPECT_TRUE(s->IsAbated());
  bool available[8] = {};
  ASSERT_TRUE(s->GetAvailablePresets(available));
  // The frames themselves are filed under preset 0 alone; presets 1 and 2 exist inside the pixels
  // and appear in the abated list instead.
  EXPECT_TRUE(available[0] && !available[1] && !available[2]);
  bool abated[8] = {};
  EXPECT_TRUE(s->GetAbatedPresets(abated));
  EXPECT_TRUE(abated[0] && abated[1] && abated[2] && !abated[3]);
  EXPECT_EQ(s->GetPreset(1), 0);
  std::vector<uint16_t> values(kW * kH);
  std::vector<uint8_t> map(kW * kH);
  reduce::CReduceObjectArray out;
  // Values and preset numbers come back in two planes of the same size, the map with one byte per
  // pixel.
  ASSERT_TRUE(s->GetAbatedFrame(ViewOf(values, kW, kH), 1, {UInt8, map.data(), kW, kH, 1, kW, kW * kH}, out));
  for (uint32_t i = 0; i < kW * kH; ++i) {
    // Frame 1 starts at stored pixel 24. As 24 is a multiple of 3, the map would look the same for
    // frame 0; the values tell the frames apart, starting at 120 instead of 0.
    const uint32_t stored = kW * kH + i;
    EXPECT_EQ(map[i], stored % 3);
    EXPECT_EQ(values[i], (stored * 5) & 0x3FFF);
  }
}

TEST_F(ATSFiles, ReadingFarIntoAFileWithoutIndexFillsTheTemporaryIndex) {
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, 2, 2);
  auto info = records.GetSourceInfoForStream(0, false);
  reduce::SPixelsHeader header;
  ASSERT_TRUE(reduce::InitPixelsHeader(header, info, true));
  // A frame of 2 x 2 pixels takes 8 bytes. That keeps 1100 frames small while the file still has
  // enough of them to make the reader go far into it.
  std::vector<uint8_t> body(512 + 1100 * 8);
  std::memcpy(body.data(), &header, 512);
  // The first pixel holds the frame's own number, which fits 16 bits, so a wrong offset shows at
  // once. Frame 1000 lies at 512 + 8000.
  for (uint32_t f = 0; f < 1100; ++f) Put<uint16_t>(body, 512 + f * 8, static_cast<uint16_t>(f));
  WriteBytes(Path("noindex.ats"), HandMade(records, 0x10001, body));
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Open(fileSystem(), Path("noindex.ats"), 0));
  ASSERT_EQ(ats.stream(0)->numFrames(), 1100u);
  std::vector<uint16_t> got(4);
  // The far frame comes first, while nothing before it has been read. Frames before and after it
  // follow, and 1000 again at the end must still give the same answer.
  for (uint32_t f : {1000u, 3u, 1099u, 600u, 1000u}) {
    uint8_t preset = 9;
    reduce::CReduceObjectArray out;
    ASSERT_TRUE(ats.stream(0)->GetFrame(ViewOf(got, 2, 2), f, preset, out));
    EXPECT_EQ(got[0], f);
    EXPECT_EQ(ats.stream(0)->GetPreset(f), 0);
  }
}

// ---- Corrupt input --------------------------------------------------------------------

struct SCorruption {
  // Shown in the trace of a failure. The variable-layout loop also compares it with "intact" to
  // leave out the undamaged case.
  const char* name;
  // Edits a private copy of the file's bytes. The block list was scanned from the undamaged file,
  // so its positions stay right whatever the edit does.
  std::function<void(std::vector<uint8_t>&, const std::vector<reduce::SInfoFileBlock>&)> damage;
  // What Open must return for the damaged file. True does not mean that its frames can be read.
  bool opens;
};

// Returns the first block of the type, or a shared empty one if there is none. The reference
// points into the list, which must outlive it.
const reduce::SInfoFileBlock& Find(const std::vector<reduce::SInfoFileBlock>& blocks, SGuid type) {
  for (auto& b : blocks)
    if (b.type == type) return b;
  static const reduce::SInfoFileBlock none;
  return none;
}

// Ignores the results on purpose: a damaged file may refuse anything, but the calls have to come
// back. It runs after a refused Open too, where it relies on numStreams to bound the loop.
void ReadEverything(CATSImagerFile& ats) {
  reduce::CReduceObjectArray records;
  ats.GetReduceObjects(records);
  for (uint16_t s = 0; s < ats.numStreams(); ++s) {
    IImagerFileStream* stream = ats.stream(s);
    // The product is formed in 64 bits, as a damaged size may be large. The extra pixel keeps the
    // buffer from being empty when a side is 0.
    std::vector<uint16_t> pixels(uint64_t{stream->width()} * stream->height() + 1);
    // Stops after eight frames, because a damaged file may claim a huge number of them.
    for (uint32_t f = 0; f < stream->numFrames() && f < 8; ++f) {
      uint8_t preset = 0;
      stream->GetFrame(ViewOf(pixels, stream->width(), stream->height()), f, preset, records);
      stream->GetTime(f);
    }
    ats.atsStream(s)->GetNearestFrameToTime(CDateTime::Now());
  }
}

TEST_F(ATSFiles, DamagedFilesAreRefusedOrReadSafely) {
  const auto written = [&](const std::string& name, uint16_t streams) {
    return ReadBytes(WriteMovie(Path(name), streams, 3, kW, kH, {0}));
  };
  // One stream gives the fixed layout with a pixel block, two streams the variable one with
  // records. The two tables below damage one kind each.
  const auto fixed = written("base.ats", 1);
  const auto variable = written("var.ats", 2);
  const auto blocksOf = [&](const std::string& name) {
    std::vector<reduce::SInfoFileBlock> blocks;
    EXPECT_TRUE(reduce::ScanInfoFile(fileSystem(), Path(name), blocks, 0));
    return blocks;
  };
  const auto fixedBlocks = blocksOf("base.ats");
  const auto varBlocks = blocksOf("var.ats");
  using B = std::vector<uint8_t>;
  using L = std::vector<reduce::SInfoFileBlock>;
  const SCorruption fixedCases[] = {
      {"intact", [](B&, const L&) {}, true},
      {"header only", [](B& b, const L&) { b.resize(77); }, false},
      {"truncated in the records", [](B& b, const L&) { b.resize(200); }, false},
      {"truncated in the frames",
       [](B& b, const L& l) { b.resize(Find(l, reduce::guidPixels).dataPosition + 600); }, false},
      {"wrong signature", [](B& b, const L&) { b[3] = 'x'; }, false},
      {"text after the signature", [](B& b, const L&) { b[20] = 'x'; }, false},
      {"wrong file GUID", [](B& b, const L&) { b[40] ^= 1; }, false},
      {"stride 0", [](B& b, const L& l) { Put<uint32_t>(b, Find(l, reduce::guidPixels).dataPosition + 48, 0); }, false},
      {"first frame beyond the block",
       [](B& b, const L& l) { Put<uint32_t>(b, Find(l, reduce::guidPixels).dataPosition + 8, 0x7FFFFFFF); }, false},
      {"frame blocks larger than the stride",
       [](B& b, const L& l) { Put<uint32_t>(b, Find(l, reduce::guidPixels).dataPosition + 128 + 16, 5000); }, false},
      {"a frame block and stride of 4 GiB in a small file",
       [](B& b, const L& l) {
         // Both agree with each other: only the block's own size shows them false.
         Put<uint32_t>(b, Find(l, reduce::guidPixels).dataPosition + 48, 0xFFFFFFFF);
         // The size of the first frame block, at offset 16 of its entry, is raised together with
         // the stride, so a check of one against the other passes.
         Put<uint32_t>(b, Find(l, reduce::guidPixels).dataPosition + 128 + 16, 0xFFFFFFFF);
       },
       false},
      {"a time-zone bias at the index header's odd offset",
       [](B& b, const L& l) {
         const uint64_t at = Find(l, reduce::guidIndexBlock).dataPosition;
         b[at + 16] = 1;
         // The 16-bit value sits at offset 17, so reading it must not depend on alignment. The
         // file has to open as usual.
         Put<int16_t>(b, at + 17, -90);
       },
       true},
      {"pixel block beyond the file",
       [](B& b, const L& l) { Put<uint64_t>(b, Find(l, reduce::guidPixels).headerPosition + 65, 1ull << 40); }, false},
      {"index entries of 16 bytes",
       [](B& b, const L& l) { Put<uint32_t>(b, Find(l, reduce::guidIndexBlock).dataPosition + 4, 16); }, false},
      {"index header of 18 bytes",
       [](B& b, const L& l) { Put<uint32_t>(b, Find(l, reduce::guidIndexBlock).dataPosition, 18); }, false},
      {"index header beyond its block",
       [](B& b, const L& l) { Put<uint32_t>(b, Find(l, reduce::guidIndexBlock).dataPosition, 100000); }, false},
      {"pixel header wider than the frames", [](B& b, const L& l) {
         // Rows of the stored width no longer fit a frame: the copy refuses them.
         const auto& p = Find(l, reduce::guidPixels);
         Put<uint16_t>(b, p.dataPosition + 30, 60000);
       }, true},
  };
  for (const auto& c : fixedCases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that the damages do not add up.
    auto bytes = fixed;
    c.damage(bytes, fixedBlocks);
    WriteBytes(Path("damaged.ats"), bytes);
    CATSImagerFile ats;
    // A wrong result is reported without ending the test, so the remaining cases still run.
    EXPECT_EQ(ats.Open(fileSystem(), Path("damaged.ats"), 0), c.opens);
    ReadEverything(ats);
  }
  const auto& var = Find(varBlocks, reduce::guidVarPixels);
  // The table of 64-bit stream positions begins here; the cases below overwrite its first entry.
  const uint64_t table = var.dataPosition + 32;
  // Searches for the GUID that starts a record. The limit p + 16 < b.size() keeps memcmp inside
  // the bytes.
  const auto firstRecord = [&](const B& b) {
    for (uint64_t p = var.dataPosition; p + 16 < b.size(); ++p)
      if (std::memcmp(b.data() + p, &reduce::guidVariablePixelsFrameHeader, 16) == 0) return p;
    // Written as uint64_t because both returns of the lambda must have the same type; a plain 0
    // would not compile.
    return uint64_t{0};
  };
  const SCorruption varCases[] = {
      {"intact", [](B&, const L&) {}, true},
      {"60000 streams", [&](B& b, const L&) { Put<uint16_t>(b, var.dataPosition + 30, 60000); }, false},
      {"stream header beyond the block", [&](B& b, const L&) { Put<uint64_t>(b, table, 1ull << 30); }, false},
      {"record of 9 blocks", [&](B& b, const L&) { Put<uint16_t>(b, firstRecord(b) + 22, 9); }, true},
      {"record block beyond the record",
       [&](B& b, const L&) { Put<uint32_t>(b, firstRecord(b) + 24, 0x7FFFFFF0); }, true},
      {"record pixels beyond the frame",
       [&](B& b, const L&) { Put<uint32_t>(b, firstRecord(b) + 24 + 4 + 32, 0x7FFFFFF0); }, true},
      {"record of size 0 in an unfinished file",
       [&](B& b, const L& l) {
         // Three edits imitate a recording that was cut off: the first stream's position is
         // blanked, the index block is removed, and the first record gets size 0. A scan that
         // steps on by the record size would never move past it, so Open has to refuse the file.
         Put<uint64_t>(b, table, ~0ull);
         Put<uint32_t>(b, firstRecord(b) + 16, 0);
         b.resize(Find(l, reduce::guidIndexBlock).headerPosition);
       },
       false},
  };
  for (const auto& c : varCases) {
    SCOPED_TRACE(c.name);
    auto bytes = variable;
    c.damage(bytes, varBlocks);
    WriteBytes(Path("damaged.ats"), bytes);
    CATSImagerFile ats;
    // This one ends the test on a mismatch, because the checks below use stream 0, which needs an
    // open file.
    ASSERT_EQ(ats.Open(fileSystem(), Path("damaged.ats"), 0), c.opens);
    ReadEverything(ats);
    // Made a std::string so that the characters are compared rather than two pointers.
    if (c.opens && std::string(c.name) != "intact") {
      // The damaged record is frame 0 of stream 0: it is refused, the others still read.
      std::vector<uint16_t> pixels(kW * kH);
      uint8_t preset = 0;
      reduce::CReduceObjectArray records;
      EXPECT_FALSE(ats.stream(0)->GetFrame(ViewOf(pixels, kW, kH), 0, preset, records));
      EXPECT_TRUE(ats.stream(0)->GetFrame(ViewOf(pixels, kW, kH), 1, preset, records));
    }
  }
}


// Writes the fuzz seeds of testdata/files/ats when ZVK_ATS_SEED_DIR names a folder.
TEST(ATSSeeds, WriteSeeds) {
  const char* dir = std::getenv("ZVK_ATS_SEED_DIR");
  // Ordinary test runs stop here, so the stored seeds change only when somebody asks for it.
  if (dir == nullptr) GTEST_SKIP() << "ZVK_ATS_SEED_DIR not set";
  const std::string out = dir;
  // A failed ASSERT inside the lambda leaves only that call; the seeds after it are still written.
  const auto movie = [&](const std::string& name, uint16_t streams, unsigned flags, bool finish) {
    reduce::CReduceObjectArray records;
    DescribeStreams(records, streams, 4, 3, {0, 1});
    CATSImagerFile ats;
    ASSERT_TRUE(ats.Create(CMemFile::Create(), records, flags));
    for (uint32_t f = 0; f < 3; ++f) {
      for (uint16_t s = 0; s < streams; ++s) {
        // A frame has 4 * 3 pixels of 2 bytes, which is the span length of 24 used for raw frames.
        auto pixels = SceneFrame(4, 3, f, s);
        const auto time = CDateTime::FromTimestampFiletime(FrameStamp(f, s), CDateTime::Utc, std::nullopt);
        // A frame stored by copy takes its time from this record, while a raw frame is handed the
        // time directly. It must be set before PutFrame.
        records.GetFrameInfoForStream(s, static_cast<uint8_t>(f % 2), false)->time = time;
        if (flags & kCreateByCopy)
          ASSERT_TRUE(ats.stream(s)->PutFrame(ViewOf(pixels, 4, 3), static_cast<uint8_t>(f % 2), records));
        else
          ASSERT_TRUE(ats.stream(s)->PutFrame(
              std::span<const uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()), 24), static_cast<uint8_t>(f % 2), time));
      }
    }
    std::unique_ptr<IFile> file;
    if (finish) {
      file = ats.ReleaseFile();
    } else {
      file = CMemFile::Create();
      // The bytes are copied while the movie is still open, which leaves them without the final
      // steps of writing. The rewind makes the copy begin at the first byte.
      ats.file()->SeekToBegin();
      IFileSystem::Copy(ats.file(), file.get());
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file->GetSize()));
    file->SeekToBegin();
    file->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    WriteBytes(out + "/" + name, bytes);
  };
  // One stream, two streams, raw frames with a time, and a two-stream movie that was never
  // finished.
  movie("fixed.ats", 1, kCreateByCopy, true);
  movie("variable.ats", 2, kCreateByCopy, true);
  movie("camera.ats", 1, 0, true);
  movie("unfinished.ats", 2, kCreateByCopy, false);
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, 2, 2);
  auto info = records.GetSourceInfoForStream(0, false);
  info->packetHeight = 4;
  info->numFramesPerPacket = 2;
  // Two frames of 8 bytes make a packet of 16, and three packets follow the 44-byte header. The
  // fill of 7 stays as the pixel data; the header fields are written over it below.
  std::vector<uint8_t> body(44 + 3 * 16, 7);
  std::memcpy(body.data(), &pixelUInt16, 16);
  // These fields can share a loop because the sample size, the width and the height are all 2
  // here. The packet height, frames per packet and packet size differ and follow one by one.
  for (size_t at : {16u, 26u, 28u, 30u, 32u, 34u}) Put<uint16_t>(body, at, 2);
  Put<uint16_t>(body, 36, 4);
  Put<uint16_t>(body, 38, 2);
  Put<uint32_t>(body, 40, 16);
  WriteBytes(out + "/legacy.ats", HandMade(records, 0x10000, body));
}

}  // namespace
}  // namespace zvk::file::test
