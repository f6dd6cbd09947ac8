// The reducer: per-frame conversion paths and their failures, the filter chain and its
// XML, ROIs with their own object parameters, single values and the emissivity search.

#include "zvk/imaging/Reducer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using reduce::CRoiList;
using reduce::ERoiType;
using reduce::TRoiPtr;

// ---- A converter under the test's control -----------------------------------------------

// Counts to "temperature": value / e, or value · e when `rising`, with e the emissivity in
// force (pushed, else the recording's). A 0 count is marked outside the segmentation, so a
// ROI of zeros has no valid pixel.
struct SConverterControl {
  // Raised before the base class Init runs, so it counts every attempt to set up a converter, and
  // the unit tests read it to tell a reused converter from a new one.
  int inits = 0;
  // Counts the conversions by index list that were not made to fail. The form that also takes a
  // preset map ends in the same function, so it is counted here as well.
  int indexConversions = 0;
  // Raised before the call is handed on, so a conversion that then fails through failConvert is
  // still counted.
  int presetMapConversions = 0;
  bool failUpdate = false;
  // Affects only the buffer conversions. The single-value BaseToOutput and OutputToBase succeed
  // whatever this flag says.
  bool failConvert = false;
  // Read at each conversion, so a test may flip it after the unit has been applied and the
  // converter in use follows at once.
  bool rising = false;
  bool ownParameters = true;
};
// The converter is created through the factory, so a test has no object to configure and steers it
// through this global instead. The SDoc constructor resets it, so set flags only after the SDoc of
// the test exists.
SConverterControl g_control;

constexpr EUnit kTestUnit = TEMPERATURE_FACTORY;

class CTestConverter : public reduce::IConverter {
 public:
  static SGuid Id() { return CGUID::Create(0x5EDC0001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); }
  // Offers the test unit for recordings in counts only, and appends to the list without clearing
  // what other converters have put there.
  static bool Units(std::vector<EUnit>& units, EUnit base, reduce::CReduceObjectArray&) {
    if (base != COUNTS) return false;
    units.push_back(kTestUnit);
    return true;
  }

  std::string name() override { return "ReducerTestConverter"; }
  SGuid id() override { return Id(); }
  bool Init(EUnit base, ETempType baseTemp, reduce::CReduceObjectArray& objs, EUnit out, ETempType outTemp,
            unsigned int reserved) override {
    ++g_control.inits;
    // Keeps a pointer into the caller's array, which must therefore outlive the converter. The
    // recording's emissivity is looked up through it at each conversion and not cached.
    m_objs = &objs;
    return IConverter::Init(base, baseTemp, objs, out, outTemp, reserved);
  }
  bool Update(reduce::CReduceObjectArray& objs, bool* presets, unsigned char count, unsigned int r) override {
    if (g_control.failUpdate) return false;
    return IConverter::Update(objs, presets, count, r);
  }
  bool canChangeObjectParameters() override { return g_control.ownParameters; }
  bool isReversable() override { return true; }
  // Copies only the emissivity and does not keep the pointer, so the caller's object may change or
  // go away before the matching pop.
  bool PushObjectParameters(reduce::CObjectParametersReduceObject* p) override {
    m_pushed.push_back(p->emissivity);
    return true;
  }
  // Returns false on an empty stack, which makes a pop without a push visible to the caller.
  bool PopObjectParameters() override {
    if (m_pushed.empty()) return false;
    m_pushed.pop_back();
    return true;
  }
  bool BaseToOutput(float v, float& out, unsigned char& status, unsigned char) override {
    out = Map(v);
    status = 0;
    return true;
  }
  // The inverse of Map under the same emissivity. With e = 0.5 and falling, 10 counts map to 10 /
  // 0.5 = 20, and 20 comes back as 20 · 0.5 = 10.
  bool OutputToBase(float v, float& out, unsigned char& status, unsigned char) override {
    const float e = Emissivity();
    out = g_control.rising ? v / e : v * e;
    status = 0;
    return true;
  }
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override {
    if (g_control.failConvert) return false;
    for (unsigned i = 0; i < n; ++i) Put(src, i, dst, status, i);
    return true;
  }
  // Ignores the preset map and only records that it was passed. The values are those of the plain
  // form, so a test checks the choice of overload by the counter and not by the numbers.
  bool BaseToOutput(STypedData src, const unsigned char*, STypedData dst, unsigned char* status,
                    unsigned int n) override {
    ++g_control.presetMapConversions;
    return BaseToOutput(src, dst, status, n);
  }
  // The output is packed: entry i of dst and status belongs to source pixel idx[i], so both need
  // room for n entries and not for a whole frame.
  bool BaseToOutput(STypedData src, const unsigned int* idx, unsigned int n, STypedData dst,
                    unsigned char* status) override {
    if (g_control.failConvert) return false;
    ++g_control.indexConversions;
    for (unsigned i = 0; i < n; ++i) Put(src, idx[i], dst, status, i);
    return true;
  }
  bool BaseToOutput(STypedData src, const unsigned char*, const unsigned int* idx, unsigned int n, STypedData dst,
                    unsigned char* status) override {
    ++g_control.presetMapConversions;
    return BaseToOutput(src, idx, n, dst, status);
  }
  // The limit is exclusive: 1000 still gives preset 2, and anything above it gives 5.
  uint8_t GuessPresetFromOutput(float value) override { return value > 1000.0f ? 5 : 2; }

