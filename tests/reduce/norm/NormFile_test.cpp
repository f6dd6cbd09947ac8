/*
 * Checks CNormFile, which stores one gain, offset or bad-pixel table behind a header, in three
 * ways: the byte layout as numpy reads it, the object and caller-buffer forms of saving and
 * loading, and the map that gives each bad pixel a replacement. Tables mostly go through memory
 * streams, which have to be rewound between Save and Load. Fixtures supply version 1 files and
 * damaged headers. The map is derived from the flags by SetupBPSubs, so tests that set flags call
 * it before they save or look at the map.
 */
#include "zvk/reduce/NormFile.h"

#include "NormTestSupport.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::BytesOfFile;
using test::CScratch;
using test::MemFileOf;

// Width and height differ so that swapping them shows. The numpy script repeats them as the
// literals 5, 4, 20 and 439, which have to change along with these.
constexpr uint16_t kW = 5;
constexpr uint16_t kH = 4;

// Fixes the element type, so that the nested pairs of a case table can be written with plain
// braces.
std::vector<uint8_t> Flags(std::initializer_list<uint8_t> values) { return values; }

// ---- Layout ----------------------------------------------------------------------------------

// numpy decodes the files at the documented offsets; what it prints must be what was stored.
TEST(NormFile, NumpyDecodesTheWrittenFilesAtTheirDocumentedOffsets) {
  CScratch dir;
  std::vector<float> gains(kW * kH);
  std::vector<int16_t> offsets(kW * kH);
  for (int i = 0; i < kW * kH; ++i) {
    // Steps of a quarter are exact in a float, so the numbers printed by Python can be compared
    // for equality.
    gains[i] = 0.5f + 0.25f * i;
    offsets[i] = static_cast<int16_t>(i * 1000 - 9000);
  }
  ASSERT_TRUE(CNormFile::SaveGainTable(fileSystem(), dir / "t.scg", kW, kH, 3, gains.data()));
  ASSERT_TRUE(CNormFile::SaveOffsetTable(fileSystem(), dir / "t.sco", kW, kH, 4, offsets.data()));
  CNormFile bad;
  // After the type and the two sizes come subframe 5, calType 7, numAvg 12 and bpTol 0.75, all
  // different from one another so that mixed-up fields are noticed.
  ASSERT_TRUE(bad.New(CNormFile::kBadPixels, kW, kH, 5, 7, 12, 0.75f));
  bad.GetBadPixels().flags[6] = 1;
  // The map follows from the flags, so this runs after the flag is set and before Save writes
  // both.
  ASSERT_TRUE(bad.SetupBPSubs());
  ASSERT_TRUE(bad.Save(fileSystem(), dir / "t.sbp"));

  // The fields end at byte 35 and 384 block bytes follow, so the table starts at 419. In the
  // bad-pixel file 20 flag bytes come first, which puts the 32-bit map at 439. The stamp depends
  // on the clock, so only its shape is checked. Printing with repr(float(x)) keeps every digit
  // needed to read the same double back.
  const std::string script = R"(
import sys, numpy as np
def header(d):
    h = np.frombuffer(d, dtype=np.uint8, count=26)
    v = np.frombuffer(d, dtype='<u2', count=3, offset=2)
    stamp = d[8:26]
    num_avg = np.frombuffer(d, dtype='<u2', count=1, offset=29)[0]
    bp_tol = np.frombuffer(d, dtype='<f4', count=1, offset=31)[0]
    blocks = int(np.frombuffer(d, dtype=np.uint8, count=384, offset=35).any())
    ok_stamp = int(len(stamp.split(b'\0')[0]) == 17 and stamp[17] == 0 and stamp[3:4] == b':')
    return [h[0], h[1], v[0], v[1], v[2], d[26], d[27], d[28], num_avg, bp_tol, blocks, ok_stamp]
out = []
for name, dt in (('t.scg', '<f4'), ('t.sco', '<i2')):
    d = open(sys.argv[1] + '/' + name, 'rb').read()
    n = 5 * 4
    out += header(d) + [len(d)] + list(np.frombuffer(d, dtype=dt, count=n, offset=419))
d = open(sys.argv[1] + '/t.sbp', 'rb').read()
out += header(d) + [len(d)]
out += list(np.frombuffer(d, dtype=np.uint8, count=20, offset=419))
out += list(np.frombuffer(d, dtype='<u4', count=20, offset=439))
print(' '.join(repr(float(x)) for x in out))
)";
  // A script that fails prints too few numbers, or none, so the comparison at the end also catches
  // Python errors.
  const std::vector<double> got = test::RunPython(script, dir.path());
  std::vector<double> expected;
  // The fixed entries are version 2, the value 1 in bytes 27 and 28, a block area without any
  // non-zero byte, and a passed stamp check.
  auto addHeader = [&](double type, double subframe, double calType, double numAvg, double bpTol) {
    expected.insert(expected.end(),
                    {2, type, kW, kH, subframe, calType, 1, 1, numAvg, bpTol, 0, 1});
  };
  // The static saves take no calType, numAvg or bpTol, so the header carries the defaults 3, 10
  // and 0.5.
  addHeader(0, 3, 3, 10, 0.5);
  expected.push_back(419 + kW * kH * 4);
  expected.insert(expected.end(), gains.begin(), gains.end());
  addHeader(1, 4, 3, 10, 0.5);
  expected.push_back(419 + kW * kH * 2);
  expected.insert(expected.end(), offsets.begin(), offsets.end());
  addHeader(2, 5, 7, 12, 0.75);
  // Each pixel takes one flag byte and four map bytes: 419 + 20 * 5 = 519.
  expected.push_back(419 + kW * kH * 5);
  for (int i = 0; i < kW * kH; ++i) expected.push_back(i == 6 ? 1 : 0);
  for (int i = 0; i < kW * kH; ++i) expected.push_back(i == 6 ? 1 : i);  // 6 takes the pixel above
  EXPECT_EQ(got, expected);
}

