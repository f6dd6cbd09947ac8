// The superframe merge: preset choice by thresholds, per-preset correction, and the
// context's checks before it runs a kernel.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// Tests the superframe merge, which picks one of up to eight preset frames for a pixel, corrects
// that frame's value and records the preset's number in a map. Two case tables call the Abate
// template on a single pixel, the first for the choice and the second for the arithmetic. A
// further test covers float data and the bad pixel map. The last goes through
// CConvertContext::Abate, which needs a successful Update first and takes thresholds and
// corrections from the bound records.
struct SMergeCase {
  const char* what;
  EAbateMode mode;
  std::vector<int> enabled;
  std::vector<uint8_t> order;  // empty: 0..7
  uint16_t values[8];          // raw value of each preset at the one pixel
  uint8_t expectPreset;
  uint16_t expectValue;
};

TEST(SuperframeMerge, ChoosesPresetByThresholds) {
  // ABATE_MODE_HIGH walks the order forwards and takes the first enabled preset at or below its
  // high threshold, 15000; ABATE_MODE_LOW walks it backwards and takes the first at or above its
  // low threshold, 1000. If none fits, the last one visited wins: 16000 and 15500 give preset 1,
  // while 500 and 800 in low mode give preset 0. For mode value 5, the values 2000 and 1500 tell
  // the modes apart, since high mode would pick preset 0.
  const SMergeCase cases[] = {
      {"mode 0, first above high", ABATE_MODE_HIGH, {0, 1}, {}, {16000, 9000}, 1, 9000},
      {"mode 0, equality qualifies", ABATE_MODE_HIGH, {0, 1}, {}, {15000, 9000}, 0, 15000},
      {"mode 0, none: last", ABATE_MODE_HIGH, {0, 1}, {}, {16000, 15500}, 1, 15500},
      {"mode 1, from last, equality", ABATE_MODE_LOW, {0, 1}, {}, {500, 1000}, 1, 1000},
      {"mode 1, none: first", ABATE_MODE_LOW, {0, 1}, {}, {500, 800}, 0, 500},
      {"order tries 3 first", ABATE_MODE_HIGH, {0, 3}, {3, 1, 0, 2, 4, 5, 6, 7}, {100, 0, 0, 200}, 3, 200},
      {"single preset, mode 1", ABATE_MODE_LOW, {2}, {}, {0, 0, 5}, 2, 5},
      {"order entry above 7 skipped", ABATE_MODE_HIGH, {0, 1}, {200, 1, 0, 2, 4, 5, 6, 7}, {100, 200}, 1, 200},
      {"mode value 5 behaves as 1", static_cast<EAbateMode>(5), {0, 1}, {}, {2000, 1500}, 1, 1500},
  };
  for (const SMergeCase& c : cases) {
    uint16_t frames[8][1] = {};
    uint16_t* framePtrs[8] = {};
    bool enabled[8] = {};
    for (int p : c.enabled) enabled[p] = true;
    for (int p = 0; p < 8; ++p) {
      // Disabled presets get a frame as well, so the enabled flags alone must keep them out.
      // Values not listed are 0, which would pass the high threshold.
      frames[p][0] = c.values[p];
      framePtrs[p] = frames[p];
    }
    uint8_t order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // A case that gives an order must list all eight entries, since eight bytes are copied.
    if (!c.order.empty()) std::memcpy(order, c.order.data(), 8);
    const uint16_t low[8] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    const uint16_t high[8] = {15000, 15000, 15000, 15000, 15000, 15000, 15000, 15000};
    float* gains[8] = {};
    short* offsets[8] = {};
    uint32_t* maps[8] = {};
    uint16_t out = 0;
    uint8_t map = 99;
    // The table pointers are all null and clamping is off, so the output is the raw value of the
    // chosen preset.
    ASSERT_TRUE(Abate<uint16_t>(framePtrs, 1, &out, &map, enabled, order, low, high, c.mode, gains, offsets, maps,
                                false, 0, 16383))
        << c.what;
    EXPECT_EQ(map, c.expectPreset) << c.what;
    EXPECT_EQ(out, c.expectValue) << c.what;
  }
}

// One pixel of preset 0 with its correction. A gain of 0 or a cleared hasOffset becomes a null
// table pointer, so that step is left out instead of multiplying by 0.
struct SValueCase {
  const char* what;
  uint16_t raw;
  float gain;  // 0: none
  short offset;
  bool hasOffset;
  bool clamp;
  uint16_t expect;
};

