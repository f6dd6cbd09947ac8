// ATS extraction: decimation per preset, stream selection and renumbering, stopping early,
// and refusing the open source as the target.

#include <gtest/gtest.h>

#include <algorithm>

#include "ATSTestSupport.h"

namespace zvk::file::test {
namespace {

// Writes small synthetic ATS movies, extracts part of them and reads the result back as an
// ordinary file. The pixels of a scene depend on its frame and stream number, so comparing a
// copied frame with SceneFrame tells which source frame it came from. Extract takes its choices
// from an SExtractOptions and also writes to it, so a test can look at the options again after the
// call. Targets named without an extension are reopened with .ats added.
constexpr uint32_t kW = 6, kH = 4;

// The test:: prefix is needed: this overload hides the shared helper of the same name, so an
// unqualified call would not find the version with six arguments.
std::string WriteMovie(const std::string& path, uint16_t streams, uint32_t frames, const std::vector<int>& presets) {
  return test::WriteMovie(path, streams, frames, kW, kH, presets);
}

// A failed read reports the frame number and still returns the buffer, so the caller's comparison
// runs as well.
std::vector<uint16_t> Frame(IImagerFileStream* s, uint32_t n) {
  std::vector<uint16_t> got(kW * kH, 0);
  uint8_t preset = 0;
  reduce::CReduceObjectArray records;
  EXPECT_TRUE(s->GetFrame(ViewOf(got, kW, kH), n, preset, records)) << n;
  return got;
}

// Frame f has preset f % 2, so preset 0 owns the even frames and preset 1 the odd ones. Counting
// by threes within a preset keeps its third and sixth frame: 4 and 10 for preset 0, 5 and 11 for
// preset 1.
TEST_F(ATSFiles, DecimationKeepsEveryThirdFrameOfEachPreset) {
  CATSImagerFile source;
  ASSERT_TRUE(source.Open(fileSystem(), WriteMovie(Path("src.ats"), 1, 14, {0, 1}), 0));
  IImagerFile::SExtractOptions options;
  options.decimation = 3;
  unsigned calls = 0;
  // Progress counts the source frames gone through, not those kept: done rises by one per call
  // from 0, and total stays 14 although four frames are written.
  options.progress = [&](unsigned done, unsigned total) {
    EXPECT_EQ(done, calls++);
    EXPECT_EQ(total, 14u);
    return false;
  };
  ASSERT_TRUE(source.Extract(fileSystem(), Path("every3"), options));
  EXPECT_TRUE(options.finished);
  // The test never sets endFrame; Extract filled in the last frame of the source, 14 - 1.
  EXPECT_EQ(options.endFrame, 13u);
  CATSImagerFile copy;
  ASSERT_TRUE(copy.Open(fileSystem(), Path("every3.ats"), 0));
  const uint32_t kept[] = {4, 5, 10, 11};
  ASSERT_EQ(copy.stream(0)->numFrames(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Frame(copy.stream(0), i), SceneFrame(kW, kH, kept[i], 0));
    EXPECT_EQ(copy.stream(0)->GetPreset(i), static_cast<int>(kept[i] % 2));
    EXPECT_EQ(copy.stream(0)->GetTime(i).asFiletime(), FrameStamp(kept[i]));
  }
  reduce::CReduceObjectArray records;
  ASSERT_TRUE(copy.GetReduceObjects(records));
  // The counts in the copied record describe the copy, not the source, where each preset had seven
  // frames.
  EXPECT_EQ(records.GetSourceInfoForStream(0, false)->presets[0].numFrames, 2u);
  EXPECT_EQ(records.GetSourceInfoForStream(0, false)->presets[1].numFrames, 2u);
}

TEST_F(ATSFiles, ARangeOfOnePresetCountsOnlyItsFrames) {
  CATSImagerFile source;
  ASSERT_TRUE(source.Open(fileSystem(), WriteMovie(Path("src.ats"), 1, 20, {0, 1}), 0));
  IImagerFile::SExtractOptions options;
  options.startFrame = 10;
  options.endFrame = 19;
  // Of frames 10 to 19, both ends included, preset 1 owns 11, 13, 15, 17 and 19, hence the five
  // frames below.
  options.preset = 1;
  ASSERT_TRUE(source.Extract(fileSystem(), Path("odd"), options));
  CATSImagerFile copy;
  ASSERT_TRUE(copy.Open(fileSystem(), Path("odd.ats"), 0));
  ASSERT_EQ(copy.stream(0)->numFrames(), 5u);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Frame(copy.stream(0), i), SceneFrame(kW, kH, 11 + 2 * i, 0));
}

TEST_F(ATSFiles, TheSecondStreamAloneBecomesStreamZero) {
  CATSImagerFile source;
  ASSERT_TRUE(source.Open(fileSystem(), WriteMovie(Path("two.ats"), 2, 6, {0}), 0));
  IImagerFile::SExtractOptions options;
  options.stream = 1;
  options.startFrame = 2;
  ASSERT_TRUE(source.Extract(fileSystem(), Path("second"), options));
  CATSImagerFile copy;
  ASSERT_TRUE(copy.Open(fileSystem(), Path("second.ats"), 0));
  ASSERT_EQ(copy.numStreams(), 1);
  // endFrame was stream 0's last frame, so stream 1 is copied whole.
  ASSERT_EQ(copy.stream(0)->numFrames(), 6u);
  // The scene number 1 shows where the pixels came from, since the copy itself knows them as
  // stream 0.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Frame(copy.stream(0), i), SceneFrame(kW, kH, i, 1));
  EXPECT_EQ(copy.reduceObjects().numStreams(), 1);
}

TEST_F(ATSFiles, StoppingEarlyGivesACompleteShorterFile) {
  CATSImagerFile source;
  ASSERT_TRUE(source.Open(fileSystem(), WriteMovie(Path("src.ats"), 1, 12, {0}), 0));
  IImagerFile::SExtractOptions options;
  options.progress = [&](unsigned done, unsigned) {
    // The frame announced with done 4 is still written, so the copy holds frames 0 to 4. Extract
    // returns true all the same.
    if (done == 4) options.abort = true;
    return false;
  };
  ASSERT_TRUE(source.Extract(fileSystem(), Path("short"), options));
  CATSImagerFile copy;
  ASSERT_TRUE(copy.Open(fileSystem(), Path("short.ats"), 0));
  ASSERT_EQ(copy.stream(0)->numFrames(), 5u);
  EXPECT_EQ(Frame(copy.stream(0), 4), SceneFrame(kW, kH, 4, 0));
}

TEST_F(ATSFiles, ExtractionRefusesItsOwnSource) {
  const std::string path = WriteMovie(Path("self.ats"), 1, 3, {0});
  const auto before = ReadBytes(path);
  CATSImagerFile source;
  ASSERT_TRUE(source.Open(fileSystem(), path, 0));
  IImagerFile::SExtractOptions options;
  // Both names lead to the open file: the first once the extension is added, the second by another
  // spelling. Comparing the texts as given would miss them.
  EXPECT_FALSE(source.Extract(fileSystem(), Path("self"), options));
  EXPECT_FALSE(source.Extract(fileSystem(), Path("./self.ats"), options));
  source.Close();
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace zvk::file::test
