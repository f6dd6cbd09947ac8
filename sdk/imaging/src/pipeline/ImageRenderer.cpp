// The current frame to RGB: the base colour of the scale mode's path, then bad pixels,
// isotherms and the status colours.

#include "zvk/imaging/ImageRenderer.h"

#include <algorithm>

#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/ScaleUpdater.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {

using reduce::ERoiType;

namespace {

constexpr uint8_t kStatusBits = 0x1F;

inline void Blend(SRGB& c, const SRGB& special) {
  c.r = static_cast<uint8_t>((c.r + special.r) >> 1);
  c.g = static_cast<uint8_t>((c.g + special.g) >> 1);
  c.b = static_cast<uint8_t>((c.b + special.b) >> 1);
}

bool IsChannelMode(EScaleMode mode) {
  return mode == EScaleMode::Red || mode == EScaleMode::Green || mode == EScaleMode::Blue || mode == EScaleMode::RGB;
}

}  // namespace

int clamp(int value, int low, int high) { return std::min(high, std::max(low, value)); }

// What the base colour of a row is read from.
struct CImageRenderer::SRowSource {
  EPath path = EPath::Palette;
  const uint8_t* index = nullptr;  // palette path: one palette index per pixel, rows of width
  const uint8_t* pixels = nullptr;  // channel and grey paths: the frame as read
  uint64_t pixelStride = 0;
  bool wide = false;  // RGB48: 16-bit channels, of which the high byte shows
  uint8_t keep[3] = {0xFF, 0xFF, 0xFF};  // channel masks of the Red, Green and Blue modes
};

CImageRenderer::CImageRenderer(SImageData* data, reduce::CRoiList* rois, CScaleUpdater* scale)
    : data_(data), rois_(rois), scale_(scale) {
  SetPalette(nullptr, nullptr, nullptr);
  palette_[kSegmentationBelow] = {0, 0, 255};
  palette_[kSegmentationAbove] = {255, 0, 0};
  palette_[kClipUnderflow] = {0, 0, 128};
  palette_[kClipOverflow] = {128, 0, 0};
  palette_[kClipWarning] = {128, 0, 128};
}

CImageRenderer::~CImageRenderer() = default;

void CImageRenderer::SetPalette(const uint8_t* red, const uint8_t* green, const uint8_t* blue) {
  const bool given = red && green && blue;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    palette_[i] = given ? SRGB{red[i], green[i], blue[i]} : SRGB{v, v, v};
  }
}

void CImageRenderer::SetPalette(const SRGB (&palette)[kPaletteSize]) { std::copy_n(palette, kPaletteSize, palette_); }

bool CImageRenderer::LoadPalette(IFileSystem* fs, const std::string& path) {
  return reduce::LoadPalette(palette_, fs, path);
}

void CImageRenderer::InvertPalette() { std::reverse(palette_, palette_ + 256); }

SSize CImageRenderer::renderedSize() const { return {data_->width, data_->height}; }

CImageRenderer::EPath CImageRenderer::ChoosePath() const {
  const EScaleMode mode = scale_->scaleMode();
  if ((data_->dataType == RGB24 || data_->dataType == RGB48) && IsChannelMode(mode)) return EPath::Channels;
  if (data_->dataType == UInt8 && mode == EScaleMode::None) return EPath::Grey;
  return EPath::Palette;
}

void CImageRenderer::CollectIsotherms() {
  isotherms_.clear();
  const uint32_t w = data_->width, h = data_->height;
  for (size_t i = 0; i < rois_->size(); ++i) {
    const reduce::TRoiPtr& roi = (*rois_)[i];
    if (!roi || roi->type != ERoiType::Isotherm) continue;
    // A mask not (yet) of this frame's size cannot be read pixel for pixel.
    if (!roi->bitmask || roi->bitmaskWidth != w || roi->bitmaskHeight != h || roi->bitmaskStride < w) continue;
    isotherms_.push_back({roi->bitmask.get(), roi->bitmaskStride, static_cast<int32_t>(i),
                          static_cast<int32_t>(roi->color & 0x00FFFFFF)});
  }
}

void CImageRenderer::CollectBadPixelMaps() {
  badPixelRecords_.clear();
  badPixelMaps_.clear();
  if (!showBadPixels_) return;
  const auto info = data_->reduceObjects.GetSourceInfo(false);
  if (!info) return;
  for (uint8_t p = 0; p < reduce::CSourceInfoReduceObject::kMaxPresets; ++p) {
    if (!info->presets[p].available) continue;
    auto correction = data_->reduceObjects.GetCorrection(p, false);
    // A map of another size belongs to another sensor layout; it marks nothing here.
    if (!correction || correction->badPixelFlags.size() != data_->numPixels) continue;
    badPixelMaps_.push_back(correction->badPixelFlags.data());
    badPixelRecords_.push_back(std::move(correction));
  }
}

