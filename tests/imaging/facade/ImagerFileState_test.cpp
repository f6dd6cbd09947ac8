// The facade's state: opening a real recording, attach failures, closing, preset flags,
// buffer allocation and allocators, object parameters and correction clamping.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include "FacadeTestSupport.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/imaging/ImagerFile.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::file::test {
namespace {

using reduce::CObjectParametersReduceObject;

std::shared_ptr<CFakeRecording> Fake() { return std::make_shared<CFakeRecording>(); }

// The loop tests the pointer before it asks for the size, so an empty buffer gives an empty vector
// and the comparison in the test fails instead of crashing.
std::vector<double> Values(const std::shared_ptr<ITypedBuffer>& buffer) {
  std::vector<double> v;
  for (uint32_t i = 0; buffer && i < buffer->size(); ++i) v.push_back(buffer->getAt(i));
  return v;
}

TEST(ImagerFileOpen, AFitsRecordingOfOurWriterOpensByPathAndByStream) {
  CScratchDir dir;
  const std::string path = dir / "two.fts";
  ASSERT_TRUE(WriteFits(path, 5, 3, 2));
  std::vector<double> expected;
  // Pixels are listed row by row, five to a row, so entry 6 is x 1, y 1: 1000 + 10 + 1 = 1011. The
  // 1000 belongs to frame 1, the frame both documents read below.
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 5; ++x) expected.push_back(1000 + 10 * y + x);

  CImagerFile doc;
  ASSERT_TRUE(doc.Open(fileSystem(), path, 2));
  EXPECT_STREQ(doc.file()->GetName(), "FITS");
  EXPECT_EQ(doc.width(), 5u);
  EXPECT_EQ(doc.height(), 3u);
  EXPECT_EQ(doc.numPixels(), 15u);
  EXPECT_EQ(doc.numFrames(), 2u);
  EXPECT_EQ(doc.dataType(), UInt16);
  EXPECT_EQ(doc.baseUnit(), COUNTS);
  EXPECT_EQ(doc.rois().imageWidth(), 5u);
  // The second argument asks for the ROI statistics along with the read; the minimum and maximum
  // checked below depend on it.
  ASSERT_TRUE(doc.GetFrame(1, true));
  EXPECT_EQ(Values(doc.original()), expected);
  // This compares the pointers, not the pixels: with the unit unchanged, the final image is the
  // adjusted buffer itself.
  EXPECT_EQ(doc.final(), doc.adjusted());
  // Entry 0 of the list covers the whole image, so it spans the first pixel, 1000, to the last
  // one, 1000 + 10 * 2 + 4 = 1024.
  EXPECT_EQ(doc.rois().at(0)->stats.minValue, 1000.0);
  EXPECT_EQ(doc.rois().at(0)->stats.maxValue, 1024.0);
  const auto cfg = doc.reduceObjects().GetCorrectionCfg(false);
  ASSERT_TRUE(cfg);
  EXPECT_TRUE(cfg->clamp);
  EXPECT_EQ(cfg->clampMax, 65535.0);

  std::ifstream in(path, std::ios::binary);
  // The stream buffer iterators copy each byte, where formatted extraction would skip whitespace.
  // The parentheses around the first argument keep the line from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto stream = std::make_unique<CMemFile>();
  stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The document has to read from the first byte, so the position that the write moved is set back
  // before the stream is handed over. Open then takes ownership, and `stream` is empty afterwards.
  stream->SeekToBegin();
  CImagerFile fromStream;
  ASSERT_TRUE(fromStream.Open(std::move(stream), 0));
  ASSERT_TRUE(fromStream.GetFrame(1, false));
  EXPECT_EQ(Values(fromStream.original()), expected);

  CImagerFile missing;
  EXPECT_FALSE(missing.Open(fileSystem(), dir / "none.fts", 0));
  EXPECT_FALSE(missing.isOpen());
}

