// SFMOV frames: superframe orders by turn, frame number and time, big-endian elements (read
// in bands or in one read), POD cells in the frame records, mask bounds and codes, and
// backgrounds, on movies written here as header text and raw bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "PendingRows.h"
#include "SFMOVTestSupport.h"
#include "SerialFileSystem.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::file::test {
namespace {

using namespace zvk::reduce;

// Builds movies, POD tables, masks and background files from header text and bytes, so that the
// expected values can be worked out from the test itself. Each test writes its files into a
// scratch folder, opens the movie, then asks for frames, records, maps or backgrounds. Some pass
// one records array to successive calls, where what an earlier call left behind matters; others
// open a fresh object to show that a result does not depend on earlier calls. Table-driven tests
// overwrite the same file names in each round, with the movie object local to the round.
TEST(SFMOVFrames, TurnTakingOrderFollowsTheFrameCounts) {
  CScratchDir dir;
  // Presets take turns until they run out: the first round gives 0, 1, 2, the second 0, 2, as
  // preset 1 is used up, and the third just 2.
  const unsigned counts[] = {2, 1, 3};
  for (int p = 0; p < 3; ++p)
    WriteUInt16Movie(dir / ("t-PS" + std::to_string(p) + ".sfmov"), 2, 1, counts[p], {}, static_cast<uint16_t>(p * 100));
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "t-PS0.sfmov", kOpenPresetSet));
  // Asked one by one and from the far end, the map gives the same order.
  std::vector<int> presets;
  for (unsigned f = 0; f < 6; ++f) presets.push_back(movie.GetPreset(f));
  EXPECT_EQ(presets, (std::vector<int>{0, 1, 2, 0, 2, 2}));
  EXPECT_EQ(movie.GetPreset(6), -1);
  CSFMOVImagerFile far;
  ASSERT_TRUE(far.Open(fileSystem(), dir / "t-PS0.sfmov", kOpenPresetSet));
  std::vector<uint16_t> pixels(2);
  CReduceObjectArray records;
  uint8_t preset = 0;
  ASSERT_TRUE(far.GetFrame({UInt16, pixels.data(), 2, 1, 1, 4, 0}, 5, preset, records));
  EXPECT_EQ(preset, 2);
  // Frame 5 is the third frame of preset 2. That movie starts at 200 and each frame adds 256, so
  // the first pixel is 200 + 512 = 712.
  EXPECT_EQ(pixels[0], 200 + 2 * 256);
  EXPECT_FALSE(far.GetFrame({UInt16, pixels.data(), 2, 1, 1, 4, 0}, 6, preset, records));
  // Views that do not match the movie are refused.
  EXPECT_FALSE(far.GetFrame({UInt16, pixels.data(), 1, 2, 1, 2, 0}, 0, preset, records));
  // Int16 elements are as wide as UInt16 and would fit the buffer, yet only the movie's own type
  // will do. The view after this one fails on its row length, 8 bytes where a row takes 4.
  EXPECT_FALSE(far.GetFrame({Int16, pixels.data(), 2, 1, 1, 4, 0}, 0, preset, records));
  EXPECT_FALSE(far.GetFrame({UInt16, pixels.data(), 2, 1, 1, 8, 0}, 0, preset, records));
}

TEST(SFMOVFrames, BigEndianFramesOfSeveralReadPiecesReverseEveryElement) {
  CScratchDir dir;
  const struct {
    const char* type;
    unsigned width, bytes;
  } cases[] = {{"UInt16", 400, 2}, {"RGB24", 300, 3}, {"Flt64", 200, 8}};
  // The frames take 320000, 270000 and 320000 bytes. The three-byte element matters because no
  // power of two is a multiple of 3, so a piece of such a length would split an element.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const unsigned elements = c.width * c.width;
    std::string stored(size_t{elements} * c.bytes, '\0'), expected(stored.size(), '\0');
    // The second term shifts the pattern, which then repeats after 896 bytes instead of 256, so
    // data misplaced by a power of two bytes shows.
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<char>(i * 31 + i / 7);
    for (size_t e = 0; e < elements; ++e)
      for (unsigned b = 0; b < c.bytes; ++b) expected[e * c.bytes + b] = stored[e * c.bytes + c.bytes - 1 - b];
    WriteFile(dir / "be.sfmov", SafHeader(MovieKeys(c.width, c.width, c.type, {{"BytOrd", "HL"}})) + stored);
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "be.sfmov", 0));
    EXPECT_EQ(ReadAllFrames(movie), expected);
  }
}