TEST(NormFile, HeaderSizesAndAFullSizeGainFile) {
  CMemFile out;
  std::vector<float> gains(640 * 512, 1.0f);
  ASSERT_TRUE(CNormFile::SaveGainTable(&out, 640, 512, 0, gains.data()));
  // 640 * 512 floats of 4 bytes make 1310720 bytes after the 419-byte header.
  EXPECT_EQ(out.GetSize(), 419 + 1310720);
  CNormFile::SFileHeader header;
  // A version 1 header ends after the time stamp: 2 bytes, three 16-bit fields and 18 stamp bytes
  // make 26.
  header.version = 1;
  CMemFile shortHeader;
  ASSERT_TRUE(CNormFile::WriteHeader(&shortHeader, header));
  EXPECT_EQ(shortHeader.GetSize(), 26);
}

TEST(NormFile, StampIsDayOfYearAndTimeOfDay) {
  CNormFile::SFileHeader header;
  ASSERT_TRUE(CNormFile::NewHeader(header, CNormFile::kGain, 1, 1, 0));
  const std::string stamp(header.timeStamp);
  ASSERT_EQ(stamp.size(), 17u) << stamp;
  // Separators at 3, 6, 9 and 12 leave three characters for the day, two each for hours, minutes
  // and seconds, and four after the point: 17 in all, plus the terminator in the 18-byte field.
  for (size_t i : {3u, 6u, 9u}) EXPECT_EQ(stamp[i], ':') << stamp;
  EXPECT_EQ(stamp[12], '.') << stamp;
  EXPECT_EQ(header.calType, 3);
  EXPECT_EQ(header.numAvg, 10);
  EXPECT_EQ(header.bpTol, 0.5f);
}

// ---- Object form --------------------------------------------------------------------------