 private:
  // The last pushed value wins, then the recording's object parameters, then 1. Nothing is cached,
  // so an emissivity changed in the reduce objects takes effect at the next conversion without a
  // new Init.
  float Emissivity() const {
    if (!m_pushed.empty()) return m_pushed.back();
    const auto rec = m_objs ? m_objs->GetObjectParameters(false) : nullptr;
    return rec ? rec->emissivity : 1.0f;
  }
  float Map(float v) const { return g_control.rising ? v * Emissivity() : v / Emissivity(); }
  void Put(STypedData src, unsigned from, STypedData dst, unsigned char* status, unsigned to) const {
    // Every source type other than UInt16 is read as float, so only these two types may reach this
    // converter. The destination is always written as float.
    const float v = src.type == UInt16 ? static_cast<const uint16_t*>(src.data)[from]
                                       : static_cast<const float*>(src.data)[from];
    static_cast<float*>(dst.data)[to] = Map(v);
    if (status) status[to] = v == 0.0f ? 0x10 : 0;
  }

  reduce::CReduceObjectArray* m_objs = nullptr;
  std::vector<float> m_pushed;
};

// Registration runs as a side effect of initialising this constant, before any test starts. SDoc
// checks the result, so a refused registration shows up as a failure in the tests that use the
// converter.
const bool g_registered =
    reduce::CConverterFactory::Register<CTestConverter>("ReducerTestConverter", CTestConverter::Id(),
                                                        &CTestConverter::Units);

// Takes UInt16 or Flt32 views only, because anything that is not UInt16 is read as float.
float ValueAt(const TypedImageView& v, size_t i) {
  return v.type == UInt16 ? static_cast<const uint16_t*>(v.data)[i] : static_cast<const float*>(v.data)[i];
}

// ---- A filter under the test's control --------------------------------------------------

// Adds `add` to every value into a float frame of its own; reports `reported` as status.
class CAddFilter : public CImageFilterBase {
 public:
  // The status is whatever the constructor was given, independent of whether Process has run, so a
  // test can tell from the chain's status which filters were asked for theirs.
  explicit CAddFilter(float add = 1.0f, int reported = kFilterReady) : add(add), reported(reported) {}
  std::string name() const override { return "Add"; }
  void SetUnit(EUnit u, ETempType t) override {
    unit = u;
    tempType = t;
  }
  // Returns a view into the filter's own frame, so the filter must live as long as anyone uses
  // that view. The frame is allocated again only when the size changes, which keeps the pointer
  // stable from frame to frame.
  TypedImageView Process(TypedImageView in, FrameInfoPtr) override {
    ++processed;
    if (out.width != in.width || out.height != in.height) out.Allocate(Flt32, in.width, in.height);
    const size_t n = in.width * in.height;
    for (size_t i = 0; i < n; ++i) static_cast<float*>(out.data)[i] = ValueAt(in, i) + add;
    return out.view();
  }
  // Single values leave `processed` alone, so that counter stands for whole frames only.
  float ProcessSingle(float v) override { return v + add; }
  float ReverseSingle(float v) override { return v - add; }
  bool isReversable() override { return reversible; }
  int status() override { return reported; }

  float add;
  int reported;
  bool reversible = true;
  int processed = 0;
  EUnit unit = UNIT_ERROR;
  ETempType tempType = TempTypeNone;
  TypedImage out;
};

// ---- Fixture ----------------------------------------------------------------------------

constexpr uint16_t kW = 4, kH = 3;

// The reducer is built from pointers to the two members above it. They have to be declared first,
// so that they are constructed before it and destroyed after it.
struct SDoc {
  SImageData data;
  CRoiList rois;
  CReducer reducer{&data, &rois};

  // Starts each case from clean controls with a 4 by 3 frame whose pixel i holds 100 + 10 · i,
  // that is 100 to 210. Without source information no unit other than the present one can be
  // offered, which the refusal tests rely on.
  explicit SDoc(EDataType type = UInt16, uint32_t kind = FramePlain, bool sourceInfo = true) {
    g_control = {};
    EXPECT_TRUE(g_registered);
    EXPECT_TRUE(data.AllocBuffers(kW, kH, type, kind));
    if (sourceInfo) data.reduceObjects.GetSourceInfo(true);
    rois.SetImageSize(kW, kH);
    Fill(data.original, [](size_t i) { return 100.0 + 10.0 * i; });
  }
  // Writes numPixels elements, converting each value to the image's type. Integer types drop the
  // fraction, and an image of any other type is left as it was.
  template <class F>
  void Fill(TypedImage& image, F value) {
    for (size_t i = 0; i < data.numPixels; ++i) {
      if (image.type == UInt16) static_cast<uint16_t*>(image.data)[i] = static_cast<uint16_t>(value(i));
      if (image.type == Int16) static_cast<int16_t*>(image.data)[i] = static_cast<int16_t>(value(i));
      if (image.type == Flt32) static_cast<float*>(image.data)[i] = static_cast<float>(value(i));
    }
  }
  // Output in the test unit, applied by one successful frame.
  void UseTestUnit() {
    // setUnit only records the request. The unit is applied inside ReduceImage, so the frame has
    // to be run before the converter is in use.
    reducer.setUnit(kTestUnit);
    ASSERT_TRUE(reducer.ReduceImage());
  }
  // The ROI list already holds the whole image at index 0, so the first rectangle added to a fresh
  // document gets index 1. Right and bottom edges are exclusive.
  TRoiPtr AddRect(reduce::SRectF rect) {
    TRoiPtr roi = reduce::CreateRectRoi("r", rect);
    rois.add(roi);
    return roi;
  }
  static float At(const TypedImageView& v, size_t i) { return ValueAt(v, i); }
};

