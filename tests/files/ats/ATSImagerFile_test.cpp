// ATS movies written by the writer and read back: fixed and variable layouts, raw camera
// frames, record replacement, the python walker over the written bytes, the nearest-frame
// search and the registry's use of the format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "ATSTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/VectorFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/R770Filter.h"
#include "zvk/reduce/R770Header.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

// Writes movies with CATSImagerFile, closes them and checks them in two ways: by reading them back
// through the same class and by running an external script over the bytes. Frames and times come
// from SceneFrame and FrameStamp, which depend on the frame and stream number, so a mixed-up frame
// shows. Further tests replace records in finished and in growing files, read an unfinished file,
// and compare the time search with a simple one. The last ones cover the in-memory file, the
// creation scores and the factory.
constexpr uint32_t kW = 8, kH = 6;

// Checks the file with a reader that shares no code with the class under test, so an error made
// alike in writing and reading still shows. The result is true only if the script could be run and
// ended with exit code 0.
bool Walk(const std::string& path, int streams, int frames, uint32_t w = kW, uint32_t h = kH) {
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/ats/ats_walk.py " +
                              path + " " + std::to_string(streams) + " " + std::to_string(frames) + " " +
                              std::to_string(w) + " " + std::to_string(h);
  return std::system(command.c_str()) == 0;
}

// Fixes the frame size for this file. The test:: prefix reaches the shared helper, which this
// function would otherwise hide. Records in extra are stored along with the movie's own.
std::string WriteMovie(const std::string& path, uint16_t streams, uint32_t frames, const std::vector<int>& presets,
                       reduce::CReduceObjectArray* extra = nullptr) {
  return test::WriteMovie(path, streams, frames, kW, kH, presets, extra);
}

// The frame number in the file and the scene number are separate, so a copy that leaves out frames
// can be checked too. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectScene(IImagerFileStream* s, uint32_t frame, uint32_t sceneFrame, uint32_t sceneStream) {
  std::vector<uint16_t> got(kW * kH, 0);
  uint8_t preset = 0xEE;
  reduce::CReduceObjectArray records;
  ASSERT_TRUE(s->GetFrame(ViewOf(got, kW, kH), frame, preset, records)) << frame;
  EXPECT_EQ(got, SceneFrame(kW, kH, sceneFrame, sceneStream)) << frame;
}

TEST_F(ATSFiles, FixedLayoutKeepsFramesPresetsTimesAndCounts) {
  const std::string path = WriteMovie(Path("fixed.ats"), 1, 7, {0, 1});
  EXPECT_TRUE(Walk(path, 1, 7));
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Open(fileSystem(), path, 0));
  // One stream of equal frames needs no records of varying size, so the writer chose the fixed
  // layout.
  EXPECT_FALSE(ats.isVariableLayout());
  IImagerFileStream* s = ats.stream(0);
  ASSERT_EQ(s->numFrames(), 7u);
  EXPECT_EQ(s->width(), kW);
  EXPECT_EQ(s->dataType(), UInt16);
  EXPECT_EQ(s->GetInitialPreset(), 0);
  bool available[8] = {};
  ASSERT_TRUE(s->GetAvailablePresets(available));
  EXPECT_TRUE(available[0] && available[1] && !available[2]);
  for (uint32_t f = 0; f < 7; ++f) {
    ExpectScene(s, f, f, 0);
    // The preset list {0, 1} is used in turn: frames 0, 2, 4 and 6 have preset 0 and frames 1, 3
    // and 5 have preset 1. This gives the counts 4 and 3 checked below.
    EXPECT_EQ(s->GetPreset(f), static_cast<int>(f % 2));
    EXPECT_EQ(s->GetTime(f).asFiletime(), FrameStamp(f));
  }
  reduce::CReduceObjectArray records;
  ASSERT_TRUE(ats.GetReduceObjects(records));
  auto info = records.GetSourceInfoForStream(0, false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->presets[0].numFrames, 4u);
  EXPECT_EQ(info->presets[1].numFrames, 3u);
  uint8_t preset = 0;
  // Fetches the records of a frame without its pixels. Frame 5 belongs to preset 1, so its frame
  // information must be looked up under that preset.
  ASSERT_TRUE(s->GetReduceObjectsForFrame(5, preset, records));
  EXPECT_EQ(preset, 1);
  auto frameInfo = records.GetFrameInfoForStream(0, 1, false);
  ASSERT_TRUE(frameInfo);
  EXPECT_EQ(frameInfo->frame, 5);
  EXPECT_EQ(frameInfo->time.asFiletime(), FrameStamp(5));
  // The valid frames are 0 to 6; a number past the end gives a negative result, not a preset.
  EXPECT_FALSE(s->GetPreset(7) >= 0);
}

