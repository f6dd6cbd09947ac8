// Every chain form and every typed form of the three temperature models against the golden
// results of usercal_ref.py, bit for bit and result for result, over every element pair.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "converters/usercal/UserCalAvx2.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {
namespace {

// Runs a Python script once per process, parses the text it writes into named cases, feeds their
// inputs to the library and compares the returned bytes with those the script computed. Golden
// starts the script and ReadCases fills one SCase per block, whose fields stay raw bytes until one
// or ptr reads them as a type. RunChain and RunModel turn the numeric selector fields of a case
// into a call of the matching overload, and the tests pick their cases by name. The lower bounds
// on the number of cases checked turn an empty case list into a failure.
struct SCase {
  std::string name;
  std::map<std::string, std::vector<unsigned char>> bytes;

  bool has(const std::string& key) const { return bytes.count(key) != 0; }
  template <typename T>
  T one(const std::string& key) const {
    // The copy needs no alignment of the stored bytes. A field the case lacks makes at throw
    // std::out_of_range, and the field must hold at least sizeof(T) bytes, because its length is
    // not compared here.
    T v{};
    std::memcpy(&v, bytes.at(key).data(), sizeof(T));
    return v;
  }
  // The field's elements, null when the case has none.
  template <typename T>
  const T* ptr(const std::string& key) const {
    // A field written with no elements is present but empty, so has is true for it while this
    // returns null, just as for a missing field. The pointer aims into the case's own storage and
    // is good only while that entry lives unchanged.
    auto it = bytes.find(key);
    return it == bytes.end() || it->second.empty() ? nullptr
                                                   : reinterpret_cast<const T*>(it->second.data());
  }
  const std::vector<unsigned char>& at(const std::string& key) const { return bytes.at(key); }
};

// Two digits make one byte, so "0a05" becomes 10 and 5. The bytes keep the order of the text,
// which must therefore be the memory order of the values.
std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<unsigned char>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

// A "case" line opens a new entry and each later line adds a field to the last one, so lines
// before the first "case" are ignored. A file that cannot be opened gives an empty list, and a
// field name repeated within a case keeps its last value.
std::vector<SCase> ReadCases(const std::string& path) {
  std::ifstream in(path);
  std::vector<SCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "case") {
      cases.emplace_back();
      words >> cases.back().name;
    } else if (first != "end" && !cases.empty()) {
      // The type and count are read only to step over them to the digits; the caller chooses the
      // type when it reads the field. With a count of zero there is no fourth word, hex stays
      // empty and the field is stored without bytes.
      std::string type, count, hex;
      words >> type >> count >> hex;
      cases.back().bytes[first] = FromHex(hex);
    }
  }
  return cases;
}

const std::vector<SCase>& Golden() {
  // The static is initialised on the first call, so all tests in the process share one run of the
  // script and hold references into the same cases.
  static const std::vector<SCase> cases = [] {
    // The process id keeps test processes that run side by side from writing to and removing each
    // other's file.
    const std::string path =
        ::testing::TempDir() + "/usercal_golden_" + std::to_string(::getpid()) + ".txt";
    const std::string cmd = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR +
                            "/tests/reduce/converters/usercal/usercal_ref.py " + path;
    std::vector<SCase> read;
    // A nonzero exit status leaves the list empty, so the loops over it do nothing and the count
    // checks of the tests report it.
    if (std::system(cmd.c_str()) == 0) read = ReadCases(path);
    std::filesystem::remove(path);
    return read;
  }();
  return cases;
}

// Bytes per element, used to step through the raw outputs. Types not named in the switch count as
// 8 bytes wide, so a new narrower type needs its own label here.
size_t Width(EDataType t) {
  switch (t) {
    case Int8:
    case UInt8:
      return 1;
    case Int16:
    case UInt16:
      return 2;
    case Int32:
    case UInt32:
    case Flt32:
      return 4;
    default:
      return 8;
  }
}

// The eight records of a chain case (one for the one-record forms).
struct SRecords {
  std::vector<SRadianceParams> rad;
  std::vector<STemperatureParams> temp;
  SCommonParams common;

