// The Cyanel model's bulk families through their typed dispatchers: the worked values of the
// count rule, the chain, the outputs and the store, and the identities that tie the forms
// together over random frames for every pair. All pairs bit for bit against an independent
// model are bulk_ref.py's.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "zvk/reduce/CyaMeasConv.h"

namespace zvk::test {
namespace {

using reduce::CCyaMeasConv;

// ---- Models ---------------------------------------------------------------------------------

struct SFields {
  // The defaults make the chain transparent: with K1 = 1 and K2 = 0 the object signal equals the
  // count, and with c0 = 0, c1 = 1 and c2 = 0 the radiance equals the signal. A test then changes
  // just the fields it is about.
  double K1 = 1.0, K2 = 0.0;
  bool clip = false;
  double lowerEdge = 0.0, upperEdge = 0.0, underflow = 0.0, overflow = 0.0;
  double c0 = 0.0, c1 = 1.0, c2 = 0.0;
  float R = 1.0e6f, B = 1500.0f, F = 1.0f;
  int64_t driftMode = 0;
  double driftGain = 1.0, driftOffset = 0.0;
  int16_t adjustMode = 0;
  float adjustGain = 1.0f, adjustOffset = 0.0f;
};

// Writes the model's members directly instead of going through init. It does not rebuild the
// tables, so a test of the LUT families must fill them itself or call updateLUT afterwards.
void Apply(CCyaMeasConv& m, const SFields& f) {
  m.K1 = f.K1;
  m.K2 = f.K2;
  m.clipOn = f.clip;
  m.lowerWindowEdge = f.lowerEdge;
  m.upperWindowEdge = f.upperEdge;
  m.underflowLimit = f.underflow;
  m.overflowLimit = f.overflow;
  m.radCoeffs[0] = f.c0;
  m.radCoeffs[1] = f.c1;
  m.radCoeffs[2] = f.c2;
  m.calPar.R = f.R;
  m.calPar.B = f.B;
  m.calPar.F = f.F;
  m.driftPar.driftMode = f.driftMode;
  m.driftGain = f.driftGain;
  m.driftOffset = f.driftOffset;
  m.adjustPar.adjustMode = f.adjustMode;
  m.adjustPar.adjustGain = f.adjustGain;
  m.adjustPar.adjustOffset = f.adjustOffset;
}

// Models are large (their tables): always on the heap.
std::unique_ptr<CCyaMeasConv[]> Models(const std::vector<SFields>& fields) {
  // The models lie side by side in one array. The map and list forms take its base and pick a
  // model by preset number, and models.get() + p hands model p to a one-model form.
  auto models = std::make_unique<CCyaMeasConv[]>(fields.size());
  for (size_t p = 0; p < fields.size(); ++p) Apply(models[p], fields[p]);
  return models;
}

// The window and clip values of the radiance examples: clip at 10 and 1000, warn at 20 and 900.
SFields ClipModel() {
  // The four limits rise in the order underflow, lowerEdge, upperEdge, overflow. Signals outside
  // the outer pair are clipped, and those between an outer and an inner limit keep their value and
  // are just marked.
  SFields f;
  f.K1 = 2.0;
  f.K2 = 100.0;
  f.c0 = 1.0;
  f.c1 = 0.5;
  f.c2 = 0.25;
  f.clip = true;
  f.underflow = 10.0;
  f.lowerEdge = 20.0;
  f.upperEdge = 900.0;
  f.overflow = 1000.0;
  return f;
}

// ---- Typed arrays ---------------------------------------------------------------------------

constexpr EDataType kTypes[] = {Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Flt32, Flt64};

// A buffer of n elements whose type is known only at run time, as the dispatchers take it. The
// fill byte 0xCD lets a test tell an element that was not written from one that was.
struct SArray {
  EDataType type;
  std::vector<unsigned char> bytes;
  SArray(EDataType t, size_t n, unsigned char fill = 0xCD) : type(t), bytes(n * DataTypeWidth(t), fill) {}
  // The view points into this array's own bytes, so it holds only while the array lives and its
  // vector is not resized.
  STypedData typed() { return {bytes.data(), type}; }
  size_t size() const { return bytes.size() / DataTypeWidth(type); }
  template <typename T>
  T at(size_t i) const {
    // Copies the bytes out because the buffer is an array of unsigned char: reading it through a T
    // pointer would break C++ aliasing rules.
    T v;
    std::memcpy(&v, bytes.data() + i * sizeof(T), sizeof(T));
    return v;
  }
  template <typename T>
  void put(size_t i, T v) {
    std::memcpy(bytes.data() + i * sizeof(T), &v, sizeof(T));
  }
  // Element i as a double (every value the tests store fits exactly, bar the 64-bit extremes).
  double value(size_t i) const {
    switch (type) {
      case Int8: return at<signed char>(i);
      case UInt8: return at<unsigned char>(i);
      case Int16: return at<short>(i);
      case UInt16: return at<unsigned short>(i);
      case Int32: return at<int>(i);
      case UInt32: return at<unsigned int>(i);
      case Int64: return static_cast<double>(at<long>(i));
      case UInt64: return static_cast<double>(at<unsigned long>(i));
      case Flt32: return at<float>(i);
      default: return at<double>(i);
    }
  }
  // Stores v, which the caller keeps inside the type's range.
  void set(size_t i, double v) {
    // The range rule matters because casting a double to an integer type that cannot hold its
    // truncated value is undefined in C++, and the source element would then be arbitrary.
    switch (type) {
      case Int8: return put(i, static_cast<signed char>(v));
      case UInt8: return put(i, static_cast<unsigned char>(v));
      case Int16: return put(i, static_cast<short>(v));
      case UInt16: return put(i, static_cast<unsigned short>(v));
      case Int32: return put(i, static_cast<int>(v));
      case UInt32: return put(i, static_cast<unsigned int>(v));
      case Int64: return put(i, static_cast<long>(v));
      case UInt64: return put(i, static_cast<unsigned long>(v));
      case Flt32: return put(i, static_cast<float>(v));
      default: return put(i, v);
    }
  }
};

SArray Doubles(std::initializer_list<double> values) {
  SArray a(Flt64, values.size());
  size_t i = 0;
  for (double v : values) a.set(i++, v);
  return a;
}

// ---- Families -------------------------------------------------------------------------------

enum class EFam { ObjSig, Rad, Temp, TempLUT, RadLUT, ObjSigLUT, ObjSigMap, RadMap, TempMap, ObjSigList, RadList,
                  TempList };
// The tests that cover all families loop over this list, so a new enumerator needs an entry here
// as well as a case in Call.
constexpr EFam kFamilies[] = {EFam::ObjSig,    EFam::Rad,    EFam::Temp,    EFam::TempLUT,
                              EFam::RadLUT,    EFam::ObjSigLUT, EFam::ObjSigMap, EFam::RadMap,
                              EFam::TempMap,   EFam::ObjSigList, EFam::RadList, EFam::TempList};

// One call of a family's dispatcher; the one-model forms use models[0].
struct SInputs {
  // The one-model forms ignore idx and presetMap, the map forms use presetMap, and the list forms
  // need both. The defaults let a test name just what its family reads.
  CCyaMeasConv* models;
  const unsigned int* idx = nullptr;
  const unsigned char* presetMap = nullptr;
  ETempType unit = Kelvin;
};

// The one-model forms are member calls on models[0], while the map and list forms are static and
// take the model array first. The list forms differ from the map forms by the extra idx argument,
// which is how the overload is chosen. The unit reaches the temperature families alone.
void Call(EFam f, const SInputs& in, STypedData dst, STypedData src, unsigned char* flags, unsigned int n) {
  CCyaMeasConv& m = in.models[0];
  switch (f) {
    case EFam::ObjSig: return m.imgToObjectSignal(dst, src, flags, n);
    case EFam::Rad: return m.imgToRad(dst, src, flags, n);
    case EFam::Temp: return m.imgToTemp(dst, src, flags, n, in.unit);
    case EFam::TempLUT: return m.imgToTempLUT(dst, src, flags, n, in.unit);
    case EFam::RadLUT: return m.imgToRadLUT(dst, src, flags, n);
    case EFam::ObjSigLUT: return m.imgToObjectSignalLUT(dst, src, flags, n);
    case EFam::ObjSigMap: return CCyaMeasConv::imgToObjectSignal(in.models, dst, src, in.presetMap, flags, n);
    case EFam::RadMap: return CCyaMeasConv::imgToRad(in.models, dst, src, in.presetMap, flags, n);
    case EFam::TempMap: return CCyaMeasConv::imgToTemp(in.models, dst, src, in.presetMap, flags, n, in.unit);
    case EFam::ObjSigList:
      return CCyaMeasConv::imgToObjectSignal(in.models, dst, src, in.idx, in.presetMap, flags, n);
    case EFam::RadList: return CCyaMeasConv::imgToRad(in.models, dst, src, in.idx, in.presetMap, flags, n);
    case EFam::TempList:
      return CCyaMeasConv::imgToTemp(in.models, dst, src, in.idx, in.presetMap, flags, n, in.unit);
  }
}

// Runs a family over src into a fresh destination of type `out`, with status bytes.
struct SResult {
  SArray dst;
  std::vector<unsigned char> flags;
};

// Takes src by value because typed() hands out a writable pointer. The caller's frame can
// therefore be const and serve many calls. Status bytes start as 0xEE, so one that the family
// skipped stays visible.
SResult Convert(EFam f, const SInputs& in, SArray src, EDataType out) {
  SResult r{SArray(out, src.size()), std::vector<unsigned char>(src.size(), 0xEE)};
  Call(f, in, r.dst.typed(), src.typed(), r.flags.data(), static_cast<unsigned int>(src.size()));
  return r;
}

// ---- Worked values --------------------------------------------------------------------------

// S = 0 × pow − (−r) = r for every pixel: the store of r into each type.
TEST(CyaBulkTest, StoresTruncateAndWrapWithoutSaturating) {
  // Types below 32 bits act like a truncation to int32 that keeps the low bits: 903451 into uint16
  // is 903451 − 13 × 65536 = 51483. A value beyond int32 becomes −2^31, whose low 16 bits are 0,
  // so 5e9 into uint16 gives 0 and not the remainder 61952. uint32 wraps from a wider integer
  // instead: 5e9 − 2^32 = 705032704.
  struct SCase {
    double r;
    EDataType out;
    double want;
  } cases[] = {
      {0x1p15 + 0.5, Int16, -0x1p15}, {-1.5, UInt8, 255},       {3e9, Int32, -0x1p31},
      {5e9, UInt32, 5e9 - 0x1p32},    {5e9, UInt16, 0},          {1e300, UInt16, 0},
      {-0.7, Int8, 0},                {-0.7, UInt64, 0},         {-0.7, UInt32, 0},
      {0x1p63, UInt64, 0x1p63},       {0x1p64, UInt64, 0},       {-1.0, UInt64, 0x1p64 - 1},
      {1e19, UInt64, 1e19},           {1e19, Int64, -0x1p63},    {300.7, UInt8, 44},
      {300.7, Int8, 44},              {40000, Int16, -25536},    {1e39, Flt32, INFINITY},
      {NAN, Int32, -0x1p31},          {NAN, UInt16, 0},          {NAN, UInt64, 0x1p63},
      {INFINITY, UInt64, 0},          {-INFINITY, Int64, -0x1p63}, {903451, UInt16, 51483},
      {903451, Int16, -14053},        {903451, UInt8, 27},       {903451, Int8, 27},
      {0x1p31, UInt32, 0x1p31},       {0x1p31, Int32, -0x1p31},  {0x1p31, Int16, 0},
  };
  for (const SCase& c : cases) {
    SFields f;
    // K1 = 0 cancels the count's term, so the source value 5 matters only in being a valid count.
    // K2 = −r then leaves exactly r, which lets NaN, the infinities and huge values reach the
    // store.
    f.K1 = 0.0;
    f.K2 = -c.r;
    auto models = Models({f});
    const SResult r = Convert(EFam::ObjSig, {models.get()}, Doubles({5.0}), c.out);
    // uint64's 2^64 − 1 reads back as the double 2^64.
    EXPECT_EQ(r.dst.value(0), c.want) << c.r << " into type " << c.out;
  }
}

TEST(CyaBulkTest, CountsAreTruncatedCappedAndInvalidBelowOne) {
  // Truncation comes before the test against one: 0.7 becomes 0 and is invalid, while 1.9 becomes
  // 1 and is valid. NaN counts as invalid, positive infinity is capped to 16383 and negative
  // infinity is invalid.
  auto models = Models({SFields{}});  // S = count; −1 for an invalid element
  struct SCase {
    EDataType in;
    double x;
    double count;
  } cases[] = {
      {Flt64, 16383, 16383}, {Flt64, 1e300, 16383},   {Int32, 70000, 16383}, {UInt16, 65535, 16383},
      {UInt16, 20000, 16383}, {Flt32, 0.7, -1},        {Flt32, 1.9, 1},       {Flt32, 16383.5, 16383},
      {Flt64, 16382.99, 16382}, {Flt64, -0.0, -1},     {Flt64, NAN, -1},      {Flt64, -INFINITY, -1},
      {Flt64, INFINITY, 16383}, {Int8, -3, -1},        {Int16, -5, -1},       {UInt8, 255, 255},
      {Int64, 0x1p40, 16383},  {UInt64, 0x1p63, 16383}, {Flt64, 0.99, -1},    {Flt64, 1.0, 1},
  };
  for (const SCase& c : cases) {
    SArray src(c.in, 1);
    src.set(0, c.x);
    const SResult r = Convert(EFam::ObjSig, {models.get()}, src, Flt64);
    EXPECT_EQ(r.dst.value(0), c.count) << c.x << " of type " << c.in;
    // An invalid element carries status 32, but a capped one carries 0: with the clip window off,
    // nothing in the status tells that 70000 was read as 16383.
    EXPECT_EQ(r.flags[0], c.count < 0 ? 32 : 0) << c.x << " of type " << c.in;
  }
}

TEST(CyaBulkTest, ClipWindowStatusesAndRadianceStores) {
  auto models = Models({ClipModel()});
  // The signal is clipped first and then scaled. 15 lies between underflow 10 and lowerEdge 20, so
  // it keeps its value with status 1: S = 2 × 15 − 100 = −70 and the radiance is 1 − 35 + 1225 =
  // 1191. 5000 is clipped to 1000 with status 4, S = 1900, radiance 903451. 5 is clipped to 10
  // with status 2, S = −80, radiance 1561. The invalid 0 starts as −1 and is clipped likewise, so
  // its status is 32 + 2.
  const SResult r = Convert(EFam::Rad, {models.get()}, Doubles({15, 5000, 70, 5, 0}), Flt64);
  const double want[] = {1191, 903451, 421, 1561, 1561};
  const unsigned char status[] = {1, 4, 0, 2, 34};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(r.dst.value(i), want[i]) << i;
    EXPECT_EQ(r.flags[i], status[i]) << i;
  }
  // The integer stores keep the low bits of 903451, whose remainder modulo 65536 is 51483. As
  // int16 that reads 51483 − 65536 = −14053.
  EXPECT_EQ(Convert(EFam::Rad, {models.get()}, Doubles({5000}), UInt16).dst.value(0), 51483);
  EXPECT_EQ(Convert(EFam::Rad, {models.get()}, Doubles({5000}), Int16).dst.value(0), -14053);
  EXPECT_EQ(Convert(EFam::Rad, {models.get()}, Doubles({5000}), UInt8).dst.value(0), 27);