TEST_F(ATSFiles, TwoStreamsShareOneVariableBlock) {
  const std::string path = WriteMovie(Path("two.ats"), 2, 5, {0});
  EXPECT_TRUE(Walk(path, 2, 5));
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Open(fileSystem(), path, 0));
  // The second stream is what changes the layout; size and presets are as simple as before.
  EXPECT_TRUE(ats.isVariableLayout());
  ASSERT_EQ(ats.numStreams(), 2);
  for (uint16_t s = 0; s < 2; ++s) {
    ASSERT_EQ(ats.stream(s)->numFrames(), 5u);
    for (uint32_t f = 0; f < 5; ++f) {
      // The stream number also enters the expected scene, so frames swapped between the streams
      // would not pass.
      ExpectScene(ats.stream(s), f, f, s);
      EXPECT_EQ(ats.stream(s)->GetTime(f).asFiletime(), FrameStamp(f, s));
    }
  }
}

TEST_F(ATSFiles, RawCameraFramesWithoutTimeCarryTheBasicHeader) {
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, kW, kH);
  CATSImagerFile ats;
  // With flags 0 the frames are handed over as bytes together with a time, not as a view with
  // records.
  ASSERT_TRUE(ats.Create(fileSystem(), Path("raw"), records, 0));
  const std::string path = ats.GetFilename(0);
  // Create added the extension, so the path for the later steps is taken from the movie itself.
  EXPECT_EQ(path, Path("raw.ats"));
  auto* s = ats.stream(0);
  for (uint32_t f = 0; f < 3; ++f) {
    auto pixels = SceneFrame(kW, kH, f, 0);
    const auto time = CDateTime::FromTimestampFiletime(FrameStamp(f), CDateTime::Utc, std::nullopt);
    ASSERT_TRUE(s->PutFrame(std::span<const uint8_t>(reinterpret_cast<uint8_t*>(pixels.data()), kW * kH * 2), 0, time));
  }
  // One byte too many is refused before anything reaches the file.
  const int64_t size = ats.file()->GetSize();
  // A frame has 8 * 6 * 2 = 96 bytes and this buffer 97. The file size and the frame count are
  // compared afterwards to show that the refusal left no trace.
  std::vector<uint8_t> tooLong(kW * kH * 2 + 1);
  EXPECT_FALSE(s->PutFrame(tooLong, 0, CDateTime::Now()));
  EXPECT_EQ(ats.file()->GetSize(), size);
  EXPECT_EQ(s->numFrames(), 3u);
  ats.Close();
  EXPECT_TRUE(Walk(path, 1, 3));
  const auto bytes = ReadBytes(path);
  std::vector<reduce::SInfoFileBlock> blocks;
  ASSERT_TRUE(reduce::ScanInfoFile(fileSystem(), path, blocks, 0));
  const auto pixels = std::find_if(blocks.begin(), blocks.end(), [](auto& b) { return b.type == reduce::guidPixels; });
  // Must stop the test if the block is missing, since the lines below follow the iterator.
  ASSERT_NE(pixels, blocks.end());
  reduce::SPixelsHeader header;
  // Copied out instead of cast in place, because the block may start at any offset in the bytes.
  std::memcpy(&header, bytes.data() + pixels->dataPosition, sizeof(header));
  EXPECT_EQ(header.frameBlocks[0].type, reduce::guidBasicFrameHeader);
  // 96 bytes of pixels and a 32-byte header that carries the time give 128 per frame. Three frames
  // and the 512-byte pixel header make a block of 896 bytes.
  EXPECT_EQ(header.frameBytes, kW * kH * 2 + 32);
  EXPECT_EQ(pixels->size, 512 + 3 * header.frameBytes);
  ASSERT_TRUE(ats.Open(fileSystem(), path, 0));
  for (uint32_t f = 0; f < 3; ++f) {
    ExpectScene(ats.stream(0), f, f, 0);
    EXPECT_EQ(ats.stream(0)->GetTime(f).asFiletime(), FrameStamp(f));
  }
}

