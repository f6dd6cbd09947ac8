// The defaults of the imager-file contract that callers rely on: one preset, superframes
// collected from consecutive presets, refused reads and writes, default extraction options.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "zvk/files/ImagerFile.h"

namespace zvk::file {
namespace {

/// A stream that overrides only what a stream must.
class CBareStream : public IImagerFileStream {
 public:
  EDataType dataType() override { return UInt16; }
  unsigned width() override { return 2; }
  unsigned height() override { return 2; }
  unsigned numFrames() override { return 20; }
};

/// A stream with chosen available presets and per-frame presets (-1 for unlisted frames).
class CPresetStream : public CBareStream {
 public:
  CPresetStream(std::array<bool, 8> available, std::map<unsigned, int> presets)
      : m_available(available), m_presets(std::move(presets)) {}

  bool GetAvailablePresets(Span<bool> flags) override {
    if (flags.size() < 8) return false;
    for (size_t p = 0; p < 8; ++p) flags[p] = m_available[p];
    return true;
  }
  int GetPreset(unsigned frame) override {
    auto it = m_presets.find(frame);
    return it == m_presets.end() ? -1 : it->second;
  }
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray&) override {
    static_cast<uint16_t*>(dst.data)[0] = static_cast<uint16_t>(frame);
    preset = static_cast<uint8_t>(GetPreset(frame));
    reads.push_back(frame);
    return true;
  }

  std::vector<unsigned> reads;