// ---- Per-frame conversion ---------------------------------------------------------------

TEST(Reducer, PlainFrameTakesTheViewsOfTheStagesThatRan) {
  // A stage that does not run allocates no result of its own to show: its view is that of the
  // stage before it. The four cases cross the two optional stages to check this at each link.
  struct SCase {
    const char* name;
    bool convert;
    bool correct;
  };
  const SCase cases[] = {{"nothing", false, false}, {"convert", true, false}, {"correct", false, true},
                         {"correct and convert", true, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDoc doc;
    SImageData& d = doc.data;
    if (c.correct) {
      auto nuc = d.reduceObjects.GetCorrection(0, true);
      // A gain of 2 doubles every pixel, so a corrected frame differs from the raw one in its
      // numbers as well as in its buffer.
      nuc->Create(kW, kH, 0, reduce::CCorrectionReduceObject::TABLE_GAINS);
      std::fill(nuc->gains.begin(), nuc->gains.end(), 2.0f);
    }
    // Filled with a value no stage here writes, so the zeros expected below prove that the status
    // image is reset for each frame, even when nothing is corrected or converted.
    std::memset(d.status.data, 0x7F, d.numPixels);
    if (c.convert) doc.reducer.setUnit(kTestUnit);
    else doc.reducer.setUnit(COUNTS);
    ASSERT_TRUE(doc.reducer.ReduceImage());
    EXPECT_EQ(d.correctedView.data, c.correct ? d.corrected.data : d.original.data);
    // With no filter in the chain, the filtered and final views must both fall through to this
    // same buffer.
    const void* converted = c.convert ? d.converted.data : d.correctedView.data;
    EXPECT_EQ(d.convertedView.data, converted);
    EXPECT_EQ(d.filteredView.data, converted);
    EXPECT_EQ(d.finalView.data, converted);
    for (size_t i = 0; i < d.numPixels; ++i) {
      const double raw = 100.0 + 10.0 * i;
      // No emissivity is set, so the conversion leaves the number alone and only the gain shows:
      // pixel 3 is 130 raw and 260 when corrected.
      EXPECT_FLOAT_EQ(SDoc::At(d.finalView, i), c.correct ? 2 * raw : raw) << i;
      EXPECT_EQ(static_cast<uint8_t*>(d.status.data)[i], 0) << i;
    }
  }
}

// Init calls are counted to show when a converter is set up: at the first frame after a change of
// unit or scale, not at the setter and not at every frame.
TEST(Reducer, UnitIsAppliedOnlyWhenItDiffersFromTheAppliedOne) {
  SDoc doc;
  SImageData& d = doc.data;
  doc.reducer.setUnit(kTestUnit);
  ASSERT_TRUE(doc.reducer.ReduceImage());
  EXPECT_EQ(g_control.inits, 1);
  EXPECT_EQ(d.unit, kTestUnit);
  EXPECT_EQ(d.temperatureType, Celsius);
  // The same unit and scale: no new converter.
  ASSERT_TRUE(doc.reducer.ReduceImage());
  EXPECT_EQ(g_control.inits, 1);
  // A scale change alone is a change.
  doc.reducer.setTemperatureType(Kelvin);
  EXPECT_EQ(g_control.inits, 1);  // lazily, at the next frame
  ASSERT_TRUE(doc.reducer.ReduceImage());
  EXPECT_EQ(g_control.inits, 2);
  EXPECT_EQ(d.temperatureType, Kelvin);
}

TEST(Reducer, RefusedUnitChangeFailsAndKeepsTheAppliedUnitAndFrame) {
  struct SCase {
    const char* name;
    bool sourceInfo;
    EUnit unit;
  };
  // Radiance is offered by no converter for a counts recording.
  const SCase cases[] = {{"no source information", false, kTestUnit}, {"unit nobody offers", true, RADIANCE_USER},
                         {"no unit", true, UNIT_ERROR}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDoc doc(UInt16, FramePlain, c.sourceInfo);
    SImageData& d = doc.data;
    // Set by hand because the case without source information has no successful frame beforehand
    // that would have set it.
    d.unit = COUNTS;
    doc.reducer.setUnit(COUNTS);
    if (c.sourceInfo) {
      ASSERT_TRUE(doc.reducer.ReduceImage());
    }
    // The views are copied before the refused change, so the checks below can show that they were
    // not redirected at all.
    const TypedImageView corrected = d.correctedView, converted = d.convertedView, final = d.finalView;
    // Adding a filter puts the chain's status to busy. Since it is still busy at the end, the
    // failed calls cannot have reached the filter chain.
    doc.reducer.AddFilter(std::make_shared<CAddFilter>());
    doc.reducer.setUnit(c.unit);
    EXPECT_FALSE(doc.reducer.ReduceImage());
    EXPECT_FALSE(doc.reducer.Reduce());
    EXPECT_EQ(d.unit, COUNTS);
    // The context must fall back to the applied unit and not keep the refused one, or the data and
    // the unit shown for it would disagree.
    EXPECT_EQ(doc.reducer.convertContext().unit(), COUNTS);
    EXPECT_FALSE(doc.reducer.convertContext().needToConvert());
    EXPECT_EQ(d.correctedView.data, corrected.data);
    EXPECT_EQ(d.convertedView.data, converted.data);
    EXPECT_EQ(d.finalView.data, final.data);
    EXPECT_EQ(doc.reducer.filterStatus(), kFilterBusy);  // the chain did not run
  }
}

TEST(Reducer, SuperframeIsMergedThenConvertedPerPixelPreset) {
  SDoc doc(UInt16, FrameSuperframe);
  SImageData& d = doc.data;
  d.isSuperframe = true;
  d.subframeValid[0] = d.subframeValid[1] = true;
  // Preset 0 is taken unless above its high threshold (15000), then preset 1.
  doc.Fill(d.subframes[0], [](size_t i) { return i % 2 ? 20000.0 : 100.0 + i; });
  doc.Fill(d.subframes[1], [](size_t i) { return 7.0 + i; });
  doc.UseTestUnit();
  // The merge writes into the original image, so with no correction the corrected view is that
  // buffer and not one of the subframes.
  EXPECT_EQ(d.correctedView.data, d.original.data);
  EXPECT_EQ(d.finalView.data, d.converted.data);
  // Only a lower bound, since how many calls a frame takes is not part of what is tested. It shows
  // that the overload with the preset map was chosen.
  EXPECT_GE(g_control.presetMapConversions, 1);
  const auto* map = static_cast<const uint8_t*>(d.presetMap.data);
  for (size_t i = 0; i < d.numPixels; ++i) {
    const double merged = i % 2 ? 7.0 + i : 100.0 + i;
    EXPECT_EQ(static_cast<uint16_t*>(d.original.data)[i], merged) << i;
    EXPECT_EQ(map[i], i % 2 ? 1 : 0) << i;
    EXPECT_FLOAT_EQ(SDoc::At(d.finalView, i), merged) << i;
  }
}

// Each case first reduces a good frame and then makes one step fail. The early views go back to
// the raw frame, while the final view and the filter chain stay as the last good frame left them.
TEST(Reducer, FailedFrameStepShowsTheRawFrameAndKeepsTheLastResult) {
  enum EFault { UpdateFails, ConvertFails, MergeFails };
  struct SCase {
    const char* name;
    uint32_t kind;
    EFault fault;
  };
  const SCase cases[] = {
      {"plain, update", FramePlain, UpdateFails},          {"plain, convert", FramePlain, ConvertFails},
      {"superframe, update", FrameSuperframe, UpdateFails}, {"superframe, convert", FrameSuperframe, ConvertFails},
      {"superframe, merge", FrameSuperframe, MergeFails},   {"abated, update", FrameAbated, UpdateFails},
      {"abated, convert", FrameAbated, ConvertFails},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only uint16 and float frames can be merged.
    SDoc doc(c.fault == MergeFails ? Int16 : UInt16, c.kind);
    SImageData& d = doc.data;
    d.isSuperframe = c.kind == FrameSuperframe;
    d.isAbated = c.kind == FrameAbated;
    d.subframeValid[0] = d.subframeValid[1] = c.kind != FramePlain;
    // No subframes are merged for an abated frame, so the test supplies the preset map itself,
    // with preset 0 everywhere.
    if (c.kind == FrameAbated) std::memset(d.presetMap.data, 0, d.numPixels);
    auto filter = std::make_shared<CAddFilter>();
    doc.reducer.AddFilter(filter);
    doc.reducer.setUnit(kTestUnit);
    // An Int16 frame can never be merged, so this case has no good frame first and is compared
    // with the state before any frame.
    if (c.fault != MergeFails) {
      ASSERT_TRUE(doc.reducer.ReduceImage());
      ASSERT_EQ(filter->processed, 1);
    }
    const void* lastFinal = d.finalView.data;
    const int status = doc.reducer.filterStatus();

    // Switched on only now, after the good frame, so that the unit is already applied and the
    // failure comes from the frame step and not from the unit change.
    g_control.failUpdate = c.fault == UpdateFails;
    g_control.failConvert = c.fault == ConvertFails;
    const int processed = filter->processed;
    EXPECT_FALSE(doc.reducer.ReduceImage());
    EXPECT_EQ(d.correctedView.data, d.original.data);
    EXPECT_EQ(d.convertedView.data, d.original.data);
    EXPECT_EQ(d.finalView.data, lastFinal);
    EXPECT_EQ(filter->processed, processed);
    EXPECT_EQ(doc.reducer.filterStatus(), status);
  }
}

// ---- Filter chain -----------------------------------------------------------------------

TEST(Reducer, ChainWithoutARunningFilterShowsTheConvertedFrame) {
  struct SCase {
    const char* name;
    int filters;  // 0 none, 1 one inactive, 2 one active
    bool enabled;
  };
  const SCase cases[] = {{"empty chain", 0, true}, {"only an inactive filter", 1, true}, {"disabled", 2, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDoc doc;
    // The filter would report an error if it were asked. The ready status expected below therefore
    // also shows that a filter which does not run has no say in it.
    auto filter = std::make_shared<CAddFilter>(1.0f, kFilterError);
    if (c.filters > 0) doc.reducer.AddFilter(filter);
    filter->setActive(c.filters == 2);
    doc.reducer.setFiltersEnabled(c.enabled);
    doc.UseTestUnit();
    SImageData& d = doc.data;
    EXPECT_EQ(d.filteredView.data, d.convertedView.data);
    EXPECT_EQ(d.finalView.data, d.convertedView.data);
    EXPECT_EQ(doc.reducer.filterStatus(), kFilterReady);
    EXPECT_FALSE(doc.reducer.filtersActive());
    EXPECT_EQ(filter->processed, 0);
  }
}

// The status of the chain is the largest one among the active filters, whatever their position, so
// an error is not hidden by a later filter that is ready.
TEST(Reducer, ActiveFiltersRunInOrderAndTheHighestStatusWins) {
  struct SCase {
    std::vector<int> statuses;
    std::vector<bool> active;
    int expected;
  };
  const SCase cases[] = {
      {{kFilterError, kFilterBusy}, {true, true}, kFilterError},
      {{kFilterBusy, kFilterError}, {true, true}, kFilterError},
      {{kFilterReady, kFilterBusy}, {true, true}, kFilterBusy},
      {{kFilterReady, kFilterReady}, {true, true}, kFilterReady},
      {{kFilterError, kFilterReady}, {false, true}, kFilterReady},  // inactive filters do not count
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.statuses));
    SDoc doc;
    std::vector<std::shared_ptr<CAddFilter>> filters;
    for (size_t i = 0; i < c.statuses.size(); ++i) {
      filters.push_back(std::make_shared<CAddFilter>(i == 0 ? 1.0f : 10.0f, c.statuses[i]));
      filters.back()->setActive(c.active[i]);
      doc.reducer.AddFilter(filters.back());
    }
    // A chain that has not run since it was changed counts as busy, whatever its filters would
    // report.
    EXPECT_EQ(doc.reducer.filterStatus(), kFilterBusy);
    doc.UseTestUnit();
    SImageData& d = doc.data;
    EXPECT_EQ(doc.reducer.filterStatus(), c.expected);
    // A sum does not depend on the order of its terms, so the order is checked by the buffer: the
    // result has to be the frame of the filter added last.
    EXPECT_EQ(d.filteredView.data, filters.back()->out.data);
    EXPECT_EQ(d.finalView.data, d.filteredView.data);
    const float added = (c.active[0] ? 1.0f : 0.0f) + 10.0f;
    for (size_t i = 0; i < d.numPixels; ++i)
      EXPECT_FLOAT_EQ(SDoc::At(d.finalView, i), SDoc::At(d.convertedView, i) + added);
    // Each filter is told the unit the frame is really in.
    EXPECT_EQ(filters.back()->unit, kTestUnit);
  }
}