// Raw IR frames of a camera with a header after the image: stored byte for byte, read
// back as the image, and timed by the header's own clock.
TEST_F(ATSFiles, RawCameraFramesWithAHeaderAfterTheImageComeBackAsStored) {
  // 14 pixels wide: the header fills 41 more rows of the stored frame.
  constexpr uint32_t w = 14, h = 6;
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, w, h);
  auto source = records.GetSourceInfoForStream(0, false);
  source->pixelType = reduce::guidR770F7M2;
  // The camera header is counted as rows of the frame: at 28 bytes a row it adds 41, which makes
  // 47 rows with the 6 of the image. The division must leave no remainder, or the stored frame
  // would be too short.
  source->frameHeight = source->packetHeight = h + SR770Header::kSize / (w * 2);
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Create(fileSystem(), Path("r770.ats"), records, 0));
  std::vector<std::vector<uint8_t>> written;
  for (uint32_t f = 0; f < 3; ++f) {
    auto pixels = SceneFrame(w, h, f, 0);
    std::vector<uint8_t> frame(w * h * 2 + SR770Header::kSize, 0);
    std::memcpy(frame.data(), pixels.data(), w * h * 2);
    SR770Header header{};
    // 1000 seconds are 16 minutes and 40 seconds, the time expected on reading. Adding f moves
    // each frame on by one second.
    header.SetU32(900, 1000 + f);  // seconds since 1970
    header.SetU32(904, 250);       // milliseconds
    std::memcpy(frame.data() + w * h * 2, &header, SR770Header::kSize);
    // Must come after the header has been copied in, which would overwrite it; this is the first
    // byte behind the 168 bytes of the image.
    frame[w * h * 2] = 2;  // the header's byte-order marker: as stored
    // The time passed here is the present one, while the checks below expect 1970. That shows the
    // header's clock wins over the argument.
    ASSERT_TRUE(ats.stream(0)->PutFrame(frame, 0, CDateTime::Now()));
    written.push_back(frame);
  }
  ats.Close();
  ASSERT_TRUE(ats.Open(fileSystem(), Path("r770.ats"), 0));
  ASSERT_EQ(ats.stream(0)->numFrames(), 3u);
  for (uint32_t f = 0; f < 3; ++f) {
    // Loads the stored frame into the stream's own buffer without converting it, which allows a
    // comparison byte for byte.
    ASSERT_TRUE(ats.atsStream(0)->GetFrame(f));
    const auto& stored = ats.atsStream(0)->frameBuffer();
    // The comparison runs over the bytes written, so the buffer must hold at least as many.
    EXPECT_TRUE(std::equal(written[f].begin(), written[f].end(), stored.begin())) << "frame " << f;
    std::vector<uint16_t> image(w * h);
    reduce::CReduceObjectArray out;
    uint8_t preset = 0xFF;
    // GetFrame turns the stored frame into the image alone: the 41 rows of the header do not
    // appear in the view of 6 rows.
    ASSERT_TRUE(ats.stream(0)->GetFrame(ViewOf(image, w, h), f, preset, out));
    EXPECT_EQ(image, SceneFrame(w, h, f, 0));
    // The preset set by GetFrame is the key under which it filed the frame information.
    auto info = out.GetFrameInfoForStream(0, preset, false);
    ASSERT_TRUE(info);
    const CDateTime time = info->time;
    EXPECT_EQ(time.year(), 1970);
    EXPECT_EQ(time.minute(), 16);
    EXPECT_EQ(time.second(), 40 + static_cast<int>(f));
    EXPECT_EQ(time.millisecond(), 250);
  }
}

// The blocks of the file at `path` that hold a workspace record, or are free.
std::vector<reduce::SInfoFileBlock> WorkspaceOrFreeBlocks(const std::string& path) {
  std::vector<reduce::SInfoFileBlock> blocks;
  EXPECT_TRUE(reduce::ScanInfoFile(fileSystem(), path, blocks, 0));
  // Keeps the order of the scan, so that the first entries of two lists taken at different times
  // can be compared by position.
  std::vector<reduce::SInfoFileBlock> found;
  for (auto& b : blocks)
    if (b.type == reduce::CWorkspaceReduceObject::classTypeID() || (b.type == SGuid{} && b.name[0] == 0))
      found.push_back(b);
  return found;
}

// Replaces the workspace record of the file at `path` with `xml`, opened as a reader would.
bool ReplaceWorkspace(const std::string& path, const std::string& xml) {
  // The movie is local, so it is gone when the function returns and the caller can scan the file
  // anew.
  CATSImagerFile ats;
  if (!ats.Open(fileSystem(), path, 0)) return false;
  auto workspace = std::make_shared<reduce::CWorkspaceReduceObject>();
  workspace->valid = true;
  workspace->xml = xml;
  return ats.UpdateReduceObject(workspace);
}