 private:
  std::array<bool, 8> m_available;
  std::map<unsigned, int> m_presets;
};

constexpr std::array<bool, 8> kPresets012 = {true, true, true, false, false, false, false, false};

std::vector<unsigned> Subframes(IImagerFileStream& stream, unsigned frame, bool backwards,
                                bool* ok = nullptr) {
  std::array<unsigned, 8> numbers{};
  uint8_t count = 0;
  const bool result = stream.GetSubframeNumbers(frame, numbers, count, backwards);
  if (ok != nullptr) *ok = result;
  if (!result) return {};
  return {numbers.begin(), numbers.begin() + count};
}

TEST(ImagerFileStream, StreamWithoutPresetOverridesHasOnlyPresetZero) {
  CBareStream stream;
  EXPECT_EQ(stream.GetInitialPreset(), 0);
  EXPECT_EQ(stream.GetFirstAvailablePreset(), 0);
  EXPECT_EQ(stream.GetNumAvailablePresets(), 1);
  EXPECT_EQ(stream.GetPreset(0), 0);
  EXPECT_EQ(stream.GetPreset(12345), 0);
  EXPECT_EQ(stream.baseUnit(), COUNTS);
  EXPECT_EQ(stream.baseTempType(), Celsius);
  EXPECT_FALSE(stream.IsSuperframing());
  EXPECT_FALSE(stream.IsPresetSequencing());
  EXPECT_FALSE(stream.IsAbated());
  EXPECT_FALSE(stream.GetTime(3).ok());

  std::array<bool, 3> three = {true, true, true};
  EXPECT_FALSE(stream.GetAvailablePresets(three));
  EXPECT_EQ(three, (std::array<bool, 3>{true, true, true}));
  std::array<bool, 8> eight;
  eight.fill(true);
  EXPECT_TRUE(stream.GetAvailablePresets(eight));
  EXPECT_EQ(eight, (std::array<bool, 8>{true, false, false, false, false, false, false, false}));

  std::array<bool, 8> abated;
  abated.fill(true);
  EXPECT_FALSE(stream.GetAbatedPresets(abated));
  EXPECT_EQ(abated, (std::array<bool, 8>{}));
}

TEST(ImagerFileStream, ReadsAndWritesAreRefusedByDefault) {
  CBareStream stream;
  CReduceObjectArray records;
  uint16_t pixels[4] = {};
  const TypedImageView view{UInt16, pixels, 2, 2, 1, 4, 8};
  uint8_t preset = 0;
  EXPECT_FALSE(stream.GetFrame(view, 0, preset, records));
  EXPECT_FALSE(stream.GetReduceObjectsForFrame(0, preset, records));
  EXPECT_FALSE(stream.GetAbatedFrame(view, 0, view, records));
  EXPECT_FALSE(stream.PutFrame(view, 0, records));
  EXPECT_FALSE(stream.PutFrame(view, view, records));
  const uint8_t bytes[2] = {1, 2};
  EXPECT_FALSE(stream.PutFrame(Span<const uint8_t>(bytes), 0, CDateTime()));

  std::array<TypedImageView, 8> views{};
  std::array<bool, 8> valid{};
  EXPECT_FALSE(stream.GetSuperframe(views, 0, valid, records));
}

TEST(ImagerFileStream, SubframeNumbersFollowTheAvailablePresets) {
  struct SCase {
    std::map<unsigned, int> presets;
    unsigned frame;
    bool backwards;
    std::vector<unsigned> expected;
  };
  const SCase cases[] = {
      {{{10, 0}, {11, 1}, {12, 2}}, 10, false, {10, 11, 12}},
      {{{10, 0}, {11, 1}, {12, 2}}, 12, true, {12, 11, 10}},
      {{{10, 0}, {11, 1}, {12, 2}}, 11, false, {11, 12}},
      // A missing preset is skipped while the probed frame stays the same.
      {{{10, 0}, {11, 2}}, 10, false, {10, 11}},
      // A preset that is not available starts a superframe of its own.
      {{{10, 5}, {11, 1}, {12, 2}}, 10, false, {10, 11, 12}},
      {{{10, 5}, {9, 0}}, 10, true, {10}},
      // Frame 0 backwards finds nothing below it.
      {{{0, 2}}, 0, true, {0}},
  };
  for (const SCase& c : cases) {
    CPresetStream stream(kPresets012, c.presets);
    bool ok = false;
    EXPECT_EQ(Subframes(stream, c.frame, c.backwards, &ok), c.expected) << "frame " << c.frame;
    EXPECT_TRUE(ok);
  }
}

TEST(ImagerFileStream, SubframeNumbersFailWithoutAPlaceablePreset) {
  CPresetStream unknownFrame(kPresets012, {});
  bool ok = true;
  Subframes(unknownFrame, 3, false, &ok);
  EXPECT_FALSE(ok);

  CPresetStream noPresets({}, {{3, 0}});
  Subframes(noPresets, 3, false, &ok);
  EXPECT_FALSE(ok);

  CPresetStream outOfRange(kPresets012, {{3, 9}});
  Subframes(outOfRange, 3, false, &ok);
  EXPECT_FALSE(ok);

  // A numbers span too small for the available presets is refused, not overrun.
  CPresetStream stream(kPresets012, {{10, 0}, {11, 1}, {12, 2}});
  std::array<unsigned, 2> small{};
  uint8_t count = 0;
  EXPECT_FALSE(stream.GetSubframeNumbers(10, small, count, false));
}

TEST(ImagerFileStream, SuperframeReadsEachSubframeIntoItsPresetView) {
  CPresetStream stream(kPresets012, {{10, 0}, {11, 1}, {12, 2}});
  std::array<uint16_t, 8 * 4> pixels{};
  std::array<TypedImageView, 8> views{};
  for (size_t p = 0; p < 8; ++p) views[p] = {UInt16, &pixels[p * 4], 2, 2, 1, 4, 8};
  std::array<bool, 8> valid;
  valid.fill(true);
  CReduceObjectArray records;
  ASSERT_TRUE(stream.GetSuperframe(views, 11, valid, records));
  EXPECT_EQ(valid, (std::array<bool, 8>{false, true, true, false, false, false, false, false}));
  EXPECT_EQ(pixels[1 * 4], 11);
  EXPECT_EQ(pixels[2 * 4], 12);
  EXPECT_EQ(stream.reads, (std::vector<unsigned>{11, 12}));

  CPresetStream unplaced(kPresets012, {});
  EXPECT_FALSE(unplaced.GetSuperframe(views, 4, valid, records));
  EXPECT_EQ(valid, (std::array<bool, 8>{}));
}

TEST(ImagerFileStream, SuperframeOfASinglePresetStreamIsOneFrame) {
  // Only the pixel read is overridden: one preset, so one subframe in views[0].
  class CPixelsOnly : public CBareStream {
   public:
    bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray&) override {
      static_cast<uint16_t*>(dst.data)[0] = static_cast<uint16_t>(frame + 100);
      preset = 0;
      return true;
    }
  } stream;
  std::array<uint16_t, 8 * 4> pixels{};
  std::array<TypedImageView, 8> views{};
  for (size_t p = 0; p < 8; ++p) views[p] = {UInt16, &pixels[p * 4], 2, 2, 1, 4, 8};
  std::array<bool, 8> valid{};
  CReduceObjectArray records;
  ASSERT_TRUE(stream.GetSuperframe(views, 5, valid, records));
  EXPECT_EQ(valid, (std::array<bool, 8>{true, false, false, false, false, false, false, false}));
  EXPECT_EQ(pixels[0], 105);
}

TEST(ImagerFileStream, DefaultExtractionOptions) {
  IImagerFile::SExtractOptions options;
  EXPECT_EQ(options.stream, -1);
  EXPECT_EQ(options.preset, -1);
  EXPECT_EQ(options.startFrame, 0u);
  EXPECT_EQ(options.endFrame, 0xFFFFFFFFu);
  EXPECT_EQ(options.decimation, 1u);
  EXPECT_FALSE(options.abort.load());
  EXPECT_FALSE(options.finished);
  EXPECT_FALSE(options.progress);
  EXPECT_TRUE(options.preferredFormat.empty());
}

}  // namespace
}  // namespace zvk::file
