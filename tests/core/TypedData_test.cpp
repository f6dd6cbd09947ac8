#include <gtest/gtest.h>

#include "zvk/TypedData.h"

TEST(DataTypeWidth, FollowsTheWidthRule) {
  const uint32_t expected[] = {1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 3, 6, 4, 8, 1, 1};
  for (uint32_t code = 0; code < 16; ++code)
    EXPECT_EQ(zvk::DataTypeWidth(static_cast<zvk::EDataType>(code)), expected[code]) << code;
  EXPECT_EQ(zvk::DataTypeWidth(static_cast<zvk::EDataType>(0xFFFFFFFFu)), 1u);
}