std::string StoredWorkspace(const std::string& path, unsigned frames) {
  CATSImagerFile ats;
  EXPECT_TRUE(ats.Open(fileSystem(), path, 0));
  // If Open failed there may be no stream. The count is then taken as 0 and the check fails,
  // instead of the test crashing on a null pointer.
  EXPECT_EQ(ats.stream(0) ? ats.stream(0)->numFrames() : 0u, frames);
  auto w = ats.reduceObjects().GetObjectByType<reduce::CWorkspaceReduceObject>(-1, false);
  // The word stands in for a record that is not there, which lets a test expect its absence by a
  // plain comparison.
  return w ? w->xml : std::string("missing");
}

TEST_F(ATSFiles, ARecordIsReplacedBesideTheOldOneWhichIsThenFreed) {
  reduce::CReduceObjectArray extra;
  auto workspace = std::make_shared<reduce::CWorkspaceReduceObject>();
  workspace->valid = true;
  workspace->xml = std::string(300, 'w');
  extra.Add(workspace);
  const std::string path = WriteMovie(Path("records.ats"), 1, 3, {0}, &extra);
  const auto before = WorkspaceOrFreeBlocks(path);
  // At the start there is one workspace block and no free one, so whatever appears later comes
  // from the replacements.
  ASSERT_EQ(before.size(), 1u);

  // Longer, then shorter: each copy lands in free space and the old block becomes free, so
  // that a save stopped half way leaves the old one whole.
  for (const std::string& xml : {std::string(350, 'l'), std::string(180, 's')}) {
    SCOPED_TRACE(xml.size());
    ASSERT_TRUE(ReplaceWorkspace(path, xml));
    const auto after = WorkspaceOrFreeBlocks(path);
    const auto live = std::count_if(after.begin(), after.end(), [](const reduce::SInfoFileBlock& b) {
      return b.type == reduce::CWorkspaceReduceObject::classTypeID();
    });
    // The old block must have been given up after the new one was written; two live blocks would
    // leave it open which one counts.
    EXPECT_EQ(live, 1);
    EXPECT_EQ(StoredWorkspace(path, 3), xml);
    EXPECT_TRUE(Walk(path, 1, 3));
  }
  // The first copy went into new space at the end, the second back into the first place.
  const auto after = WorkspaceOrFreeBlocks(path);
  EXPECT_EQ(after[0].headerPosition, before[0].headerPosition);
  EXPECT_EQ(after[0].type, reduce::CWorkspaceReduceObject::classTypeID());

  {
    CATSImagerFile ats;
    ASSERT_TRUE(ats.Open(fileSystem(), path, 0));
    // A frame information record cannot be replaced this way: the call is refused and the movie
    // stays usable for the removal that follows.
    EXPECT_FALSE(ats.UpdateReduceObject(std::make_shared<reduce::CFrameInfoReduceObject>()));
    EXPECT_TRUE(ats.RemoveReduceObject(0, reduce::CWorkspaceReduceObject::classTypeID(), 0xFF));
  }
  // The removal has to reach the file, which is opened again here, while the three frames stay
  // readable.
  EXPECT_EQ(StoredWorkspace(path, 3), "missing");
  EXPECT_TRUE(Walk(path, 1, 3));
}

// Saves of settings whose length changes a little each time, as a document's do, starting
// from a recording without settings and from one whose settings lie before its frames.
TEST_F(ATSFiles, RepeatedSavesStayWithinOneRecordOfTheFirst) {
  // The record of 2000 characters is too short for the later ones, so in both cases the first save
  // needs a new place.
  for (const bool storedBefore : {false, true}) {
    SCOPED_TRACE(storedBefore ? "settings stored before the frames" : "no settings stored");
    reduce::CReduceObjectArray extra;
    if (storedBefore) {
      auto workspace = std::make_shared<reduce::CWorkspaceReduceObject>();
      workspace->valid = true;
      workspace->xml = std::string(2000, 'o');
      extra.Add(workspace);
    }
    const std::string path = WriteMovie(Path(storedBefore ? "stored.ats" : "bare.ats"), 1, 4, {0}, &extra);
    // The fixed seed gives the same lengths in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string xml;
    uint64_t afterFirst = 0;
    uint64_t longest = 0;
    for (int save = 0; save < 100; ++save) {
      // The length varies from 4000 to 4039, so a new record sometimes fits the old place exactly
      // and sometimes not. The letter changes from save to save, which would give away a stale
      // record.
      xml = std::string(4000 + random() % 40, static_cast<char>('a' + save % 26));
      longest = std::max<uint64_t>(longest, xml.size());
      ASSERT_TRUE(ReplaceWorkspace(path, xml)) << save;
      const auto size = static_cast<uint64_t>(fileSystem()->GetInfo(path).size);
      if (save == 0) afterFirst = size;
      // A record is written beside the one it replaces, so the file may need room for a second one
      // after the first save. From then on the two places have to be used in turn. A file growing
      // with each save would break the limit within a few rounds.
      ASSERT_LE(size, afterFirst + reduce::kInfoFileBlockHeaderSize + longest) << "save " << save;
    }
    EXPECT_EQ(StoredWorkspace(path, 4), xml);
    EXPECT_TRUE(Walk(path, 1, 4));
  }
}