bool CImageRenderer::Render(TypedImageView out) {
  const uint32_t w = data_->width, h = data_->height;
  if (out.width != w || out.height != h) return false;
  if (h == 0 || w == 0) return true;
  if (out.type != RGB24 || !out.data || out.rowStride < uint64_t{3} * w) return false;
  if (!data_->status.data || data_->status.width != w || data_->status.height != h) return false;

  SRowSource source;
  source.path = ChoosePath();
  if (source.path == EPath::Palette) {
    source.index = scale_->indexImage();
    if (!source.index || scale_->indexImageLength() != data_->numPixels) return false;
  } else {
    const TypedImage& frame = data_->original;
    if (!frame.data || frame.type != data_->dataType || frame.width != w || frame.height != h) return false;
    source.pixels = static_cast<const uint8_t*>(frame.data);
    source.pixelStride = frame.rowStride;
    source.wide = frame.type == RGB48;
    switch (scale_->scaleMode()) {
      case EScaleMode::Red: source.keep[1] = source.keep[2] = 0; break;
      case EScaleMode::Green: source.keep[0] = source.keep[2] = 0; break;
      case EScaleMode::Blue: source.keep[0] = source.keep[1] = 0; break;
      default: break;
    }
  }
  CollectIsotherms();
  CollectBadPixelMaps();
  RenderRows(source, out);
  badPixelRecords_.clear();
  badPixelMaps_.clear();
  return true;
}

void CImageRenderer::RenderRows(const SRowSource& source, TypedImageView out) const {
  // One loop per path, so that the choice is made once per frame, not once per pixel.
  switch (source.path) {
    case EPath::Palette:
      RenderWith(source, out, [&](size_t i, const uint8_t*, uint32_t) { return palette_[source.index[i]]; });
      break;
    case EPath::Grey:
      RenderWith(source, out, [](size_t, const uint8_t* px, uint32_t c) { return SRGB{px[c], px[c], px[c]}; });
      break;
    case EPath::Channels:
      if (source.wide) {
        // The high byte of each little-endian 16-bit channel.
        RenderWith(source, out, [&](size_t, const uint8_t* px, uint32_t c) {
          const uint8_t* p = px + size_t{6} * c;
          return SRGB{static_cast<uint8_t>(p[1] & source.keep[0]), static_cast<uint8_t>(p[3] & source.keep[1]),
                      static_cast<uint8_t>(p[5] & source.keep[2])};
        });
      } else {
        RenderWith(source, out, [&](size_t, const uint8_t* px, uint32_t c) {
          const uint8_t* p = px + size_t{3} * c;
          return SRGB{static_cast<uint8_t>(p[0] & source.keep[0]), static_cast<uint8_t>(p[1] & source.keep[1]),
                      static_cast<uint8_t>(p[2] & source.keep[2])};
        });
      }
      break;
  }
}

template <class Base>
void CImageRenderer::RenderWith(const SRowSource& source, TypedImageView out, Base base) const {
  const uint32_t w = data_->width, h = data_->height;
  const auto* status = static_cast<const uint8_t*>(data_->status.data);
  const bool saturation = showSaturationColors_;
  for (uint32_t r = 0; r < h; ++r) {
    const size_t row = size_t{r} * w;
    uint8_t* dst = static_cast<uint8_t*>(out.data) + r * out.rowStride;
    const uint8_t* px = source.pixels ? source.pixels + r * source.pixelStride : nullptr;
    for (uint32_t c = 0; c < w; ++c) {
      const size_t i = row + c;
      SRGB colour = base(i, px, c);
      bool bad = false;
      for (const uint8_t* map : badPixelMaps_) {
        if (map[i] != 0) {
          bad = true;
          break;
        }
      }
      if (bad) {
        colour = palette_[kBadPixelColor];
      } else {
        for (auto it = isotherms_.rbegin(); it != isotherms_.rend(); ++it) {
          if (it->mask[size_t{r} * it->stride + c] != 0) {
            const auto packed = static_cast<uint32_t>(it->color);
            colour = {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
                      static_cast<uint8_t>(packed >> 16)};
            break;
          }
        }
        const uint8_t st = status[i];
        if (st & kStatusBits) {
          if (saturation) {
            if (st & 0x04) Blend(colour, palette_[kClipOverflow]);
            else if (st & 0x02) Blend(colour, palette_[kClipUnderflow]);
            else if (st & 0x01) Blend(colour, palette_[kClipWarning]);
          }
          if (st & 0x10) Blend(colour, palette_[kSegmentationBelow]);
          else if (st & 0x08) Blend(colour, palette_[kSegmentationAbove]);
        }
      }
      dst[3 * c] = colour.r;
      dst[3 * c + 1] = colour.g;
      dst[3 * c + 2] = colour.b;
    }
  }
}

}  // namespace zvk::ir
