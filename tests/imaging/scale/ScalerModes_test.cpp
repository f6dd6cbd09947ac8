// Every scale mode over every element type the display scaler maps, through Update and the
// three outputs, against expectations built outside the scaler: the 16-bit image worked
// out here, stand-alone sub-scalers as the tone-mapping oracle, and the byte rules of the
// colour modes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ScalerTestSupport.h"
#include "zvk/imaging/Scaler.h"

namespace zvk::reduce {
namespace {

using namespace scalertest;

constexpr uint64_t kW = 16;
constexpr uint64_t kH = 12;
// Output buffers start filled with this byte and are compared whole, so a write into row padding,
// or into an output the mode must leave alone, shows up as a difference.
constexpr uint8_t kSentinel = 0xAB;
constexpr uint32_t kAlpha = 0xFF000000u;

// Holds one sub-scaler of each kind and reuses it for all element types. The `scale` that Run
// hands back comes from the sub-scaler itself, so the test reads it before the next Run.
struct SOracle {
  CLinearScaler linear;
  CClheScaler pe;
  CLdxScaler ldx;
  CClaheScaler ape;

  // Indexes and 16-bit scale of the mode's sub-scaler on `values` without limits.
  std::vector<uint8_t> Run(ScaleMode mode, const std::vector<uint16_t>& values, const uint16_t*& scale) {
    std::vector<uint8_t> out(values.size());
    const auto w = static_cast<uint32_t>(kW), h = static_cast<uint32_t>(kH);
    switch (mode) {
      case ScaleModeLinear:
        // The false flag takes the limits from the values themselves, not from the two numbers
        // behind it.
        linear.UpdateColorMap(values.data(), w, h, false, 0, 65535);
        linear.ToIndexed(values.data(), values.size(), out.data());
        scale = linear.scale();
        break;
      case ScaleModeLDX:
        ldx.UpdateColorMap(values.data(), w, h, 0, 65535);
        ldx.ToIndexed(values.data(), values.size(), out.data());
        scale = ldx.scale();
        break;
      case ScaleModeAPE:
        ape.UpdateColorMap(values.data(), w, h, 0, 65535);
        // The index depends on where a pixel lies among the tiles, so this call needs width,
        // height and stride and not just a count.
        ape.ToIndexed(values.data(), w, h, w, out.data());
        // Each tile has its own map, so there is no single 16-bit scale. Null tells the test to
        // expect a straight ramp between the frame's extremes.
        scale = nullptr;
        break;
      // Serves PE and also the number 9, which is no scale mode and must be tone-mapped like PE.
      default:
        pe.UpdateColorMap(values.data(), w, h, 0, 65535);
        pe.ToIndexed(values.data(), values.size(), out.data());
        scale = pe.scale();
        break;
    }
    return out;
  }
};

// A frame of the type with varied values; rows of the types read at their stride are padded.
SFrame MakeFrame(EDataType type) {
  SFrame f(type, kW, kH, type == UInt16 ? 0 : 8);
  for (uint64_t y = 0; y < kH; ++y)
    for (uint64_t x = 0; x < kW; ++x) {
      // n runs from 0 to 1666. Pixel (0, 0) has n = 0 and so holds the minimum: 0 for bytes, 1000
      // for 16-bit data and 12.3 for floats.
      const uint64_t n = x * 37 + y * 101;
      switch (type) {
        case UInt8: f.set<uint8_t>(x, y, static_cast<uint8_t>(n % 251)); break;
        case UInt16: f.set<uint16_t>(x, y, static_cast<uint16_t>(1000 + n % 3000)); break;
        case Flt32: f.set<float>(x, y, static_cast<float>(n % 300) * 0.25f + 12.3f); break;
        default:
          f.row(y)[3 * x] = static_cast<uint8_t>(x * 7 + y * 3);
          f.row(y)[3 * x + 1] = static_cast<uint8_t>(x * 11 + y * 5);
          f.row(y)[3 * x + 2] = static_cast<uint8_t>(x * 13 + y);
          break;
      }
    }
  return f;
}

// The frame as the sub-scalers must see it: counts give a gain of 1 and an offset of the
// floor of the frame's minimum for float data; bytes are widened.
std::vector<uint16_t> Sixteen(const SFrame& f, double lo, float& offset) {
  std::vector<uint16_t> v(kW * kH);
  // A float minimum of 12.3 gives the offset 12. The next pixel in the row is 37 * 0.25 + 12.3 =
  // 21.55 and becomes 9 after subtraction and truncation.
  offset = f.view.type == Flt32 ? std::floor(static_cast<float>(lo)) : 0.0f;
  for (uint64_t y = 0; y < kH; ++y)
    for (uint64_t x = 0; x < kW; ++x) {
      uint16_t& out = v[y * kW + x];
      switch (f.view.type) {
        case UInt8: out = f.at<uint8_t>(x, y); break;
        case UInt16: out = f.at<uint16_t>(x, y); break;
        default: {
          const float r = f.at<float>(x, y) - offset;
          // The limits are tested before the cast, because converting a float outside the 16-bit
          // range is undefined in C++.
          out = r <= 0 ? 0 : (r >= 65535 ? 65535 : static_cast<uint16_t>(r));
        }
      }
    }
  return v;
}

// The three outputs carry different row padding, 3, 8 and 2 bytes, so a stride taken from the
// wrong view moves the pixels and fails the comparison.
struct SOutputs {
  std::vector<uint8_t> indexed = std::vector<uint8_t>((kW + 3) * kH, kSentinel);
  std::vector<uint8_t> rgba = std::vector<uint8_t>((4 * kW + 8) * kH, kSentinel);
  std::vector<uint8_t> rgb = std::vector<uint8_t>((3 * kW + 2) * kH, kSentinel);

