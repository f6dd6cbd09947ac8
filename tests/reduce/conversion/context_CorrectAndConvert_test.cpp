// The conversion context's one-pass correct-and-convert against the two calls it stands
// for: the same corrected frame, output, status bytes and result in every case, whether it
// makes one pass or falls back to the two calls.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// Several tasks' worth of pixels, and rows that are no multiple of a block.
constexpr uint32_t kW = 331;
constexpr uint32_t kH = 149;
constexpr uint32_t kN = kW * kH;

enum class ESetup {
  Plain,           // gain, offset, map, the default clamp
  EntriesOutside,  // as Plain with map entries that name no pixel: the call fails
  ClampOff,
  InvertedBounds,  // keeps the general clamp
  OnlyMap,         // applyNUC cleared
  NothingApplies,  // both switches cleared: the source is converted
  WrongGeometry,   // tables of another frame size: uncorrected, the call fails
  Converter,       // a temperature scale change, converted range by range in the one pass
};

struct SCase {
  const char* name;
  ESetup setup;
  EDataType correctedType;
  EDataType dstType;
  bool keep;     // the corrected frame is wanted
  bool inPlace;  // the corrected frame is the source's own buffer
};

const SCase kCases[] = {
    {"float_kept", ESetup::Plain, Flt32, Flt32, true, false},
    {"float_not_kept", ESetup::Plain, Flt32, Flt32, false, false},
    {"u16_into_float", ESetup::Plain, UInt16, Flt32, true, false},
    {"u16_into_float_not_kept", ESetup::Plain, UInt16, Flt32, false, false},
    {"u16_into_double", ESetup::Plain, UInt16, Flt64, true, false},
    {"float_into_u16", ESetup::Plain, Flt32, UInt16, false, false},
    {"entries_outside", ESetup::EntriesOutside, Flt32, Flt32, true, false},
    {"entries_outside_not_kept", ESetup::EntriesOutside, UInt16, Flt32, false, false},
    {"clamp_off", ESetup::ClampOff, Flt32, Flt32, false, false},
    {"inverted_bounds", ESetup::InvertedBounds, Int32, Flt32, true, false},
    {"only_map", ESetup::OnlyMap, UInt16, Flt32, true, false},
    {"nothing_applies", ESetup::NothingApplies, Flt32, Flt32, true, false},
    {"wrong_geometry", ESetup::WrongGeometry, Flt32, Flt32, true, false},
    {"in_place", ESetup::Plain, UInt16, Flt32, true, true},
    {"converter", ESetup::Converter, Flt32, Flt32, true, false},
    {"converter_not_kept", ESetup::Converter, UInt16, Flt32, false, false},
};

struct SRecording {
  CReduceObjectArray objs;
  CConvertContext ctx;
  std::vector<uint16_t> src = std::vector<uint16_t>(kN);

  explicit SRecording(ESetup setup) {
    const bool temperature = setup == ESetup::Converter;
    auto info = objs.GetSourceInfo(true);
    info->baseUnit = temperature ? TEMPERATURE_FACTORY : COUNTS;
    info->baseTempType = Celsius;
    ctx.setReduceObjs(&objs);
    auto rec = objs.GetCorrection(0, true);
    const uint32_t h = setup == ESetup::WrongGeometry ? kH - 1 : kH;
    rec->Create(kW, h, 0, CCorrectionReduceObject::TABLE_ALL);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float gains[] = {1.0f, 0.93f, 1.25f, 2.5f, 0.0f, -1.0f, nan, 1e10f};
    for (uint32_t i = 0; i < kW * h; ++i) {
      rec->gains[i] = gains[i % 8] + static_cast<float>(i % 13) * 0.01f;
      rec->offsets[i] = static_cast<int16_t>(static_cast<int>(i % 301) - 150);
    }
    for (uint32_t i = 0; i < kN; ++i) src[i] = static_cast<uint16_t>((i * 2654435761u) >> 16);
    for (uint32_t i = 3; i < kW * h; i += 211) rec->badPixelMap[i] = (i * 7) % (kW * h);
    rec->badPixelMap[kW * h - 1] = 0;
    if (setup == ESetup::EntriesOutside) {
      rec->badPixelMap[2047] = kN;
      rec->badPixelMap[kN / 2] = 0xFFFFFFFFu;
    }
    bool presets[8] = {true};
    ctx.Update(presets, 8, 0);
    auto cfg = objs.GetCorrectionCfg(false);
    if (setup == ESetup::ClampOff) cfg->clamp = false;
    if (setup == ESetup::InvertedBounds) cfg->clampMin = 70000, cfg->clampMax = 100;
    if (setup == ESetup::OnlyMap) cfg->applyNUC = false;
    if (setup == ESetup::NothingApplies) cfg->applyNUC = cfg->applyBP = false;
    if (temperature) ctx.SetUnit(TEMPERATURE_FACTORY, Kelvin);
    ctx.Update(presets, 8, 0);
  }
};

// What one way of calling leaves behind, every buffer filled with a pattern first.
struct SOutcome {
  bool ok = false;
  bool converted = false;
  // Which buffer holds the corrected values: 's' the source, 'c' the corrected frame, '-'
  // none kept.
  char holder = '?';
  std::vector<unsigned char> src, corrected, out, status;
};

char HolderOf(const STypedData& holder, const SOutcome& o) {
  if (holder.data == nullptr) return '-';
  if (holder.data == o.src.data()) return 's';
  return holder.data == o.corrected.data() ? 'c' : '?';
}

SOutcome Prepare(const SRecording& r, const SCase& c) {
  SOutcome o;
  o.src.resize(kN * 2);
  std::memcpy(o.src.data(), r.src.data(), o.src.size());
  o.corrected.assign(size_t{kN} * DataTypeWidth(c.correctedType), 0x5A);
  o.out.assign(size_t{kN} * DataTypeWidth(c.dstType), 0xC3);
  o.status.assign(kN, 7);
  return o;
}