TEST_F(ATSFiles, ARecordReplacedWhileFramesAreWrittenWaitsForTheFinish) {
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, kW, kH);
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Create(fileSystem(), Path("busy.ats"), records, kCreateByCopy));
  // Writes frames 0 and 1; the loop below goes on with 2 and 3.
  ASSERT_TRUE(PutScene(ats, records, 2, kW, kH));
  auto workspace = std::make_shared<reduce::CWorkspaceReduceObject>();
  workspace->valid = true;
  workspace->xml = "late";
  // The call succeeds at once, although the record is not stored until the movie is finished.
  // Written now at the end of the file, it would stand in the way of the next frame.
  ASSERT_TRUE(ats.UpdateReduceObject(workspace));
  // Later frames go on where the record would have landed.
  for (uint32_t f = 2; f < 4; ++f) {
    auto info = records.GetFrameInfoForStream(0, 0, false);
    // The time goes into the record before PutFrame, which is given the records and no separate
    // time.
    info->time = CDateTime::FromTimestampFiletime(FrameStamp(f), CDateTime::Utc, std::nullopt);
    auto pixels = SceneFrame(kW, kH, f, 0);
    ASSERT_TRUE(ats.stream(0)->PutFrame(ViewOf(pixels, kW, kH), 0, records));
  }
  ats.Close();
  // All four frames must follow one another without a gap; a record placed among them would show
  // here.
  EXPECT_TRUE(Walk(Path("busy.ats"), 1, 4));
  ASSERT_TRUE(ats.Open(fileSystem(), Path("busy.ats"), 0));
  auto stored = ats.reduceObjects().GetObjectByType<reduce::CWorkspaceReduceObject>(-1, false);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->xml, "late");
}

TEST_F(ATSFiles, AViewUnlikeTheFrameIsRefused) {
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, kW, kH);
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Create(fileSystem(), Path("views.ats"), records, kCreateByCopy));
  // One column more than the movie has, so that both the wide view and the ones of the right width
  // stay inside the buffer.
  auto pixels = SceneFrame(kW + 1, kH, 0, 0);
  records.GetFrameInfoForStream(0, 0, false)->time = CDateTime::Now();
  EXPECT_FALSE(ats.stream(0)->PutFrame(ViewOf(pixels, kW + 1, kH), 0, records));
  // Presets run from 0 to 7, so 8 is the first number out of range.
  EXPECT_FALSE(ats.stream(0)->PutFrame(ViewOf(pixels, kW, kH), 8, records));
  TypedImageView wrongType = ViewOf(pixels, kW, kH);
  // Size and bytes per pixel are right here, and the sample type alone differs.
  wrongType.type = Int16;
  EXPECT_FALSE(ats.stream(0)->PutFrame(wrongType, 0, records));
  // The three refusals must leave the writer able to take a proper frame. It becomes frame 0, as
  // the comparison at the end shows.
  ASSERT_TRUE(PutScene(ats, records, 1, kW, kH));
  ats.Close();
  ASSERT_TRUE(ats.Open(fileSystem(), Path("views.ats"), 0));
  std::vector<uint16_t> small(kW * kH);
  reduce::CReduceObjectArray out;
  uint8_t preset = 0;
  // On reading, a view must match the frame as well: one column less is refused, and so is one row
  // less below. The image is not cropped.
  EXPECT_FALSE(ats.stream(0)->GetFrame(ViewOf(small, kW - 1, kH), 0, preset, out));
  TypedImageView shortPlane = ViewOf(small, kW, kH - 1);
  EXPECT_FALSE(ats.atsStream(0)->GetFrame(shortPlane, 0));
  EXPECT_TRUE(ats.atsStream(0)->GetFrame(ViewOf(small, kW, kH), 0));
  EXPECT_EQ(small, SceneFrame(kW, kH, 0, 0));
}