// Frames larger than a band, whose last band is short, by element type, side and width.
const std::tuple<const char*, unsigned, unsigned> kBandedFrames[] = {
    {"UInt16", 700u, 2u}, {"RGB24", 500u, 3u}, {"Flt64", 300u, 8u}};

// Gives the stored bytes of one square frame: 700 x 700 x 2 = 980000, 500 x 500 x 3 = 750000 and
// 300 x 300 x 8 = 720000. The size_t factor widens the product. The pattern repeats only after 640
// bytes, so a band misplaced by a power of two bytes shows.
std::string BandedBytes(unsigned side, unsigned width) {
  std::string stored(size_t{side} * side * width, '\0');
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<char>(i * 13 + i / 5);
  return stored;
}

TEST(SFMOVFrames, FramesOfSeveralBandsReadAlikeThroughEveryKindOfStream) {
  // Frames larger than a band, whose last band is short: read in bands on several threads
  // from a local file, and in one read from a stream that cannot do that.
  CScratchDir dir;
  zvk::test::CSerialFileSystem serial;
  for (const auto& [type, side, width] : kBandedFrames) {
    SCOPED_TRACE(type);
    const std::string stored = BandedBytes(side, width);
    std::string expected = stored;
    // The length is a multiple of the element width, so the step lands exactly on the end and
    // never beyond it.
    for (auto at = expected.begin(); at != expected.end(); at += width) std::reverse(at, at + width);
    // Both frames hold the same bytes, so one expected frame serves twice.
    WriteFile(dir / "be.sfmov", SafHeader(MovieKeys(side, side, type, {{"BytOrd", "HL"}})) + stored + stored);
    WriteFile(dir / "le.sfmov", SafHeader(MovieKeys(side, side, type)) + stored + stored);
    for (IFileSystem* fs : {static_cast<IFileSystem*>(fileSystem()), static_cast<IFileSystem*>(&serial)}) {
      CSFMOVImagerFile be, le;
      ASSERT_TRUE(be.Open(fs, dir / "be.sfmov", 0));
      ASSERT_TRUE(le.Open(fs, dir / "le.sfmov", 0));
      EXPECT_EQ(ReadAllFrames(be), expected + expected);
      EXPECT_EQ(ReadAllFrames(le), stored + stored);
    }
  }
}