STypedData CorrectedOf(SOutcome& o, const SCase& c) {
  return {c.inPlace ? o.src.data() : o.corrected.data(), c.correctedType};
}

SOutcome TwoCalls(SRecording& r, const SCase& c) {
  SOutcome o = Prepare(r, c);
  STypedData result;
  const bool corrected = r.ctx.ApplyNUC({o.src.data(), UInt16}, CorrectedOf(o, c), kN, result);
  o.converted = r.ctx.Convert(result, {o.out.data(), c.dstType}, o.status.data(), kN);
  o.ok = corrected && o.converted;
  o.holder = HolderOf(result, o);
  return o;
}

SOutcome OnePass(SRecording& r, const SCase& c) {
  SOutcome o = Prepare(r, c);
  const STypedData corrected = c.keep ? CorrectedOf(o, c) : STypedData{nullptr, c.correctedType};
  STypedData holder;
  o.ok = r.ctx.CorrectAndConvert({o.src.data(), UInt16}, corrected, {o.out.data(), c.dstType}, o.status.data(), kN,
                                 &o.converted, &holder);
  o.holder = HolderOf(holder, o);
  return o;
}

// The first byte where two buffers differ, or empty.
std::string FirstDifference(const std::vector<unsigned char>& got, const std::vector<unsigned char>& want) {
  if (got.size() != want.size()) return "sizes differ";
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) return "byte " + std::to_string(i);
  return "";
}

class CorrectAndConvertCases : public ::testing::TestWithParam<SCase> {};
INSTANTIATE_TEST_SUITE_P(Cases, CorrectAndConvertCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

TEST_P(CorrectAndConvertCases, GiveWhatTheTwoCallsGive) {
  const SCase& c = GetParam();
  SRecording r(c.setup);
  ASSERT_EQ(r.ctx.needToConvert(), c.setup == ESetup::Converter);
  const SOutcome want = TwoCalls(r, c);
  const SOutcome got = OnePass(r, c);
  const bool fails = c.setup == ESetup::EntriesOutside || c.setup == ESetup::WrongGeometry;
  EXPECT_EQ(want.ok, !fails);
  EXPECT_EQ(got.ok, want.ok);
  // The conversion's own result and the frame holding the corrected values are told apart
  // from the correction's failures, as the two calls tell them.
  EXPECT_TRUE(got.converted);
  EXPECT_EQ(got.converted, want.converted);
  EXPECT_EQ(got.holder, c.keep || want.holder == 's' ? want.holder : '-');
  EXPECT_EQ(FirstDifference(got.out, want.out), "");
  EXPECT_EQ(FirstDifference(got.status, want.status), "");
  EXPECT_EQ(FirstDifference(got.src, want.src), "");
  if (c.keep) {
    EXPECT_EQ(FirstDifference(got.corrected, want.corrected), "");
  } else {
    EXPECT_EQ(got.corrected, std::vector<unsigned char>(got.corrected.size(), 0x5A)) << "not asked to keep";
  }
  if (c.setup != ESetup::NothingApplies && c.setup != ESetup::WrongGeometry)
    EXPECT_NE(FirstDifference(want.out, Prepare(r, c).out), "") << "the case converts corrected values";
}

TEST(CorrectAndConvert, RefusalsWriteNothing) {
  SRecording r(ESetup::Plain);
  std::vector<float> out(kN, 1.5f);
  std::vector<uint8_t> status(kN, 7);
  // A pair the correction does not serve, with no corrected frame of the caller's to convert.
  EXPECT_FALSE(r.ctx.CorrectAndConvert({r.src.data(), UInt16}, {nullptr, UInt64}, {out.data(), Flt32},
                                       status.data(), kN));
  EXPECT_EQ(out, std::vector<float>(kN, 1.5f));
  EXPECT_EQ(status, std::vector<uint8_t>(kN, 7));
  // Before any Update there is no correction configuration.
  CReduceObjectArray objs;
  objs.GetSourceInfo(true)->baseUnit = COUNTS;
  CConvertContext fresh;
  fresh.setReduceObjs(&objs);
  EXPECT_FALSE(fresh.CorrectAndConvert({r.src.data(), UInt16}, {nullptr, Flt32}, {out.data(), Flt32},
                                       status.data(), kN));
  EXPECT_EQ(out, std::vector<float>(kN, 1.5f));
  EXPECT_EQ(status, std::vector<uint8_t>(kN, 7));
}

// Frames up to one task run on the caller's thread; the status array may be absent.
TEST(CorrectAndConvert, SmallFrameWithoutStatus) {
  SRecording r(ESetup::Plain);
  const uint32_t n = 100;
  // A frame of 100 pixels needs tables of 100 pixels.
  r.objs.GetCorrection(0, false)->Create(10, 10, 0, CCorrectionReduceObject::TABLE_ALL);
  r.objs.GetCorrection(0, false)->badPixelMap[99] = 0;
  std::vector<float> twoCalls(n), onePass(n);
  STypedData result;
  ASSERT_TRUE(r.ctx.ApplyNUC({r.src.data(), UInt16}, {twoCalls.data(), Flt32}, n, result));
  ASSERT_TRUE(r.ctx.CorrectAndConvert({r.src.data(), UInt16}, {nullptr, Flt32}, {onePass.data(), Flt32}, nullptr, n));
  EXPECT_EQ(onePass, twoCalls);
  EXPECT_EQ(onePass[99], std::fmin(static_cast<float>(r.src[0]), 16383.0f));
}

}  // namespace
}  // namespace zvk::reduce