TEST(ImagerFileAttach, EveryFailureLeavesTheDocumentClosed) {
  // Each case spoils one property of a recording that attaches without trouble in the other tests,
  // so a refusal can be put down to that property. The height of 65536 is the first value beyond
  // the 16-bit maximum of 65535.
  const struct {
    const char* what;
    std::function<void(CFakeRecording&)> spoil;
  } cases[] = {
      {"records cannot be read", [](CFakeRecording& r) { r.hasRecords = false; }},
      {"no source information", [](CFakeRecording& r) { r.hasSourceInfo = false; }},
      {"the stream cannot list its presets", [](CFakeRecording& r) { r.presetListFails = true; }},
      {"no preset is available", [](CFakeRecording& r) { r.available.fill(false); }},
      {"wider than 16 bits", [](CFakeRecording& r) { r.w = 70000; }},
      {"taller than 16 bits", [](CFakeRecording& r) { r.h = 65536; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new recording for each case keeps one spoiled property from reaching the next.
    auto recording = Fake();
    c.spoil(*recording);
    CImagerFile doc;
    EXPECT_FALSE(doc.Attach(recording));
    EXPECT_FALSE(doc.isOpen());
    // Whatever stage of Attach fails, the size and the records have to be gone again, so a caller
    // that ignores the result finds an ordinary closed document.
    EXPECT_EQ(doc.width(), 0u);
    EXPECT_EQ(doc.reduceObjects().GetSize(), 0u);
    EXPECT_FALSE(doc.GetFrame(0, false));
  }
  CImagerFile doc;
  // A null recording is refused like a spoiled one and must not be dereferenced on the way.
  EXPECT_FALSE(doc.Attach(nullptr));
  EXPECT_FALSE(doc.isOpen());
}

TEST(ImagerFileClose, ClosedValuesAndBuffersThatOutliveTheDocument) {
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(Fake()));
  ASSERT_TRUE(doc.GetFrame(2, false));
  // The list already holds the entry for the whole image, so this makes two. Close has to remove
  // the added one and keep the other, which is why a closed document still reports one ROI.
  doc.rois().add(reduce::CreateRectRoi("r", {0, 0, 2, 2}));
  ASSERT_EQ(doc.rois().size(), 2u);
  // A second owner of the buffer: Close may drop the document's reference, but the pixels must
  // stay readable through this one.
  const std::shared_ptr<ITypedBuffer> kept = doc.adjusted();
  doc.Close();

  EXPECT_FALSE(doc.isOpen());
  EXPECT_EQ(doc.width(), 0u);
  EXPECT_EQ(doc.height(), 0u);
  EXPECT_EQ(doc.numFrames(), 0u);
  EXPECT_EQ(doc.dataType(), InvalidDataType);
  EXPECT_EQ(doc.baseUnit(), UNIT_ERROR);
  // The closed values are not all error codes: the base temperature type falls back to Celsius,
  // while the current one, checked below, becomes TempTypeNone.
  EXPECT_EQ(doc.baseTempType(), Celsius);
  EXPECT_EQ(doc.GetPreset(0), -1);
  EXPECT_EQ(doc.initialPreset(), -1);
  EXPECT_FALSE(doc.hasFrame());
  EXPECT_EQ(doc.frameNumber(), -1);
  EXPECT_EQ(doc.unit(), UNIT_ERROR);
  EXPECT_EQ(doc.tempType(), TempTypeNone);
  EXPECT_EQ(doc.scaledFormat(), InvalidDataType);
  EXPECT_FALSE(doc.original());
  EXPECT_FALSE(doc.final());
  EXPECT_EQ(doc.rois().size(), 1u);
  EXPECT_FALSE(doc.UpdateFrame(false));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 12u);
  // The kept buffer still shows frame 2, where pixel 5 is 2 * 100 + 5 = 205.
  EXPECT_EQ(kept->getAt(5), 205.0);
}