TEST(NormFile, EachTypeSavesAndLoadsBack) {
  for (uint8_t type : {CNormFile::kGain, CNormFile::kOffset, CNormFile::kBadPixels}) {
    CNormFile table;
    ASSERT_TRUE(table.New(type, kW, kH, 9, 2, 20, 0.125f));
    // The getters return null for tables the type does not hold, so just one of these three
    // branches runs for each type.
    if (float* g = table.GetGains()) g[3] = 2.5f;
    if (int16_t* o = table.GetOffsets()) o[3] = -12;
    if (uint8_t* f = table.GetBadPixels().flags) {
      f[7] = 1;
      table.SetupBPSubs();
    }
    CMemFile out;
    ASSERT_TRUE(table.Save(&out));
    // Writing leaves the position at the end, where Load would find nothing to read.
    out.SeekToBegin();
    CNormFile again;
    ASSERT_TRUE(again.Load(&out)) << int(type);
    EXPECT_EQ(again.GetType(), type);
    EXPECT_EQ(again.xPixels(), kW);
    EXPECT_EQ(again.yPixels(), kH);
    EXPECT_EQ(again.subframe(), 9);
    EXPECT_EQ(again.calType(), 2);
    EXPECT_EQ(again.numAvg(), 20);
    EXPECT_EQ(again.bpTol(), 0.125f);
    // All 18 bytes must match: Load keeps the stored stamp and does not make a new one.
    EXPECT_EQ(std::memcmp(again.header().timeStamp, table.header().timeStamp, 18), 0);
    if (type == CNormFile::kGain) {
      EXPECT_EQ(again.GetGains()[3], 2.5f);
    } else if (type == CNormFile::kOffset) {
      EXPECT_EQ(again.GetOffsets()[3], -12);
    } else {
      // Pixel 7 is (2, 1) in a table 5 wide, so the pixel above it is 7 - 5 = 2.
      EXPECT_EQ(again.GetBadPixels().map[7], 2u);
    }
    EXPECT_EQ(again.GetGains() != nullptr, type == CNormFile::kGain);
    EXPECT_EQ(again.GetOffsets() != nullptr, type == CNormFile::kOffset);
    EXPECT_EQ(again.GetBadPixels().flags != nullptr, type == CNormFile::kBadPixels);
  }
}

TEST(NormFile, VersionOneBadPixelFileGetsABuiltMapAndSavesWithoutOne) {
  const std::string bytes = BytesOfFile("badpixel_v1_4x3.sbp");
  CMemFile in = MemFileOf(bytes);
  CNormFile table;
  ASSERT_TRUE(table.Load(&in));
  EXPECT_EQ(table.version(), 1);
  const std::vector<uint32_t> map(table.GetBadPixels().map, table.GetBadPixels().map + 12);
  // Pixels 1 and 8 are flagged. Pixel 1 is in the top row and takes its left neighbour 0; pixel 8
  // is (0, 2) and takes 4 from above. The others point to themselves.
  EXPECT_EQ(map, (std::vector<uint32_t>{0, 0, 2, 3, 4, 5, 6, 7, 4, 9, 10, 11}));
  CMemFile out;
  ASSERT_TRUE(table.Save(&out));
  // The table keeps the version it was loaded with, so the built map stays out of the file and the
  // bytes equal the input.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.size()), bytes);

  std::vector<uint8_t> flags(12);
  // 99 is no index of a 12-pixel table, so an entry the load did not fill would stand out.
  std::vector<uint32_t> staticMap(12, 99);
  CMemFile again = MemFileOf(bytes);
  ASSERT_TRUE(CNormFile::LoadBadPixelTable(&again, 4, 3, flags.data(), staticMap.data()));
  EXPECT_EQ(staticMap, map);
}

