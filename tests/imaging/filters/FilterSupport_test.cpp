// The frame handling every filter shares: frames of one or two pixels across, and frames
// whose rows are longer than their pixels, through every filter of the catalogue.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/SpatialFilters.h"
#include "zvk/imaging/SubtractionFilters.h"

namespace zvk::ir {
namespace {

// Element (x, y) of a uint16 or float view, through its row stride.
float ValueAt(const TypedImageView& v, uint64_t x, uint64_t y) {
  const auto* row = static_cast<const uint8_t*>(v.data) + y * v.rowStride;
  return v.type == UInt16 ? float(reinterpret_cast<const uint16_t*>(row)[x]) : reinterpret_cast<const float*>(row)[x];
}

// Frame k of a w x h sequence with `padding` elements after each row, holding `pad` there.
template <typename T>
std::vector<T> Frame(uint32_t w, uint32_t h, uint32_t padding, int k, T pad) {
  std::vector<T> frame(size_t(w + padding) * h, pad);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) frame[size_t(y) * (w + padding) + x] = T(100 + 37 * (x + 3 * y) % 211 + 11 * k);
  return frame;
}

// The widest window, so that the reflection has the most to do on small frames.
void Configure(IImageFilter& filter) {
  if (auto* spatial = dynamic_cast<CSpatialImageFilter*>(&filter)) spatial->setKernelSize(5);
}

// Every filter but "File Subtraction" (which has its own test of the same, over real
// recordings) runs a short sequence twice, once on packed frames and once on frames whose
// row padding holds values that would show: the outputs agree pixel for pixel, the input
// is never written, and nothing outside a packed frame is read (the sanitizer would say).
template <typename T>
void ExpectSameOnPackedAndPaddedFrames(T pad) {
  std::vector<std::string> names;
  GetImageFilterNames(names);
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {2, 1}, {1, 2}, {2, 3}, {2, 9}, {3, 2}, {9, 2}};
  for (const std::string& name : names) {
    if (name == "File Subtraction") continue;
    for (auto [w, h] : sizes) {
      SCOPED_TRACE(name + " " + std::to_string(w) + "x" + std::to_string(h) + (sizeof(T) == 2 ? " uint16" : " float"));
      auto packed = CreateImageFilterByName(name.c_str());
      auto padded = CreateImageFilterByName(name.c_str());
      Configure(*packed);
      Configure(*padded);
      for (int k = 0; k < 4; ++k) {
        std::vector<T> a = Frame<T>(w, h, 0, k, pad), b = Frame<T>(w, h, 3, k, pad);
        const std::vector<T> bBefore = b;
        const EDataType type = sizeof(T) == 2 ? UInt16 : Flt32;
        const TypedImageView va{type, a.data(), w, h, 1, w * sizeof(T), uint64_t(w) * h * sizeof(T)};
        const TypedImageView vb{type, b.data(), w, h, 1, (w + 3) * sizeof(T), uint64_t(w + 3) * h * sizeof(T)};
        const TypedImageView oa = packed->Process(va, nullptr);
        const TypedImageView ob = padded->Process(vb, nullptr);
        ASSERT_EQ(oa.type, ob.type);
        ASSERT_EQ(ob.width, w);
        ASSERT_EQ(ob.height, h);
        for (uint32_t y = 0; y < h; ++y)
          for (uint32_t x = 0; x < w; ++x) ASSERT_EQ(ValueAt(oa, x, y), ValueAt(ob, x, y)) << "frame " << k;
        EXPECT_EQ(b, bBefore);
        if (k == 0 && name == "Reference Frame Subtraction") {
          static_cast<CReferenceFrameSubtractionImageFilter&>(*packed).GrabReference();
          static_cast<CReferenceFrameSubtractionImageFilter&>(*padded).GrabReference();
        }
      }
    }
  }
}

TEST(FilterSupport, TinyAndPaddedFramesGiveThePackedResultInEveryFilter) {
  ExpectSameOnPackedAndPaddedFrames<uint16_t>(0xFFFF);
  ExpectSameOnPackedAndPaddedFrames<float>(-1e30f);
}

}  // namespace
}  // namespace zvk::ir