// Frames go straight into a packed view, through the buffer into one with wider rows, and
// from the buffer when it already holds the frame: the same pixels every way.
TEST_F(ATSFiles, PackedPaddedAndBufferedReadsAgree) {
  // One stream gives the fixed layout, two the variable one, so both ways of finding a frame are
  // covered.
  for (const uint16_t streams : {uint16_t{1}, uint16_t{2}}) {
    const std::string path = Path("reads" + std::to_string(streams) + ".ats");
    WriteMovie(path, streams, 3, {0});
    CATSImagerFile ats;
    ASSERT_TRUE(ats.Open(fileSystem(), path, 0));
    for (uint16_t s = 0; s < streams; ++s) {
      // Not in rising order, so that the buffer never holds the wanted frame by accident when the
      // first read of it starts.
      for (uint32_t f : {2u, 0u, 1u}) {
        const auto expected = SceneFrame(kW, kH, f, s);
        // The filler marks the pixels between the rows, which a read must leave alone.
        std::vector<uint16_t> packed(kW * kH), again(kW * kH), padded((kW + 3) * kH, 0xABCD);
        reduce::CReduceObjectArray out;
        uint8_t preset = 0xFF;
        ASSERT_TRUE(ats.stream(s)->GetFrame(ViewOf(packed, kW, kH), f, preset, out));
        EXPECT_EQ(packed, expected) << "stream " << s << " frame " << f;
        EXPECT_EQ(preset, 0);
        // A row has 8 + 3 = 11 pixels or 22 bytes, and the plane 6 * 22 = 132. The width stays 8,
        // so the last three pixels are not part of the image.
        TypedImageView wide{UInt16, padded.data(), kW, kH, 1, uint64_t{kW + 3} * 2, uint64_t{kW + 3} * kH * 2};
        ASSERT_TRUE(ats.stream(s)->GetFrame(wide, f, preset, out));
        for (uint32_t y = 0; y < kH; ++y) {
          EXPECT_TRUE(std::equal(expected.begin() + y * kW, expected.begin() + (y + 1) * kW,
                                 padded.begin() + y * (kW + 3)));
          // Checks the first pixel behind each row; a copy that ran past the width would have
          // replaced the filler.
          EXPECT_EQ(padded[y * (kW + 3) + kW], 0xABCD);
        }
        // The padded read left the frame in the buffer, which the next read of it copies.
        ASSERT_TRUE(ats.stream(s)->GetFrame(ViewOf(again, kW, kH), f, preset, out));
        EXPECT_EQ(again, expected);
        // The time must be right as well when the pixels come from the buffer, or the records
        // would still describe an earlier frame.
        EXPECT_EQ(out.GetFrameInfoForStream(s, 0, false)->time.asFiletime(), FrameStamp(f, s));
      }
    }
  }
}

TEST_F(ATSFiles, NearestFrameAgreesWithABisection) {
  // Enough frames that the search has to go through far more entries than it could look at one
  // after another quickly; tiny images keep the file small.
  const uint32_t frames = 1500;
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 1, 2, 2);
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Create(fileSystem(), Path("times.ats"), records, kCreateByCopy));
  std::mt19937 random(7);
  std::vector<int64_t> stamps;
  int64_t t = FrameStamp(0);
  std::vector<uint16_t> pixels(4, 1);
  for (uint32_t f = 0; f < frames; ++f) {
    // Steps of uneven length up to 5 ms (50000 units of 100 ns), so a search that guesses the
    // frame from an average rate would be wrong.
    t += 1 + random() % 50000;
    stamps.push_back(t / 10 * 10);  // whole microseconds
    records.GetFrameInfoForStream(0, 0, false)->time =
        CDateTime::FromTimestampFiletime(stamps.back(), CDateTime::Utc, std::nullopt);
    ASSERT_TRUE(ats.stream(0)->PutFrame(ViewOf(pixels, 2, 2), 0, records));
  }
  ats.Close();
  ASSERT_TRUE(ats.Open(fileSystem(), Path("times.ats"), 0));
  auto* s = ats.atsStream(0);
  const auto at = [](int64_t stamp) { return CDateTime::FromTimestampFiletime(stamp, CDateTime::Utc, std::nullopt); };
  for (int i = 0; i < 1000; ++i) {
    // Lies between the first and the last stamp and is cut to whole microseconds like them. It
    // cannot pass the last stamp, so the index k found next is valid.
    const int64_t q = (stamps.front() + static_cast<int64_t>(random() % (stamps.back() - stamps.front()))) / 10 * 10;
    const size_t k = std::lower_bound(stamps.begin(), stamps.end(), q) - stamps.begin();
    // Takes the earlier neighbour only if it is strictly closer. With stamps 100 and 140, the
    // query 110 gives the earlier frame (10 against 30), while 120 is a tie and gives the later.
    const size_t expected = (k > 0 && q - stamps[k - 1] < stamps[k] - q) ? k - 1 : k;
    ASSERT_EQ(s->GetNearestFrameToTime(at(q)), static_cast<int64_t>(expected)) << q;
  }
  // Queries 1 ms before the first and after the last stamp are answered with the frame at that
  // end, not with an error.
  EXPECT_EQ(s->GetNearestFrameToTime(at(stamps.front() - 10000)), 0);
  EXPECT_EQ(s->GetNearestFrameToTime(at(stamps.back() + 10000)), frames - 1);
  // Exactly between two frames (in whole microseconds) the later one wins.
  size_t k = 700;
  while ((stamps[k + 1] - stamps[k]) % 20 != 0) ++k;
  // The loop looked for a gap that divides by 20, so that its half is a whole number of
  // microseconds. A gap of 40 puts the middle 20 after frame k, and the answer must be k + 1.
  EXPECT_EQ(s->GetNearestFrameToTime(at((stamps[k] + stamps[k + 1]) / 2)), static_cast<int64_t>(k + 1));
}