  explicit SRecords(const SCase& c) {
    // Records are built for all eight presets or for the first only, and ro, roff, lc and to must
    // hold as many entries. The per-preset columns are separate fields with the index as suffix,
    // such as "rc.0", and a missing one is passed on as null.
    const unsigned presets = c.one<uint32_t>("preset") ? 8 : 1;
    const int* ro = c.ptr<int>("ro");
    const double* roff = c.ptr<double>("roff");
    const int* lc = c.ptr<int>("lc");
    const int* to = c.ptr<int>("to");
    for (unsigned p = 0; p < presets; ++p) {
      const std::string s = std::to_string(p);
      rad.emplace_back(c.ptr<double>("rc." + s), ro[p], roff[p], c.ptr<double>("rpo." + s));
      temp.emplace_back(c.ptr<double>("lr." + s), c.ptr<double>("lt." + s), lc[p],
                        c.ptr<double>("tc." + s), to[p]);
    }
    const double* com = c.ptr<double>("com");
    // The file stores the four doubles in another order than the constructor takes them, hence the
    // indices 0, 2, 3, 1. All are doubles, so a mix-up would compile and show only as wrong
    // results.
    common = SCommonParams(com[0], com[2], com[3], com[1], ETempType(c.one<uint32_t>("unit")));
  }
};

// Runs a chain case into dst from src (the case's source, or a copy that is dst itself).
bool RunChain(const SCase& c, const void* srcData, void* dstData) {
  const SRecords r(c);
  // STypedData is built from a non-const pointer for sources as well, which is why the const is
  // cast away.
  const STypedData src{const_cast<void*>(srcData), EDataType(c.one<uint32_t>("src"))};
  const STypedData dst{dstData, EDataType(c.one<uint32_t>("dst"))};
  const unsigned n = c.one<uint32_t>("n");
  const unsigned* idx = c.ptr<unsigned>("idx");
  const unsigned char* map = c.ptr<unsigned char>("map");
  // Stays all false when the case has no such field; only the forms with a preset map are given
  // this array.
  bool valid[8] = {};
  if (c.has("valid"))
    for (int p = 0; p < 8; ++p) valid[p] = c.at("valid")[p] != 0;
  const bool listed = c.one<uint32_t>("listed") != 0;
  const bool preset = c.one<uint32_t>("preset") != 0;
  // The kind selects the conversion: 0 is counts to temperature, 1 counts to radiance and anything
  // else radiance to temperature. Within each, preset adds the map, the valid flags and the record
  // arrays, while listed adds the index list. The test for both flags must come first, or a case
  // with both would take the form for one of them.
  switch (c.one<uint32_t>("kind")) {
    case 0:
      if (preset && listed)
        return CountsToTemperature(src, dst, map, idx, n, valid, r.rad.data(), r.temp.data(),
                                   r.common);
      if (preset)
        return CountsToTemperature(src, dst, map, n, valid, r.rad.data(), r.temp.data(), r.common);
      if (listed) return CountsToTemperature(src, dst, idx, n, r.rad[0], r.temp[0], r.common);
      return CountsToTemperature(src, dst, n, r.rad[0], r.temp[0], r.common);
    case 1:
      if (preset && listed)
        return CountsToRadiance(src, dst, map, idx, n, valid, r.rad.data(), r.common);
      if (preset) return CountsToRadiance(src, dst, map, n, valid, r.rad.data(), r.common);
      if (listed) return CountsToRadiance(src, dst, idx, n, r.rad[0], r.common);
      return CountsToRadiance(src, dst, n, r.rad[0], r.common);
    default:
      if (preset && listed)
        return RadianceToTemperature(src, dst, map, idx, n, valid, r.temp.data(), r.common);
      if (preset) return RadianceToTemperature(src, dst, map, n, valid, r.temp.data(), r.common);
      if (listed) return RadianceToTemperature(src, dst, idx, n, r.temp[0], r.common);
      return RadianceToTemperature(src, dst, n, r.temp[0], r.common);
  }
}

// The per-preset column and coefficient pointers of a model case.
std::vector<const double*> PerPreset(const SCase& c, const std::string& key) {
  std::vector<const double*> v;
  // Four entries are made whatever the case holds, with null for an absent column. Forms without a
  // preset map use only entry 0.
  for (int p = 0; p < 4; ++p) v.push_back(c.ptr<double>(key + "." + std::to_string(p)));
  return v;
}