TEST(SFMOVFrames, RowsLeftPendingReadAsTheWholeFrameAndFailOnlyOnAFileCutShortSince) {
  CScratchDir dir;
  zvk::test::CSerialFileSystem serial;
  for (const auto& [type, side, width] : kBandedFrames) {
    SCOPED_TRACE(type);
    const std::string stored = BandedBytes(side, width);
    // Kept apart from the frames because its length is needed below to work out where to cut the
    // file.
    const std::string header = SafHeader(MovieKeys(side, side, type, {{"BytOrd", "HL"}}));
    WriteFile(dir / "be.sfmov", header + stored + stored);
    WriteFile(dir / "le.sfmov", SafHeader(MovieKeys(side, side, type)) + stored + stored);
    for (const char* name : {"be.sfmov", "le.sfmov"}) {
      for (IFileSystem* fs : {static_cast<IFileSystem*>(fileSystem()), static_cast<IFileSystem*>(&serial)}) {
        CSFMOVImagerFile movie;
        ASSERT_TRUE(movie.Open(fs, dir / name, 0));
        // The fill bytes differ, so rows that were never delivered do not pass for equal.
        std::string whole(stored.size(), '\0'), rows(stored.size(), '\x55');
        const TypedImageView wholeView{movie.dataType(), whole.data(), side, side, 1, uint64_t{side} * width, 0};
        const TypedImageView rowsView{movie.dataType(), rows.data(), side, side, 1, uint64_t{side} * width, 0};
        CReduceObjectArray records;
        uint8_t preset = 0;
        ASSERT_TRUE(movie.GetFrame(wholeView, 1, preset, records));
        IPendingFrameRead* pending = nullptr;
        // The call succeeds on both file systems. With a pending read the rows arrive only when
        // asked for; without one the buffer must already be full on return.
        ASSERT_TRUE(movie.GetFrameDeferred(rowsView, 1, preset, records, pending));
        // Only a stream that reads from several threads at once leaves rows.
        ASSERT_EQ(pending != nullptr, fs == fileSystem());
        if (pending) ASSERT_TRUE(zvk::test::ReadRowsBackwards(*pending, side, 97));
        EXPECT_EQ(rows, whole);
      }
    }
    // Cut short after the frame was begun, its rows fail; cut before, the frame fails.
    CSFMOVImagerFile movie;
    // The movie counts its two frames now, before the file shrinks, so frame 1 stays a legal index
    // afterwards.
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "be.sfmov", 0));
    std::string rows(stored.size(), '\0');
    const TypedImageView view{movie.dataType(), rows.data(), side, side, 1, uint64_t{side} * width, 0};
    CReduceObjectArray records;
    uint8_t preset = 0;
    IPendingFrameRead* pending = nullptr;
    ASSERT_TRUE(movie.GetFrameDeferred(view, 1, preset, records, pending));
    ASSERT_NE(pending, nullptr);
    // Leaves the header, all of frame 0 and the first half of frame 1. With side 700, rows 0 to
    // 349 of frame 1 remain: the first 175 can be read, row 699 cannot.
    std::filesystem::resize_file(dir / "be.sfmov", header.size() + stored.size() + stored.size() / 2);
    EXPECT_FALSE(pending->ReadAll());
    EXPECT_TRUE(pending->ReadRows(0, side / 4)) << "the rows still in the file arrive";
    EXPECT_FALSE(pending->ReadRows(side - 1, side));
    // Cleared first, so the null check below tells whether the refused call set a pending read.
    // The test never deletes the one it was given.
    pending = nullptr;
    EXPECT_FALSE(movie.GetFrameDeferred(view, 1, preset, records, pending));
    EXPECT_EQ(pending, nullptr);
    // Frame 0 lies before the cut, and a failed frame must not stop later reads.
    EXPECT_TRUE(movie.GetFrameDeferred(view, 0, preset, records, pending));
  }
}

TEST(SFMOVFrames, PodColumnsOrderFramesByNumberOrTime) {
  CScratchDir dir;
  const struct {
    const char* column;
    std::vector<std::string> cells[2];
    std::vector<int> order;
  } cases[] = {
      // "0x10" reads as 16 in the automatic base.
      {"DptNum", {{"0x10", "20"}, {"15", "17"}}, {1, 0, 1, 0}},
      // Equal times: the lower preset first.
      {"Time", {{"100:00:00:01.000", "100:00:00:03.000"}, {"100:00:00:01.000", "100:00:00:02.000"}}, {0, 1, 1, 0}},
  };
  // By number, 15, 16, 17 and 20 come from presets 1, 0, 1 and 0. By time, second 1 occurs in both
  // presets, then second 2 comes from preset 1 and second 3 from preset 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    for (int p = 0; p < 2; ++p) {
      const std::string stem = "o-PS" + std::to_string(p);
      WriteUInt16Movie(dir / (stem + ".sfmov"), 2, 1, 2, {{"REFile", stem + ".pod"}});
      WriteFile(dir / (stem + ".pod"), PodTable({c.column}, {{c.cells[p][0]}, {c.cells[p][1]}}));
    }
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "o-PS0.sfmov", kOpenPresetSet));
    std::vector<int> presets;
    EXPECT_FALSE(ReadAllFrames(movie, &presets).empty());
    EXPECT_EQ(presets, c.order);
  }
}

