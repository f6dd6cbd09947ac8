#pragma once
// The OpenCV yardstick of the temperature converters: cv::LUT of an 8-bit frame through a
// 256-entry float table, the nearest OpenCV call to a table-driven conversion of counts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "BenchBeside.h"

namespace zvk::bench {

/// Fills array `src` of every slot with an 8-bit frame of `width` x `height` and returns the
/// "cvLUT8" yardstick, which maps it to floats in array `dst` of the slot.
inline SBeside CvLut8Beside(CBufferSlots& slots, size_t src, size_t dst, size_t width, size_t height) {
  const size_t pixels = width * height;
  std::vector<uint8_t> bytes(pixels);
  for (size_t i = 0; i < pixels; ++i) bytes[i] = static_cast<uint8_t>((i % width * 7 + i / width) & 0xFF);
  slots.Fill(src, bytes);
  struct STable {
    std::vector<float> values = std::vector<float>(256);
    cv::Mat mat{1, 256, CV_32F, values.data()};
  };
  auto table = std::make_shared<STable>();
  for (size_t k = 0; k < table->values.size(); ++k) table->values[k] = 20.0f + 0.1f * static_cast<float>(k);
  const int rows = static_cast<int>(height), cols = static_cast<int>(width);
  return {"cvLUT8", [&slots, src, dst, rows, cols, table](size_t s) {
            const cv::Mat in(rows, cols, CV_8U, slots.at(s, src));
            cv::Mat out(rows, cols, CV_32F, slots.at(s, dst));
            cv::LUT(in, table->mat, out);
          }};
}

}  // namespace zvk::bench
