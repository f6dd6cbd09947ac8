// The Quarnel filter: the camera temperatures as frame information, the running frame
// number, and the pixel copy and view.

#include <gtest/gtest.h>

#include <vector>

#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/QuarnelCameraInfoReduceObject.h"
#include "zvk/reduce/QuarnelFilter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// Drives the Quarnel filter through its IFilter interface: temperatures set in a camera record
// come out as frame information entries, successful parses number the frames, and pixel bytes land
// in a view the caller supplies. The fixture gives each test a new filter and an empty record
// array, so numbering starts at 0 and source information exists only once a test creates it. The
// view describes 4 by 3 samples of 16 bits, 8 bytes a row and 24 in total, over memory filled with
// 0xEE so that untouched bytes show.
struct SQuarnelFixture : ::testing::Test {
  std::shared_ptr<IFilter> filter = filterFactory()->CreateForPixelType(pixelQuarnel);
  CReduceObjectArray records;
  uint8_t preset = 4;
  std::vector<uint8_t> memory = std::vector<uint8_t>(24, 0xEE);
  TypedImageView view{UInt16, memory.data(), 4, 3, 1, 8, 24};
};

TEST_F(SQuarnelFixture, TemperaturesBecomeItemsAndFramesAreNumbered) {
  ASSERT_TRUE(filter);
  EXPECT_STREQ(filter->GetName(), "Quarnel");
  auto camera = records.GetObjectByTypeForStream<CQuarnelCameraInfoReduceObject>(0, -1, true);
  ASSERT_TRUE(camera);
  camera->calibrationTemp = 35, camera->lensTemp = 31.25f, camera->fpaTemp = 300.5f;
  camera->coreTemp = 40, camera->carrierTemp = 38.5f, camera->cpuTemp = 55;
  ASSERT_TRUE(filter->ParseFrame({}, pixelQuarnel, 4, 3, 0, TypedImageView{}, records, preset));  // no source info needed
  const auto info = records.GetFrameInfoForStream(0, 0, false);
  ASSERT_TRUE(info);
  const char* names[] = {"CalibrationTemp", "LensTemp", "FPATemp", "CoreTemp", "CarrierTemp", "CPUTemp"};
  const char* values[] = {"35.00", "31.25", "300.50", "40.00", "38.50", "55.00"};
  ASSERT_EQ(info->extra.nValues(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(info->extra.entries()[i].name, names[i]);
    EXPECT_EQ(info->extra.entries()[i].value, values[i]);
    EXPECT_EQ(info->extra.entries()[i].unit, i == 2 ? "K" : "deg C");
    EXPECT_EQ(info->extra.entries()[i].type, "float");
  }
  EXPECT_EQ(info->frame, 0);
  EXPECT_EQ(info->timeSource, TIME_SOURCE_PC);
  uint64_t counter = 0;
  // The query tells the number the next frame will get without using it up: it gives 1 after frame
  // 0, and the parse that follows still takes 1 for its record.
  ASSERT_TRUE(filter->ParseFrameCounter({}, pixelQuarnel, 4, 3, counter));
  EXPECT_EQ(counter, 1u);
  ASSERT_TRUE(filter->ParseReduceObjects({}, pixelQuarnel, 4, 3, 0, records, preset));
  EXPECT_EQ(info->frame, 1);

  // A full view without a source-information record: false, and the number stays.
  EXPECT_FALSE(filter->ParseFrame({}, pixelQuarnel, 4, 3, 0, view, records, preset));
  ASSERT_TRUE(filter->ParseFrameCounter({}, pixelQuarnel, 4, 3, counter));
  EXPECT_EQ(counter, 2u);
  // The same empty frame and view passed above with pixelQuarnel, so the refusal comes from the
  // pixel type.
  EXPECT_FALSE(filter->ParseFrame({}, pixelUInt16, 4, 3, 0, TypedImageView{}, records, preset));
}

TEST_F(SQuarnelFixture, PixelsAreCopiedIntoAViewOfTheFrameSize) {
  records.GetSourceInfoForStream(0, true);
  const std::vector<uint8_t> frame(20, 7);
  // A frame shorter than the view is accepted: 20 of the 24 bytes are copied and byte 20 keeps its
  // 0xEE.
  ASSERT_TRUE(filter->ParseFrame(frame, pixelQuarnel, 4, 3, 0, view, records, preset));
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 20), frame);
  EXPECT_EQ(memory[20], 0xEE);
  EXPECT_EQ(preset, 0);
  EXPECT_FALSE(filter->ParseFrame(frame, pixelQuarnel, 4, 2, 0, view, records, preset));
  TypedImageView pixels;
  // The description is filled in before the sizes are compared, so planeStride is 4 * 3 * 2 = 24
  // although the 20-byte frame fails.
  EXPECT_FALSE(filter->GetPixels(frame, pixelQuarnel, 4, 3, pixels));  // 24 bytes described
  EXPECT_EQ(pixels.planeStride, 24u);
  EXPECT_TRUE(filter->GetPixels(std::vector<uint8_t>(24), pixelQuarnel, 4, 3, pixels));
}

}  // namespace
}  // namespace zvk::reduce