TEST(SFMOVFrames, PodTableLongerThanThePresetPlacesOnlyItsFrames) {
  CScratchDir dir;
  WriteUInt16Movie(dir / "l.sfmov", 2, 1, 2, {{"REFile", "l.pod"}});
  // Four rows for two frames: rows 2 and 3 have no frame data, so they must not get a place in the
  // order.
  WriteFile(dir / "l.pod", PodTable({"DptNum"}, {{"0"}, {"1"}, {"2"}, {"3"}}));
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "l.sfmov", 0));
  std::vector<uint16_t> pixels(2);
  CReduceObjectArray records;
  uint8_t preset = 0;
  EXPECT_TRUE(movie.GetFrame({UInt16, pixels.data(), 2, 1, 1, 4, 0}, 1, preset, records));
  EXPECT_FALSE(movie.GetFrame({UInt16, pixels.data(), 2, 1, 1, 4, 0}, 2, preset, records));
  EXPECT_EQ(movie.GetPreset(3), -1);
}

TEST(SFMOVFrames, PodCellsFeedFrameRecordsAndAZeroFactorLeavesTransmission) {
  CScratchDir dir;
  WriteUInt16Movie(dir / "p.sfmov", 2, 1, 3, {{"REFile", "p.pod"}});
  // The columns are recognised in upper and lower case alike: "TIME" and "dptnum" work as "Time"
  // and "DptNum" do elsewhere.
  WriteFile(dir / "p.pod", PodTable({"TIME", "dptnum", "IHFOV", "TPFACT"}, {{"100:00:00:01.000", "7", "0.5", "4"},
                                                                            {"100:00:00:02.000", "8", "0.5", "0"},
                                                                            {"100:00:00:03.000", "9", "0.5", ""}}));
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "p.sfmov", 0));
  CReduceObjectArray records;
  std::vector<uint16_t> pixels(2);
  uint8_t preset = 0;
  ASSERT_TRUE(movie.GetFrame({UInt16, pixels.data(), 2, 1, 1, 4, 0}, 0, preset, records));
  auto parameters = records.GetObjectParameters(false);
  ASSERT_TRUE(parameters);
  EXPECT_FLOAT_EQ(parameters->estAtmosphericTransmission, 0.25f);
  auto info = records.GetFrameInfo(0, false);
  ASSERT_TRUE(info);
  // The number comes from the dptnum cell, not from the frame's index 0.
  EXPECT_EQ(info->frame, 7);
  EXPECT_EQ(info->GetValue("TPFACT"), "4");
  EXPECT_EQ(info->GetValue("IHFOV"), "0.5");
  // The table gives only IHFOV, which must not be enough for a valid FOV record; having no record
  // at all passes too.
  EXPECT_FALSE(records.GetFOV(false) && records.GetFOV(false)->valid);
  // A factor of 0 and an empty cell have no usable reciprocal, so the 0.25 that frame 0 left in
  // the same records has to stay.
  for (unsigned f : {1u, 2u}) {
    ASSERT_TRUE(movie.GetFrame({UInt16, pixels.data(), 2, 1, 1, 4, 0}, f, preset, records));
    EXPECT_FLOAT_EQ(parameters->estAtmosphericTransmission, 0.25f) << f;
    EXPECT_TRUE(std::isfinite(parameters->estAtmosphericTransmission));
  }
}