TEST(ImagerFileClose, ClosingMidRangeThenReopeningStartsAfresh) {
  CScratchDir dir;
  const std::string path = dir / "four.fts";
  ASSERT_TRUE(WriteFits(path, 5, 3, 4));
  int allocations = 0;
  CImagerFile doc;
  // The lambda refers to the counter, which is declared before the document and therefore outlives
  // it. Counting the calls shows later whether this allocator is still in use after a close and a
  // reopening.
  doc.setAllocator([&allocations](EDataType type, uint32_t count) {
    ++allocations;
    return AllocTypedBuffer(type, count);
  });
  ASSERT_TRUE(doc.Open(fileSystem(), path, 2));
  // The scaled format, the ROI and the object parameters are settings of this opening. Each is
  // checked after Close, which has to discard them, unlike the allocator.
  doc.setScaledFormat(RGBA32);
  doc.rois().add(reduce::CreateRectRoi("r", {0, 0, 2, 2}));
  doc.setObjectParameters(std::make_shared<CObjectParametersReduceObject>());
  uint32_t frame = 0;
  bool atEnd = false;
  ASSERT_TRUE(doc.FirstFrame(-1, frame, atEnd, 0));
  ASSERT_TRUE(doc.GetFrame(frame, true));
  // `frame` goes in as the current position and comes back as the next one. The range stops here
  // at frame 1 of four, so there are frames left that a closed document could wrongly go on to.
  ASSERT_TRUE(doc.NextFrame(frame, -1, frame, atEnd, 0));
  ASSERT_TRUE(doc.GetFrame(frame, true));
  const std::shared_ptr<ITypedBuffer> kept = doc.original();
  doc.Close();

  // Nothing goes on from where the range stopped.
  atEnd = true;
  // The flag was set to true beforehand, so finding it false shows that NextFrame writes it even
  // when it fails. A caller looping until the end must therefore test the return value too.
  EXPECT_FALSE(doc.NextFrame(frame, -1, frame, atEnd, 0));
  EXPECT_FALSE(atEnd);
  // Frame 2 exists in the file and would be next in the range, so only the closed state can make
  // this read fail.
  EXPECT_FALSE(doc.GetFrame(2, true));
  EXPECT_FALSE(doc.UpdateFrame(true));
  EXPECT_FALSE(doc.hasFrame());
  EXPECT_EQ(doc.rois().size(), 1u);
  EXPECT_FALSE(doc.objectParametersOverridden());
  EXPECT_EQ(doc.scaledFormat(), InvalidDataType);
  EXPECT_FALSE(doc.scaled());
  // The preset of the last frame stays until the next read.
  EXPECT_EQ(doc.preset(), 0);
  EXPECT_TRUE(doc.subframeValid(0));

  // Reopened: no frame yet, the same allocator, and the caller's buffer is not reused.
  const int before = allocations;
  ASSERT_TRUE(doc.Open(fileSystem(), path, 2));
  // The frame number starts at -1 again, although the same file was at frame 1 when it was closed.
  EXPECT_EQ(doc.frameNumber(), -1);
  EXPECT_EQ(doc.rois().size(), 1u);
  ASSERT_TRUE(doc.GetFrame(3, true));
  // Pixel 6 is x 1, y 1, so frame 3 holds 3 * 1000 + 10 + 1 = 3011 there.
  EXPECT_EQ(doc.original()->getAt(6), 3011.0);
  // The count can grow only if the allocator set before the close is still called.
  EXPECT_GT(allocations, before);
  // Since `kept` is still alive, its address cannot have been given to a new buffer, and the
  // pointers differ only if the document really allocated another one. The old value below shows
  // that the new frame was not written into it.
  EXPECT_NE(doc.original(), kept);
  EXPECT_EQ(kept->getAt(6), 1011.0);
}

