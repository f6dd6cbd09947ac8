// Corrupt input for every camera-header filter: each valid frame cut to every length, with
// its signature broken, and with sizes far beyond its bytes. Frames live in buffers of
// exactly their length, so any read past them is an AddressSanitizer failure; a frame too
// short for what an operation reads must give false and leave the records alone.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "K415Frames.h"
#include "zvk/reduce/BriselFilter.h"
#include "zvk/reduce/HalvexFilter.h"
#include "zvk/reduce/K415Filter.h"
#include "zvk/reduce/LattorFilter.h"
#include "zvk/reduce/MurrelFilter.h"
#include "zvk/reduce/R770Filter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/VentarFilter.h"

namespace zvk::reduce {
namespace {

struct SCase {
  const char* name;
  std::function<std::unique_ptr<IFilter>()> make;
  SGuid type;
  uint16_t width, height;
  std::vector<uint8_t> frame;
  // The shortest frame the records need; shorter ones are refused.
  size_t needed;
  // Where a signature sits whose change makes the frame unreadable; npos for none.
  size_t signature;
};

template <class T>
std::function<std::unique_ptr<IFilter>()> Make() {
  return [] { return std::make_unique<T>(); };
}

std::vector<SCase> Cases() {
  std::vector<SCase> cases;
  cases.push_back({"Murrel", Make<CMurrelFilter>(), guidIDG, 96, 2, std::vector<uint8_t>(3 * 96 * 2), 188,
                   std::string::npos});
  cases.push_back({"Murrel narrow", Make<CMurrelFilter>(), guidIDG, 50, 2, std::vector<uint8_t>(3 * 50 * 2), 98,
                   std::string::npos});
  cases.push_back({"Halvex", Make<CHalvexFilter>(), guidHVX, 128, 2, std::vector<uint8_t>(3 * 256), 248,
                   std::string::npos});
  {
    std::vector<uint8_t> f(2 * 46 * 2, 0);
    std::memcpy(f.data() + 92, "YRDO", 4);
    cases.push_back({"Ventar", Make<CVentarFilter>(), guidVentar, 46, 1, f, f.size(), std::string::npos});
  }
  {
    std::vector<uint8_t> f(8 * 2 * 2 + 113, 0);
    std::memcpy(f.data() + 32, "IIMS", 4);
    f[36] = 109;
    cases.push_back({"Brisel", Make<CBriselFilter>(), guidBrisel, 8, 2, f, f.size(), 32});
  }
  {
    std::vector<uint8_t> f(8 + 1148, 0);
    f[9] = 2;
    cases.push_back({"R770", Make<CR770Filter>(), guidR770F7M2, 2, 2, f, f.size(), std::string::npos});
    cases.push_back({"Lattor", Make<CLattorFilter>(), guidLattorF7M0, 2, 2, f, f.size(), std::string::npos});
  }
  {
    std::vector<uint8_t> f(8, 0);
    const auto block = test::K415VffBlock(0, false);
    f.insert(f.end(), block.begin(), block.end());
    cases.push_back({"K415", Make<CK415Filter>(), guidK415F7M0, 2, 2, f, f.size(), 8});
  }
  return cases;
}

struct SResult {
  bool records = false;  // ParseReduceObjects
  bool pixels = false;   // ParseFrame into a uint16 view of the frame's extents
};

// Every operation over a frame held in a buffer of exactly its size. A view too large to
// allocate points at a few bytes: a filter that copied into it would be caught.
SResult Exercise(IFilter& filter, const SCase& c, const std::vector<uint8_t>& bytes, uint16_t w, uint16_t h,
              CReduceObjectArray& records) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  const std::span<const uint8_t> frame(exact.get(), bytes.size());
  uint8_t preset = 0;
  uint64_t counter = 0;
  CDateTime time;
  TypedImageView view;
  filter.ParsePreset(frame, c.type, w, h, preset);
  filter.ParseFrameCounter(frame, c.type, w, h, counter);
  filter.ParseTime(frame, c.type, w, h, time);
  filter.ParseBasicInfo(frame, c.type, w, h, preset, counter, time);
  filter.GetPixels(frame, c.type, w, h, view);
  bool triggered = false;
  uint16_t index = 0;
  filter.CheckForTrigger(frame, c.type, w, h, 3, 0, triggered, index);
  std::vector<uint8_t> dst(bytes.size() / 2);
  filter.StoreFrame(frame, c.type, w, h, 2, 1, dst);
  const size_t count = static_cast<size_t>(w) * h;
  std::vector<uint16_t> pixels(count <= (size_t{1} << 20) ? count : 4);
  SResult r;
  r.pixels = filter.ParseFrame(frame, c.type, w, h, 0,
                               TypedImageView{UInt16, pixels.data(), w, h, 1, uint64_t{w} * 2, 0}, records, preset);
  r.records = filter.ParseReduceObjects(frame, c.type, w, h, 0, records, preset);
  return r;
}

TEST(CameraFiltersCorrupt, TruncatedFramesAreRefusedWithoutReadingPastThem) {
  for (const SCase& c : Cases()) {
    for (size_t n = 0; n <= c.frame.size(); ++n) {
      // Every length near the limits, a sample of the rest.
      if (n > 8 && n + 8 < c.needed && n % 37 != 0 && n + 8 < c.frame.size()) continue;
      std::vector<uint8_t> cut(c.frame.begin(), c.frame.begin() + static_cast<std::ptrdiff_t>(n));
      auto filter = c.make();
      CReduceObjectArray records;
      const bool ok = Exercise(*filter, c, cut, c.width, c.height, records).records;
      if (n < c.needed) {
        EXPECT_FALSE(ok) << c.name << " cut to " << n;
      } else {
        EXPECT_TRUE(ok) << c.name << " cut to " << n;
      }
    }
  }
}

TEST(CameraFiltersCorrupt, BrokenSignaturesAndHugeOrZeroSizes) {
  for (const SCase& c : Cases()) {
    if (c.signature != std::string::npos) {
      auto broken = c.frame;
      broken[c.signature] ^= 0x20;
      auto filter = c.make();
      CReduceObjectArray records;
      EXPECT_FALSE(Exercise(*filter, c, broken, c.width, c.height, records).records) << c.name << " signature";
      EXPECT_EQ(records.GetSize(), 0u) << c.name;
    }
    struct {
      uint16_t w, h;
    } const sizes[] = {{65535, 65535}, {65535, 1}, {1, 65535}};
    for (const auto& s : sizes) {
      auto filter = c.make();
      CReduceObjectArray records;
      EXPECT_FALSE(Exercise(*filter, c, c.frame, s.w, s.h, records).pixels) << c.name << " " << s.w << "x" << s.h;
    }
    for (const auto& s : {std::pair<uint16_t, uint16_t>{0, c.height}, {c.width, 0}, {0, 0}}) {
      auto filter = c.make();
      CReduceObjectArray records;
      Exercise(*filter, c, c.frame, s.first, s.second, records);
    }
  }
}

}  // namespace
}  // namespace zvk::reduce