// The name selects the family, and any name other than lookup, coeffs or planck is read as a
// region case. These functions take dst before src and idx before map, the reverse of the chain
// functions in RunChain; src and dst have the same type, so swapping them would still compile.
bool RunModel(const SCase& c, void* dstData) {
  const STypedData src{const_cast<unsigned char*>(c.at("src_data").data()),
                       EDataType(c.one<uint32_t>("src"))};
  const STypedData dst{dstData, EDataType(c.one<uint32_t>("dst"))};
  const auto unit = ETempType(c.one<uint32_t>("unit"));
  const unsigned* idx = c.ptr<unsigned>("idx");
  const unsigned char* map = c.ptr<unsigned char>("map");
  if (c.name == "lookup") {
    const unsigned n = c.one<uint32_t>("n");
    const bool accept = c.one<uint32_t>("accept") != 0;
    const double e = c.one<double>("emis");
    const auto r = PerPreset(c, "lr"), t = PerPreset(c, "lt");
    const int* counts = c.ptr<int>("lc");
    // The variant works like two bits: 1 adds the index list and 2 the preset map, so 3 has both.
    // The forms with a map take the arrays of column pointers, the others the first column.
    switch (c.one<uint32_t>("variant")) {
      case 0:
        return ToTemperatureLookup(dst, src, n, r[0], t[0], counts[0], accept, e, unit);
      case 1:
        return ToTemperatureLookup(dst, src, idx, n, r[0], t[0], counts[0], accept, e, unit);
      case 2:
        return ToTemperatureLookup(dst, src, map, n, r.data(), t.data(), counts, accept, e, unit);
      default:
        return ToTemperatureLookup(dst, src, idx, map, n, r.data(), t.data(), counts, accept, e,
                                   unit);
    }
  }
  if (c.name == "coeffs") {
    const unsigned n = c.one<uint32_t>("n");
    const double s = c.one<double>("scale");
    const auto cs = PerPreset(c, "c");
    const int* orders = c.ptr<int>("orders");
    switch (c.one<uint32_t>("variant")) {
      case 0:
        return ToTemperatureCoeffs(dst, src, n, cs[0], orders[0], s, unit);
      case 1:
        return ToTemperatureCoeffs(dst, src, idx, n, cs[0], orders[0], s, unit);
      case 2:
        return ToTemperatureCoeffs(dst, src, map, n, cs.data(), orders, s, unit);
      default:
        return ToTemperatureCoeffs(dst, src, idx, map, n, cs.data(), orders, s, unit);
    }
  }
  if (c.name == "planck") {
    const unsigned n = c.one<uint32_t>("n");
    const double* band = c.ptr<double>("band");
    // Only two forms exist here, whole and listed, as the band constants are passed without a
    // preset map.
    if (c.one<uint32_t>("variant") == 0)
      return ToTemperaturePlanck(dst, src, n, band[0], band[1], band[2], unit);
    return ToTemperaturePlanck(dst, src, idx, n, band[0], band[1], band[2], unit);
  }
  // Regions.
  const auto width = c.one<uint16_t>("width"), height = c.one<uint16_t>("height");
  const uint16_t* a = c.ptr<uint16_t>("area");
  const SArea area{a[0], a[1], a[2], a[3]};
  std::vector<SScanLine> lines;
  const auto& l = c.at("lines");
  // Each line is three 16-bit values, 6 bytes. The bound k + 6 keeps the copy inside the field: 14
  // bytes give two lines, at 0 and 6, and the last 2 bytes are left out.
  for (size_t k = 0; k + 6 <= l.size(); k += 6) {
    uint16_t v[3];
    std::memcpy(v, &l[k], 6);
    lines.push_back(SScanLine{v[0], v[1], v[2]});
  }
  const unsigned char* mask = c.ptr<unsigned char>("mask");
  const unsigned stride = c.one<uint32_t>("stride");
  const double e = c.one<double>("emis");
  const uint32_t walk = c.one<uint32_t>("walk");
  const uint32_t method = c.one<uint32_t>("method");
  // The walk selects the pixels in all three methods: 0 the area, 1 the scan lines, anything else
  // the area with a mask and its stride. Method 2 uses the band constants, method 0 a single
  // coefficient set, and what remains takes the preset map with one set per preset.
  if (method == 2) {
    const double* band = c.ptr<double>("band");
    if (walk == 0)
      return ToTemperaturePlanck(dst, src, width, height, area, band[0], band[1], e, unit);
    if (walk == 1)
      return ToTemperaturePlanck(dst, src, width, height, lines, band[0], band[1], e, unit);
    return ToTemperaturePlanck(dst, src, width, height, area, mask, stride, band[0], band[1], e,
                               unit);
  }
  const auto cs = PerPreset(c, "c");
  const int* orders = c.ptr<int>("orders");
  if (method == 0) {
    if (walk == 0)
      return ToTemperatureCoeffs(dst, src, width, height, area, cs[0], orders[0], e, unit);
    if (walk == 1)
      return ToTemperatureCoeffs(dst, src, width, height, lines, cs[0], orders[0], e, unit);
    return ToTemperatureCoeffs(dst, src, width, height, area, mask, stride, cs[0], orders[0], e,
                               unit);
  }
  if (walk == 0)
    return ToTemperatureCoeffs(dst, src, map, width, height, area, cs.data(), orders, e, unit);
  if (walk == 1)
    return ToTemperatureCoeffs(dst, src, map, width, height, lines, cs.data(), orders, e, unit);
  return ToTemperatureCoeffs(dst, src, map, width, height, area, mask, stride, cs.data(), orders, e,
                             unit);
}