TEST(ImagerFileAttach, AttachingWhileOpenClosesFirstAlsoForTheSameRecording) {
  // A recording whose stored settings hold one ROI.
  auto other = std::make_shared<CFakeRecording>();
  other->hasWorkspace = true;
  {
    // This document lives only within the block. What carries the ROI over is the settings text
    // that SaveWorkspace leaves with the recording, not any state of the document.
    CImagerFile maker;
    ASSERT_TRUE(maker.Attach(other));
    maker.rois().add(reduce::CreateRectRoi("Stored", {0, 0, 2, 2}));
    ASSERT_TRUE(maker.SaveWorkspace());
  }
  CScratchDir dir;
  const std::string path = dir / "wide.fts";
  // At 7 by 2 pixels this recording differs from the other one, 4 by 3, in both directions, so a
  // size left over from it would show.
  ASSERT_TRUE(WriteFits(path, 7, 2, 2));
  CImagerFile doc;
  ASSERT_TRUE(doc.Open(fileSystem(), path, 0));
  ASSERT_TRUE(doc.GetFrame(1, true));
  doc.rois().add(reduce::CreateRectRoi("r", {0, 0, 1, 1}));
  ASSERT_TRUE(doc.SetUnit(COUNTS, Celsius));

  // There is no Close before this call: Attach has to end the open recording itself, together with
  // its frame, ROI and unit.
  ASSERT_TRUE(doc.Attach(other));
  EXPECT_EQ(doc.file(), other);
  EXPECT_EQ(doc.width(), 4u);
  EXPECT_EQ(doc.rois().imageWidth(), 4u);
  EXPECT_EQ(doc.frameNumber(), -1);
  EXPECT_FALSE(doc.original());
  // The two entries are the whole image and the stored ROI. The one named "r" belonged to the
  // previous recording and is gone.
  ASSERT_EQ(doc.rois().size(), 2u);
  EXPECT_EQ(doc.rois().at(1)->name, "Stored");
  ASSERT_TRUE(doc.GetFrame(5, true));
  EXPECT_EQ(doc.original()->size(), 12u);
  EXPECT_EQ(doc.original()->getAt(5), 505.0);

  // The recording already attached is read afresh: its own ROIs, no override, no frame.
  doc.rois().add(reduce::CreateRectRoi("added", {0, 0, 1, 1}));
  doc.setObjectParameters(std::make_shared<CObjectParametersReduceObject>());
  // The argument is the recording the document holds already, so the close inside Attach must not
  // lose it before it is attached again.
  ASSERT_TRUE(doc.Attach(doc.file()));
  EXPECT_TRUE(doc.isOpen());
  EXPECT_EQ(doc.frameNumber(), -1);
  EXPECT_FALSE(doc.objectParametersOverridden());
  // "added" was never saved, so reading the settings again gives two entries, not three.
  ASSERT_EQ(doc.rois().size(), 2u);
  EXPECT_EQ(doc.rois().at(1)->name, "Stored");
  ASSERT_TRUE(doc.GetFrame(2, true));
  // A ROI restored from the settings takes part in the measuring like one added by hand.
  EXPECT_GT(doc.rois().at(1)->stats.numPixels, 0u);
}

TEST(ImagerFileState, AvailablePresetsFillEightFlagsAndClearTheRest) {
  auto recording = Fake();
  recording->available = {true, false, true, false, false, false, false, false};
  CImagerFile doc;
  bool flags[10];
  // The array is two longer than the eight presets and starts out all true, so an entry that the
  // call leaves untouched would show up as true.
  std::fill(std::begin(flags), std::end(flags), true);
  EXPECT_FALSE(doc.GetAvailablePresets(Span<bool>(flags, 10)));
  EXPECT_EQ(doc.numPresets(), 0u);
  ASSERT_TRUE(doc.Attach(recording));
  ASSERT_TRUE(doc.GetAvailablePresets(Span<bool>(flags, 10)));
  const bool expected[10] = {true, false, true, false, false, false, false, false, false, false};
  EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), std::begin(expected)));
  // The count is that of the available presets, 0 and 2, not the number of flags.
  EXPECT_EQ(doc.numPresets(), 2u);
}

TEST(ImagerFileAlloc, TheSameRequestKeepsTheBufferAnotherReplacesIt) {
  CImagerFile doc;
  // A buffer can be requested before any recording is attached; allocation does not depend on an
  // open document.
  ASSERT_TRUE(doc.AllocFinal(Flt32, 12));
  ASSERT_TRUE(doc.Attach(Fake()));
  ASSERT_TRUE(doc.GetFrame(0, false));
  const auto firstOriginal = doc.original();
  ASSERT_TRUE(doc.AllocFinal(Flt32, 12));
  ASSERT_TRUE(doc.AllocFinal(Flt32, 12));
  // Setting an allocator does not throw away the buffers already there: the next read has the same
  // type and count and keeps using them.
  doc.setAllocator([](EDataType type, uint32_t count) { return AllocTypedBuffer(type, count); });
  // Stepping through frames of one geometry reuses every buffer.
  ASSERT_TRUE(doc.GetFrame(1, false));
  // The pointer is the same but the pixels are now those of frame 1, 1 * 100 + 0. Whoever holds a
  // buffer across reads of one geometry sees it overwritten, and has to copy it to keep a frame.
  EXPECT_EQ(doc.original(), firstOriginal);
  EXPECT_EQ(doc.original()->getAt(0), 100.0);
  // Another count makes a new buffer; the reference taken before keeps the old one.
  ASSERT_TRUE(doc.AllocOriginal(UInt16, 6));
  EXPECT_NE(doc.original(), firstOriginal);
  EXPECT_EQ(firstOriginal->size(), 12u);
  EXPECT_EQ(firstOriginal->getAt(0), 100.0);
  // A failed request also drops the buffer that was there: the six elements allocated just before
  // are gone, so the result must be checked before the buffer is used.
  EXPECT_FALSE(doc.AllocOriginal(InvalidDataType, 6));
  EXPECT_FALSE(doc.original());
}