// The table keeps a day of the year and a time of day; "zqxStartYear" names the first
// frame's year, and a frame more than half a year before the first one is in the next year.
TEST(SFMOVFrames, FrameTimesTakeTheNamedYearAndTheNextOneAfterTheYearEnd) {
  CScratchDir dir;
  const struct {
    const char* what;
    const char* year;  // null: no key
    std::vector<std::string> times;
    std::vector<int> years;  // 0: the time keeps no year
  } cases[] = {
      {"across the year end", "2024", {"366:23:59:59.900000", "001:00:00:00.100000"}, {2024, 2025}},
      {"a clock set back a little", "2024", {"100:12:00:00.500000", "100:12:00:00.400000"}, {2024, 2024}},
      {"no year named", nullptr, {"366:23:59:59.900000", "001:00:00:00.100000"}, {0, 0}},
      {"a year that is no number", "20x4", {"366:23:59:59.900000", "001:00:00:00.100000"}, {0, 0}},
      {"a year out of range", "99999", {"366:23:59:59.900000", "001:00:00:00.100000"}, {0, 0}},
      {"an empty year", "", {"366:23:59:59.900000", "001:00:00:00.100000"}, {0, 0}},
      {"a first time that does not parse", "2024", {"noon", "001:00:00:00.100000"}, {0, 0}},
  };
  // Day 366 followed by day 1 is a drop of 365 days, more than half a year, so 2024 becomes 2025.
  // The clock set back by 0.1 s stays in 2024.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Keys keys = {{"REFile", "y.pod"}};
    if (c.year != nullptr) keys.push_back({"zqxStartYear", c.year});
    WriteUInt16Movie(dir / "y.sfmov", 2, 1, 2, keys);
    WriteFile(dir / "y.pod", PodTable({"DptNum", "Time"}, {{"0", c.times[0]}, {"1", c.times[1]}}));
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "y.sfmov", 0));
    // The last frame first: its year must not depend on a frame read before.
    for (unsigned f = 2; f-- > 0;) {
      CReduceObjectArray records;
      uint8_t preset = 0;
      ASSERT_TRUE(movie.GetReduceObjectsForFrame(f, preset, records));
      const CDateTime time = records.GetFrameInfo(0, false)->time;
      const CDateTime written = CDateTime::ParseIrig(c.times[f]);
      // Without a year the time keeps its IRIG form; for a text that does not parse, such as
      // "noon", the clock is not checked. With "noon" first, the second time parses but has no
      // first time to be measured against, so it gets no year either.
      if (c.years[f] == 0) {
        EXPECT_TRUE(time.clock() == CDateTime::IrigNoYear || !written.ok()) << f;
        continue;
      }
      EXPECT_EQ(time.clock(), CDateTime::System) << f;
      EXPECT_EQ(time.year(), c.years[f]) << f;
      EXPECT_EQ(time.dayInYear(), written.dayInYear()) << f;
      // A day has 86400000000 microseconds, so the remainder is the time of day; the day itself is
      // compared above.
      EXPECT_EQ(time.asTimestampNoYear() % 86400000000LL, written.asTimestampNoYear() % 86400000000LL) << f;
    }
  }
}

TEST(SFMOVFrames, MaskBoundsAndUsedSubframesSettleAbating) {
  CScratchDir dir;
  const struct {
    Keys mask;
    bool abated;
    int maxSubframe;
    std::vector<bool> used;
  } cases[] = {
      {{{"SubframesUsed", "0,5"}, {"MSKFileVersion", "1"}}, true, 7, {true, false, false, false, false, true, false, false}},
      {{{"SubframesUsed", "0,2"}, {"MSKFileVersion", "1"}}, true, 3, {true, false, true, false, false, false, false, false}},
      {{{"SubframesUsed", "1, 99, -3, x"}, {"MSKFileVersion", "1"}}, true, 3, {false, true, false, false, false, false, false, false}},
      {{{"SubframesUsed", "0"}, {"FirstSubframe", "9"}}, false, 3, {}},
      {{{"SubframesUsed", "0"}, {"LastSubframe", "-1"}}, false, 3, {}},
      {{{"SubframesUsed", "0"}, {"SubframeCount", "-2147483648"}}, true, 3, {}},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i++);
    WriteUInt16Movie(dir / "a.sfmov", 2, 1, 1, {{"MSKFile", "a.msk"}});
    // The explicit length is needed because the first data byte is 0, which would end a plain
    // literal at once.
    WriteFile(dir / "a.msk", SafHeader(MovieKeys(2, 1, "Int8", c.mask)) + std::string("\x00\x01", 2));
    CMovieProbe movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "a.sfmov", 0));
    EXPECT_EQ(movie.IsAbated(), c.abated);
    if (!c.abated) continue;
    // The expected limits have all low bits set up to the highest used subframe, and are at least
    // 3: 5 gives 7, 2 gives 3 and 1 gives 3.
    EXPECT_EQ(movie.m_maxSubframe, c.maxSubframe);
    // In the list "1, 99, -3, x" only 1 names a preset, and the other entries must not set a flag.
    // An empty expected list skips this check.
    for (size_t p = 0; p < c.used.size(); ++p) EXPECT_EQ(movie.m_abatedPreset[p], c.used[p]) << p;
  }
}