TEST(Reducer, RemovedFilterLivesUntilTheNextChainRun) {
  SDoc doc;
  auto filter = std::make_shared<CAddFilter>();
  // Watches the filter without owning it. Once the test drops its own pointer, only the reducer
  // can be keeping it alive.
  const std::weak_ptr<CAddFilter> alive = filter;
  doc.reducer.AddFilter(filter);
  doc.UseTestUnit();
  ASSERT_EQ(doc.data.finalView.data, filter->out.data);

  doc.reducer.RemoveFilter(filter);
  EXPECT_EQ(doc.reducer.numFilters(), 0u);
  EXPECT_EQ(doc.reducer.filterStatus(), kFilterBusy);
  filter.reset();
  // finalView still points into the removed filter's frame.
  EXPECT_FALSE(alive.expired());
  // Running the chain points the final view at the converted frame, and only after that may the
  // removed filter and its buffer be released.
  doc.reducer.RunFilterChain();
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(doc.data.finalView.data, doc.data.convertedView.data);

  // A filter not in the chain changes nothing.
  doc.reducer.RemoveFilter(std::make_shared<CAddFilter>());
  EXPECT_EQ(doc.reducer.filterStatus(), kFilterReady);
}

TEST(Reducer, MovesInsideTheChainOnly) {
  struct SCase {
    const char* name;
    int filter;  // index moved by MoveFilter, or -1 for MoveFilterByIndex
    // For MoveFilter this is an offset and b is unused. For MoveFilterByIndex, a is the index to
    // move from and b the one to move to.
    int a;
    int b;
    const char* order;
  };
  // The two calls differ over longer distances. MoveFilter swaps two filters, so moving A by +2
  // gives CBA, while MoveFilterByIndex takes the filter out and shifts the rest, so 0 to 2 gives
  // BCA. A target outside the chain leaves the order alone.
  const SCase cases[] = {
      {"first by -1", 0, -1, 0, "ABC"},     {"last by +1", 2, 1, 0, "ABC"},       {"middle by +1", 1, 1, 0, "ACB"},
      {"first by +2", 0, 2, 0, "CBA"},      {"not in chain", 3, 1, 0, "ABC"},     {"index 0 to 2", -1, 0, 2, "BCA"},
      {"index 2 to 0", -1, 2, 0, "CAB"},    {"index same", -1, 1, 1, "ABC"},      {"index past end", -1, 0, 3, "ABC"},
      {"index negative", -1, -1, 0, "ABC"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDoc doc;
    std::vector<std::shared_ptr<CAddFilter>> f;
    // The fourth filter is never added and serves as the one that is not in the chain.
    for (float add : {1.0f, 2.0f, 3.0f, 4.0f}) f.push_back(std::make_shared<CAddFilter>(add));
    for (int i = 0; i < 3; ++i) doc.reducer.AddFilter(f[i]);
    // Brings the status to ready, so that busy afterwards can only come from a move. A move that
    // changes nothing must not ask for a new run.
    doc.reducer.RunFilterChain();
    ASSERT_EQ(doc.reducer.filterStatus(), kFilterReady);
    if (c.filter >= 0)
      doc.reducer.MoveFilter(f[c.filter], c.a);
    else
      doc.reducer.MoveFilterByIndex(c.a, c.b);
    std::string order;
    // Each filter is recognised by the number it adds: 1 gives A, 2 gives B and 3 gives C.
    for (unsigned i = 0; i < doc.reducer.numFilters(); ++i)
      order += static_cast<char>('A' + static_cast<CAddFilter*>(doc.reducer.filterAt(i).get())->add - 1);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(doc.reducer.filterStatus(), order == "ABC" ? kFilterReady : kFilterBusy);
  }
}

TEST(Reducer, FilterChainSurvivesAStoredChainWithAnUnknownFilter) {
  SDoc from;
  auto gain = CreateImageFilterByName("Gain");
  static_cast<CGainImageFilter*>(gain.get())->setGain(2.5f);
  auto offset = CreateImageFilterByName("Offset");
  offset->setActive(false);
  from.reducer.AddFilter(gain);
  from.reducer.AddFilter(offset);
  from.reducer.setFiltersEnabled(false);

  CXMLFile xml;
  ASSERT_TRUE(xml.Insert(new CXMLFile::CNode("settings"), true));
  ASSERT_TRUE(xml.Child(true));
  ASSERT_TRUE(from.reducer.SaveFilterChain(xml, "/base"));
  // Saving leaves the file's cursor on the new filterChain node, and loading expects to start from
  // there.
  CXMLFile::CNode* chain = xml.GetCurr();
  ASSERT_EQ(chain->name, "filterChain");
  EXPECT_EQ(chain->parent->name, "settings");
  EXPECT_EQ(xml.GetAttribute("enabled"), "false");
  CXMLFile::CNode* filters = chain->FindChild("filters");
  ASSERT_NE(filters, nullptr);
  ASSERT_EQ(filters->NumChildren(), 2u);
  EXPECT_EQ(filters->firstChild->GetAttribute("name"), "Gain");
  // A filter of a name the factory does not know, stored between the two.
  xml.SetCurr(filters->firstChild);
  ASSERT_TRUE(xml.Insert(new CXMLFile::CNode("filter", {{"name", "Sharpen Twice"}}), true));
  // The insertion moved the cursor, so it is put back on the chain node before loading.
  xml.SetCurr(chain);

  SDoc to;
  to.reducer.AddFilter(std::make_shared<CAddFilter>());  // loading appends
  // Takes the status out of busy, so the busy expected after loading comes from the loaded
  // filters.
  to.reducer.RunFilterChain();
  ASSERT_TRUE(to.reducer.LoadFilterChain(xml, "/base"));
  EXPECT_EQ(xml.Curr()->name, "filterChain");
  EXPECT_FALSE(to.reducer.filtersEnabled());
  EXPECT_EQ(to.reducer.filterStatus(), kFilterBusy);
  // The filter already there plus the two known ones. The unknown name is skipped and does not
  // make the load fail, and the filters after it are still read.
  ASSERT_EQ(to.reducer.numFilters(), 3u);
  EXPECT_EQ(to.reducer.filterAt(0)->name(), "Add");
  EXPECT_EQ(to.reducer.filterAt(1)->name(), "Gain");
  EXPECT_FLOAT_EQ(static_cast<CGainImageFilter*>(to.reducer.filterAt(1).get())->gain(), 2.5f);
  EXPECT_TRUE(to.reducer.filterAt(1)->active());
  EXPECT_EQ(to.reducer.filterAt(2)->name(), "Offset");
  EXPECT_FALSE(to.reducer.filterAt(2)->active());
  EXPECT_EQ(to.reducer.filterAt(3), nullptr);

  // Without a "filters" element only the flag is read.
  CXMLFile bare;
  ASSERT_TRUE(bare.Insert(new CXMLFile::CNode("filterChain", {{"enabled", "true"}}), true));
  ASSERT_TRUE(to.reducer.LoadFilterChain(bare, "/base"));
  EXPECT_TRUE(to.reducer.filtersEnabled());
  EXPECT_EQ(to.reducer.numFilters(), 3u);
}

// ---- Single values ----------------------------------------------------------------------

TEST(Reducer, SingleValuesPassThroughTheActiveFiltersAndBack) {
  SDoc doc;
  doc.UseTestUnit();
  auto plus1 = std::make_shared<CAddFilter>(1.0f);
  auto plus100 = std::make_shared<CAddFilter>(100.0f);
  auto off = std::make_shared<CAddFilter>(1000.0f);
  off->setActive(false);
  for (const auto& f : {plus1, off, plus100}) doc.reducer.AddFilter(f);
  // Changed after the unit was applied, and no frame is run again: the converter reads the
  // emissivity for each value.
  doc.data.reduceObjects.GetObjectParameters(true)->emissivity = 0.5f;

  float out = 0;
  uint8_t status = 9;
  ASSERT_TRUE(doc.reducer.BaseToOutput(10.0f, out, status, 0));
  // Conversion comes first and the filters follow: 10 / 0.5 = 20, then + 1 and + 100 give 121. The
  // inactive filter adds nothing. The way back undoes the filters first, 121 - 101 = 20, and then
  // the conversion, 20 · 0.5 = 10.
  EXPECT_FLOAT_EQ(out, 10.0f / 0.5f + 101.0f);
  float back = 0;
  ASSERT_TRUE(doc.reducer.OutputToBase(out, back, status, 0));
  EXPECT_FLOAT_EQ(back, 10.0f);
  // The guess sees the value with the filters undone: 1101 - 101 = 1000 is not above 1000.
  EXPECT_EQ(doc.reducer.GuessPresetFromOutput(1101.0f), 2);
  EXPECT_EQ(doc.reducer.GuessPresetFromOutput(1102.0f), 5);

  EXPECT_TRUE(doc.reducer.isReversable());
  off->reversible = false;  // inactive, yet it breaks the way back
  EXPECT_FALSE(doc.reducer.isReversable());
  // With the chain switched off its filters no longer matter, neither for reversibility nor for
  // the values, so only the conversion to 20 remains.
  doc.reducer.setFiltersEnabled(false);
  EXPECT_TRUE(doc.reducer.isReversable());
  ASSERT_TRUE(doc.reducer.BaseToOutput(10.0f, out, status, 0));
  EXPECT_FLOAT_EQ(out, 20.0f);
}

TEST(Reducer, CorrectionSwitchesMasksAndUnits) {
  SDoc doc;
  auto& objs = doc.data.reduceObjects;
  auto p1 = objs.GetCorrection(1, true);
  p1->Create(kW, kH, 1, reduce::CCorrectionReduceObject::TABLE_OFFSETS);
  auto p3 = objs.GetCorrection(3, true);
  p3->Create(kW, kH, 3, reduce::CCorrectionReduceObject::TABLE_BADPIXELS);
  // Bit n of a mask stands for preset n, so preset 1 gives 0x2 and preset 3 gives 0x8.
  EXPECT_EQ(doc.reducer.hasNUCMask(), 0x2u);
  EXPECT_EQ(doc.reducer.hasBPMask(), 0x8u);
  EXPECT_TRUE(doc.reducer.hasNUC() && doc.reducer.hasBP());

  EXPECT_TRUE(doc.reducer.applyNUC());
  doc.reducer.setApplyNUC(false);
  doc.reducer.setApplyBP(false);
  // The switches live in the reduce objects and not in the reducer, so anything else that reads
  // that configuration sees the same setting.
  EXPECT_FALSE(objs.GetCorrectionCfg(false)->applyNUC);
  EXPECT_FALSE(doc.reducer.applyBP());

  // Starts with a unit that is not offered, to show that success replaces the list. In the failing
  // call further down the same entry has to survive.
  std::vector<EUnit> units{RGB_24_BIT};
  ASSERT_TRUE(doc.reducer.GetUnits(units));
  EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, kTestUnit}));

  SDoc bare(UInt16, FramePlain, false);
  units = {RGB_24_BIT};
  EXPECT_FALSE(bare.reducer.GetUnits(units));
  EXPECT_EQ(units, std::vector<EUnit>{RGB_24_BIT});
  EXPECT_EQ(bare.reducer.hasNUCMask(), 0u);
}