TEST(SuperframeMerge, CorrectedSixteenBitValues) {
  // Traced: 3 * 1.5 = 4.5 is stored as 5; 5 - 10 = -5 wraps to 65536 - 5 = 65531, or becomes 0
  // when clamped; 10000 * 2 = 20000 is cut to 16383; 10 * 1.25 + 3 = 15.5 is stored as 16.
  const SValueCase cases[] = {
      {"gain 1.5 of 3 rounds half away", 3, 1.5f, 0, false, false, 5},
      {"offset -10 of 5 wraps", 5, 0, -10, true, false, 65531},
      {"offset -10 of 5 clamps to 0", 5, 0, -10, true, true, 0},
      {"gain to 20000 clamps to 16383", 10000, 2.0f, 0, false, true, 16383},
      {"gain and offset unclamped", 10, 1.25f, 3, true, false, 16},
  };
  for (const SValueCase& c : cases) {
    uint16_t frame[1] = {c.raw};
    uint16_t* frames[8] = {frame};
    bool enabled[8] = {true};
    const uint8_t order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const uint16_t low[8] = {};
    const uint16_t high[8] = {16000};
    float gain = c.gain;
    short offset = c.offset;
    float* gains[8] = {c.gain != 0 ? &gain : nullptr};
    short* offsets[8] = {c.hasOffset ? &offset : nullptr};
    uint32_t* maps[8] = {};
    uint16_t out = 1;
    uint8_t map = 9;
    ASSERT_TRUE(Abate<uint16_t>(frames, 1, &out, &map, enabled, order, low, high, ABATE_MODE_HIGH, gains, offsets,
                                maps, c.clamp, 0, 16383));
    EXPECT_EQ(out, c.expect) << c.what;
    EXPECT_EQ(map, 0) << c.what;
  }
}

TEST(SuperframeMerge, FloatKeepsFractionsAndMapsFollowSourceIndex) {
  float frame[9] = {0, 0, 0, 0, 0, 0, 0, 2.0f, 3.25f};
  float gain[9] = {1, 1, 1, 1, 1, 1, 1, 1, 2.0f};
  // Pixel 7 is replaced by pixel 8. Gain 7 is 1 and gain 8 is 2, so 3.25 * 2 = 6.5 shows that the
  // gain is looked up by the mapped index; the pixel's own gain would give 3.25.
  uint32_t bp[9] = {0, 1, 2, 3, 4, 5, 6, 8, 8};
  float* frames[8] = {frame};
  bool enabled[8] = {true};
  const uint8_t order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  const uint16_t low[8] = {}, high[8] = {15000};
  float* gains[8] = {gain};
  short* offsets[8] = {};
  uint32_t* maps[8] = {bp};
  float out[9] = {};
  uint8_t map[9] = {};
  ASSERT_TRUE(Abate<float>(frames, 9, out, map, enabled, order, low, high, ABATE_MODE_HIGH, gains, offsets, maps, true,
                           0, 16383));
  EXPECT_EQ(out[7], 6.5f);  // pixel 8's value and gain
  EXPECT_EQ(out[8], 6.5f);

  bool none[8] = {};
  // With no preset enabled and no pixels the call returns false instead of passing as an empty
  // success.
  EXPECT_FALSE(Abate<float>(frames, 0, out, map, none, order, low, high, ABATE_MODE_HIGH, gains, offsets, maps, true,
                            0, 16383));
}

TEST(SuperframeMerge, ContextChecksTypesAndCorrectsEachPreset) {
  CReduceObjectArray objs;
  objs.GetSourceInfo(true);
  CConvertContext ctx;
  ctx.setReduceObjs(&objs);
  std::vector<uint16_t> p0 = {16000, 14000}, p1 = {900, 900};
  std::vector<uint16_t> out(2);
  std::vector<uint8_t> presetMap(2);
  STypedData frames[8] = {{p0.data(), UInt16}, {p1.data(), UInt16}};
  EXPECT_FALSE(ctx.Abate(frames, 2, {out.data(), UInt16}, presetMap.data()));  // no Update yet

  auto rec = objs.GetCorrection(1, true);
  // Preset 1 gets an offset table alone and preset 0 no record at all, so the merge must cope with
  // presets corrected differently.
  rec->Create(2, 1, 1, CCorrectionReduceObject::TABLE_OFFSETS);
  rec->offsets = {100, 200};
  objs.GetCorrectionCfg(true)->clamp = false;
  bool flags[8] = {true, true};
  ASSERT_TRUE(ctx.Update(flags, 8, 0));
  ASSERT_TRUE(ctx.Abate(frames, 2, {out.data(), UInt16}, presetMap.data()));
  // Pixel 0: 16000 is too high for preset 0, so preset 1 supplies 900 + 100 = 1000. Pixel 1: 14000
  // fits preset 0 and stays uncorrected; the offset 200 belongs to preset 1 and is not used.
  EXPECT_EQ(presetMap, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(out, (std::vector<uint16_t>{1000, 14000}));

  std::vector<float> fout(2);
  // The output type must match the frames. Matching is not sufficient either: Int32 on both sides
  // is refused below.
  EXPECT_FALSE(ctx.Abate(frames, 2, {fout.data(), Flt32}, presetMap.data()));
  std::vector<int32_t> iout(2);
  STypedData intFrames[8] = {{p0.data(), Int32}, {p1.data(), Int32}};
  EXPECT_FALSE(ctx.Abate(intFrames, 2, {iout.data(), Int32}, presetMap.data()));
}

}  // namespace
}  // namespace zvk::reduce