TEST(SFMOVFrames, MaskCodesResolveAndShortMaskReadsFail) {
  CScratchDir dir;
  WriteUInt16Movie(dir / "m.sfmov", 4, 1, 2, {{"MSKFile", "m.msk"}});
  // Frame 0: "previous" first (preset 0), first, last, 200 (no preset); frame 1 is cut short.
  WriteFile(dir / "m.msk", SafHeader(MovieKeys(4, 1, "Int8", {{"FirstSubframe", "1"}, {"LastSubframe", "2"}})) +
                               std::string("\x06\x04\x05\xC8\x01", 5));
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "m.sfmov", 0));
  ASSERT_TRUE(movie.IsAbated());
  std::vector<uint16_t> pixels(4);
  std::vector<uint8_t> map(4);
  CReduceObjectArray records;
  ASSERT_TRUE(movie.GetAbatedFrame({UInt16, pixels.data(), 4, 1, 1, 8, 0}, 0, {UInt8, map.data(), 4, 1, 1, 4, 0}, records));
  // Without a "SubframeCount" the special codes start at 4: code 4 is the first subframe, 1, and
  // code 5 the last, 2, as the mask's header names them.
  EXPECT_EQ(map, (std::vector<uint8_t>{0, 1, 2, CSFMOVImagerFile::kNoPreset}));
  // Only one of the four mask bytes of frame 1 is in the file. The movie does have that frame, so
  // the failure comes from the mask.
  EXPECT_FALSE(
      movie.GetAbatedFrame({UInt16, pixels.data(), 4, 1, 1, 8, 0}, 1, {UInt8, map.data(), 4, 1, 1, 4, 0}, records));
  EXPECT_FALSE(
      movie.GetAbatedFrame({UInt16, pixels.data(), 4, 1, 1, 8, 0}, 0, {UInt16, map.data(), 4, 1, 1, 4, 0}, records));
}