TEST(NormFile, MapWithAnEntryOutsideTheTableIsRebuilt) {
  const std::string bytes = BytesOfFile("badpixel_map_outside.sbp");
  CMemFile in = MemFileOf(bytes);
  CNormFile table;
  ASSERT_TRUE(table.Load(&in));
  // An entry of 12 or more would point past the 4x3 table, so the map is built again from the
  // flags, and pixel 1 takes its left neighbour. The caller-buffer form below has to do the same.
  EXPECT_EQ(table.GetBadPixels().map[1], 0u);
  std::vector<uint8_t> flags(12);
  std::vector<uint32_t> map(12);
  CMemFile again = MemFileOf(bytes);
  ASSERT_TRUE(CNormFile::LoadBadPixelTable(&again, 4, 3, flags.data(), map.data()));
  EXPECT_EQ(map[1], 0u);
  EXPECT_EQ(map[8], 4u);
}

TEST(NormFile, CallerBufferLoadsCheckTypeAndSize) {
  std::vector<float> gains(kW * kH);
  std::iota(gains.begin(), gains.end(), 0.0f);
  CMemFile file;
  ASSERT_TRUE(CNormFile::SaveGainTable(&file, kW, kH, 0, gains.data()));
  // Each attempt starts from the beginning, since the one before has moved the position, even when
  // it failed.
  auto load = [&](uint16_t w, uint16_t h, std::vector<float>& into) {
    file.SeekToBegin();
    return CNormFile::LoadGainTable(&file, w, h, into.data());
  };
  std::vector<float> into(kW * kH, -1.0f);
  // The width has to match exactly, or rows would no longer line up. The height may be smaller
  // than the file's but not larger; the buffer has 20 entries, so the request for 25 must be
  // refused before it is filled.
  EXPECT_FALSE(load(kW - 1, kH, into));
  EXPECT_FALSE(load(kW, kH + 1, into));
  ASSERT_TRUE(load(kW, kH - 2, into));
  EXPECT_EQ(into[kW * 2 - 1], gains[kW * 2 - 1]);  // the first rows
  // Two rows of five fill entries 0 to 9, so entry 10 still has its initial value.
  EXPECT_EQ(into[kW * 2], -1.0f);
  std::vector<int16_t> offsets(kW * kH);
  file.SeekToBegin();
  // The sizes match here, so it is the type in the header that makes this fail.
  EXPECT_FALSE(CNormFile::LoadOffsetTable(&file, kW, kH, offsets.data()));

  // A taller bad-pixel file: the extra rows of flags are skipped before the map.
  CNormFile bad;
  ASSERT_TRUE(bad.New(CNormFile::kBadPixels, 3, 4, 0, 0, 0, 0));
  bad.GetBadPixels().flags[4] = 1;
  bad.SetupBPSubs();
  CMemFile badFile;
  ASSERT_TRUE(bad.Save(&badFile));
  badFile.SeekToBegin();
  std::vector<uint8_t> flags(6);
  std::vector<uint32_t> map(6);
  ASSERT_TRUE(CNormFile::LoadBadPixelTable(&badFile, 3, 2, flags.data(), map.data()));
  EXPECT_EQ(flags[4], 1);
  // The file has 12 flags, of which six are wanted. Without skipping the other six, the map would
  // be read from flag bytes. Pixel 4 is (1, 1) in a table 3 wide, so its source is 4 - 3 = 1.
  EXPECT_EQ(map[4], 1u);
}