// The first element whose bytes differ, or -1. Any two NaNs count as equal: their sign and
// payload come from how the processor and Python's library form them, and carry no meaning.
long FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                     size_t width) {
  // A size mismatch has its own value, -2, so it fails a comparison with -1 and cannot be taken
  // for an element index.
  if (a.size() != b.size()) return -2;
  for (size_t i = 0; i < a.size(); i += width) {
    // Comparing bytes is stricter than comparing values: 0.0 and -0.0 count as different here.
    // Only elements that differ go on to the NaN test.
    if (std::memcmp(&a[i], &b[i], width) == 0) continue;
    if (width == 4) {
      float x = 0, y = 0;
      std::memcpy(&x, &a[i], 4);
      std::memcpy(&y, &b[i], 4);
      if (std::isnan(x) && std::isnan(y)) continue;
    } else if (width == 8) {
      double x = 0, y = 0;
      std::memcpy(&x, &a[i], 8);
      std::memcpy(&y, &b[i], 8);
      if (std::isnan(x) && std::isnan(y)) continue;
    }
    // Turns the byte offset into an element index: offset 12 with 4-byte elements is element 3.
    return long(i / width);
  }
  return -1;
}

// The element at i of a destination as a double, for messages.
double ElementAt(const std::vector<unsigned char>& v, size_t width, long i) {
  // FirstDifference gives -2 when the sizes differ, and the message then prints 0 instead of
  // reading outside the array.
  if (i < 0 || size_t(i + 1) * width > v.size()) return 0;
  if (width == 4) {
    float f = 0;
    std::memcpy(&f, &v[size_t(i) * 4], 4);
    return f;
  }
  double d = 0;
  std::memcpy(&d, &v[size_t(i) * 8], 8);
  return d;
}

std::string Describe(const SCase& c) {
  std::ostringstream s;
  s << std::setprecision(17) << c.name;
  // Cases carry different selectors, and one would throw on a missing field, so each is looked up
  // first.
  for (const char* key : {"kind", "listed", "preset", "variant", "method", "walk", "src", "dst"})
    if (c.has(key)) s << ' ' << key << '=' << c.one<uint32_t>(key);
  return s.str();
}

TEST(UserCalGolden, EveryChainFormAndPairMatchesTheReferenceBitForBit) {
  size_t checked = 0;
  for (const SCase& c : Golden()) {
    if (c.name != "chain") continue;
    const size_t dw = Width(EDataType(c.one<uint32_t>("dst")));
    // Elements the conversion does not write keep the 0xA5 fill, so they match only where the
    // golden output holds those same bytes.
    std::vector<unsigned char> out(c.at("dst_out").size(), 0xA5);
    ASSERT_TRUE(RunChain(c, c.at("src_data").data(), out.data())) << Describe(c);
    const long d = FirstDifference(out, c.at("dst_out"), dw);
    EXPECT_EQ(d, -1) << Describe(c) << ": " << ElementAt(out, dw, d) << " against "
                     << ElementAt(c.at("dst_out"), dw, d);
    ++checked;
  }
  EXPECT_GT(checked, 600u) << "the reference script did not run";
}

// The baseline build of the whole-frame loops against the same results, where the processor
// has AVX2 (the .portable twin of this program holds the portable loops to every case).
TEST(UserCalGolden, PortableLoopsMatchTheReferenceToo) {
  usercal::EnableAvx2Loops(false);
  for (const SCase& c : Golden()) {
    // Keeps the cases that convert the whole array with one record, without index list or preset
    // map.
    if (c.name != "chain" || c.one<uint32_t>("listed") || c.one<uint32_t>("preset")) continue;
    const size_t dw = Width(EDataType(c.one<uint32_t>("dst")));
    std::vector<unsigned char> out(c.at("dst_out").size(), 0xA5);
    ASSERT_TRUE(RunChain(c, c.at("src_data").data(), out.data())) << Describe(c);
    EXPECT_EQ(FirstDifference(out, c.at("dst_out"), dw), -1) << Describe(c);
  }
  usercal::EnableAvx2Loops(true);
}