TEST(SFMOVFrames, MaskCodesNearTheByteLimitAndAcrossReadPieces) {
  CScratchDir dir;
  // The 300000 mask bytes exceed the 262144 of one read piece, so the mask frame takes two.
  const unsigned w = 600, h = 500, n = w * h;
  const struct {
    const char* count;
    std::vector<std::pair<unsigned, uint8_t>> bytes;     // pixel, stored byte
    std::vector<std::pair<unsigned, uint8_t>> presets;   // pixel, preset expected
  } cases[] = {
      // Codes 253, 254 and 255: the last one, "as the pixel before", fits the byte.
      {"253", {{0, 255}, {1, 253}, {2, 254}, {3, 255}, {4, 7}, {5, 252}}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 7}, {5, 0xFF}}},
      // Codes 300 to 302 fit no byte: 255 names no preset.
      {"300", {{0, 255}, {1, 8}, {2, 3}}, {{0, 0xFF}, {1, 0xFF}, {2, 3}}},
      // "As the pixel before" at the first pixel of the second read piece.
      {"4", {{262143, 3}, {262144, 6}, {262145, 6}, {n - 1, 6}}, {{262143, 3}, {262144, 3}, {262145, 3}, {n - 1, 0}}},
  };
  // The special codes are the count, count + 1 and count + 2. With 253, byte 253 gives 1, 254
  // gives 2, 255 repeats that 2, and 252 names no preset. With 300 none of them fits a byte, so
  // 255 gets no such meaning. With 4, code 6 at pixel 262144 must take the 3 that was read in the
  // piece before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Pixels without an entry hold 0, which is preset 0, so the code 6 in the last pixel repeats a
    // 0.
    std::string mask(n, '\0');
    for (const auto& [pixel, byte] : c.bytes) mask[pixel] = static_cast<char>(byte);
    WriteUInt16Movie(dir / "w.sfmov", w, h, 1, {{"MSKFile", "w.msk"}});
    WriteFile(dir / "w.msk", SafHeader(MovieKeys(w, h, "Int8",
                                                 {{"FirstSubframe", "1"}, {"LastSubframe", "2"}, {"SubframeCount", c.count}})) +
                                 mask);
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "w.sfmov", 0));
    std::vector<uint16_t> pixels(n);
    std::vector<uint8_t> map(n);
    CReduceObjectArray records;
    ASSERT_TRUE(movie.GetAbatedFrame({UInt16, pixels.data(), w, h, 1, w * 2, 0}, 0, {UInt8, map.data(), w, h, 1, w, 0},
                                     records));
    for (const auto& [pixel, preset] : c.presets) EXPECT_EQ(map[pixel], preset) << pixel;
  }
}

TEST(SFMOVFrames, BackgroundsFromAValueAFileOrNothing) {
  CScratchDir dir;
  WriteUInt16Movie(dir / "bg.sfimg", 2, 1, 1, {{"ADBits", "8"}}, 250);
  // Has two frames, and a background file with more than one is refused below.
  WriteUInt16Movie(dir / "bg2.sfimg", 2, 1, 2);
  const struct {
    Keys keys;
    bool result;
    std::vector<double> values;
  } cases[] = {
      {{{"BGType", "FIX"}, {"BGValu", "12.5"}}, true, {12.5, 12.5}},
      {{{"BGType", "FIX"}}, true, {0.0, 0.0}},
      {{}, true, {0.0, 0.0}},
      {{{"BGType", "File"}}, false, {0.0, 0.0}},
      // Raw elements 250 and 251, limited by "ADBits" 8 to 255.
      {{{"BGType", "File"}, {"BGFile", "bg.sfimg"}}, true, {250.0, 251.0}},
      {{{"BGType", "File"}, {"BGFile", "bg2.sfimg"}}, false, {0.0, 0.0}},
      {{{"BGType", "File"}, {"BGFile", "../bg.sfimg"}}, false, {0.0, 0.0}},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i++);
    WriteUInt16Movie(dir / "b.sfmov", 2, 1, 1, c.keys);
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "b.sfmov", 0));
    // Filled with -1, so the zeros expected after a failure show that the call writes the buffer
    // even when it returns false.
    std::vector<double> out(2, -1.0);
    EXPECT_EQ(movie.intGetBackground(out.data(), 0), c.result);
    EXPECT_EQ(out, c.values);
  }
  // Elements 300 and 301 exceed the 8 bit maximum of 255, so both are cut to it.
  WriteUInt16Movie(dir / "clamped.sfimg", 2, 1, 1, {{"ADBits", "8"}}, 300);
  CBGFile background;
  ASSERT_TRUE(background.Open(fileSystem(), dir / "clamped.sfimg"));
  std::vector<double> out(2);
  ASSERT_TRUE(background.GetBackground(out.data(), 2, 1));
  EXPECT_EQ(out, (std::vector<double>{255.0, 255.0}));
  // The pixel count is the same with the sides swapped, so width and height must each match.
  EXPECT_FALSE(background.GetBackground(out.data(), 1, 2));
}

}  // namespace
}  // namespace zvk::file::test