TEST_F(ATSFiles, AOneFrameStreamIsItsOwnNearestFrame) {
  const std::string path = WriteMovie(Path("one.ats"), 1, 1, {0});
  CATSImagerFile ats;
  ASSERT_TRUE(ats.Open(fileSystem(), path, 0));
  const auto at = [](int64_t stamp) { return CDateTime::FromTimestampFiletime(stamp, CDateTime::Utc, std::nullopt); };
  // There are no neighbours to compare here: a query at the stamp and one later must both give
  // frame 0.
  EXPECT_EQ(ats.atsStream(0)->GetNearestFrameToTime(at(FrameStamp(0))), 0);
  EXPECT_EQ(ats.atsStream(0)->GetNearestFrameToTime(at(FrameStamp(3))), 0);
}

TEST_F(ATSFiles, AnUnfinishedVariableFileIsScanned) {
  reduce::CReduceObjectArray records;
  DescribeStreams(records, 2, kW, kH);
  CATSImagerFile writer;
  ASSERT_TRUE(writer.Create(CMemFile::Create(), records, kCreateByCopy));
  ASSERT_TRUE(PutScene(writer, records, 5, kW, kH));
  // What a crash would leave: the bytes so far, never finished.
  IFile* open = writer.file();
  // Taken while the writer is still open, before Close could add anything to the file.
  std::vector<uint8_t> bytes(static_cast<size_t>(open->GetSize()));
  open->SeekToBegin();
  ASSERT_TRUE(open->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size())));
  WriteBytes(Path("unfinished.ats"), bytes);
  CATSImagerFile ats;
  // Open has to find the frames by going through the records, and afterwards times, presets and
  // pixels of both streams must be complete.
  ASSERT_TRUE(ats.Open(fileSystem(), Path("unfinished.ats"), 0));
  ASSERT_EQ(ats.numStreams(), 2);
  for (uint16_t s = 0; s < 2; ++s) {
    ASSERT_EQ(ats.stream(s)->numFrames(), 5u);
    for (uint32_t f = 0; f < 5; ++f) {
      EXPECT_EQ(ats.stream(s)->GetTime(f).asFiletime(), FrameStamp(f, s));
      EXPECT_EQ(ats.stream(s)->GetPreset(f), 0);
      ExpectScene(ats.stream(s), f, f, s);
    }
  }
  // Its stored table still lacks the stream offsets, so it cannot be extracted.
  IImagerFile::SExtractOptions options;
  EXPECT_FALSE(ats.Extract(fileSystem(), Path("copy"), options));
  // The refusal must come before the target is created, so that no empty file is left behind.
  EXPECT_FALSE(fileSystem()->FileExists(Path("copy.ats")));
}