TEST(ImagerFileAlloc, AllocatorsTakeTurnsAsSet) {
  int plainCalls = 0, cCalls = 0;
  const CImagerFile::TAllocator plain = [&](EDataType type, uint32_t count) {
    ++plainCalls;
    return AllocTypedBuffer(type, count);
  };
  // This kind of allocator returns a shared pointer that was itself made with new. The test never
  // deletes it, so that duty passes to the receiver.
  const CImagerFile::TAllocatorC cells = [&](EDataType type, uint32_t count) {
    ++cCalls;
    return new std::shared_ptr<ITypedBuffer>(AllocTypedBuffer(type, count));
  };
  CImagerFile doc;
  doc.setAllocator(plain);
  // The counts 4, 5, 6 and 7 differ on purpose: a repeated request would be met from the existing
  // buffer and no allocator would be called.
  ASSERT_TRUE(doc.AllocStatus(4));
  EXPECT_EQ(plainCalls, 1);
  doc.setAllocatorC(cells);
  // Setting one kind of allocator replaces the other, so only the second counter moves.
  ASSERT_TRUE(doc.AllocStatus(5));
  EXPECT_EQ(cCalls, 1);
  EXPECT_EQ(plainCalls, 1);
  // Back to the built-in allocator: neither function is called again.
  doc.setAllocator(nullptr);
  ASSERT_TRUE(doc.AllocStatus(6));
  ASSERT_TRUE(doc.AllocSubframes(UInt16, 6));
  EXPECT_EQ(cCalls, 1);
  EXPECT_EQ(plainCalls, 1);
  // Setting and then clearing the second kind also leads back to the built-in allocator, and not
  // to the function set earlier.
  doc.setAllocatorC(cells);
  doc.setAllocatorC(nullptr);
  ASSERT_TRUE(doc.AllocStatus(7));
  EXPECT_EQ(cCalls, 1);
}

TEST(ImagerFileAlloc, AllocatorsThatCannotSupplyMakeTheReadFail) {
  const struct {
    const char* what;
    CImagerFile::TAllocator allocator;
  } cases[] = {
      {"empty buffer", [](EDataType, uint32_t) { return std::shared_ptr<ITypedBuffer>(); }},
      {"too few elements", [](EDataType type, uint32_t count) { return AllocTypedBuffer(type, count / 2); }},
      {"another element type", [](EDataType, uint32_t count) { return AllocTypedBuffer(UInt8, count); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(Fake()));
    // The allocator is set after Attach has succeeded, so the failure can only come from the read.
    // The frame needs 12 UInt16 elements; the cases supply nothing, 6 elements, or 12 of UInt8.
    doc.setAllocator(c.allocator);
    EXPECT_FALSE(doc.GetFrame(0, true));
    EXPECT_FALSE(doc.hasFrame());
  }
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(Fake()));
  // Here the outer pointer itself is null, rather than pointing to an empty shared pointer, and
  // that has to be caught before it is dereferenced.
  doc.setAllocatorC([](EDataType, uint32_t) { return nullptr; });
  EXPECT_FALSE(doc.GetFrame(0, true));
}

TEST(ImagerFileAttach, CountsOfAGrayscaleDetectorAreClampedToItsRange) {
  // The upper limit is 2^bits - 1, so 14 bits give 16383 and 16 bits give 65535. Clamping needs
  // all three conditions: counts as the base unit, a grayscale pixel type and a usable bit depth.
  const struct {
    EUnit unit;
    SGuid pixelType;
    int32_t adBits;
    bool clamp;
    double max;
  } cases[] = {
      {COUNTS, pixelUInt16, 14, true, 16383.0},
      {COUNTS, pixelUInt16, 16, true, 65535.0},
      {RADIANCE_FACTORY, pixelUInt16, 14, false, 0.0},
      {COUNTS, pixelRGB24, 14, false, 0.0},
      // A bit depth that names no range leaves the values as they are.
      {COUNTS, pixelUInt16, 0, false, 0.0},
      {COUNTS, pixelUInt16, -3, false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " " << c.adBits);
    auto recording = Fake();
    recording->base = c.unit;
    recording->pixelType = c.pixelType;
    recording->adBits = c.adBits;
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(recording));
    const auto cfg = doc.reduceObjects().GetCorrectionCfg(false);
    ASSERT_TRUE(cfg);
    // Both corrections are on in every case; only the clamping depends on the detector.
    EXPECT_TRUE(cfg->applyNUC);
    EXPECT_TRUE(cfg->applyBP);
    EXPECT_EQ(cfg->clamp, c.clamp);
    // Without clamping the limits have no effect, so the `max` of those rows is not read.
    if (c.clamp) {
      EXPECT_EQ(cfg->clampMin, 0.0);
      EXPECT_EQ(cfg->clampMax, c.max);
    }
  }
}

