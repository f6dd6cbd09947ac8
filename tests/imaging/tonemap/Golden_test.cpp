/*
 * Renders the shared synthetic frame in each listed mode and element type and requires the indexes
 * to equal the stored image exactly, pixel for pixel.
 */
#include <gtest/gtest.h>

#include "GoldenFrames.h"

namespace zvk::ir::golden {
namespace {

TEST(TonemapGolden, EveryModeAndElementTypeMatchesItsImage) {
  for (const char* mode : kModes)
    for (const SType& t : kTypes) {
      SCOPED_TRACE(GoldenName(mode, t.name));
      std::vector<uint8_t> want;
      ASSERT_TRUE(ReadPgm(std::string(ZVK_TESTDATA_DIR) + "/imaging/tonemap/golden/" + GoldenName(mode, t.name), want));
      EXPECT_EQ(Render(mode, t.type), want);
    }
}

}  // namespace
}  // namespace zvk::ir::golden
