// The band-by-band statistics and isotherm rows of a caller's own pass against the
// whole-frame kernels: bands measured in any order, on any thread, must combine into the
// record GetStats gives, and the isotherm rows into the bitmask of the whole-frame call.

#include "zvk/reduce/Stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "StatsCompare.h"
#include "zvk/reduce/Isotherm.h"

namespace zvk::reduce {
namespace {

struct SBandCase {
  const char* name;
  uint32_t w, h;
  bool status;
};

// 300 x 517: bands of 218 rows, the last one short; 1000 x 200: bands of 65 rows; 64 x 64:
// one band; 3 x 40000: the band count capped, so bands hold more rows than 64k pixels.
const SBandCase kBandCases[] = {
    {"odd_height", 300, 517, true}, {"wide", 1000, 200, true}, {"one_band", 64, 64, true},
    {"capped_bands", 3, 40000, true}, {"no_status", 300, 517, false},
};

class StatsBandsTest : public ::testing::TestWithParam<SBandCase> {};

TEST_P(StatsBandsTest, BandsInAnyOrderGiveTheWholeFrameRecordsAndMasks) {
  const SBandCase& c = GetParam();
  const size_t n = size_t{c.w} * c.h;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-40.0f, 120.0f);
  std::vector<float> image(n);
  std::vector<uint8_t> status(n);
  for (size_t i = 0; i < n; ++i) {
    image[i] = i % 173 == 5 ? NAN : value(random);
    // Excluded bits and others, so that raw and valid extremes part.
    status[i] = i % 61 == 3 ? 0x08 : (i % 89 == 1 ? 0x10 : (i % 7 == 0 ? 0x01 : 0));
  }
  // Three overlapping masks whose edges are not band edges, one of them with holes.
  const uint32_t stride = (c.w + 3) & ~3u;
  struct SMask {
    std::vector<uint8_t> bytes;
    uint32_t left, top, right, bottom;
  };
  std::vector<SMask> masks;
  const uint32_t boxes[][4] = {{c.w / 10, c.h / 7, c.w * 6 / 10 + 1, c.h * 5 / 9},
                               {c.w / 3, c.h / 3, c.w, c.h * 9 / 10 + 1},
                               {0, 1, c.w * 3 / 4 + 1, c.h}};
  for (size_t k = 0; k < std::size(boxes); ++k) {
    SMask m{std::vector<uint8_t>(size_t{stride} * c.h, 0), boxes[k][0], boxes[k][1], boxes[k][2], boxes[k][3]};
    for (uint32_t y = m.top; y < m.bottom; ++y)
      for (uint32_t x = m.left; x < m.right; ++x) m.bytes[size_t{y} * stride + x] = (k != 2 || (x + y) % 5 != 0);
    masks.push_back(std::move(m));
  }
  const TypedImageView view{Flt32, image.data(), c.w, c.h, 1, size_t{c.w} * 4, uint64_t{n} * 4};
  const TypedImageView statusView =
      c.status ? TypedImageView{UInt8, status.data(), c.w, c.h, 1, c.w, n} : TypedImageView{};
  const uint8_t* st = c.status ? status.data() : nullptr;

  // Each mask twice: read in every band, and through the rows kept from it.
  CBandedStats banded;
  ASSERT_TRUE(banded.Begin(c.w, c.h, Flt32, 1 + 2 * masks.size()));
  banded.SetRegion(0, {});
  std::vector<std::vector<CBandedStats::SMaskRow>> kept(masks.size());
  for (size_t k = 0; k < masks.size(); ++k) {
    CBandedStats::SRegion region{masks[k].bytes.data(), stride, masks[k].left, masks[k].top, masks[k].right,
                                 masks[k].bottom};
    banded.SetRegion(1 + k, region);
    CBandedStats::MaskRows(region, c.w, c.h, kept[k]);
    ASSERT_EQ(kept[k].size(), c.h);
    region.rows = kept[k].data();
    banded.SetRegion(1 + masks.size() + k, region);
  }
  size_t rowsPerBand = 0, bands = 0;
  CBandedStats::Layout(c.w, c.h, rowsPerBand, bands);
  ASSERT_GE(bands * rowsPerBand, c.h);
  ASSERT_LT((bands - 1) * rowsPerBand, c.h);
  // The isotherm mask built row band by row band, last band first.
  std::vector<uint8_t> isoBands(size_t{stride} * c.h, 0), isoWhole(size_t{stride} * c.h, 0);
  const TypedImageView isoBandsView{UInt8, isoBands.data(), c.w, c.h, 1, stride, uint64_t{stride} * c.h};
  const TypedImageView isoWholeView{UInt8, isoWhole.data(), c.w, c.h, 1, stride, uint64_t{stride} * c.h};
  for (size_t b = bands; b-- > 0;) {
    for (size_t r = 0; r <= 2 * masks.size(); ++r) banded.MeasureBand(r, b, image.data(), st);
    UpdateIsothermBitmaskRows(view, isoBandsView, 20.0, 60.0, false, b * rowsPerBand,
                              std::min<size_t>(c.h, (b + 1) * rowsPerBand));
  }
  UpdateIsothermBitmask(view, isoWholeView, 20.0, 60.0, false);
  EXPECT_EQ(isoBands, isoWhole);

  CStats whole, fromBands;
  GetStats(whole, view, TypedImageView{}, statusView);
  banded.Finish(0, fromBands, image.data(), st);
  zvk::test::ExpectSameStats(fromBands, whole, std::string(c.name) + " whole image");
  for (size_t k = 0; k < masks.size(); ++k) {
    const TypedImageView mask{UInt8, masks[k].bytes.data(), c.w, c.h, 1, stride, uint64_t{stride} * c.h};
    CStats one, region, part;
    GetStats(one, view, mask, statusView);
    const SStatsRegion regions[] = {{&region, mask, masks[k].left, masks[k].top, masks[k].right, masks[k].bottom}};
    GetStats(regions, view, statusView);
    banded.Finish(1 + k, part, image.data(), st);
    zvk::test::ExpectSameStats(part, one, std::string(c.name) + " mask " + std::to_string(k));
    zvk::test::ExpectSameStats(part, region, std::string(c.name) + " region " + std::to_string(k));
    CStats fromKept;
    banded.Finish(1 + masks.size() + k, fromKept, image.data(), st);
    zvk::test::ExpectSameStats(fromKept, one, std::string(c.name) + " kept rows of mask " + std::to_string(k));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StatsBandsTest, ::testing::ValuesIn(kBandCases),
                         [](const ::testing::TestParamInfo<SBandCase>& info) { return info.param.name; });

TEST(StatsBands, RefusesFramesGetStatsRefuses) {
  CBandedStats banded;
  EXPECT_FALSE(banded.Begin(0, 10, Flt32, 1));
  EXPECT_FALSE(banded.Begin(10, 0, Flt32, 1));
  EXPECT_FALSE(banded.Begin(65536, 65536, Flt32, 1));
  EXPECT_FALSE(banded.Begin(10, 10, Flt64, 1));
  // Out-of-range regions and bands are ignored, and a record is left as it was.
  ASSERT_TRUE(banded.Begin(4, 4, Flt32, 1));
  const float image[16] = {};
  banded.MeasureBand(1, 0, image, nullptr);
  banded.MeasureBand(0, 5, image, nullptr);
  CStats untouched;
  untouched.mean = 3.0;
  banded.Finish(1, untouched, image, nullptr);
  EXPECT_EQ(untouched.mean, 3.0);
}

}  // namespace
}  // namespace zvk::reduce
