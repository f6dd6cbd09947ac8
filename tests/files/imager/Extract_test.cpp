// Extraction between recordings: frame ranges by preset and decimation, progress and
// abort, the path and stream targets, and what a failed extraction leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "TestImagerFormat.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/StagedFile.h"
#include "zvk/files/ImagerFileFactory.h"

namespace zvk::file {
namespace {

using test::CSyntheticSource;
using test::CTestRecording;
using test::testFaults;

/// (frame number held in the pixels, preset) of every frame of a recording.
using FrameList = std::vector<std::pair<unsigned, int>>;

// Identifies frames by their content: the source number is taken from the pixels, not from the
// position. Failures are returned as one entry whose number exceeds 16 bits and whose preset is
// -1, which no real frame can produce, so comparisons fail and show the cause.
FrameList ReadBack(IImagerFile& recording) {
  FrameList frames;
  IImagerFileStream* stream = recording.stream(0);
  // No stream gives an empty list, the same answer as a recording of zero frames.
  if (stream == nullptr) return frames;
  std::vector<uint16_t> pixels(stream->width() * stream->height());
  const TypedImageView view{UInt16, pixels.data(),        stream->width(),  stream->height(),
                            1,      stream->width() * 2u, pixels.size() * 2};
  CReduceObjectArray records;
  for (unsigned f = 0; f < stream->numFrames(); ++f) {
    // Preset with a value the sources here do not use, so a format that leaves the preset unset
    // shows up as 238 in the list.
    uint8_t preset = 0xEE;
    if (!stream->GetFrame(view, f, preset, records)) return {{0xFFFFFFFF, -1}};
    for (uint16_t v : pixels) {
      if (v != pixels[0]) return {{0xFFFFFFFE, -1}};  // a frame mixed from two sources
    }
    // Needs at least one pixel per frame, which holds for the recordings read back in these tests.
    frames.emplace_back(pixels[0], preset);
  }
  return frames;
}

// A frame number also serves as the index into `presets`, so it must be below its size. Frames {2,
// 3} of Alternating(6) give (2, 0) and (3, 1).
FrameList Expected(const std::vector<unsigned>& frames, const std::vector<uint8_t>& presets) {
  FrameList list;
  for (unsigned f : frames) list.emplace_back(f, presets[f]);
  return list;
}

// Even frames get preset 0 and odd ones preset 1, so a frame's preset follows from its number.
std::vector<uint8_t> Alternating(unsigned n) {
  std::vector<uint8_t> presets(n);
  for (unsigned f = 0; f < n; ++f) presets[f] = static_cast<uint8_t>(f % 2);
  return presets;
}

class ExtractTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, because an extraction can pick the test format
  // only after it is registered.
  static void SetUpTestSuite() { CTestRecording::Register(); }