// ---- ROIs with their own object parameters ----------------------------------------------

TEST(Reducer, RoiOwnValuesOnlyWhereTheConverterCanRedoThem) {
  struct SCase {
    const char* name;
    bool filterRan;
    bool converterTakesParameters;
    ERoiType type;
    bool ownEmissivity;
    bool expectOwn;
  };
  const SCase cases[] = {
      {"own emissivity", false, true, ERoiType::Rect, true, true},
      {"filter ran", true, true, ERoiType::Rect, true, false},
      {"converter ignores parameters", false, false, ERoiType::Rect, true, false},
      {"nothing of its own", false, true, ERoiType::Rect, false, false},
      {"isotherm", false, true, ERoiType::Isotherm, true, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDoc doc;
    // Has to follow the construction of the document, which resets the controls.
    g_control.ownParameters = c.converterTakesParameters;
    if (c.filterRan) doc.reducer.AddFilter(std::make_shared<CAddFilter>());
    doc.data.reduceObjects.GetObjectParameters(true)->emissivity = 1.0f;
    TRoiPtr image = doc.rois.at(0);
    // The whole image is given an emissivity of its own too, to show that ROI 0 is left out even
    // when it asks for one.
    image->useEmissivity = true;
    image->emissivity = 0.25;
    TRoiPtr roi = doc.AddRect({1, 1, 3, 3});  // pixels (1..2, 1..2)
    // Only the type is changed and the rectangle stays, so the isotherm case differs from the
    // first one in nothing but its kind.
    roi->type = c.type;
    roi->useEmissivity = c.ownEmissivity;
    roi->emissivity = 0.5;
    roi->useOwnValues = true;  // left from an earlier frame
    doc.reducer.setUnit(kTestUnit);
    ASSERT_TRUE(doc.reducer.Reduce());

    EXPECT_EQ(roi->useOwnValues, c.expectOwn);
    EXPECT_FALSE(image->useOwnValues);
    EXPECT_TRUE(image->values.empty());
    if (!c.expectOwn) continue;
    ASSERT_EQ(roi->values.size(), 4u);
    // Indices run row by row, y · 4 + x, so (1, 1) is 5 and (2, 2) is 10.
    const uint32_t pixels[] = {5, 6, 9, 10};
    double centre = 0;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(roi->indices[i], pixels[i]);
      EXPECT_FLOAT_EQ(roi->values[i], (100.0f + 10.0f * pixels[i]) / 0.5f);
      centre += roi->values[i] / 4.0;
    }
    // The rectangle's centre lies where its four pixels meet, so the value there is their mean:
    // (300 + 320 + 380 + 400) / 4 = 350.
    EXPECT_NEAR(roi->centerValue, centre, 1e-3);
    // The frame itself keeps the recording's emissivity.
    EXPECT_FLOAT_EQ(SDoc::At(doc.data.finalView, 5), 150.0f);
  }
}