TEST(VectorFile, WritesStopAtTheLimitAndSeeksClamp) {
  std::vector<uint8_t> bytes;
  CVectorFile file(bytes);
  uint8_t data[16] = {1, 2, 3};
  EXPECT_EQ(file.Write(data, 3), 3u);
  // An origin of 1 counts from the start. A position below 0 becomes 0.
  EXPECT_EQ(file.Seek(-5, 1), 0);
  // An origin of 3 counts from the end: 3 bytes + 10 = 13. Going past the end does not change the
  // size yet.
  EXPECT_EQ(file.Seek(10, 3), 13);
  EXPECT_EQ(file.Write(data, 1), 1u);
  // Writing at position 13 extends the data to 14 bytes, and the gap from 3 to 12 is filled with
  // zeros.
  EXPECT_EQ(bytes.size(), 14u);
  EXPECT_EQ(bytes[5], 0);
  // An unknown origin leaves the position where the last write put it.
  EXPECT_EQ(file.Seek(4, 7), 14);
  // A target beyond the limit is cut to it. No byte can be written there, so Write returns 0 and
  // SetSize refuses one byte more.
  EXPECT_EQ(file.Seek(int64_t{1} << 40, 1), static_cast<int64_t>(CVectorFile::kLimit));
  EXPECT_EQ(file.Write(data, 1), 0u);
  EXPECT_FALSE(file.SetSize(static_cast<int64_t>(CVectorFile::kLimit) + 1));
  uint8_t back[4] = {};
  file.Seek(0, 1);
  EXPECT_EQ(file.Read(back, 4), 4u);
  EXPECT_EQ(back[1], 2);
}

TEST(ATSScore, CreationScoresFollowTheRecords) {
  reduce::CReduceObjectArray none;
  // Without records there is nothing to describe a stream, so the format declines with 0.
  EXPECT_EQ(CATSImagerFile::CanCreate(none, 0), 0);
  reduce::CReduceObjectArray one;
  DescribeStreams(one, 1, 4, 4);
  EXPECT_EQ(CATSImagerFile::CanCreate(one, 0), 100);
  one.Add(std::make_shared<reduce::CLorvaneFactoryCalReduceObject>());
  // The factory calibration on its own lowers the score to 10. Together with the camera
  // information and the correction record it is back at 100.
  EXPECT_EQ(CATSImagerFile::CanCreate(one, 0), 10);
  one.Add(std::make_shared<reduce::CLorvaneCameraInfoReduceObject>());
  one.Add(std::make_shared<reduce::CCorrectionReduceObject>());
  EXPECT_EQ(CATSImagerFile::CanCreate(one, 0), 100);
  reduce::CReduceObjectArray two;
  DescribeStreams(two, 2, 4, 4);
  two.Add(std::make_shared<reduce::CNorrvikFactoryCalReduceObject>());
  // The second calibration type does not lower the score by itself; asking for an embedded file
  // does.
  EXPECT_EQ(CATSImagerFile::CanCreate(two, 0), 100);
  EXPECT_EQ(CATSImagerFile::CanCreate(two, kCreateEmbedded), 10);
}

TEST_F(ATSFiles, TheRegistryOpensATSFirstAndExtractsFITSIntoIt) {
  CFITSFile fits;
  ASSERT_TRUE(fits.Create(fileSystem(), Path("scene.fts"), kW, kH, UInt16));
  for (uint32_t f = 0; f < 4; ++f) {
    auto pixels = SceneFrame(kW, kH, f, 0);
    ASSERT_TRUE(fits.PutFrame(ViewOf(pixels, kW, kH)));
  }
  // Must come before the factory opens the file, so that all four frames are on disk.
  ASSERT_TRUE(fits.Close());
  auto source = imagerFileFactory()->OpenImagerFile(fileSystem(), Path("scene.fts"), 0);
  ASSERT_TRUE(source);
  IImagerFile::SExtractOptions options;
  options.preferredFormat = "ATS";
  // The static form takes any source, here a FITS one, and the preferred format decides what is
  // written.
  ASSERT_TRUE(IImagerFile::Extract(source.get(), fileSystem(), Path("fromfits"), options));
  auto copy = imagerFileFactory()->OpenImagerFile(fileSystem(), Path("fromfits.ats"), 0);
  ASSERT_TRUE(copy);
  // The factory was given just the path, so the name shows which reader it chose.
  EXPECT_STREQ(copy->GetName(), "ATS");
  ASSERT_EQ(copy->stream(0)->numFrames(), 4u);
  for (uint32_t f = 0; f < 4; ++f) ExpectScene(copy->stream(0), f, f, 0);
  // The check has to accept its own kind of file and turn down the FITS one, or the factory would
  // hand files to the wrong reader.
  EXPECT_TRUE(CATSImagerFile::CanOpen(fileSystem(), Path("fromfits.ats"), 0));
  EXPECT_FALSE(CATSImagerFile::CanOpen(fileSystem(), Path("scene.fts"), 0));
}

}  // namespace
}  // namespace zvk::file::test
