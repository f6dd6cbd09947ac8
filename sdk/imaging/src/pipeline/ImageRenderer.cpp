// The current frame to RGB: the base colour of the scale mode's path, then bad pixels,
// isotherms and the status colours.

#include "zvk/imaging/ImageRenderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "tonemap/ColourLoops.h"
#include "zvk/ParallelRanges.h"
#include "zvk/imaging/FusionRenderer.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/ScaleUpdater.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/Isotherm.h"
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

// Whether the 8 bytes at p are all zero: most status and mask bytes are, and mark nothing.
inline bool AllZero8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v == 0;
}

// Calls mark(c) for each c in [0, w) whose byte in row is not zero.
template <typename Mark>
inline void ForMarked(const uint8_t* row, uint32_t w, const Mark& mark) {
  uint32_t c = 0;
  for (; c + 8 <= w; c += 8) {
    if (AllZero8(row + c)) continue;
    for (uint32_t k = c; k < c + 8; ++k)
      if (row[k] != 0) mark(k);
  }
  for (; c < w; ++c)
    if (row[c] != 0) mark(c);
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
    : data_(data), rois_(rois), scale_(scale), fusion_(std::make_unique<CFusionRenderer>(data)) {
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

void CImageRenderer::setAlignment(const AlignmentData& alignment) { fusion_->setAlignment(alignment); }

bool CImageRenderer::FusionActive() const {
  const auto info = data_->reduceObjects.GetSourceInfo(false);
  return info && info->kfxFusionSupported && ChoosePath() == EPath::Palette;
}

// The output size follows the same decision as the render, so that a recording without
// fusion support never gets a working-grid output its frame-size rendering leaves half
// unwritten.
SSize CImageRenderer::renderedSize() const {
  if (!FusionActive()) return {data_->width, data_->height};
  return fusion_->renderedSize(fusionMode_, false);
}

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
  if (!FusionActive()) return RenderFrame(out);
  const SSize size = renderedSize();
  if (out.width != size.width || out.height != size.height) return false;
  if (out.type != RGB24 || !out.data || out.rowStride < uint64_t{3} * size.width) return false;

  SFusionSettings settings;
  settings.mode = fusionMode_;
  settings.blend = fusionBlend_;
  settings.hcfAlpha = fusionHcfAlpha_;
  settings.pip = fusionPip_;
  double low = 0.0, high = 0.0;
  if (fusionRange_.GetRange(reduce::DataUnitToIsothermUnit(data_->unit, data_->temperatureType), low, high)) {
    settings.rangeMin = low;
    settings.rangeMax = high;
  }
  switch (fusionMode_) {
    case EKfxFusionMode::Visible:
      break;
    case EKfxFusionMode::Thermal:
      if (!RenderFrame(out)) return false;
      break;
    default: {
      const TypedImageView thermal = fusion_->thermalTarget();
      if (!thermal.data || !RenderFrame(thermal)) return false;
      break;
    }
  }
  // What the fusion step answers is not the picture's fate: without a visible picture
  // the output keeps the thermal rendering.
  fusion_->RenderFusionEffect(settings, out);
  return true;
}

bool CImageRenderer::RenderFrame(TypedImageView out) {
  const uint32_t w = data_->width, h = data_->height;
  if (out.width != w || out.height != h) return false;
  if (h == 0 || w == 0) return true;
  if (out.type != RGB24 || !out.data || out.rowStride < uint64_t{3} * w) return false;
  if (!data_->status.data || data_->status.width != w || data_->status.height != h) return false;

  SRowSource source;
  source.path = ChoosePath();
  if (source.path == EPath::Palette) {
    // Not yet read: a colour pass still pending runs band by band with the render below.
    if (!scale_->hasIndexImage() || scale_->indexImageLength() != data_->numPixels) return false;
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
  if (source.path == EPath::Palette) PackPalette();
  // Each band of rows is rendered as soon as its indexes are written, while they are
  // still in the cache of the core that wrote them, in the colour pass's one fork/join.
  SFusedBands fused{this, &source, out};
  const bool rendered = source.path == EPath::Palette && scale_->coloursPending() &&
                        scale_->CompleteColours({&CImageRenderer::RenderPaletteBand, &fused});
  if (!rendered) {
    if (source.path == EPath::Palette) source.index = scale_->indexImage();
    RenderRows(source, out);
  }
  badPixelRecords_.clear();
  badPixelMaps_.clear();
  return true;
}

namespace {

// The palette path's base colours: whole rows through the colour loops, from the palette's
// entries packed one to a 32-bit word.
struct SPaletteRows {
  const uint8_t* index;
  const uint32_t* packed;
  const colourloops::SColourLoops* loops;
};

}  // namespace

void CImageRenderer::PackPalette() {
  for (uint32_t k = 0; k < 256; ++k)
    packed_[k] = palette_[k].r | uint32_t{palette_[k].g} << 8 | uint32_t{palette_[k].b} << 16;
}

void CImageRenderer::RenderPaletteBand(void* context, const uint8_t* index, uint32_t firstRow, uint32_t endRow) {
  const auto& fused = *static_cast<const SFusedBands*>(context);
  const SPaletteRows base{index, fused.self->packed_, &colourloops::ColourLoops()};
  fused.self->RenderBand(*fused.source, fused.out, base, firstRow, endRow);
}

void CImageRenderer::RenderRows(const SRowSource& source, TypedImageView out) const {
  // One loop per path, so that the choice is made once per frame, not once per pixel.
  switch (source.path) {
    case EPath::Palette:
      RenderWith(source, out, SPaletteRows{source.index, packed_, &colourloops::ColourLoops()});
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
  // About 16k pixels a task, as the other whole-frame passes use.
  const uint32_t grain = std::max<uint32_t>(1, 16384 / std::max<uint32_t>(data_->width, 1));
  zvk::ForEachRange(
      data_->height,
      [&](size_t first, size_t end) {
        RenderBand(source, out, base, static_cast<uint32_t>(first), static_cast<uint32_t>(end));
      },
      grain);
}

template <class Base>
void CImageRenderer::RenderBand(const SRowSource& source, TypedImageView out, Base base, uint32_t firstRow,
                                uint32_t endRow) const {
  const auto* status = static_cast<const uint8_t*>(data_->status.data);
  const bool saturation = showSaturationColors_;
  const SRGB bad = palette_[kBadPixelColor];
  // Each row in layers: the base colour, the isotherms in list order (so the last that
  // marks a pixel shows), the status blends, then the bad pixels over all of it. The rows
  // are independent, so any split over the threads gives the same picture.
  auto renderRow = [&](uint32_t r) {
    // Locals, not the enclosing frame's: the picture's byte stores would force a reload
    // of anything read through a reference on every pixel.
    const uint32_t w = data_->width;
    const size_t row = size_t{r} * w;
    uint8_t* dst = static_cast<uint8_t*>(out.data) + r * out.rowStride;
    const uint8_t* px = source.pixels ? source.pixels + r * source.pixelStride : nullptr;
    if constexpr (std::is_same_v<Base, SPaletteRows>) {
      base.loops->paletteRow(dst, base.index + row, base.packed, w);
    } else {
      const Base rowBase = base;  // a copy of its own, whose captures stay in registers
      // One four-byte store a pixel (little-endian) instead of three byte stores: the
      // fourth byte is the next pixel's first, which that pixel's store writes over; the
      // last pixel's three bytes end the row.
      uint32_t c = 0;
      for (; c + 1 < w; ++c) {
        const SRGB colour = rowBase(row + c, px, c);
        const uint32_t word = colour.r | uint32_t{colour.g} << 8 | uint32_t{colour.b} << 16;
        std::memcpy(dst + 3 * c, &word, sizeof word);
      }
      for (; c < w; ++c) {
        const SRGB colour = rowBase(row + c, px, c);
        dst[3 * c] = colour.r;
        dst[3 * c + 1] = colour.g;
        dst[3 * c + 2] = colour.b;
      }
    }
    for (const SIsoHlpr& iso : isotherms_) {
      const auto packed = static_cast<uint32_t>(iso.color);
      const auto red = static_cast<uint8_t>(packed), green = static_cast<uint8_t>(packed >> 8),
                 blue = static_cast<uint8_t>(packed >> 16);
      ForMarked(iso.mask + size_t{r} * iso.stride, w, [&](uint32_t c) {
        dst[3 * c] = red;
        dst[3 * c + 1] = green;
        dst[3 * c + 2] = blue;
      });
    }
    ForMarked(status + row, w, [&](uint32_t c) {
      const uint8_t st = status[row + c];
      if (!(st & kStatusBits)) return;
      SRGB colour{dst[3 * c], dst[3 * c + 1], dst[3 * c + 2]};
      if (saturation) {
        if (st & 0x04) Blend(colour, palette_[kClipOverflow]);
        else if (st & 0x02) Blend(colour, palette_[kClipUnderflow]);
        else if (st & 0x01) Blend(colour, palette_[kClipWarning]);
      }
      if (st & 0x10) Blend(colour, palette_[kSegmentationBelow]);
      else if (st & 0x08) Blend(colour, palette_[kSegmentationAbove]);
      dst[3 * c] = colour.r;
      dst[3 * c + 1] = colour.g;
      dst[3 * c + 2] = colour.b;
    });
    for (const uint8_t* map : badPixelMaps_) {
      ForMarked(map + row, w, [&](uint32_t c) {
        dst[3 * c] = bad.r;
        dst[3 * c + 1] = bad.g;
        dst[3 * c + 2] = bad.b;
      });
    }
  };
  for (uint32_t r = firstRow; r < endRow; ++r) renderRow(r);
}

}  // namespace zvk::ir