// ---- Emissivity search ------------------------------------------------------------------

TEST(Reducer, EmissivitySearchMeetsTheTargetOrEndsAtTheNearestEnd) {
  struct SCase {
    const char* name;
    bool rising;  // mean = 100 · e, else 100 / e
    float target;
    float emissivity;
    float mean;
  };
  // Emissivity is searched between 0.0001 and 1. Falling means run from 100 upwards, so a target
  // of 50 ends at e = 1 with 100. Rising means run from 0.01 to 100, so -5 ends at the lower limit
  // and 500 at the upper one. The call still succeeds and reports the mean really reached.
  const SCase cases[] = {
      {"falling, reachable", false, 200.0f, 0.5f, 200.0f},
      {"falling, below every mean", false, 50.0f, 1.0f, 100.0f},
      {"rising, reachable", true, 25.0f, 0.25f, 25.0f},
      {"rising, below every mean", true, -5.0f, 0.0001f, 0.01f},
      {"rising, above every mean", true, 500.0f, 1.0f, 100.0f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDoc doc;
    doc.Fill(doc.data.original, [](size_t) { return 100.0; });
    doc.UseTestUnit();
    g_control.rising = c.rising;
    TRoiPtr roi = doc.AddRect({0, 0, 2, 2});
    float e = -1, t = -1;
    // Cleared just before the search, so that only its own measurements count towards the limit
    // below.
    g_control.indexConversions = 0;
    ASSERT_TRUE(doc.reducer.CalcEmissivity(1, c.target, e, t));
    EXPECT_NEAR(e, c.emissivity, 1e-6);
    EXPECT_NEAR(t, c.mean, std::fabs(c.mean) * 1e-4);
    // Three probes and at most fourteen bisection steps.
    EXPECT_LE(g_control.indexConversions, 17);
  }
}

TEST(Reducer, EmissivitySearchRefusesWhatItCannotMeasure) {
  struct SCase {
    const char* name;
    unsigned index;
    bool sourceInfo;
    ERoiType type;
    double pixelValue;
    EUnit unit;
  };
  const SCase cases[] = {
      {"whole image", 0, true, ERoiType::Rect, 100, kTestUnit},
      {"past the end", 2, true, ERoiType::Rect, 100, kTestUnit},
      {"isotherm", 1, true, ERoiType::Isotherm, 100, kTestUnit},
      {"no source information", 1, false, ERoiType::Rect, 100, kTestUnit},
      {"no valid pixel", 1, true, ERoiType::Rect, 0, kTestUnit},
      {"unit nobody offers", 1, true, ERoiType::Rect, 100, RADIANCE_USER},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SDoc doc(UInt16, FramePlain, c.sourceInfo);
    doc.Fill(doc.data.original, [&](size_t) { return c.pixelValue; });
    // No frame is reduced after this, so a unit that cannot be applied is met inside the search
    // itself.
    doc.reducer.setUnit(c.unit);
    TRoiPtr roi = doc.AddRect({0, 0, 2, 2});
    roi->type = c.type;
    // Values no search can return. They must still be there after a refusal, so a caller's
    // previous results are not overwritten.
    float e = -1, t = -1;
    EXPECT_FALSE(doc.reducer.CalcEmissivity(c.index, 300.0f, e, t));
    EXPECT_EQ(e, -1);
    EXPECT_EQ(t, -1);
  }
}

}  // namespace
}  // namespace zvk::ir
