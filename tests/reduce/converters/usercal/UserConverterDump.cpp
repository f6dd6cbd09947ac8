// Prints what the user-calibration converter computes, for usercal_ref.py --converter to
// check against its model of the chain: per configuration (temperature model, background
// value or image, transmission, output unit and temperature unit) the parameters the
// converter set up, a random two-preset frame, and the results of every conversion form, in
// the golden file's text layout ("case", "NAME TYPE COUNT HEX" lines, "end").

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "UserCalRecording.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/UserConverter.h"

namespace {

using namespace zvk;

// Builds a two-preset calibration for each configuration, initialises a converter from it and
// prints its parameters, the input frame and the outputs as hex fields on standard output. Case
// does one configuration from set-up to results, Field writes each value, and main runs the sweep
// or the single document case. The inputs are printed beside the results, so a reader can
// recompute them without repeating the random draws. The exit status is nonzero when any
// configuration failed.
constexpr unsigned kWidth = 24;
constexpr unsigned kHeight = 16;
constexpr unsigned kPixels = kWidth * kHeight;

// Writes the bytes in memory order, so on a little-endian machine the int32 value 1 prints as "i 1
// 01000000". The count is in elements, not bytes. With n = 0 the pointer is never read and may be
// null, which the optional columns in Case rely on.
template <typename T>
void Field(const std::string& name, char type, const T* values, size_t n) {
  std::printf("%s %c %zu ", name.c_str(), type, n);
  const auto* bytes = reinterpret_cast<const unsigned char*>(values);
  for (size_t i = 0; i < n * sizeof(T); ++i) std::printf("%02x", bytes[i]);
  std::printf("\n");
}
template <typename T>
void Field(const std::string& name, char type, const std::vector<T>& v) {
  Field(name, type, v.data(), v.size());
}
void Field(const std::string& name, double v) { Field(name, 'd', &v, 1); }
void Field(const std::string& name, int32_t v) { Field(name, 'i', &v, 1); }

// The counts of the document test's read-out and ROI pixels
// (tests/app/document/DocumentUser_test.cpp).
constexpr uint16_t kDocumentCounts[] = {6400, 3900, 4100, 4300, 4600, 4800, 5000};

int Case(test::EUserModel model, bool image, float transmission, EUnit unit, ETempType scale, unsigned seed,
         bool document = false) {
  reduce::CReduceObjectArray objs;
  auto info = objs.GetSourceInfo(true);
  info->imageWidth = kWidth;
  info->imageHeight = kHeight;
  // Only the first two of the eight presets are available, matching the two the record, the preset
  // map and the Update call use.
  for (int p = 0; p < 8; ++p) info->presets[p].available = p < 2;
  auto params = objs.GetObjectParameters(true);
  params->emissivity = document ? 1.0f : 0.93f;
  params->estAtmosphericTransmission = transmission;
  auto record = test::UserCalRecord(model, 2);
  for (int p = 0; p < 2 && !document; ++p) {
    if (image) {
      test::AddUserCalBackground(record->cal, p, kWidth, kHeight);
    } else {
      record->cal.SetBackgroundType(p, CKeloFile::BackgroundValue);
      record->cal.SetBackgroundValue(p, 25.0 + 10.0 * p);
    }
  }
  if (image) {
    // Offset orders, so that the image enters.
    const double line[2] = {-2.0e-4, 3.1e-7};
    record->cal.SetOverrideCoefficients(0, -1, line, true);
    record->cal.SetOverrideCoefficients(1, -2, line, true);
  }
  objs.Add(record);
  reduce::CUserConverter c;
  bool presets[2] = {true, true};
  // Update runs only if Init succeeded. A failure of either returns before anything is printed, so
  // the output holds no half-written case.
  if (!c.Init(COUNTS, Celsius, objs, unit, scale, 0) || !c.Update(objs, presets, 2, 0)) return 1;

  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> counts(800, 7500);
  std::vector<uint16_t> src(kPixels);
  std::vector<uint8_t> map(kPixels);
  for (unsigned i = 0; i < kPixels; ++i) {
    // The draws for counts and map alternate on one generator, so an added draw changes every
    // later value, including the index list.
    src[i] = static_cast<uint16_t>(counts(rng));
    map[i] = static_cast<uint8_t>(rng() % 2);
  }
  // Puts both ends of the 16-bit range into the frame, which the draws from 800 to 7500 never
  // reach. It has to follow the loop; in document mode the seven fixed counts then replace these
  // two.
  src[0] = 0;
  src[1] = 65535;
  if (document) std::copy(std::begin(kDocumentCounts), std::end(kDocumentCounts), src.begin());
  std::vector<uint32_t> idx(60);
  // Drawn independently, so the list is unsorted and may name a pixel twice.
  for (auto& v : idx) v = rng() % kPixels;

  std::printf("case converter\n");
  const int32_t modelCode = c.useLookup() ? 0 : c.useTempPoly() ? 1 : 2;
  Field("model", modelCode);
  Field("needidx", static_cast<int32_t>(c.needIndicies()));
  Field("out_unit", static_cast<int32_t>(unit));
  const reduce::SCommonParams& com = c.common();
  Field("scale", com.scale);
  Field("emis", com.emissivity);
  Field("unit", static_cast<int32_t>(com.tempType));
  Field("upper", com.bandUpper);
  Field("lower", com.bandLower);
  for (int p = 0; p < 2; ++p) {
    const reduce::SRadianceParams& r = c.radianceRecord(p);
    const reduce::STemperatureParams& t = c.temperatureRecord(p);
    const std::string s = "." + std::to_string(p);
    Field("order" + s, r.order);
    // A negative order has two coefficients, like the line set for the image cases, and any other
    // has order + 1, so order 3 prints four.
    Field("c" + s, 'd', r.coefficients, r.order < 0 ? 2 : r.order + 1);
    Field("o" + s, r.offset);
    Field("bg" + s, 'd', r.pixelOffsets, r.pixelOffsets ? kPixels : 0);
    // Columns the current model does not have are null and print with a count of 0, which keeps
    // the set of field names the same for all models.
    Field("lr" + s, 'd', t.lookupRadiances, t.lookupRadiances ? t.lookupCount : 0);
    Field("lt" + s, 'd', t.lookupTemperatures, t.lookupTemperatures ? t.lookupCount : 0);
    Field("to" + s, t.order);
    Field("tc" + s, 'd', t.coefficients, t.coefficients && t.order > 0 ? t.order + 1 : 0);
  }
  Field("src", 'H', src);
  Field("pmap", 'B', map);
  Field("idx", 'I', idx);

  std::vector<float> single(32);
  for (unsigned i = 0; i < 32; ++i) {
    unsigned char st = 0;
    c.SignalToOutput(src[i], single[i], st, 0);
  }
  Field("single", 'f', single);
  // A table by count alone has no pixel position, so it is printed only when the converter needs
  // no indices; the needidx field tells the reader whether to expect it. Counts 1000 to 1255, both
  // included, make the 256 entries.
  if (!c.needIndicies()) {
    std::vector<float> table(256);
    c.SignalToOutput(1000, 1255, table.data(), nullptr, 1);
    Field("table.1", 'f', table);
  }
  const STypedData in{src.data(), UInt16};
  std::vector<float> frame(kPixels), super(kPixels), list(idx.size()), superList(idx.size());
  bool ok = c.BaseToOutput(in, STypedData{frame.data(), Flt32}, nullptr, kPixels);
  // The call stands before && ok so that each form still runs after an earlier one failed, and its
  // output is printed either way.
  ok = c.BaseToOutput(in, map.data(), STypedData{super.data(), Flt32}, nullptr, kPixels) && ok;
  ok = c.BaseToOutput(in, idx.data(), static_cast<unsigned>(idx.size()), STypedData{list.data(), Flt32}, nullptr) && ok;
  ok = c.BaseToOutput(in, map.data(), idx.data(), static_cast<unsigned>(idx.size()),
                      STypedData{superList.data(), Flt32}, nullptr) && ok;
  Field("frame", 'f', frame);
  Field("super", 'f', super);
  Field("list", 'f', list);
  Field("superlist", 'f', superList);
  std::printf("end\n");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // "document": the document test's calibration (the built table pages, emissivity 1, no
  // transmission, no background) with its counts first.
  if (argc == 2 && std::string(argv[1]) == "document")
    return Case(test::EUserModel::Lookup, false, 0.0f, TEMPERATURE_USER, Celsius, 1, true);
  // The sweep makes 36 cases: 3 models, 2 backgrounds, 2 transmissions, and 3 pairs of units.
  // Skipped pairs use up no seed, so the seeds run from 42 to 77, and a value added to an inner
  // loop shifts those of later cases.
  unsigned seed = 42;
  int failures = 0;
  for (auto model : {test::EUserModel::Lookup, test::EUserModel::Polynomial, test::EUserModel::Band})
    for (bool image : {false, true})
      for (float transmission : {0.0f, 0.8f})
        for (EUnit unit : {RADIANCE_USER, TEMPERATURE_USER})
          for (ETempType scale : {Celsius, Kelvin}) {
            if (unit == RADIANCE_USER && scale != Celsius) continue;
            // Failures are summed rather than ending the sweep, so the remaining configurations
            // are still printed.
            failures += Case(model, image, transmission, unit, scale, seed++);
          }
  return failures == 0 ? 0 : 1;
}