// Truncated, unknown-type, huge and zero-sized input: a clean false, no large allocation.
TEST(NormFile, CorruptInputFailsCleanly) {
  std::vector<float> gains(6, 1.0f);
  CMemFile good;
  ASSERT_TRUE(CNormFile::SaveGainTable(&good, 3, 2, 0, gains.data()));
  const std::string whole(reinterpret_cast<const char*>(good.data()), good.size());
  struct SCase {
    const char* label;
    std::string bytes;
    bool loads;
  };
  // The whole file is 419 + 24 = 443 bytes, so a cut at 430 leaves 11 bytes of the table. The last
  // case replaces bytes 2 to 5, both sizes, with zeros and keeps just the header: a table of no
  // pixels needs no data and loads.
  const SCase cases[] = {
      {"empty", "", false},
      {"inside the short header", whole.substr(0, 20), false},
      {"inside the long header", whole.substr(0, 300), false},
      {"inside the table", whole.substr(0, 430), false},
      {"whole", whole, true},
      {"trailing bytes ignored", whole + "xyz", true},
      {"unknown type", BytesOfFile("unknown_type.scg"), false},
      {"huge sizes", BytesOfFile("gain_huge_header.scg"), false},
      {"truncated seed", BytesOfFile("gain_truncated.scg"), false},
      {"zero sizes", whole.substr(0, 2) + std::string(4, '\0') + whole.substr(6, 413), true},
  };
  for (const SCase& c : cases) {
    CMemFile in = MemFileOf(c.bytes);
    CNormFile table;
    EXPECT_EQ(table.Load(&in), c.loads) << c.label;
  }
  CMemFile unknown = MemFileOf(BytesOfFile("unknown_type.scg"));
  CNormFile table;
  EXPECT_FALSE(table.Load(&unknown));
  EXPECT_EQ(table.GetType(), 7);  // the header stays as read, without tables
  EXPECT_EQ(table.GetGains(), nullptr);
  CMemFile out;
  // A type without tables cannot be written, even though its header was read.
  EXPECT_FALSE(table.Save(&out));
}

TEST(NormFile, PathSavesReplaceOnlyWhatTheyCompleted) {
  CScratch dir;
  CNormFile empty;
  EXPECT_FALSE(empty.Save(fileSystem(), dir / "none.scg"));
  EXPECT_FALSE(fileSystem()->FileExists(dir / "none.scg"));
  // Type 5 is refused and the object stays empty.
  EXPECT_FALSE(empty.New(5, 2, 2, 0, 0, 0, 0));
  EXPECT_EQ(empty.GetType(), CNormFile::kEmpty);

  CNormFile table;
  ASSERT_TRUE(table.New(CNormFile::kOffset, 2, 2, 0, 0, 0, 0));
  ASSERT_TRUE(table.Save(fileSystem(), dir / "t.sco"));
  const std::string before = test::ReadFile(dir / "t.sco");
  CMemFile unknown = MemFileOf(BytesOfFile("unknown_type.scg"));
  CNormFile broken;
  EXPECT_FALSE(broken.Load(&unknown));
  EXPECT_FALSE(broken.Save(fileSystem(), dir / "t.sco"));
  EXPECT_EQ(test::ReadFile(dir / "t.sco"), before);
  EXPECT_FALSE(table.Save(fileSystem(), dir / "missing/t.sco"));
  // The exact listing also shows that no failed save left a partial or temporary file behind.
  EXPECT_EQ(test::ListDir(dir.path()), std::vector<std::string>{"t.sco"});

  CNormFile again;
  ASSERT_TRUE(again.Load(fileSystem(), dir / "t.sco"));
  EXPECT_EQ(again.GetType(), CNormFile::kOffset);
  EXPECT_FALSE(again.Load(fileSystem(), dir / "missing.sco"));
  // A file that cannot be opened empties the object, unlike an unknown type, where the header that
  // was read remains.
  EXPECT_EQ(again.GetType(), CNormFile::kEmpty);
}

// ---- Replacement map ------------------------------------------------------------------------

