#pragma once
// What the converters' table-reuse tests share: every count through a converter's array
// form, compared bit for bit, and the steps of one case: an unchanged set-up builds
// nothing, a change rebuilds and converts as a converter made afresh on the same records.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zvk/reduce/Converter.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::test {

struct SAllCounts {
  bool ok = false;
  std::vector<float> values;
  std::vector<uint8_t> status;
};

inline SAllCounts ConvertAllCounts(reduce::IConverter& c) {
  std::vector<uint16_t> counts(65536);
  std::iota(counts.begin(), counts.end(), uint16_t{0});
  SAllCounts out;
  out.values.assign(counts.size(), -1.0f);
  out.status.assign(counts.size(), 99);
  out.ok = c.BaseToOutput(STypedData{counts.data(), UInt16}, STypedData{out.values.data(), Flt32},
                          out.status.data(), static_cast<unsigned>(counts.size()));
  return out;
}

inline ::testing::AssertionResult SameBits(const SAllCounts& a, const SAllCounts& b) {
  if (a.ok != b.ok) return ::testing::AssertionFailure() << "one conversion failed";
  for (size_t i = 0; i < a.values.size(); ++i)
    if (std::memcmp(&a.values[i], &b.values[i], sizeof(float)) != 0 || a.status[i] != b.status[i])
      return ::testing::AssertionFailure() << "count " << i << ": " << a.values[i] << " against " << b.values[i];
  return ::testing::AssertionSuccess();
}

/// A change of each object parameter that a maker's model may read, by name.
inline std::vector<std::pair<const char*, std::function<void(reduce::CObjectParametersReduceObject&)>>>
ObjectParameterChanges() {
  using P = reduce::CObjectParametersReduceObject;
  return {
      {"emissivity", [](P& o) { o.emissivity = 0.5f; }},
      {"distance", [](P& o) { o.distance = 100.0f; }},
      {"reflected temperature", [](P& o) { o.reflectedTemp = 310.0f; }},
      {"atmosphere temperature", [](P& o) { o.atmosphereTemp = 250.0f; }},
      {"humidity", [](P& o) { o.relativeHumidity = 0.9f; }},
      {"estimated transmission", [](P& o) { o.estAtmosphericTransmission = 0.7f; }},
      {"optics temperature", [](P& o) { o.extOpticsTemp = 320.0f; }},
      {"optics transmission", [](P& o) { o.extOpticsTransmission = 0.5f; }},
  };
}

/// One case on a converter `c` that has converted once: `update` sets it up again from the
/// records; nothing is built and the values stay. Then `change` alters the records or the
/// converter (false when it cannot); the next conversion builds again when `rebuilds`, and
/// gives what `fresh` (a converter made on the records as they are now) gives; when
/// `thenKept`, a further `update` builds nothing.
template <class TConverter>
void CheckTableReuse(TConverter& c, const std::function<bool()>& update,
                     const std::function<std::unique_ptr<TConverter>()>& fresh, const std::function<bool()>& change,
                     bool rebuilds = true, bool thenKept = true) {
  const SAllCounts first = ConvertAllCounts(c);
  ASSERT_TRUE(first.ok);
  const uint64_t builds = c.tableBuilds();
  ASSERT_TRUE(update());
  EXPECT_TRUE(SameBits(ConvertAllCounts(c), first));
  EXPECT_EQ(c.tableBuilds(), builds) << "an unchanged set-up builds nothing";
  ASSERT_TRUE(change());
  const SAllCounts changed = ConvertAllCounts(c);
  if (rebuilds) {
    EXPECT_GT(c.tableBuilds(), builds);
  }
  const auto made = fresh();
  ASSERT_TRUE(made);
  EXPECT_TRUE(SameBits(changed, ConvertAllCounts(*made)));
  // And the changed set-up, set up once more, is kept in turn.
  if (!thenKept) return;
  const uint64_t after = c.tableBuilds();
  ASSERT_TRUE(update());
  EXPECT_TRUE(SameBits(ConvertAllCounts(c), changed));
  EXPECT_EQ(c.tableBuilds(), after);
}

/// The stack: a push of `roi` converts as `asRoi()` does (a converter made on records with
/// the parameters of `roi`) and a pop as before; the next frame's set-up and the same push
/// build nothing, the tables coming back with the state the pop released; a push of
/// `other` rebuilds and converts as `asOther()`.
template <class TConverter>
void CheckPushReuse(TConverter& c, const std::function<bool()>& update, reduce::CObjectParametersReduceObject roi,
                    const std::function<std::unique_ptr<TConverter>()>& asRoi,
                    reduce::CObjectParametersReduceObject other,
                    const std::function<std::unique_ptr<TConverter>()>& asOther) {
  const SAllCounts recorded = ConvertAllCounts(c);
  ASSERT_TRUE(recorded.ok);
  const SAllCounts pushed = ConvertAllCounts(*asRoi());
  ASSERT_TRUE(c.PushObjectParameters(&roi));
  EXPECT_TRUE(SameBits(ConvertAllCounts(c), pushed));
  ASSERT_TRUE(c.PopObjectParameters());
  EXPECT_TRUE(SameBits(ConvertAllCounts(c), recorded));
  const uint64_t builds = c.tableBuilds();
  for (int frame = 0; frame < 2; ++frame) {
    ASSERT_TRUE(update());
    EXPECT_TRUE(SameBits(ConvertAllCounts(c), recorded));
    ASSERT_TRUE(c.PushObjectParameters(&roi));
    EXPECT_TRUE(SameBits(ConvertAllCounts(c), pushed));
    ASSERT_TRUE(c.PopObjectParameters());
  }
  EXPECT_EQ(c.tableBuilds(), builds) << "the same push at the next frames builds nothing";
  ASSERT_TRUE(c.PushObjectParameters(&other));
  EXPECT_TRUE(SameBits(ConvertAllCounts(c), ConvertAllCounts(*asOther())));
  EXPECT_GT(c.tableBuilds(), builds);
  ASSERT_TRUE(c.PopObjectParameters());
  EXPECT_TRUE(SameBits(ConvertAllCounts(c), recorded));
}

}  // namespace zvk::test