  void SetUp() override {
    // The faults are state shared by the tests. They are cleared here and again in TearDown, so a
    // fault armed by one test cannot reach another, even when the test ended early.
    testFaults() = {};
    // Process id and test name keep test processes that run at the same time out of each other's
    // folders.
    m_dir = std::filesystem::temp_directory_path() /
            ("zvk_extract_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an interrupted run with the same process id may have left, since several tests
    // compare the complete folder listing.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    testFaults() = {};
    std::filesystem::remove_all(m_dir);
  }

  // Has no extension: the extraction adds one that suits the target, such as ".trec".
  std::string Base() const { return (m_dir / "out").string(); }
  std::vector<std::string> DirNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      names.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  /// Opens what an extraction wrote at `path`.
  FrameList Reopen(const std::string& path) {
    // Opens with the test format directly, not through the factory, so the result does not depend
    // on format detection.
    CTestRecording reopened;
    if (!reopened.Open(fileSystem(), path, 0)) return {{0xFFFFFFFD, -1}};
    return ReadBack(reopened);
  }

  std::filesystem::path m_dir;
};

TEST_F(ExtractTest, DefaultOptionsCopyEveryFrameWithProgress) {
  CSyntheticSource source(3, 2, std::vector<uint8_t>(10, 0));
  IImagerFile::SExtractOptions options;
  std::vector<std::pair<unsigned, unsigned>> calls;
  // Returning false lets the extraction go on; true would stop it.
  options.progress = [&](unsigned done, unsigned total) {
    calls.emplace_back(done, total);
    return false;
  };
  ASSERT_TRUE(source.Extract(fileSystem(), Base(), options));
  // The options also carry results back: the open end is replaced by the last frame really
  // present, 9 of 0..9.
  EXPECT_EQ(options.endFrame, 9u);
  EXPECT_TRUE(options.finished);
  EXPECT_TRUE(options.startTime.ok());
  EXPECT_TRUE(options.endTime.ok());
  // One call per frame, with `done` counted from 1 after the frame is handled.
  ASSERT_EQ(calls.size(), 10u);
  EXPECT_EQ(calls.front(), std::make_pair(1u, 10u));
  EXPECT_EQ(calls.back(), std::make_pair(10u, 10u));
  EXPECT_EQ(CTestRecording::lastCreateFlags(), 0x80u);
  EXPECT_EQ(Reopen(Base() + ".trec"), Expected({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<uint8_t>(10, 0)));
  EXPECT_EQ(DirNames(), (std::vector<std::string>{"out.trec"})) << "no staging file is left";
}

TEST_F(ExtractTest, FrameRangesByPresetAndDecimation) {
  // `start` and `end` are both inclusive, and preset -1 takes frames of any preset. Among these
  // cases, choosing a preset adds 0x400 to the create flags and a one-frame range adds 0x10.
  struct SCase {
    const char* what;
    std::vector<uint8_t> presets;
    uint32_t start, end, decimation;
    int32_t preset;
    std::vector<unsigned> written;
    unsigned createFlags;
  };
  // Decimation N keeps the last frame of each N, counted separately for each preset. With
  // alternating presets and N = 2, preset 0 has frames 0, 2, 4, 6 and keeps 2 and 6, while preset
  // 1 keeps 3 and 7. An incomplete group at the end writes nothing.
  const std::vector<uint8_t> one(10, 0);
  const SCase cases[] = {
      {"decimation 2, one preset", one, 0, 9, 2, -1, {1, 3, 5, 7, 9}, 0x80},
      {"decimation 3 over 0..8", one, 0, 8, 3, -1, {2, 5, 8}, 0x80},
      {"decimation 0 counts as 1", one, 0, 3, 0, -1, {0, 1, 2, 3}, 0x80},
      {"a range inside", one, 3, 6, 1, -1, {3, 4, 5, 6}, 0x80},
      {"alternating presets, decimation 2", Alternating(8), 0, 7, 2, -1, {2, 3, 6, 7}, 0x80},
      {"preset 1 only", Alternating(8), 0, 0xFFFFFFFF, 1, 1, {1, 3, 5, 7}, 0x480},
      {"preset 1, decimation 2", Alternating(8), 0, 7, 2, 1, {3, 7}, 0x480},
      {"a preset no frame has", Alternating(8), 0, 7, 1, 5, {}, 0x480},
      {"one frame", one, 4, 4, 1, -1, {4}, 0x90},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CSyntheticSource source(2, 2, c.presets);
    IImagerFile::SExtractOptions options;
    options.startFrame = c.start;
    // An end of 0xFFFFFFFF is cut to the last frame: with eight frames the range is 0..7, and
    // eight reads are expected below.
    options.endFrame = c.end;
    options.decimation = c.decimation;
    options.preset = c.preset;
    ASSERT_TRUE(IImagerFile::Extract(&source, fileSystem(), Base(), options));
    // A decimation of 0 is corrected in the caller's options too, not just used as 1 internally.
    EXPECT_EQ(options.decimation, c.decimation == 0 ? 1u : c.decimation);
    EXPECT_EQ(CTestRecording::lastCreateFlags(), c.createFlags);
    // The flag 0x10 goes with a different extension, so a one-frame extraction ends up as
    // ".trecimg".
    const std::string path = Base() + ((c.createFlags & 0x10) != 0 ? ".trecimg" : ".trec");
    EXPECT_EQ(Reopen(path), Expected(c.written, c.presets));
    // Frames outside the chosen preset are read all the same (and counted for progress).
    EXPECT_EQ(source.reads.size(), std::min<size_t>(c.end, c.presets.size() - 1) - c.start + 1);
    // Most cases write to the same path, so the file is removed to keep the next case from reading
    // an old result.
    std::filesystem::remove(path);
  }
}

TEST_F(ExtractTest, StoppedExtractionsSucceedWithFewerFrames) {
  // A progress answer of true after the first frame.
  {
    CSyntheticSource source(2, 2, std::vector<uint8_t>(10, 0));
    IImagerFile::SExtractOptions options;
    // The answer comes after frame 0 is written, so that frame stays in the recording and the
    // result below holds exactly one.
    options.progress = [](unsigned, unsigned) { return true; };
    ASSERT_TRUE(source.Extract(fileSystem(), Base(), options));
    // A stop on request counts as a finished extraction, unlike the failures in the next test,
    // which leave this flag false.
    EXPECT_TRUE(options.finished);
    EXPECT_EQ(source.reads, (std::vector<unsigned>{0}));
    EXPECT_EQ(Reopen(Base() + ".trec"), Expected({0}, std::vector<uint8_t>(10, 0)));
  }
  // Abort set before the call: nothing is read.
  {
    CSyntheticSource source(2, 2, std::vector<uint8_t>(10, 0));
    IImagerFile::SExtractOptions options;
    options.abort = true;
    ASSERT_TRUE(source.Extract(fileSystem(), Base(), options));
    EXPECT_TRUE(options.finished);
    EXPECT_TRUE(source.reads.empty());
    // The target is created even though nothing is read. An empty list means a valid recording
    // without frames; a file that cannot be opened would give the marker entry of Reopen.
    EXPECT_EQ(Reopen(Base() + ".trec"), FrameList{});
  }
  // Abort raised while frame 3 is being reported: frame 4 is never read.
  {
    CSyntheticSource source(2, 2, std::vector<uint8_t>(10, 0));
    IImagerFile::SExtractOptions options;
    // Captures the options by reference because the callback has to raise the flag in the very
    // object the extraction watches. It still returns false, so only the abort flag can end the
    // loop.
    options.progress = [&options](unsigned done, unsigned) {
      if (done == 4) options.abort.store(true);
      return false;
    };
    ASSERT_TRUE(source.Extract(fileSystem(), Base(), options));
    EXPECT_EQ(source.reads, (std::vector<unsigned>{0, 1, 2, 3}));
  }
  // An empty range reads nothing and still finishes.
  {
    CSyntheticSource source(2, 2, std::vector<uint8_t>(10, 0));
    IImagerFile::SExtractOptions options;
    // The start lies after the end, which is a valid request for nothing. A naive end - start + 1
    // is 0 here, and nothing may be read.
    options.startFrame = 6;
    options.endFrame = 5;
    ASSERT_TRUE(source.Extract(fileSystem(), Base(), options));
    EXPECT_TRUE(options.finished);
    EXPECT_TRUE(options.endTime.ok());
    EXPECT_TRUE(source.reads.empty());
  }
}

TEST_F(ExtractTest, FailedExtractionsLeaveNoFileBehind) {
  // kNever switches a fault off, so each row breaks one thing only. With six frames, an explicit
  // end of 12 is an error, while 0xFFFFFFFF stands for the last frame.
  struct SCase {
    const char* what;
    unsigned failGetAt, failPutAt;
    uint32_t endFrame;
    bool hasRecords;
    EDataType recordType;
  };
  const SCase cases[] = {
      {"unreadable frame", 3, test::kNever, 0xFFFFFFFF, true, UInt16},
      {"unwritable frame", test::kNever, 2, 0xFFFFFFFF, true, UInt16},
      {"range past the end", test::kNever, test::kNever, 12, true, UInt16},
      {"source without records", test::kNever, test::kNever, 0xFFFFFFFF, false, UInt16},
      {"no format can create it", test::kNever, test::kNever, 0xFFFFFFFF, true, Flt64},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    testFaults() = {.failPutAt = c.failPutAt, .failGetAt = c.failGetAt};
    // The synthetic source has no read faults of its own: read through a recording file.
    CSyntheticSource synthetic(2, 2, std::vector<uint8_t>(6, 0));
    synthetic.hasRecords = c.hasRecords;
    synthetic.recordType = c.recordType;
    IImagerFile::SExtractOptions options;
    options.endFrame = c.endFrame;
    if (c.failGetAt != test::kNever) {
      // Build a readable source file first, then fail one of its frames.
      testFaults() = {};
      // Separate options, because an extraction writes its outcome back. The successful copy would
      // otherwise set `finished` in the object that is checked below.
      IImagerFile::SExtractOptions copy;
      ASSERT_TRUE(synthetic.Extract(fileSystem(), (m_dir / "src").string(), copy));
      // Armed only now: an earlier fault would already spoil the building of the source file.
      testFaults().failGetAt = c.failGetAt;
      CTestRecording source;
      ASSERT_TRUE(source.Open(fileSystem(), (m_dir / "src.trec").string(), 0));
      EXPECT_FALSE(IImagerFile::Extract(&source, fileSystem(), Base(), options));
      // The source file shares the folder with the target, so it has to go before the listing can
      // be expected to be empty.
      std::filesystem::remove(m_dir / "src.trec");
    } else {
      EXPECT_FALSE(IImagerFile::Extract(&synthetic, fileSystem(), Base(), options));
    }
    EXPECT_FALSE(options.finished);
    // Neither a partial target nor a staging file may remain.
    EXPECT_EQ(DirNames(), std::vector<std::string>{});
  }
}

TEST_F(ExtractTest, FailedExtractionKeepsTheFileItWouldReplace) {
  const std::string path = Base() + ".trec";
  {
    std::ofstream old(path, std::ios::binary);
    old << "previous content";
  }
  // The fault strikes while frames are being written, when the new data must still be apart from
  // the file under the final name.
  testFaults().failPutAt = 1;
  CSyntheticSource source(2, 2, std::vector<uint8_t>(4, 0));
  IImagerFile::SExtractOptions options;
  EXPECT_FALSE(source.Extract(fileSystem(), Base(), options));
  std::ifstream in(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "previous content");
  EXPECT_EQ(DirNames(), (std::vector<std::string>{"out.trec"}));

  // A complete extraction then replaces it.
  testFaults() = {};
  IImagerFile::SExtractOptions again;
  ASSERT_TRUE(source.Extract(fileSystem(), Base(), again));
  EXPECT_EQ(Reopen(path), Expected({0, 1, 2, 3}, std::vector<uint8_t>(4, 0)));
}

// Once armed, the staged saves of the process fail their writes (a full disk) or the
// sync before their rename (a file that cannot reach the disk).
struct SCommitFaults {
  // The flags are static because the hook is a plain function pointer, which cannot carry an
  // object or captures.
  static inline bool armed = false;
  static inline bool failWrites = false;
  static inline bool failSync = false;
  // Returning true lets a step of the save go ahead, and false makes it fail.
  static bool Hook(EStagedStep step, uint64_t) {
    if (!armed) return true;
    if (step == EStagedStep::kWrite) return !failWrites;
    // Fails only the kSynced step, and only with failSync set; all other steps pass.
    return step != EStagedStep::kSynced || !failSync;
  }
};

TEST_F(ExtractTest, AWriterThatCannotCompleteItsFileFailsTheExtractionAndKeepsTheOldFile) {
  struct SCase {
    const char* format;
    const char* source;  // below the test data's files folder
    bool failWrites, failSync;
  };
  // Each writer's own finishing step fails after the last frame is written: its header,
  // frame count or index cannot be written, or (a writer with nothing left to write at
  // its close) its file cannot be synced. A recording is copied into its own format;
  // ATS, which copies itself, is reached from another format.
  const SCase cases[] = {
      {"ATS", "fits/uint16.fits", true, false},  {"PTW", "ptw/three.ptw", true, false},
      {"SEQ-IDG", "seq/idg_two.seq", true, false}, {"SEQ-VFF", "seq/seq3.seq", false, true},
      {"SFMOV", "sfmov/plain.sfmov", true, false},
  };
  for (const SCase& c : cases) {
    auto source = imagerFileFactory()->OpenImagerFile(
        fileSystem(), std::string(ZVK_TESTDATA_DIR) + "/files/" + c.source, 0);
    ASSERT_TRUE(source) << c.source;
    CReduceObjectArray records;
    ASSERT_TRUE(source->GetReduceObjects(records));
    SCOPED_TRACE(c.format);
    // The writer's own extension is asked for first, so that the old file is placed at exactly the
    // path the extraction will want to replace.
    std::string extension;
    ASSERT_TRUE(imagerFileFactory()->GetDefaultExtension(extension, records, kCreateByCopy, c.format));
    const std::string path = Base() + extension;
    {
      std::ofstream old(path, std::ios::binary);
      old << "previous content";
    }
    // All three flags are set before the hook is installed, so nothing from the previous case is
    // in force when the first step is reported.
    SCommitFaults::armed = false;
    SCommitFaults::failWrites = c.failWrites;
    SCommitFaults::failSync = c.failSync;
    SetStagedSaveHook(&SCommitFaults::Hook);
    IImagerFile::SExtractOptions options;
    options.preferredFormat = c.format;
    // Arms the faults in the last progress call, after the last frame is written. With three
    // frames, calls 1 and 2 leave them off and call 3 turns them on, so only the writer's
    // finishing step is hit.
    options.progress = [](unsigned done, unsigned all) {
      SCommitFaults::armed = done == all;
      return false;
    };
    // The result is kept in a variable so that the hook, which affects staged saves of the whole
    // process, is removed before anything is checked.
    const bool extracted = IImagerFile::Extract(source.get(), fileSystem(), Base(), options);
    SetStagedSaveHook(nullptr);
    SCommitFaults::armed = false;
    EXPECT_FALSE(extracted);
    EXPECT_FALSE(options.finished);
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares inside EXPECT_TRUE so that a failure prints only the size, not a whole binary
    // recording.
    EXPECT_TRUE(content == "previous content") << content.size() << " bytes";
    EXPECT_EQ(DirNames(), std::vector<std::string>{"out" + extension});

    // Without the fault the same extraction replaces the old file with the writer's own.
    IImagerFile::SExtractOptions again;
    again.preferredFormat = c.format;
    ASSERT_TRUE(IImagerFile::Extract(source.get(), fileSystem(), Base(), again));
    auto written = imagerFileFactory()->OpenImagerFile(fileSystem(), path, 0);
    ASSERT_TRUE(written);
    // The name shows that the preferred format wrote the file, not another one that could also
    // have taken the data.
    EXPECT_STREQ(written->GetName(), c.format);
    EXPECT_EQ(written->stream(0)->numFrames(), source->stream(0)->numFrames());
    // Closes the new recording before its folder is deleted.
    written.reset();
    // The next case expects its own file to be the only one in the folder, so it starts with an
    // empty one.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
}

TEST_F(ExtractTest, StreamTargetStaysTheCallersAndHoldsTheRecording) {
  CSyntheticSource source(3, 3, Alternating(6));
  auto mem = CMemFile::Create();
  // Leaves the stream at position 4, so the recording has to be added behind existing bytes
  // instead of starting at 0.
  ASSERT_TRUE(mem->WriteBytes("keep", 4));
  IImagerFile::SExtractOptions options;
  // Counted per preset, frames 0, 2, 4 keep frame 2 and frames 1, 3, 5 keep frame 3; the
  // incomplete groups with 4 and 5 are dropped.
  options.decimation = 2;
  ASSERT_TRUE(source.Extract(mem.get(), options));
  // In place of the 0x80 of a plain path target, a stream target is created with 0x200 set as
  // well.
  EXPECT_EQ(CTestRecording::lastCreateFlags(), 0x280u);
  EXPECT_TRUE(options.finished);

  // The stream is still alive and ours: skip what it held and reopen what follows.
  mem->Seek(4, 1);
  auto recording = std::make_unique<CTestRecording>();
  auto window = std::make_unique<CMemFile>();
  // Copies the part behind "keep" into a stream of its own, so the recording starts at offset 0
  // when it is opened.
  ASSERT_TRUE(window->WriteBytes(static_cast<const uint8_t*>(mem->data()) + 4,
                                 static_cast<uint32_t>(mem->size() - 4)));
  window->SeekToBegin();
  std::unique_ptr<IFile> stream = std::move(window);
  ASSERT_TRUE(recording->Open(std::move(stream), 0));
  EXPECT_EQ(ReadBack(*recording), Expected({2, 3}, Alternating(6)));
}

TEST_F(ExtractTest, FailedStreamExtractionLeavesTheStreamAsItWas) {
  CSyntheticSource source(2, 2, std::vector<uint8_t>(5, 0));
  auto mem = CMemFile::Create();
  ASSERT_TRUE(mem->WriteBytes("keep", 4));
  // Frames are already in the stream when the fault strikes, so the extraction has to take back
  // what it wrote.
  testFaults().failPutAt = 3;
  IImagerFile::SExtractOptions options;
  EXPECT_FALSE(source.Extract(mem.get(), options));
  EXPECT_FALSE(options.finished);
  // Size and position must both return to their values before the call: cutting the data alone
  // would leave the caller's position past the end.
  EXPECT_EQ(mem->GetSize(), 4);
  EXPECT_EQ(mem->GetPosition(), 4);
}

TEST_F(ExtractTest, SourcesThatExtractThemselvesAreNotCopiedGenerically) {
  CSyntheticSource source(2, 2, std::vector<uint8_t>(5, 0));
  // With this flag the generic copy must refuse at once, through the member function as well as
  // the static path and stream forms, before a frame is read or a file created.
  source.flags = kFileOwnExtraction;
  IImagerFile::SExtractOptions options;
  EXPECT_FALSE(source.Extract(fileSystem(), Base(), options));
  EXPECT_FALSE(IImagerFile::Extract(&source, fileSystem(), Base(), options));
  auto mem = CMemFile::Create();
  EXPECT_FALSE(IImagerFile::Extract(&source, mem.get(), options));
  EXPECT_TRUE(source.reads.empty());
  EXPECT_EQ(DirNames(), std::vector<std::string>{});
}

TEST_F(ExtractTest, CopyLoopBetweenOpenRecordings) {
  CSyntheticSource source(4, 1, Alternating(6));
  auto target = std::make_unique<CTestRecording>();
  CReduceObjectArray records;
  ASSERT_TRUE(source.GetReduceObjects(records));
  // The caller creates this target and keeps ownership; the extraction gets only a bare pointer
  // and adds frames.
  ASSERT_TRUE(target->Create(CMemFile::Create(), records, 0));
  IImagerFile::SExtractOptions options;
  options.preset = 0;
  ASSERT_TRUE(IImagerFile::Extract(&source, target.get(), options));
  // Preset 0 belongs to the even frames, so 0, 2 and 4 are copied. They are read from the target
  // while it is still open.
  EXPECT_EQ(ReadBack(*target), Expected({0, 2, 4}, Alternating(6)));
  EXPECT_EQ(target->closes, 0u) << "the caller closes a target it created";

  // A source of zero-sized frames is refused before anything is read.
  CSyntheticSource empty(0, 4, std::vector<uint8_t>(3, 0));
  IImagerFile::SExtractOptions again;
  // The target and records are the valid ones from above, so the refusal can only come from the
  // frame width of 0.
  EXPECT_FALSE(IImagerFile::Extract(&empty, target.get(), records, again));
  EXPECT_TRUE(empty.reads.empty());
}

}  // namespace
}  // namespace zvk::file