  TypedImageView indexedView() { return {UInt8, indexed.data(), kW, kH, 1, kW + 3, indexed.size()}; }
  TypedImageView rgbaView() { return {RGBA32, rgba.data(), kW, kH, 1, 4 * kW + 8, rgba.size()}; }
  TypedImageView rgbView() { return {RGB24, rgb.data(), kW, kH, 1, 3 * kW + 2, rgb.size()}; }
  void putRGBA(uint64_t offset, uint32_t v) { std::memcpy(rgba.data() + offset, &v, 4); }
  void putRGB(uint64_t offset, SRGB c) {
    rgb[offset] = c.r;
    rgb[offset + 1] = c.g;
    rgb[offset + 2] = c.b;
  }
};

SOutputs ExpectedColourOutputs(ScaleMode mode, const SFrame& f) {
  SOutputs e;
  const bool rgbSource = f.view.type == RGB24;
  const bool greySource = f.view.type == UInt8;
  const bool channelMode = mode >= ScaleModeRed && mode <= ScaleModeBlue;
  // Only RGB24 data in the Red, Green, Blue and RGB modes, and UInt8 data in mode None, produce
  // output. All other pairs return the buffers still full of the sentinel.
  if (!(rgbSource && (channelMode || mode == ScaleModeRGB)) && !(greySource && mode == ScaleModeNone)) return e;
  for (uint64_t y = 0; y < kH; ++y)
    for (uint64_t x = 0; x < kW; ++x) {
      const uint64_t i = y * (kW + 3) + x, a = y * (4 * kW + 8) + 4 * x, r = y * (3 * kW + 2) + 3 * x;
      if (greySource) {
        const uint8_t v = f.at<uint8_t>(x, y);
        e.indexed[i] = v;
        // The grey value is repeated in three bytes under full alpha: 0x12 becomes 0xFF121212.
        e.putRGBA(a, v | v << 8 | v << 16 | kAlpha);
        e.putRGB(r, {v, v, v});
        continue;
      }
      const uint8_t* p = f.bytes.data() + y * f.view.rowStride + 3 * x;
      // Full colour has no single index per pixel, so the indexed output keeps its sentinel bytes.
      if (mode == ScaleModeRGB) {
        e.putRGBA(a, p[0] | p[1] << 8 | p[2] << 16 | kAlpha);
        e.putRGB(r, {p[0], p[1], p[2]});
        continue;
      }
      // Red, Green and Blue follow each other in the enum, so the difference is the byte position.
      // For Green c is 1, and a byte of 0x40 gives the word 0xFF004000.
      const int c = mode - ScaleModeRed;
      e.indexed[i] = p[c];
      e.putRGBA(a, static_cast<uint32_t>(p[c]) << (8 * c) | kAlpha);
      SRGB only;
      (c == 0 ? only.r : c == 1 ? only.g : only.b) = p[c];
      e.putRGB(r, only);
    }
  return e;
}

TEST(CScalerModes, EveryModeOverEveryElementType) {
  auto oracle = std::make_unique<SOracle>();
  uint32_t colours[256];
  SRGB rgbColours[256];
  for (uint32_t i = 0; i < 256; ++i) {
    // The top byte stays small and varies, so the test notices if the scaler puts full alpha in
    // place of the palette's own word.
    colours[i] = 0x01000000u * (i % 7) + 0x00010203u * i;
    rgbColours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
  }
  for (EDataType type : {UInt8, UInt16, Flt32, RGB24}) {
    const SFrame f = MakeFrame(type);
    double lo = 1e300, hi = -1e300;
    for (uint64_t y = 0; y < kH; ++y)
      for (uint64_t x = 0; x < kW; ++x) {
        const double v = type == Flt32    ? f.at<float>(x, y)
                         : type == UInt16 ? f.at<uint16_t>(x, y)
                         : type == UInt8  ? f.at<uint8_t>(x, y)
                                          : 0;
        lo = std::fmin(lo, v), hi = std::fmax(hi, v);
      }
    CRoiList rois;
    SetImageStats(rois, lo, hi);
    auto scaler = std::make_unique<CScaler>(nullptr);
    CScaler& s = *scaler;
    // One scaler goes through all modes, with Reset before each, so what one mode leaves behind
    // must not reach the next. The loop ends at 9, one past the enum.
    for (int m = 0; m <= 9; ++m) {
      const auto mode = static_cast<ScaleMode>(m);
      SCOPED_TRACE(testing::Message() << "mode " << m << " type " << type);
      s.Reset(type);
      s.setScaleMode(mode);
      const TypedImageView shown = s.Update(f.view, f.view, rois);
      SOutputs got;
      s.ToIndexed(shown, got.indexedView());
      s.ToRGBA(shown, got.rgbaView(), colours);
      s.ToRGB(shown, got.rgbView(), rgbColours);

      SOutputs want;
      if (IsColorScaleMode(mode)) {
        // Colour modes convert nothing: Update hands back the frame's own pixels, and the scale is
        // simply 0 to 255.
        EXPECT_EQ(shown.data, f.view.data);
        want = ExpectedColourOutputs(mode, f);
        EXPECT_EQ(s.scale()[0], 0.0f);
        EXPECT_EQ(s.scale()[256], 255.0f);
      } else if (type == RGB24) {
        // RGB data in a tone-mapping mode leave no 16-bit image to show: nothing is written.
        EXPECT_EQ(shown.data, nullptr);
      } else {
        float offset = 0;
        const std::vector<uint16_t> sixteen = Sixteen(f, lo, offset);
        ASSERT_EQ(shown.type, UInt16);
        // The mapped image is compared as one block, so its rows must be packed without padding
        // even if those of the source are not.
        EXPECT_EQ(std::memcmp(shown.data, sixteen.data(), sixteen.size() * 2), 0);
        const uint16_t* m16 = nullptr;
        const std::vector<uint8_t> idx = oracle->Run(mode, sixteen, m16);
        for (uint64_t y = 0; y < kH; ++y)
          for (uint64_t x = 0; x < kW; ++x) {
            const uint8_t k = idx[y * kW + x];
            // Number 9 is mapped like PE in the two colour outputs and in the scale, yet its
            // indexed output stays untouched.
            if (mode <= ScaleModeAPE) want.indexed[y * (kW + 3) + x] = k;
            // Tone-mapped RGBA rows are expected packed, 4 * kW bytes apart, although the view has
            // a stride of 4 * kW + 8. The last 96 bytes of the buffer therefore keep the sentinel.
            // RGB output does follow its stride.
            want.putRGBA(4 * (y * kW + x), colours[k]);
            want.putRGB(y * (3 * kW + 2) + 3 * x, rgbColours[k]);
          }
        for (int k = 0; k < 257; ++k) {
          // 0.00390625 is 1/256, and the last entry is `hi` itself, free of rounding. In the other
          // modes 16-bit data keep the sub-scaler's entries, while bytes and floats get the offset
          // added back at a gain of 1.
          const float expected = m16 == nullptr ? static_cast<float>(k < 256 ? lo + k * ((hi - lo) * 0.00390625) : hi)
                                 : type == UInt16 ? static_cast<float>(m16[k])
                                                  : (static_cast<float>(m16[k]) + offset) / 1.0f;
          ASSERT_EQ(s.scale()[k], expected) << k;
        }
      }
      EXPECT_EQ(got.indexed, want.indexed);
      EXPECT_EQ(got.rgba, want.rgba);
      EXPECT_EQ(got.rgb, want.rgb);
    }
  }
}

}  // namespace
}  // namespace zvk::reduce
