// Every form of the typed-array entry points against the golden results of radiance_ref.py,
// bit for bit: each case in one call, again one element at a time (n = 1) and in odd runs, and
// for same-type pairs without an index list in place against the same call out of place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "radiance/ToRadianceAvx2.h"
#include "zvk/reduce/ToRadiance.h"

namespace zvk {
namespace {

struct SField {
  char type = 0;
  uint32_t count = 0;
  std::vector<unsigned char> bytes;
};

struct SCase {
  std::map<std::string, SField> fields;

  bool has(const std::string& name) const { return fields.count(name) != 0; }
  const SField& at(const std::string& name) const { return fields.at(name); }
  template <typename T>
  T one(const std::string& name) const {
    T v;
    std::memcpy(&v, at(name).bytes.data(), sizeof(T));
    return v;
  }
  // The field's elements, or null when the case has no such field (an absent array is null).
  template <typename T>
  const T* ptr(const std::string& name) const {
    if (!has(name) || at(name).bytes.empty()) return nullptr;
    return reinterpret_cast<const T*>(at(name).bytes.data());
  }
  std::vector<double> doubles(const std::string& name) const {
    std::vector<double> v(at(name).count);
    if (!v.empty()) std::memcpy(v.data(), at(name).bytes.data(), v.size() * sizeof(double));
    return v;
  }
};

size_t Width(char type) {
  switch (type) {
    case 'b': case 'B': return 1;
    case 'h': case 'H': return 2;
    case 'i': case 'I': case 'f': return 4;
    default: return 8;
  }
}

std::vector<SCase> ReadGolden(const std::string& path) {
  // One read of the whole file: element by element, 40 MB take seconds under the sanitizers.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<unsigned char> all(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(all.data()), static_cast<std::streamsize>(all.size()));
  if (!in) all.clear();
  std::vector<SCase> cases;
  if (all.size() < 8 || std::memcmp(all.data(), "RADGOLD1", 8) != 0) return cases;
  size_t pos = 8;
  while (pos + 4 <= all.size()) {
    uint32_t length = 0;
    std::memcpy(&length, &all[pos], 4);
    pos += 4;
    const size_t end = pos + length;
    SCase c;
    while (pos < end) {
      const size_t nameLength = all[pos++];
      const std::string name(reinterpret_cast<const char*>(&all[pos]), nameLength);
      pos += nameLength;
      SField f;
      f.type = static_cast<char>(all[pos++]);
      std::memcpy(&f.count, &all[pos], 4);
      pos += 4;
      const size_t bytes = f.count * Width(f.type);
      f.bytes.assign(all.begin() + std::ptrdiff_t(pos), all.begin() + std::ptrdiff_t(pos + bytes));
      pos += bytes;
      c.fields.emplace(name, std::move(f));
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

const std::vector<SCase>& Golden() {
  static const std::vector<SCase> cases = ReadGolden(ZVK_RADIANCE_GOLDEN);
  return cases;
}

// The per-preset tables of a case, with every per-pixel array starting `shift` pixels on.
struct SPresetTables {
  std::vector<const double*> coeffs, arrays;
  const double* values = nullptr;

  SPresetTables(const SCase& c, size_t shift) {
    const uint32_t presets = c.one<uint32_t>("presets");
    for (uint32_t p = 0; p < presets; ++p) {
      coeffs.push_back(c.ptr<double>("coeffs." + std::to_string(p)));
      const double* a = c.ptr<double>("offsets." + std::to_string(p));
      arrays.push_back(a ? a + shift : nullptr);
    }
    values = c.ptr<double>("offsetv");
  }
};

// Runs the case's form over destination elements [begin, begin + count) into `dst` and
// `flags` (both indexed from the case's element 0); `src` is the source to read, the case's
// own or a same-type copy that is `dst` itself.
bool RunForm(const SCase& c, size_t begin, unsigned count, void* dst, unsigned char* flags,
         const void* src) {
  const uint32_t form = c.one<uint32_t>("form");
  const auto dstType = EDataType(c.one<uint32_t>("dst"));
  const auto srcType = EDataType(c.one<uint32_t>("src"));
  const size_t dw = dstType == Flt32 ? 4 : 8;
  const size_t sw = Width(c.at("src_data").type);
  const bool indexed = ((form - 1) & 4) != 0;
  const bool preset = ((form - 1) & 2) != 0;
  const bool clip = ((form - 1) & 8) != 0;
  const bool arrays = (form - 1) % 2 == 0;
  // Index-list forms read the source at the listed indices; the others shift every per-pixel
  // array with the destination.
  const size_t shift = indexed ? 0 : begin;
  STypedData d{static_cast<unsigned char*>(dst) + begin * dw, dstType};
  STypedData s{const_cast<unsigned char*>(static_cast<const unsigned char*>(src)) + shift * sw,
               srcType};
  unsigned char* fl = flags ? flags + begin : nullptr;
  const unsigned int* idx = indexed ? c.ptr<unsigned int>("idx") + begin : nullptr;
  using reduce::ToRadiance;
  if (!preset) {
    const double* coeffs = c.ptr<double>("coeffs");
    const int order = c.one<int>("order");
    const double scale = c.one<double>("scale");
    const double* offsets = c.ptr<double>("offsets");
    if (offsets) offsets += shift;
    const double offset = arrays ? 0.0 : c.one<double>("offset");
    if (!clip) {
      if (!indexed)
        return arrays ? ToRadiance(d, s, count, coeffs, order, offsets, scale)
                      : ToRadiance(d, s, count, coeffs, order, offset, scale);
      return arrays ? ToRadiance(d, s, idx, count, coeffs, order, offsets, scale)
                    : ToRadiance(d, s, idx, count, coeffs, order, offset, scale);
    }
    const std::vector<double> w = c.doubles("window");
    if (!indexed)
      return arrays ? ToRadiance(d, s, fl, count, w[0], w[1], w[2], w[3], coeffs, order, offsets, scale)
                    : ToRadiance(d, s, fl, count, w[0], w[1], w[2], w[3], coeffs, order, offset, scale);
    return arrays ? ToRadiance(d, s, fl, idx, count, w[0], w[1], w[2], w[3], coeffs, order, offsets, scale)
                  : ToRadiance(d, s, fl, idx, count, w[0], w[1], w[2], w[3], coeffs, order, offset, scale);
  }
  const SPresetTables t(c, shift);
  const unsigned char* map = c.ptr<unsigned char>("map") + shift;
  const int* orders = c.ptr<int>("orders");
  const double* scales = c.ptr<double>("scales");
  const unsigned presets = c.one<uint32_t>("presets");
  if (!clip) {
    if (!indexed)
      return arrays ? ToRadiance(d, s, map, count, t.coeffs.data(), orders, t.arrays.data(), scales, presets)
                    : ToRadiance(d, s, map, count, t.coeffs.data(), orders, t.values, scales, presets);
    return arrays ? ToRadiance(d, s, idx, map, count, t.coeffs.data(), orders, t.arrays.data(), scales, presets)
                  : ToRadiance(d, s, idx, map, count, t.coeffs.data(), orders, t.values, scales, presets);
  }
  const double* lo = c.ptr<double>("lo");
  const double* hi = c.ptr<double>("hi");
  const double* lof = c.ptr<double>("lofill");
  const double* hif = c.ptr<double>("hifill");
  if (!indexed)
    return arrays ? ToRadiance(d, s, fl, map, count, lo, hi, lof, hif, t.coeffs.data(), orders, t.arrays.data(), scales, presets)
                  : ToRadiance(d, s, fl, map, count, lo, hi, lof, hif, t.coeffs.data(), orders, t.values, scales, presets);
  return arrays ? ToRadiance(d, s, fl, idx, map, count, lo, hi, lof, hif, t.coeffs.data(), orders, t.arrays.data(), scales, presets)
                : ToRadiance(d, s, fl, idx, map, count, lo, hi, lof, hif, t.coeffs.data(), orders, t.values, scales, presets);
}

std::string Describe(const SCase& c) {
  std::string s = "form " + std::to_string(c.one<uint32_t>("form")) + ", dst " +
                  std::to_string(c.one<uint32_t>("dst")) + ", src " +
                  std::to_string(c.one<uint32_t>("src")) + ", n " + std::to_string(c.one<uint32_t>("n"));
  if (c.has("order")) s += ", order " + std::to_string(c.one<int>("order"));
  if (c.has("orders"))
    for (uint32_t p = 0; p < c.one<uint32_t>("presets"); ++p)
      s += (p ? "," : ", orders ") + std::to_string(c.ptr<int>("orders")[p]);
  if (c.has("form") && (c.one<uint32_t>("form") - 1) % 2 == 0 && !c.has("orders"))
    s += c.has("offsets") ? ", offset array" : ", null offsets";
  return s;
}

// The first element whose bytes differ, or -1.
long FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                     size_t width) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); i += width)
    if (std::memcmp(&a[i], &b[i], width) != 0) return long(i / width);
  return -1;
}

struct SRun {
  std::vector<unsigned char> dst, flags;
};

// One case split into calls of `chunk` elements (0: one call), out of place.
SRun RunChunked(const SCase& c, size_t chunk) {
  SRun r{c.at("dst_in").bytes, c.has("flags_in") ? c.at("flags_in").bytes : std::vector<unsigned char>{}};
  const size_t n = c.one<uint32_t>("n");
  if (chunk == 0) chunk = n;
  for (size_t b = 0; b < n; b += chunk) {
    const unsigned count = unsigned(std::min(chunk, n - b));
    EXPECT_TRUE(RunForm(c, b, count, r.dst.data(), r.flags.empty() ? nullptr : r.flags.data(),
                    c.at("src_data").bytes.data()));
  }
  return r;
}

void ExpectGolden(const SCase& c, const SRun& r, const char* how) {
  const size_t dw = c.one<uint32_t>("dst") == Flt32 ? 4 : 8;
  const long d = FirstDifference(r.dst, c.at("dst_out").bytes, dw);
  EXPECT_EQ(d, -1) << Describe(c) << " (" << how << "): element " << d;
  if (c.has("flags_out")) {
    const long f = FirstDifference(r.flags, c.at("flags_out").bytes, 1);
    EXPECT_EQ(f, -1) << Describe(c) << " (" << how << "): status byte " << f;
  }
}

TEST(ToRadianceGolden, EveryFormPairAndOrderMatchesTheReferenceBitForBit) {
  const std::vector<SCase>& cases = Golden();
  ASSERT_GT(cases.size(), 3000u) << "the build did not write " << ZVK_RADIANCE_GOLDEN;
  size_t frames = 0;
  for (const SCase& c : cases) {
    const size_t n = c.one<uint32_t>("n");
    ExpectGolden(c, RunChunked(c, 0), "one call");
    if (n > 100000) {
      ++frames;
      ExpectGolden(c, RunChunked(c, 4099), "runs of 4099");
      continue;
    }
    ExpectGolden(c, RunChunked(c, 1), "n = 1 each");
    ExpectGolden(c, RunChunked(c, 3), "runs of 3");
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_EQ(frames, 2u);
}

TEST(ToRadianceGolden, SameTypeFramesConvertInPlaceAsIntoASeparateArray) {
  size_t checked = 0;
  for (const SCase& c : Golden()) {
    const uint32_t form = c.one<uint32_t>("form");
    const uint32_t dst = c.one<uint32_t>("dst");
    if (((form - 1) & 4) != 0 || dst != c.one<uint32_t>("src")) continue;
    // Out of place into a destination that starts as a copy of the source, so that elements
    // the call leaves alone hold the same bytes in both.
    const std::vector<unsigned char>& src = c.at("src_data").bytes;
    std::vector<unsigned char> apart = src, inPlace = src;
    std::vector<unsigned char> flagsApart, flagsInPlace;
    if (c.has("flags_in")) flagsApart = flagsInPlace = c.at("flags_in").bytes;
    const unsigned n = c.one<uint32_t>("n");
    ASSERT_TRUE(RunForm(c, 0, n, apart.data(), flagsApart.empty() ? nullptr : flagsApart.data(), src.data()));
    ASSERT_TRUE(RunForm(c, 0, n, inPlace.data(), flagsInPlace.empty() ? nullptr : flagsInPlace.data(),
                    inPlace.data()));
    EXPECT_EQ(apart, inPlace) << Describe(c);
    EXPECT_EQ(flagsApart, flagsInPlace) << Describe(c);
    ++checked;
  }
  EXPECT_GT(checked, 200u);
}

// The AVX2 build of the whole-frame loops against the same results, where the processor has
// it (the .portable twin of this program holds the portable loops to them).
TEST(ToRadianceGolden, PortableLoopsMatchTheReferenceToo) {
  reduce::radiance::EnableAvx2Loops(false);
  for (const SCase& c : Golden()) {
    const uint32_t form = c.one<uint32_t>("form");
    if (form > 2) continue;
    ExpectGolden(c, RunChunked(c, 0), "portable loops");
    if (::testing::Test::HasFailure()) break;
  }
  reduce::radiance::EnableAvx2Loops(true);
}

}  // namespace
}  // namespace zvk
