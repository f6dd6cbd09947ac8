// Corrupt and hostile SFMOV movies: each either opens with what can be trusted or fails
// cleanly, and frames of what opened read or fail without touching memory they do not own.

#include <gtest/gtest.h>

#include <vector>

#include "SFMOVTestSupport.h"

namespace zvk::file::test {
namespace {

// Runs a table of malformed movies, each with its side files, through the reading interface. Each
// row is written into a fresh folder and opened as a preset set; a row that must not open ends
// there. For the others the frame count is compared, then records, frames, preset maps, background
// and file set are asked for in turn. Buffers are sized from what the opened movie reports, so its
// width, height and type drive the later calls.
struct SCorruptCase {
  const char* what;
  std::string movie;
  std::vector<std::pair<std::string, std::string>> sideFiles;
  bool opens;
  // Compared only when the movie opens; in rows that must fail the 0 is a filler.
  unsigned frames;
};

std::string Frames(size_t bytes) { return std::string(bytes, '\x11'); }

TEST(SFMOVCorrupt, HostileMoviesOpenWithWhatCanBeTrustedOrFail) {
  const std::string big = std::string(70000, 'v');
  std::string longRow;
  // Nine characters 3000 times give one cell text of 27000 characters that also holds 3000 tabs,
  // in a table of two columns.
  for (int i = 0; i < 3000; ++i) longRow += "12345678\t";
  // Only whole frames count: 2 x 2 UInt16 takes 8 bytes, so 7 bytes open with 0 frames and 16
  // bytes with 2. The huge frame needs 4000000000 x 4000000000 x 2 = 3.2e19 bytes, more than 64
  // bits can count, so a plain product of its sizes would wrap.
  const SCorruptCase cases[] = {
      {"empty file", "", {}, false, 0},
      {"wrong signature", "HdSizX auto\r\nKeyWrd IMG\r\nDATA\r\n" + Frames(8), {}, false, 0},
      {"truncated header", "HdSize auto\r\nKeyWrd IMG\r\nxPix", {}, false, 0},
      {"no size keys", SafHeader({{"KeyWrd", "IMG"}, {"DaType", "UInt16"}}) + Frames(8), {}, false, 0},
      {"zero height", SafHeader(MovieKeys(2, 0, "UInt16")) + Frames(8), {}, false, 0},
      {"huge frame", SafHeader(MovieKeys(4000000000u, 4000000000u, "UInt16")) + Frames(8), {}, false, 0},
      {"frame over the limit", SafHeader(MovieKeys(65536, 16385, "UInt16")) + Frames(8), {}, false, 0},
      {"size not a number",
       SafHeader({{"KeyWrd", "IMG"}, {"xPixls", "x"}, {"yPixls", "2"}, {"DaType", "UInt16"}}) + Frames(8), {}, false, 0},
      {"partial frame", SafHeader(MovieKeys(2, 2, "UInt16")) + Frames(7), {}, true, 0},
      // A line beyond 512 bytes ends the header: the rest counts as frames.
      {"long value", SafHeader(MovieKeys(2, 2, "UInt16", {{"Note", big}})) + Frames(8), {}, true, 70021 / 8},
      {"PolyOrder 40", SafHeader(MovieKeys(2, 2, "UInt16", {{"PolyOrder", "40"}, {"TempPolyOrder", "99999999999"}})) +
                           Frames(8), {}, true, 1},
      {"hostile SubframesUsed",
       SafHeader(MovieKeys(2, 2, "UInt16", {{"MSKFile", "m.msk"}})) + Frames(8),
       {{"m.msk", SafHeader(MovieKeys(2, 2, "Int8",
                                      {{"SubframesUsed", ",,,-1,8,255,99999999999999999999,7"},
                                       {"SubframeCount", "99999999999"}})) + "\x01\x02\x03\x04"}},
       true, 1},
      {"mask of another size",
       SafHeader(MovieKeys(2, 2, "UInt16", {{"MSKFile", "m.msk"}})) + Frames(8),
       {{"m.msk", SafHeader(MovieKeys(3, 2, "Int8")) + Frames(6)}}, true, 1},
      {"include naming itself",
       SafHeader(MovieKeys(2, 2, "UInt16", {{"Include", "i.inc"}})) + Frames(16),
       {{"i.inc", SafHeader({{"Include", "i.inc"}, {"REFile", "../../etc/passwd"}, {"CAFile", "/etc/passwd"}})}},
       true, 2},
      {"include outside", SafHeader(MovieKeys(2, 2, "UInt16", {{"Include", "../i.inc"}})) + Frames(8), {}, true, 1},
      {"long POD rows",
       SafHeader(MovieKeys(2, 2, "UInt16", {{"REFile", "p.pod"}})) + Frames(16),
       {{"p.pod", PodTable({"DptNum", "Other"}, {{"1", longRow}, {"0", "x"}})}}, true, 2},
      {"POD without rows", SafHeader(MovieKeys(2, 2, "UInt16", {{"REFile", "p.pod"}})) + Frames(16),
       {{"p.pod", PodTable({"DptNum"}, {})}}, true, 2},
      {"first frame's year out of range, times that do not parse",
       SafHeader(MovieKeys(2, 2, "UInt16", {{"REFile", "p.pod"}, {"zqxStartYear", "99999999999"}})) + Frames(16),
       {{"p.pod", PodTable({"DptNum", "Time"}, {{"0", "366:23:59:59.9"}, {"1", "999:99:99:99.99999999"}})}}, true, 2},
      {"calibration not a number",
       SafHeader(MovieKeys(2, 2, "UInt16", {{"omcTypeID", "x"}, {"cyfcR", ""}, {"BGType", "Fix"}, {"BGValu", "nan"}})) +
           Frames(8),
       {}, true, 1},
  };
  for (const SCorruptCase& c : cases) {
    SCOPED_TRACE(c.what);
    CScratchDir dir;
    // The movie sits one level down, so a name such as "../i.inc" points into the scratch folder
    // but out of the movie's own.
    fileSystem()->MakeDir(dir / "d", false);
    WriteFile(dir / "d/c.sfmov", c.movie);
    for (const auto& [name, bytes] : c.sideFiles) WriteFile(dir / ("d/" + name), bytes);
    CSFMOVImagerFile movie;
    ASSERT_EQ(movie.Open(fileSystem(), dir / "d/c.sfmov", kOpenPresetSet), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(movie.numFrames(), c.frames);
    CReduceObjectArray records;
    EXPECT_TRUE(movie.GetReduceObjects(records));
    // Exactly as large as the view says, so a write past the frame leaves the allocation. Widening
    // the first factor keeps the product in 64 bits.
    std::vector<uint8_t> pixels(uint64_t{movie.width()} * movie.height() * DataTypeWidth(movie.dataType()));
    std::vector<uint8_t> map(uint64_t{movie.width()} * movie.height());
    const TypedImageView view{movie.dataType(), pixels.data(), movie.width(), movie.height(), 1,
                              uint64_t{movie.width()} * DataTypeWidth(movie.dataType()), 0};
    // Runs one past the last frame, so a movie with 0 frames still gets one call, which must be
    // refused.
    for (unsigned f = 0; f <= movie.numFrames(); ++f) {
      uint8_t preset = 0;
      const bool read = movie.GetFrame(view, f, preset, records);
      if (f == movie.numFrames()) {
        EXPECT_FALSE(read);
      }
      // The result is not checked, since a movie without a usable mask may refuse. What counts is
      // that the map holds presets 0 to 7 or the no-preset mark; it starts as zeros, so a call
      // that writes nothing passes too.
      movie.GetAbatedFrame(view, f, {UInt8, map.data(), movie.width(), movie.height(), 1, movie.width(), 0}, records);
      movie.GetReduceObjectsForFrame(f, preset, records);
      for (uint8_t p : map) EXPECT_TRUE(p < 8 || p == CSFMOVImagerFile::kNoPreset);
    }
    std::vector<double> background(uint64_t{movie.width()} * movie.height());
    movie.intGetBackground(background.data(), 0);
    std::vector<std::string> files;
    CSFMOVImagerFile::GetFileSet(files, fileSystem(), dir / "d/c.sfmov", kOpenPresetSet);
    // rfind at position 0 matches only at the start, so this is a prefix test: each listed path
    // begins with the movie's folder.
    for (const std::string& file : files) EXPECT_EQ(file.rfind(dir / "d/", 0), 0u) << file;
  }
}

}  // namespace
}  // namespace zvk::file::test