TEST(NormFile, ReplacementMapPicksTheDocumentedSource) {
  struct SCase {
    const char* label;
    uint16_t width, height;
    std::vector<std::pair<int, int>> bad;  ///< (x, y) flagged 1
    int x, y;                              ///< the pixel looked at
    int sourceX, sourceY;                  ///< where it takes its value from
  };
  // The direct neighbours are tried first, above, then left, then below; wider rings come after
  // them. In the block case all eight cells around (5, 5) are bad, so the source is two rows up.
  // (3, 3) and (5, 3) are good as well, so expecting (4, 3) pins the order of the ring scan.
  const SCase cases[] = {
      {"isolated: above", 7, 7, {{3, 3}}, 3, 3, 3, 2},
      {"top row: left", 7, 7, {{3, 0}}, 3, 0, 2, 0},
      {"top-left corner: below", 7, 7, {{0, 0}}, 0, 0, 0, 1},
      {"up and left bad: below", 7, 7, {{3, 3}, {3, 2}, {2, 3}}, 3, 3, 3, 4},
      {"3x3 block: first ring cell", 11, 11,
       {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}, 5, 5, 4, 3},
      {"one pixel high: direct neighbours only", 9, 1, {{4, 0}}, 4, 0, 3, 0},
  };
  for (const SCase& c : cases) {
    std::vector<uint8_t> flags(size_t{c.width} * c.height, 0);
    for (auto [x, y] : c.bad) flags[size_t(y) * c.width + x] = 1;
    // 12345 is beyond the largest table here, 121 pixels, so an entry that was never written is
    // noticed.
    std::vector<uint32_t> map(flags.size(), 12345);
    CNormFile::SetupBPSubs(flags.data(), map.data(), c.width, c.height);
    EXPECT_EQ(map[size_t(c.y) * c.width + c.x], uint32_t(c.sourceY * c.width + c.sourceX))
        << c.label;
    for (size_t i = 0; i < map.size(); ++i) {
      if (flags[i] == 0) {
        EXPECT_EQ(map[i], i) << c.label;
      }
      // A source is never itself a bad pixel, so one lookup is enough and no chain of replacements
      // has to be followed.
      EXPECT_EQ(flags[map[i]] == 0 || map[i] == i, true) << c.label;
    }
  }
}

TEST(NormFile, ReplacementMapKeepsPixelsWithoutASource) {
  // All bad: nothing serves. Flag 2 is neither replaced nor a source. A single row whose
  // good pixel is two away: the ring search never looks at border cells.
  const std::vector<std::pair<std::vector<uint8_t>, uint16_t>> tables = {
      {Flags({1, 1, 1, 1, 1, 1, 1, 1, 1}), 3},
      {Flags({2, 2, 2, 2, 1, 2, 2, 2, 2}), 3},
      {Flags({0, 1, 1, 1, 1}), 5},
  };
  for (const auto& [flags, width] : tables) {
    std::vector<uint32_t> map(flags.size());
    CNormFile::SetupBPSubs(flags.data(), map.data(), width, uint16_t(flags.size() / width));
    for (size_t i = 0; i < map.size(); ++i) {
      // This branch applies to the third table only: pixel 1 takes its good left neighbour, while
      // pixel 2, two away from it, keeps itself.
      if (i == 1 && flags[0] == 0) EXPECT_EQ(map[i], 0u);
      else EXPECT_EQ(map[i], i);
    }
  }
  // Far beyond ring 20 nothing is found either.
  std::vector<uint8_t> flags(50 * 50, 1);
  // The only good pixel sits one cell in from the edge, because the ring search skips border
  // cells.
  flags[1 * 50 + 1] = 0;
  std::vector<uint32_t> map(flags.size());
  CNormFile::SetupBPSubs(flags.data(), map.data(), 50, 50);
  // (21, 21) is 20 cells from (1, 1) in both directions, just within reach, and maps to index 51.
  // (22, 22) is 21 away and keeps its own index.
  EXPECT_EQ(map[21 * 50 + 21], 1u * 50 + 1);  // ring 20 reaches (1, 1)
  EXPECT_EQ(map[22 * 50 + 22], 22u * 50 + 22);
}

}  // namespace
}  // namespace zvk