TEST(ImagerFileObjectParameters, TheCopyTakesItsTransmissionFromTheEstimateOrTheRecording) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The recording says 0.6, the override 0.7 and the estimate 0.8, so the result tells which
  // source was used. An estimate of 0 counts as none.
  const struct {
    const char* what;
    float estimate;
    float expected;
    bool logged;
  } cases[] = {
      {"an estimate replaces the transmission", 0.8f, 0.8f, false},
      {"without an estimate the recording's applies", 0.0f, 0.6f, false},
      // Not a number: no transmission to report, the value stays.
      {"a NaN estimate keeps the value", nan, 0.7f, true},
  };
  // The message is looked for in the captured standard output, so the logger has to print to the
  // console. The setting belongs to the shared logger and is switched back at the end.
  logger().setPrintConsole(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto recording = Fake();
    recording->addRecords = [](reduce::CReduceObjectArray& records) {
      records.GetObjectParameters(true)->atmosphericTransmission = 0.6f;
    };
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(recording));
    auto override = std::make_shared<CObjectParametersReduceObject>();
    override->estAtmosphericTransmission = c.estimate;
    override->atmosphericTransmission = 0.7f;
    doc.setObjectParameters(override);
    // The capture encloses just this one call, so output from attaching or setting the override
    // cannot be mistaken for the message.
    testing::internal::CaptureStdout();
    const auto copy = doc.objectParameters();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(copy);
    // The caller gets an object of its own; the transmission is worked out in that copy.
    EXPECT_NE(copy, override);
    EXPECT_EQ(copy->atmosphericTransmission, c.expected);
    EXPECT_EQ(log.find("estimated atmospheric transmission is not a number") != std::string::npos, c.logged) << log;
  }
  logger().setPrintConsole(false);
}

TEST(ImagerFileObjectParameters, TheOverrideAppliesAtTheNextReadUntilItIsDropped) {
  auto recording = Fake();
  recording->addRecords = [](reduce::CReduceObjectArray& records) {
    auto own = records.GetObjectParameters(true);
    own->source = true;
    own->emissivity = 0.9f;
  };
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  auto override = std::make_shared<CObjectParametersReduceObject>();
  override->emissivity = 0.5f;
  doc.setObjectParameters(override);
  EXPECT_TRUE(doc.objectParametersOverridden());
  // Setting the override leaves the recording's own record at 0.9. The 0.5 shows up in the
  // parameters of the image once a frame is read.
  EXPECT_EQ(doc.reduceObjects().GetObjectParameters(false)->emissivity, 0.9f);
  ASSERT_TRUE(doc.GetFrame(0, false));
  EXPECT_EQ(doc.imageObjectParameters()->emissivity, 0.5f);

  doc.DefaultObjectParameters();
  EXPECT_FALSE(doc.objectParametersOverridden());
  EXPECT_FALSE(doc.OverrideObjectParameters());
  EXPECT_EQ(doc.objectParameters()->emissivity, 0.9f);
  ASSERT_TRUE(doc.GetFrame(1, false));
  // Dropping the override works the same way: the image gets 0.9 back with this read.
  EXPECT_EQ(doc.imageObjectParameters()->emissivity, 0.9f);

  CImagerFile bare;
  ASSERT_TRUE(bare.Attach(Fake()));
  // For a recording without object parameters, false gives an empty pointer and true gives an
  // object, so callers passing false have to test the result.
  EXPECT_FALSE(bare.objectParameters(false));
  EXPECT_TRUE(bare.objectParameters(true));
}

}  // namespace
}  // namespace zvk::file::test