TEST(UserCalGolden, SameTypeWholeFramesConvertInPlaceAsIntoASeparateArray) {
  size_t checked = 0;
  for (const SCase& c : Golden()) {
    // One buffer serves as source and destination, so the types must match: Int16 elements, for
    // one, would leave half the room that Flt32 results need.
    if (c.name != "chain" || c.one<uint32_t>("listed") ||
        c.one<uint32_t>("src") != c.one<uint32_t>("dst"))
      continue;
    std::vector<unsigned char> inPlace = c.at("src_data");
    ASSERT_TRUE(RunChain(c, inPlace.data(), inPlace.data()));
    EXPECT_EQ(FirstDifference(inPlace, c.at("dst_out"), Width(EDataType(c.one<uint32_t>("dst")))),
              -1)
        << Describe(c);
    ++checked;
  }
  EXPECT_GT(checked, 20u);
}

// Two interpolations of one interval agree to a few units in the last place of the interval's
// larger end temperature: near a zero crossing the result itself has fewer significant bits
// than the ends it is formed from, so its own last place would be too fine a measure.
TEST(UserCalGolden, TheTableLiesWithinTwoUlpOfNumpysInterpolation) {
  size_t checked = 0;
  for (const SCase& c : Golden()) {
    if (c.name != "interp") continue;
    const auto& values = c.at("src_data");
    const double* r = c.ptr<double>("lr.0");
    const double* t = c.ptr<double>("lt.0");
    const size_t n = c.at("lr.0").size() / 8;
    for (size_t i = 0; i < values.size() / 8; ++i) {
      double v = 0, expected = 0, got = 0;
      std::memcpy(&v, &values[i * 8], 8);
      std::memcpy(&expected, &c.at("numpy")[i * 8], 8);
      ASSERT_TRUE(ToTemperatureLookup(got, v, r, t, int(n), false, 1.0, Celsius));
      // Finds the interval j - 1 to j around v, which needs r in ascending order. With r = {1, 2,
      // 3, 4}, 2.5 gives j = 2; the clamp turns 0 for a value below the table into 1, and 4 for
      // one at or above its end into 3, so both indices stay valid.
      const size_t j =
          std::min<size_t>(std::max<size_t>(size_t(std::upper_bound(r, r + n, v) - r), 1), n - 1);
      // Magnitudes are compared, so a negative end counts too. For ends -5 and 20 the unit is that
      // of 20, about 3.6e-15, and the tolerance twice that.
      const double end = std::max(std::abs(t[j - 1]), std::abs(t[j]));
      const double ulp = std::nextafter(end, INFINITY) - end;
      EXPECT_LE(std::abs(got - expected), 2 * ulp) << got << " against " << expected;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000u);
}

TEST(UserCalGolden, EveryModelFormMatchesTheReferenceWithItsResult) {
  std::map<std::string, size_t> checked;
  for (const SCase& c : Golden()) {
    if (c.name == "chain" || c.name == "interp") continue;
    const size_t dw = Width(EDataType(c.one<uint32_t>("dst")));
    // Starting from the case's own destination lets the comparison also catch writes to elements
    // that should have been left as they were.
    std::vector<unsigned char> out = c.at("dst_in");
    // A form may be expected to return false; its output is compared all the same.
    EXPECT_EQ(RunModel(c, out.data()), c.one<uint32_t>("result") != 0) << Describe(c);
    const long d = FirstDifference(out, c.at("dst_out"), dw);
    EXPECT_EQ(d, -1) << Describe(c) << ": " << ElementAt(out, dw, d) << " against "
                     << ElementAt(c.at("dst_out"), dw, d);
    ++checked[c.name];
  }
  // Counted per family, so that many cases of one cannot hide the absence of another; a name never
  // seen reads as 0 and fails.
  EXPECT_GT(checked["lookup"], 90u);
  EXPECT_GT(checked["coeffs"], 100u);
  EXPECT_GT(checked["planck"], 30u);
  EXPECT_GT(checked["region"], 140u);
}

}  // namespace
}  // namespace zvk::reduce