  // The invalid signal −1 on a window edge that is also the clip value stays, status 33; a
  // clip value above the window gives 36.
  SFields edge = ClipModel();
  // A signal equal to the clip value is not clipped, but one equal to the window edge is already
  // marked, hence 32 + 1.
  edge.lowerEdge = edge.underflow = -1.0;
  SFields high = ClipModel();
  // The invalid signal −1 lies below underflow 10 and above overflow −5 at once. The expected
  // status 32 + 4 and the value built from −5 show that the upper limit wins.
  high.overflow = -5.0;
  auto others = Models({edge, high});
  EXPECT_EQ(Convert(EFam::ObjSig, {others.get()}, Doubles({0}), Flt64).flags[0], 33);
  const SResult h = Convert(EFam::ObjSig, {others.get() + 1}, Doubles({0}), Flt64);
  EXPECT_EQ(h.flags[0], 36);
  EXPECT_EQ(h.dst.value(0), -5.0 * 2 - 100);
}

TEST(CyaBulkTest, TemperaturesOfTheWorkedPixel) {
  // The expected temperature is B / ln(R / S + F): 1500 / ln(1001) = 217.1158 K.
  SFields f;  // count 1000, S = 1000, R 1e6, B 1500, F 1
  SFields floorR = f;
  // A stored R this small is not used as it stands. The expected results correspond to R = 0.2
  // with F = 1, where 1500 / ln(1.0002) is about 7500750, and to R = 0.4 with F = 2, where 1500 /
  // ln(2.0004) is about 2163.418. The limit thus grows with F as 0.2 × F.
  floorR.R = 0.125f;
  SFields floorF = floorR;
  floorF.F = 2.0f;
  auto models = Models({f, floorR, floorF});
  SInputs in{models.get()};
  const SResult k = Convert(EFam::Temp, in, Doubles({1000}), Flt64);
  EXPECT_NEAR(k.dst.value(0), 217.1158, 1e-4);
  EXPECT_EQ(k.flags[0], 0);
  in.unit = Celsius;
  // 217.1158 K is −56.03 °C, truncated to −56. The unsigned types wrap it: 65536 − 56 = 65480 and
  // 256 − 56 = 200.
  EXPECT_EQ(Convert(EFam::Temp, in, Doubles({1000}), UInt16).dst.value(0), 65480);
  EXPECT_EQ(Convert(EFam::Temp, in, Doubles({1000}), Int16).dst.value(0), -56);
  EXPECT_EQ(Convert(EFam::Temp, in, Doubles({1000}), UInt8).dst.value(0), 200);
  in.unit = Rankine;
  // 217.1158 × 1.8 is 390.8 °R, truncated to 390, which wraps in int8 to 390 − 512 = −122.
  EXPECT_EQ(Convert(EFam::Temp, in, Doubles({1000}), Int8).dst.value(0), -122);
  in.unit = Kelvin;
  EXPECT_NEAR(Convert(EFam::Temp, {models.get() + 1}, Doubles({1000}), Flt64).dst.value(0), 7500749.975, 1e-3);
  EXPECT_NEAR(Convert(EFam::Temp, {models.get() + 2}, Doubles({1000}), Flt64).dst.value(0), 2163.418, 1e-3);
  // A unit outside the enumeration is kelvin; an object signal not above 0 is 0 K.
  in.unit = ETempType(99);
  EXPECT_NEAR(Convert(EFam::Temp, in, Doubles({1000}), Flt64).dst.value(0), 217.1158, 1e-4);
  in.unit = Celsius;
  // Count 0 is invalid and enters the chain as the signal −1. That is not above 0, so the
  // temperature is 0 K, or −273.15 °C, truncated toward zero to −273.
  const SResult zero = Convert(EFam::Temp, in, Doubles({0}), Int32);
  EXPECT_EQ(zero.dst.value(0), -273);
  EXPECT_EQ(zero.flags[0], 32);
}

TEST(CyaBulkTest, IndexListRadianceOfTheWorkedPixel) {
  SFields f;
  // Count 1000 gives S = 0.01 × 1000 − 2.5 = 7.5 and the radiance 0.125 + 3 × 7.5 + 0.5 × 56.25 =
  // 50.75. Its truncated value 50 fits all the integer types, so no store wraps here.
  f.K1 = 0.01;
  f.K2 = 2.5;
  f.c0 = 0.125;
  f.c1 = 3.0;
  f.c2 = 0.5;
  SFields order;  // S = 3: (0.1 × 3) × 3 + 0.2 × 3 gives the double above 1.5
  order.c1 = 0.2;
  order.c2 = 0.1;
  auto models = Models({f, order});
  const unsigned int idx[] = {0};
  const unsigned char map[] = {0};
  const SInputs in{models.get(), idx, map};
  for (EDataType out : kTypes) {
    SArray src(UInt16, 1);
    src.set(0, 1000);
    const SResult r = Convert(EFam::RadList, in, src, out);
    // The comparison relies on the two floating types having higher codes than the integer types.
    EXPECT_EQ(r.dst.value(0), out >= Flt32 ? 50.75 : 50.0) << out;
    EXPECT_EQ(r.flags[0], 0);
  }
  const unsigned char second[] = {1};
  // The exact last bit pins the order of the operations: a regrouped polynomial could round to 1.5
  // and fail.
  EXPECT_EQ(Convert(EFam::RadList, {models.get(), idx, second}, Doubles({3}), Flt64).dst.value(0), 1.5 + 0x1p-52);
}

TEST(CyaBulkTest, TablesGiveTheirEntriesInTheUnit) {
  auto models = Models({SFields{}});
  CCyaMeasConv& m = models[0];
  // Filled by hand and not by updateLUT, so the expected numbers depend on the lookup and the unit
  // step alone. The table holds degrees Celsius.
  m.tempLUT[5] = 36.6f;
  m.tempLUT[6] = -0.5f;
  m.tempLUT[7] = 100.0f;
  m.flagLUT[5] = 1;
  SInputs in{models.get()};
  in.unit = Kelvin;
  const SResult k = Convert(EFam::TempLUT, in, Doubles({5.9, 7}), Flt64);
  // The source 5.9 truncates to entry 5, and 36.6 + 273.15 = 309.75. The conversion to kelvin runs
  // in float and is widened afterwards, which is why entry 7 is compared with 373.149994f and not
  // with the double 373.15.
  EXPECT_EQ(k.dst.value(0), 309.75);
  EXPECT_EQ(k.flags[0], 1);
  EXPECT_EQ(k.dst.value(1), static_cast<double>(373.149994f));
  in.unit = Celsius;
  const SResult c = Convert(EFam::TempLUT, in, Doubles({5, 6, 7}), Int16);
  EXPECT_EQ(c.dst.value(0), 36);
  EXPECT_EQ(c.dst.value(1), 0);
  in.unit = Fahrenheit;
  EXPECT_EQ(Convert(EFam::TempLUT, in, Doubles({7}), Flt64).dst.value(0), 212);
  // No scale: nothing written.
  for (ETempType unit : {TempTypeNone, ETempType(5), ETempType(0xFFFFFFFFu)}) {
    // Here the table form differs from the direct one, which treats an unknown unit as kelvin. The
    // table form leaves both the destination and the status bytes as they were.
    in.unit = unit;
    const SResult none = Convert(EFam::TempLUT, in, Doubles({5}), Flt64);
    EXPECT_EQ(none.dst.bytes, std::vector<unsigned char>(8, 0xCD));
    EXPECT_EQ(none.flags[0], 0xEE);
  }
}

// ---- Dispatch -------------------------------------------------------------------------------

TEST(CyaBulkTest, DispatchersRefuseNonScalarCodesAndNEqualZeroTouchesNothing) {
  auto models = Models({SFields{}, SFields{}, SFields{}});
  // The list reaches pixel 7, so the preset map needs eight entries although only five elements
  // are converted. Its presets stay within the three models.
  const unsigned int idx[] = {7, 3, 0, 1, 2};
  const unsigned char map[] = {0, 1, 2, 0, 1, 2, 0, 1};
  const SInputs in{models.get(), idx, map, Celsius};
  for (EFam f : kFamilies) {
    SArray src(UInt16, 5, 3);
    SArray rgb(RGB24, 5);
    std::vector<unsigned char> flags(5, 0xEE);
    // RGB24 takes three bytes per element, hence the 15 bytes compared below. The next two calls
    // put the refused code on the source side, once with the top bit set.
    Call(f, in, rgb.typed(), src.typed(), flags.data(), 5);
    EXPECT_EQ(rgb.bytes, std::vector<unsigned char>(15, 0xCD));
    SArray dst(Flt32, 5);
    Call(f, in, dst.typed(), {src.bytes.data(), InvalidDataType}, flags.data(), 5);
    Call(f, in, dst.typed(), {src.bytes.data(), EDataType(0x80000000u)}, flags.data(), 5);
    EXPECT_EQ(dst.bytes, std::vector<unsigned char>(20, 0xCD));
    EXPECT_EQ(flags, std::vector<unsigned char>(5, 0xEE));
    // n = 0 reads nothing: every pointer may be null.
    Call(f, {models.get()}, {nullptr, Flt64}, {nullptr, Int8}, nullptr, 0);
  }
}

TEST(CyaBulkTest, PresetMapAndIndexListPickTheirModels) {
  SFields a, b, c;
  b.K2 = -10.0;
  c.K2 = -20.0;
  auto models = Models({a, b, c});
  const unsigned char map[] = {0, 2};
  // The presets 0 and 2 turn the same count 1 into 1 − 0 = 1 and 1 + 20 = 21, so a form that used
  // the first model throughout would fail.
  const SResult r = Convert(EFam::ObjSigMap, {models.get(), nullptr, map}, Doubles({1, 1}), Flt64);
  EXPECT_EQ(r.dst.value(0), 1);
  EXPECT_EQ(r.dst.value(1), 21);
  // The list 7, 3: source, destination and status 0 and 1, presets of map[7] and map[3].
  const unsigned int idx[] = {7, 3};
  const unsigned char full[] = {0, 0, 0, 1, 0, 0, 0, 2};
  // Source, destination and status are packed in list order, and only the preset map is read at
  // the pixel number. Element 0 is pixel 7 with preset 2, so 1 + 20 = 21, and element 1 is pixel 3
  // with preset 1, so 2 + 10 = 12.
  const SResult l = Convert(EFam::ObjSigList, {models.get(), idx, full}, Doubles({1, 2}), Flt64);
  EXPECT_EQ(l.dst.value(0), 21);
  EXPECT_EQ(l.dst.value(1), 12);
  EXPECT_EQ(l.flags, (std::vector<unsigned char>{0, 0}));
}

TEST(CyaBulkTest, PresetNumber255UsesTheLastOf256Models) {
  // Preset numbers are bytes and must be read as unsigned: taken as signed, 255 would be −1 and
  // point in front of the array. Model 255 alone gets the offset, so count 4 becomes 1004 only
  // there.
  std::vector<SFields> fields(256);
  fields[255].K2 = -1000.0;
  auto models = Models(fields);
  const unsigned char map[] = {255, 0};
  const unsigned int idx[] = {1, 0};
  EXPECT_EQ(Convert(EFam::RadMap, {models.get(), nullptr, map}, Doubles({4, 4}), Flt64).dst.value(0), 1004);
  // List element 1 is pixel 0, whose preset is 255, so it must equal a direct conversion with the
  // last model.
  const SResult l = Convert(EFam::TempList, {models.get(), idx, map}, Doubles({4, 4}), Flt64);
  EXPECT_EQ(l.dst.value(1), Convert(EFam::Temp, {models.get() + 255}, Doubles({4}), Flt64).dst.value(0));
}

TEST(CyaBulkTest, OneModelExamplesOfTheDispatch) {
  // Counts 4064 and 6686 of the plain model lie at −0.90 °C and 25.988 °C: 0 and 25 in int.
  auto plain = Models({SFields{}});
  SInputs in{plain.get()};
  in.unit = Celsius;
  SArray src(Int16, 2);
  src.set(0, 4064);
  src.set(1, 6686);
  const SResult d = Convert(EFam::Temp, in, src, Flt64);
  EXPECT_NEAR(d.dst.value(0), -0.9, 1e-4);
  EXPECT_NEAR(d.dst.value(1), 25.988, 1e-3);
  // Conversion to int truncates toward zero: −0.9 gives 0, where rounding down would give −1.
  const SResult i = Convert(EFam::Temp, in, src, Int32);
  EXPECT_EQ(i.dst.value(0), 0);
  EXPECT_EQ(i.dst.value(1), 25);
  // 300.7 of radiance into uint8 gives 44.
  SFields rad;
  rad.c0 = 300.7 - 3;
  auto r = Models({rad});
  EXPECT_EQ(Convert(EFam::Rad, {r.get()}, Doubles({3}), UInt8).dst.value(0), 44);
  // int8 −3, clip off: status 32 and the value of the signal −1.
  SArray minus(Int8, 1);
  minus.set(0, -3);
  const SResult m = Convert(EFam::Rad, {r.get()}, minus, Flt64);
  EXPECT_EQ(m.flags[0], 32);
  EXPECT_EQ(m.dst.value(0), 300.7 - 3 - 1);
}

// ---- Identities over random frames ----------------------------------------------------------

// A frame of type t: counts across the whole range, invalid values, and values past 16383.
SArray RandomFrame(EDataType t, size_t n, std::mt19937& rng) {
  // The values are bent to fit the type before set casts them. For int8, fmod keeps the sign and
  // gives −3 to 127. The wider unsigned types turn negatives into 0, which still counts as
  // invalid.
  SArray a(t, n);
  std::uniform_int_distribution<int> pick(-3, 20000);
  std::uniform_real_distribution<double> frac(0.0, 1.0);
  for (size_t i = 0; i < n; ++i) {
    double v = pick(rng);
    // Fractions go just into the floating types, so their frames also exercise the truncation of
    // the count.
    if (t == Flt32 || t == Flt64) v += frac(rng);
    if (t == Int8) v = std::fmod(v, 128.0);
    if (t == UInt8) v = std::fmod(std::fabs(v), 256.0);
    if (v < 0 && (t == UInt16 || t == UInt32 || t == UInt64)) v = 0;
    if (t == Int16 || t == UInt16) v = std::fmin(v, 32767.0);
    a.set(i, v);
  }
  return a;
}

// Models with the clip window on and off, drift and adjustment on and off.
std::vector<SFields> MixedModels() {
  SFields a = ClipModel();
  // Keeps the window limits of the first model while the clip is off, so a form that applied them
  // without looking at the switch would disagree with the others.
  SFields b = ClipModel();
  b.clip = false;
  b.driftMode = 1;
  b.driftGain = 1.25;
  b.driftOffset = -3.0;
  b.adjustMode = 2;
  b.adjustGain = 0.75f;
  b.adjustOffset = 12.0f;
  b.F = 1.5f;
  SFields c = b;
  c.clip = true;
  c.lowerEdge = 200.0;
  c.upperEdge = 15000.0;
  c.underflow = 100.0;
  c.overflow = 16000.0;
  c.K1 = 1.0e-2;
  c.K2 = 3.0;
  return {a, b, c};
}

TEST(CyaBulkTest, FormsAgreeForEveryPair) {
  // A fixed seed makes a failure repeatable. The frames are drawn in loop order, so adding or
  // moving a type changes the data of the types after it.
  std::mt19937 rng(47);
  auto models = Models(MixedModels());
  constexpr size_t n = 600;  // more than two blocks
  // The identity list makes the list form visit the same pixels in the same order as the map form,
  // so their outputs can be compared byte for byte.
  std::vector<unsigned int> identity(n);
  for (size_t i = 0; i < n; ++i) identity[i] = static_cast<unsigned int>(i);
  std::vector<unsigned char> randomMap(n);
  for (auto& p : randomMap) p = static_cast<unsigned char>(rng() % 3);
  struct SPair {
    EFam one, map, list;
  } pairs[] = {{EFam::ObjSig, EFam::ObjSigMap, EFam::ObjSigList},
               {EFam::Rad, EFam::RadMap, EFam::RadList},
               {EFam::Temp, EFam::TempMap, EFam::TempList}};
  for (EDataType in : kTypes) {
    const SArray src = RandomFrame(in, n, rng);
    for (EDataType out : kTypes) {
      for (const SPair& p : pairs) {
        for (unsigned char preset = 0; preset < 3; ++preset) {
          // A map filled with one preset must reduce the map form to the one-model form of that
          // preset.
          const std::vector<unsigned char> constant(n, preset);
          const SResult one = Convert(p.one, {models.get() + preset, nullptr, nullptr, Fahrenheit}, src, out);
          const SResult map = Convert(p.map, {models.get(), nullptr, constant.data(), Fahrenheit}, src, out);
          ASSERT_EQ(one.dst.bytes, map.dst.bytes) << in << " into " << out << " preset " << int(preset);
          ASSERT_EQ(one.flags, map.flags);
          // Both results start with the same fill, so equality alone would miss a status byte that
          // both forms skipped. Finding no 0xEE rules that out.
          ASSERT_EQ(std::count(one.flags.begin(), one.flags.end(), 0xEE), 0);
        }
        const SResult map = Convert(p.map, {models.get(), nullptr, randomMap.data(), Rankine}, src, out);
        const SResult list = Convert(p.list, {models.get(), identity.data(), randomMap.data(), Rankine}, src, out);
        ASSERT_EQ(map.dst.bytes, list.dst.bytes) << in << " into " << out;
        ASSERT_EQ(map.flags, list.flags);
        // Without status bytes: the same values, no byte written.
        SArray bare(out, n);
        std::vector<unsigned char> untouched(n, 0xEE);
        // Status bytes are optional, hence the null pointer. The temporary copy of src lives until
        // the end of this full expression, so the view into it is good for the whole call.
        Call(p.list, {models.get(), identity.data(), randomMap.data(), Rankine}, bare.typed(),
             SArray(src).typed(), nullptr, static_cast<unsigned int>(n));
        ASSERT_EQ(bare.bytes, list.dst.bytes);
      }
    }
  }
}

TEST(CyaBulkTest, TableFamiliesGiveTheTablesOfUpdateLut) {
  std::vector<SFields> fields = MixedModels();
  auto models = Models(fields);
  std::mt19937 rng(4747);
  for (size_t p = 0; p < fields.size(); ++p) {
    CCyaMeasConv& m = models[p];
    // Must come before the lookups: Models sets the parameters but does not fill the tables.
    m.updateLUT();
    SArray counts(UInt16, CCyaMeasConv::kTableSize);
    // Count k reads entry k, so the converted frame should be the table itself and memcmp can
    // compare them whole. Celsius is the unit the temperature table is kept in, so no conversion
    // step alters the bits.
    for (int k = 0; k < CCyaMeasConv::kTableSize; ++k) counts.set(k, k);
    const SInputs in{&m, nullptr, nullptr, Celsius};
    const SResult t = Convert(EFam::TempLUT, in, counts, Flt32);
    const SResult r = Convert(EFam::RadLUT, in, counts, Flt32);
    const SResult s = Convert(EFam::ObjSigLUT, in, counts, Flt32);
    const SResult chain = Convert(EFam::ObjSig, in, counts, Flt32);
    ASSERT_EQ(std::memcmp(t.dst.bytes.data(), m.tempLUT, sizeof m.tempLUT), 0);
    ASSERT_EQ(std::memcmp(r.dst.bytes.data(), m.radLUT, sizeof m.radLUT), 0);
    ASSERT_EQ(std::memcmp(s.dst.bytes.data(), m.objSigLUT, sizeof m.objSigLUT), 0);
    // The tables hold the chain's outcome of every count, rounded to float.
    ASSERT_EQ(s.dst.bytes, chain.dst.bytes);
    ASSERT_EQ(chain.flags, std::vector<unsigned char>(m.flagLUT, m.flagLUT + CCyaMeasConv::kTableSize));
    ASSERT_EQ(t.flags, chain.flags);
    // Any source type: the entry of its count (entry 0 for invalid elements).
    for (EDataType type : kTypes) {
      const SArray src = RandomFrame(type, 300, rng);
      const SResult lut = Convert(EFam::ObjSigLUT, in, src, Flt64);
      // Goes through Flt32 on purpose: the table entries are floats, so a direct result in double
      // would differ in the digits that the table has rounded away.
      const SResult direct = Convert(EFam::ObjSig, in, src, Flt32);
      for (size_t i = 0; i < 300; ++i) {
        ASSERT_EQ(lut.dst.value(i), direct.dst.value(i)) << type << " " << src.value(i);
        ASSERT_EQ(lut.flags[i], direct.flags[i]);
      }
    }
  }
}

TEST(CyaBulkTest, EightBitSourcesMatchSixteenBitOnes) {
  auto models = Models(MixedModels());
  std::vector<unsigned char> map(256);
  std::vector<unsigned int> idx(256);
  for (size_t i = 0; i < 256; ++i) {
    map[i] = static_cast<unsigned char>(i % 3);
    // The reversed list makes the list forms take their presets from other pixels than the map
    // forms do, without leaving the 256 map entries.
    idx[i] = static_cast<unsigned int>(255 - i);
  }
  // Only the first model needs its tables, because the LUT families are one-model forms and Call
  // gives them models[0].
  models[0].updateLUT();
  const SInputs in{models.get(), idx.data(), map.data(), Celsius};
  // The 8-bit frames run through the full range of their types, 0 to 255 and −128 to 127, and the
  // 16-bit ones hold the same numbers. For a given family and output, any difference therefore
  // comes from the source type.
  SArray u8(UInt8, 256), u16(UInt16, 256), s8(Int8, 256), s16(Int16, 256);
  for (size_t i = 0; i < 256; ++i) {
    u8.set(i, double(i));
    u16.set(i, double(i));
    s8.set(i, double(i) - 128);
    s16.set(i, double(i) - 128);
  }
  for (EFam f : kFamilies)
    for (EDataType out : kTypes) {
      const SResult a = Convert(f, in, u8, out), b = Convert(f, in, u16, out);
      ASSERT_EQ(a.dst.bytes, b.dst.bytes);
      ASSERT_EQ(a.flags, b.flags);
      const SResult c = Convert(f, in, s8, out), d = Convert(f, in, s16, out);
      ASSERT_EQ(c.dst.bytes, d.dst.bytes);
      ASSERT_EQ(c.flags, d.flags);
    }
}

TEST(CyaBulkTest, TheDestinationMayBeTheSourceOfTheSameWidth) {
  auto models = Models(MixedModels());
  std::mt19937 rng(7);
  const SArray src = RandomFrame(Int32, 700, rng);
  const std::vector<unsigned char> map(700, 1);
  std::vector<unsigned int> idx(700, 0);
  // Converted into separate memory first, as the reference. Every list entry is pixel 0 with
  // preset 1, so all elements use the second model while the sources still advance in list order.
  const SResult apart = Convert(EFam::RadList, {models.get(), idx.data(), map.data()}, src, Flt32);
  SArray inPlace = src;
  // Int32 and Flt32 are both four bytes wide, so the result of element i covers just the source of
  // element i. A wider destination would overwrite source elements that have not been read yet.
  Call(EFam::RadList, {models.get(), idx.data(), map.data()}, {inPlace.bytes.data(), Flt32}, inPlace.typed(), nullptr,
       700);
  EXPECT_EQ(inPlace.bytes, apart.dst.bytes);
}

}  // namespace
}  // namespace zvk::test
