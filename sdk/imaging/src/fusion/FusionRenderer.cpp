// The visible picture onto the working grid, then the per-pixel arithmetic of each mode.

#include "zvk/imaging/FusionRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "fusion/FusionResample.h"
#include "zvk/imaging/FilterKernels.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"

namespace zvk::ir {

using fusion::ForRowRanges;
using fusion::SPlane;

namespace {

// A result of 0 marks a type the fusion cannot read. Readable tests for it before PlaneOf hands
// the channel count to the resampling code.
int ChannelsOf(EDataType type) { return type == UInt8 ? 1 : type == RGB24 ? 3 : 0; }

// A picture the fusion can read: one of its two types, with memory behind every row.
bool Readable(const TypedImageView& v) {
  const int ch = ChannelsOf(v.type);
  return ch != 0 && v.data && v.width > 0 && v.height > 0 && v.depth > 0 && v.rowStride >= v.width * ch;
}

SPlane PlaneOf(const TypedImageView& v) {
  return {static_cast<uint8_t*>(v.data), v.width, v.height, v.rowStride, ChannelsOf(v.type)};
}

// This compares shape and memory only. Whether the pixels are still current is tracked apart, by
// visibleValid_ and detailValid_.
bool SameSize(const TypedImage& image, SSize size, EDataType type) {
  return image.data && image.type == type && image.width == static_cast<uint64_t>(size.width) &&
         image.height == static_cast<uint64_t>(size.height);
}

bool Fit(TypedImage& image, SSize size, EDataType type) {
  if (SameSize(image, size, type)) return true;
  return image.Allocate(type, static_cast<uint64_t>(size.width), static_cast<uint64_t>(size.height));
}

// The working grid of a picture whose half may replace the frame: the half when the
// frame is no wider than it; a half with a zero extent cannot hold a picture.
SSize HalfRule(uint64_t w, uint64_t h, SSize frame) {
  const auto hw = static_cast<int>(std::min<uint64_t>(w / 2, std::numeric_limits<int>::max()));
  const auto hh = static_cast<int>(std::min<uint64_t>(h / 2, std::numeric_limits<int>::max()));
  // Only the widths are compared. For a 640 x 480 frame, a 1280 x 960 picture gives a 640 x 480
  // grid and a 1600 x 1200 picture gives 800 x 600, while a 1000-pixel-wide picture has a half of
  // 500 and falls back to the frame.
  if (hw > 0 && hh > 0 && frame.width <= hw) return {hw, hh};
  return frame;
}

inline uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Saturated and rounded half to even, as OpenCV's weighted addition rounds. Adding and
// taking away 1.5 x 2^23 rounds in the current (nearest-even) mode and, unlike lrint,
// lets the loop vectorise.
inline uint8_t RoundEven8(float v) {
  constexpr float kMagic = 12582912.0f;
  // With 0 as the first argument of max, a NaN comes out as 0 and never reaches the integer
  // conversion.
  const float clamped = std::min(255.0f, std::max(0.0f, v));
  // Near kMagic, neighbouring floats are 1 apart, so the sum drops the fraction: 2.5 becomes 2 and
  // 3.5 becomes 4. The two operations must stay in this order; a build mode that lets the compiler
  // reassociate floats could cancel them.
  return static_cast<uint8_t>((clamped + kMagic) - kMagic);
}

// clamp(trunc(v), 0, 255), also for values no int holds.
inline uint8_t Trunc8(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

int16_t ClampOffset(float v) {
  // A zero divisor in the calibration formula ends up here as infinity or NaN and turns into no
  // offset. Finite values are cut to the int16_t range and lose their fraction: 40000 gives 32767
  // and -3.7 gives -3.
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(static_cast<double>(v), -32768.0, 32767.0));
}

}  // namespace

SRect DefaultKfxFusionPipWindow(int width, int height) {
  // Each edge is truncated to a whole pixel: 640 x 480 gives left 120, top 90, right 519 and
  // bottom 389.
  const auto left = static_cast<int>(0.188 * width), top = static_cast<int>(0.188 * height);
  const auto right = static_cast<int>(0.812 * width), bottom = static_cast<int>(0.812 * height);
  return {left, top, right, bottom};
}

// The renderer keeps the pointer without owning it, so the image data must outlive it.
CFusionRenderer::CFusionRenderer(SImageData* data)
    : data_(data),
      visibleScratch_(std::make_unique<fusion::SResampleScratch>()),
      thermalScratch_(std::make_unique<fusion::SResampleScratch>()) {}

// Destroying the scratch members needs the full type of SResampleScratch, which is why the
// destructor is defined here.
CFusionRenderer::~CFusionRenderer() = default;

void CFusionRenderer::setAlignment(const AlignmentData& alignment) {
  alignment_ = alignment;
  alignmentSet_ = true;
  // The picture made with the old transform is stale even if size and frame number still match.
  // PrepareVisible rebuilds it and then marks the detail image stale as well.
  visibleValid_ = false;
}

// An empty optional removes the calibration, and Plan then falls back to the alignment or to the
// plain picture.
void CFusionRenderer::setCalibration(std::optional<SFusionCalibration> calibration) {
  calibration_ = calibration;
  visibleValid_ = false;
}

// Picks the source of the visible picture and the grid that all modes work on. A picture in the
// preset's record wins over the live one; for the live one, calibration wins over alignment, and
// alignment over plain scaling. The plan's view borrows its memory from data_ and is meant for one
// call.
CFusionRenderer::SPlan CFusionRenderer::Plan() const {
  SPlan plan;
  const SSize frame{data_->width, data_->height};
  plan.working = frame;
  if (const auto record =
          data_->reduceObjects.GetObjectByType<reduce::CVisualPixelDataReduceObject>(data_->preset, false)) {
    const TypedImage& picture = record->image;
    if (picture.empty() || !picture.data) {
      // A record without a picture does not fall through to the live image. RenderFusionEffect
      // reports this case with false.
      plan.source = ESource::EmptyRecord;
      return plan;
    }
    plan.source = ESource::Record;
    plan.visible = picture.view();
    plan.working = HalfRule(picture.width, picture.height, frame);
    return plan;
  }
  const TypedImage& visible = data_->visible;
  if (visible.empty() || !visible.data) return plan;
  plan.visible = visible.view();
  if (calibration_) {
    plan.source = ESource::Calibrated;
    plan.working = HalfRule(visible.width, visible.height, frame);
  } else if (alignmentSet_ && (alignment_.pointCount == 3 || alignment_.pointCount == 4)) {
    plan.source = ESource::Aligned;
    // The aligned picture gets twice the frame's extent in both directions, so a 320 x 240 frame
    // is rendered at 640 x 480.
    plan.working = {2 * frame.width, 2 * frame.height};
  } else {
    plan.source = ESource::Plain;
    // A picture narrower than the frame is brought up to the frame's grid, so that the
    // output is never smaller than the thermal image it holds.
    if (visible.width >= static_cast<uint64_t>(frame.width) && visible.width <= std::numeric_limits<int>::max() &&
        visible.height <= std::numeric_limits<int>::max())
      plan.working = {static_cast<int>(visible.width), static_cast<int>(visible.height)};
  }
  return plan;
}

// This is the size the caller has to give the output: RenderFusionEffect draws nothing into an
// image whose size differs from the plan's grid.
SSize CFusionRenderer::renderedSize(EKfxFusionMode mode, bool channelPath) const {
  if (mode == EKfxFusionMode::Thermal || channelPath) return {data_->width, data_->height};
  return Plan().working;
}

// The coloured thermal picture has to be in this image before RenderFusionEffect is called, since
// PrepareThermal reads it from there. An empty view means there was no memory.
TypedImageView CFusionRenderer::thermalTarget() {
  if (!Fit(thermalFrame_, {data_->width, data_->height}, RGB24)) return {};
  return thermalFrame_.view();
}

bool CFusionRenderer::CropAndScale(TypedImageView visible, SSize working, float scale, int xOffset, int yOffset) {
  // The negated comparison also catches NaN; an unusable scale counts as 1.
  if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
  const auto w = static_cast<int64_t>(visible.width), h = static_cast<int64_t>(visible.height);
  // In double, so that a tiny scale gives a huge crop that the clip below cuts back,
  // rather than an overflow.
  const auto cw = static_cast<int64_t>(std::min(static_cast<double>(static_cast<float>(w) / scale), 4.0 * w));
  const auto ch = static_cast<int64_t>(std::min(static_cast<double>(static_cast<float>(h) / scale), 4.0 * h));
  // The crop is centred and then moved by the offset. With w = 1280, scale 2 and xOffset 10, cw is
  // 640, left is 330 and right is 970. At scale 0.5, cw is 2560, left is cut to 0 and right to
  // 1280, so the whole width is used.
  const int64_t left = std::max<int64_t>(0, (w - cw) / 2 + xOffset);
  const int64_t top = std::max<int64_t>(0, (h - ch) / 2 + yOffset);
  // The crop keeps only what lies inside the picture.
  const int64_t right = std::min(w, left + cw), bottom = std::min(h, top + ch);
  // An offset that pushes the crop wholly outside the picture leaves nothing to scale.
  if (right <= left || bottom <= top) return false;
  if (!Fit(visibleWorking_, working, visible.type)) return false;
  const int channels = ChannelsOf(visible.type);
  SPlane crop = PlaneOf(visible);
  // The crop is not copied: the plane starts at its first pixel inside the source and keeps the
  // source's row stride.
  crop.data += static_cast<uint64_t>(top) * visible.rowStride + static_cast<uint64_t>(left) * channels;
  crop.width = static_cast<uint64_t>(right - left);
  crop.height = static_cast<uint64_t>(bottom - top);
  const SPlane dst = PlaneOf(visibleWorking_.view());
  // Shrinking interpolates, while equal size or enlarging repeats the nearest pixels.
  // PrepareThermal chooses in the same way.
  if (crop.width > dst.width) fusion::ResizeBilinear(crop, dst, *visibleScratch_);
  else fusion::ResizeNearest(crop, dst, *visibleScratch_);
  return true;
}

// Brings the planned picture onto the working grid and leaves it in visibleView_. Work is repeated
// only when the source, the size, the settings or, for live pictures, the frame number has
// changed. It must run before PrepareDetail, which reads visibleView_ and relies on detailValid_
// being cleared here.
bool CFusionRenderer::PrepareVisible(const SPlan& plan) {
  const uint64_t frameNumber = data_->visibleFrameNumber;
  // A working image made from another source (a photo that appeared, a calibration that
  // came or went) is stale even when its size and frame number match.
  if (visibleSource_ != plan.source) visibleValid_ = detailValid_ = false;
  visibleSource_ = plan.source;
  const bool sized = SameSize(visibleWorking_, plan.working, plan.visible.type);
  const bool current = visibleValid_ && visibleFrame_ == frameNumber && sized;
  // Cleared before any step can fail, so a failed call leaves no view of an older picture.
  visibleView_ = {};
  if (!Readable(plan.visible)) return false;
  switch (plan.source) {
    case ESource::Record: {
      // An embedded photo does not change with the frame: made once per working size.
      if (!(visibleValid_ && sized)) {
        const auto fusion = data_->reduceObjects.GetObjectByType<reduce::CFusionReduceObject>(data_->preset, false);
        if (!fusion || !CropAndScale(plan.visible, plan.working, fusion->scale(), fusion->xOffset(), fusion->yOffset()))
          return visibleValid_ = false;
        visibleValid_ = true;
        detailValid_ = false;  // made from the picture just replaced
      }
      break;
    }
    case ESource::Calibrated: {
      if (!current) {
        visibleValid_ = false;
        const auto fusion = data_->reduceObjects.GetObjectByType<reduce::CFusionReduceObject>(data_->preset, false);
        if (!fusion) return false;
        const float* c = calibration_->c;
        const float d = calibration_->distance + c[0];
        // With distance 4, c[0] = 0, c[5] = 1 and c[6] = 1, d is 4 and the scale is 4 / 5 = 0.8.
        // With c[1] = 100 and c[3] = 5, the x offset is 100 / 4 + 5 = 30.
        const float scale = d / (c[6] + d) * c[5];
        fusion->setXOffset(ClampOffset(c[1] / d + c[3]));
        fusion->setYOffset(ClampOffset(c[2] / d + c[4]));
        // The results are stored in the preset's reduce object, where other readers see them too.
        // An unusable scale is not stored, so the crop then uses the one already there.
        if (std::isfinite(scale) && scale > 0.0f) fusion->setScale(scale);
        if (!CropAndScale(plan.visible, plan.working, fusion->scale(), fusion->xOffset(), fusion->yOffset()))
          return false;
        visibleFrame_ = frameNumber;
        visibleValid_ = true;
        detailValid_ = false;  // made from the picture just replaced
      }
      break;
    }
    case ESource::Aligned: {
      if (!current) {
        // The flag is dropped before the image is touched, so a failure halfway cannot leave a
        // partly made picture marked as valid.
        visibleValid_ = false;
        if (!Fit(visibleWorking_, plan.working, plan.visible.type)) return false;
        // Four points select the perspective form of the transform; with three, the flag is false.
        const bool perspective = alignment_.pointCount == 4;
        if (!fusion::Warp(PlaneOf(plan.visible), PlaneOf(visibleWorking_.view()), alignment_.transform, perspective))
          return false;
        visibleFrame_ = frameNumber;
        visibleValid_ = true;
        detailValid_ = false;  // made from the picture just replaced
      }
      break;
    }
    case ESource::Plain:
      if (plan.visible.width == static_cast<uint64_t>(plan.working.width) &&
          plan.visible.height == static_cast<uint64_t>(plan.working.height)) {
        // The source already has the right size, so it is used in place without a copy.
        // visibleWorking_ stays as it was, and the detail image is then checked by its frame
        // number.
        visibleView_ = plan.visible;
        return true;
      }
      if (!current) {
        visibleValid_ = false;
        if (!Fit(visibleWorking_, plan.working, plan.visible.type)) return false;
        fusion::ResizeBilinear(PlaneOf(plan.visible), PlaneOf(visibleWorking_.view()), *visibleScratch_);
        visibleFrame_ = frameNumber;
        visibleValid_ = true;
        detailValid_ = false;  // made from the picture just replaced
      }
      break;
    default: return false;
  }
  visibleView_ = visibleWorking_.view();
  return true;
}

bool CFusionRenderer::PrepareThermal(SSize working) {
  const SSize frame{data_->width, data_->height};
  // Fails when thermalTarget has not been called for the present frame size, so a thermal picture
  // of an older size is never used.
  if (!SameSize(thermalFrame_, frame, RGB24)) return false;
  // Nothing is scaled here, and thermalWorking_ may hold an old picture. RenderFusionEffect
  // repeats this comparison to choose the matching image, so the two tests must agree.
  if (working.width == frame.width && working.height == frame.height) return true;
  if (!Fit(thermalWorking_, working, RGB24)) return false;
  const SPlane src = PlaneOf(thermalFrame_.view()), dst = PlaneOf(thermalWorking_.view());
  if (frame.width > working.width) fusion::ResizeBilinear(src, dst, *thermalScratch_);
  else fusion::ResizeNearest(src, dst, *thermalScratch_);
  return true;
}

// Builds the fine structure of the visible picture: its brightness minus a blurred copy of that
// brightness. The result is kept until the picture, its frame number or the grid changes.
bool CFusionRenderer::PrepareDetail(SSize working) {
  bool reallocated = false;
  for (TypedImage* image : {&detailSource_, &detailBlur_, &detail_}) {
    if (SameSize(*image, working, Int16)) continue;
    if (!Fit(*image, working, Int16)) return detailValid_ = false;
    reallocated = true;
  }
  // Images made anew hold nothing yet, whatever frame the old ones were made for.
  if (detailValid_ && !reallocated && detailFrame_ == data_->visibleFrameNumber) return true;
  const TypedImageView vis = visibleView_;
  const bool grey = vis.type == UInt8;
  auto* a = static_cast<int16_t*>(detailSource_.data);
  const uint64_t w = detailSource_.width;
  ForRowRanges(detailSource_.height, w, [&](uint64_t first, uint64_t last) {
    for (uint64_t r = first; r < last; ++r) {
      const uint8_t* in = static_cast<const uint8_t*>(vis.data) + r * vis.rowStride;
      int16_t* row = a + r * w;
      for (uint64_t c = 0; c < w; ++c) {
        const uint8_t* p = in + (grey ? c : 3 * c);
        // The weights 3, 4 and 1 add up to 8, so the shift by 3 gives a mean from 0 to 255: (200,
        // 100, 40) gives 1040 >> 3 = 130.
        row[c] = grey ? p[0] : static_cast<int16_t>((3 * p[0] + 4 * p[1] + p[2]) >> 3);
      }
    }
  });
  if (!BoxBlur(detailBlur_.view(), detailSource_.view(), 5)) return detailValid_ = false;
  const auto* b = static_cast<const int16_t*>(detailBlur_.data);
  auto* d = static_cast<int16_t*>(detail_.data);
  const uint64_t n = w * detailSource_.height;
  // Flat areas come out near 0 and edges as signed values: brightness 130 over a blurred 110 gives
  // 20.
  for (uint64_t i = 0; i < n; ++i) d[i] = static_cast<int16_t>(std::clamp(a[i] - b[i], -128, 127));
  detailFrame_ = data_->visibleFrameNumber;
  detailValid_ = true;
  return true;
}

// False is returned only for a record without a picture. True does not promise that out was
// written, because missing input or an unsuitable output also ends in true with out left alone.
bool CFusionRenderer::RenderFusionEffect(const SFusionSettings& settings, TypedImageView out) {
  if (data_->width == 0 || data_->height == 0) return true;
  const auto fusion = data_->reduceObjects.GetObjectByType<reduce::CFusionReduceObject>(data_->preset, false);
  if (!fusion) return true;
  const SPlan plan = Plan();
  if (plan.source == ESource::EmptyRecord) return false;
  if (plan.source == ESource::None || !PrepareVisible(plan)) return true;
  // These cases leave only after PrepareVisible, so the offsets and scale from a calibration still
  // reach the reduce object although nothing is drawn.
  if (settings.mode == EKfxFusionMode::Thermal || settings.channelPath) return true;
  const SSize working = plan.working;
  // The visible view and the output both have the working size, so every mode below
  // stays inside both.
  if (out.type != RGB24 || !out.data || out.width != static_cast<uint64_t>(working.width) ||
      out.height != static_cast<uint64_t>(working.height) || out.rowStride < out.width * 3)
    return true;
  if (visibleView_.width != out.width || visibleView_.height != out.height) return true;
  if (settings.mode == EKfxFusionMode::Visible) {
    // This mode reads no thermal pixels, so an empty view is passed and the thermal picture need
    // not exist.
    Compose(settings, out, {});
    return true;
  }
  if (!PrepareThermal(working)) return true;
  const TypedImage& thermal =
      working.width == data_->width && working.height == data_->height ? thermalFrame_ : thermalWorking_;
  Compose(settings, out, thermal.view());
  return true;
}

void CFusionRenderer::Compose(const SFusionSettings& settings, TypedImageView out, TypedImageView thermal) {
  const TypedImageView vis = visibleView_;
  const bool grey = vis.type == UInt8;
  const uint64_t w = out.width;
  auto outRow = [&](uint64_t r) { return static_cast<uint8_t*>(out.data) + r * out.rowStride; };
  auto visRow = [&](uint64_t r) { return static_cast<const uint8_t*>(vis.data) + r * vis.rowStride; };
  auto thermalRow = [&](uint64_t r) { return static_cast<const uint8_t*>(thermal.data) + r * thermal.rowStride; };
  switch (settings.mode) {
    case EKfxFusionMode::Blending: {
      const double b = settings.blend;
      // The blend is the thermal share: at 0.25, thermal 200 over visible 100 gives 125.
      const auto fb = static_cast<float>(b), fv = static_cast<float>(1.0 - b);
      ForRowRanges(out.height, w, [&](uint64_t first, uint64_t last) {
        for (uint64_t r = first; r < last; ++r) {
          uint8_t* o = outRow(r);
          const uint8_t* t = thermalRow(r);
          const uint8_t* v = visRow(r);
          // Grey pictures truncate and colour pictures round half to even. With thermal 102,
          // visible 101 and a blend of 0.5, the 101.5 becomes 101 on the grey path and 102 on the
          // colour path.
          if (grey) {
            for (uint64_t c = 0; c < w; ++c)
              for (int k = 0; k < 3; ++k)
                o[3 * c + k] = Trunc8(v[c] * (1.0 - b) + t[3 * c + k] * b);
          } else {
            for (uint64_t i = 0; i < 3 * w; ++i) o[i] = RoundEven8(t[i] * fb + v[i] * fv);
          }
        }
      });
      break;
    }
    case EKfxFusionMode::Fusion: ComposeFusion(settings, out, thermal); break;
    case EKfxFusionMode::PIP: {
      const int fw = data_->width, fh = data_->height;
      // The window is given in frame pixels. Without one, the middle half is taken: 160, 120, 480,
      // 360 for a 640 x 480 frame.
      const SRect window = settings.pip.value_or(SRect(fw / 4, fh / 4, fw / 2 + fw / 4, fh / 2 + fh / 4));
      // One ratio, taken from the widths, scales both axes. On a 1280-pixel-wide grid it is 2, and
      // the window above becomes 320, 240, 960, 720, with right and bottom excluded.
      const float ratio = static_cast<float>(w) / static_cast<float>(fw);
      const auto left = static_cast<int64_t>(window.left * ratio), top = static_cast<int64_t>(window.top * ratio);
      const auto right = static_cast<int64_t>(window.right * ratio);
      const auto bottom = static_cast<int64_t>(window.bottom * ratio);
      ForRowRanges(out.height, w, [&](uint64_t first, uint64_t last) {
        for (uint64_t r = first; r < last; ++r) {
          uint8_t* o = outRow(r);
          const uint8_t* t = thermalRow(r);
          const uint8_t* v = visRow(r);
          const bool rowInside = top <= static_cast<int64_t>(r) && static_cast<int64_t>(r) < bottom;
          for (uint64_t c = 0; c < w; ++c) {
            // The comparison is signed because a window may start left of the picture, and a
            // negative edge would turn into a huge unsigned number.
            const auto ci = static_cast<int64_t>(c);
            if (rowInside && left <= ci && ci < right) std::memcpy(o + 3 * c, t + 3 * c, 3);
            else if (grey) o[3 * c] = o[3 * c + 1] = o[3 * c + 2] = v[c];
            else std::memcpy(o + 3 * c, v + 3 * c, 3);
          }
        }
      });
      break;
    }
    case EKfxFusionMode::KFX: ComposeKfx(settings.hcfAlpha, out, thermal); break;
    case EKfxFusionMode::Visible: {
      // At most what both images hold, row by row: the strides may differ.
      const uint64_t rows = std::min(out.height, vis.height), cols = std::min(out.width, vis.width);
      for (uint64_t r = 0; r < rows; ++r) {
        uint8_t* o = outRow(r);
        const uint8_t* v = visRow(r);
        if (grey) {
          for (uint64_t c = 0; c < cols; ++c) o[3 * c] = o[3 * c + 1] = o[3 * c + 2] = v[c];
        } else {
          std::memcpy(o, v, 3 * cols);
        }
      }
      break;
    }
    default: break;
  }
}

// Shows the thermal colour where the measured value lies in the range and the visible picture
// elsewhere. The decision comes from finalView, not from the colours, so that view must have the
// frame's size and be UInt16 or Flt32; otherwise out is left alone.
void CFusionRenderer::ComposeFusion(const SFusionSettings& settings, TypedImageView out, TypedImageView thermal) {
  const TypedImageView fin = data_->finalView;
  const uint64_t fw = data_->width, fh = data_->height;
  if (!fin.data || fin.width != fw || fin.height != fh) return;
  const size_t element = fin.type == UInt16 ? 2 : fin.type == Flt32 ? 4 : 0;
  if (element == 0 || fin.rowStride < fw * element) return;
  // Without a range for the unit nothing lies inside it: the visible picture shows.
  const bool ranged = settings.rangeMin && settings.rangeMax && std::isfinite(*settings.rangeMin) &&
                      std::isfinite(*settings.rangeMax);
  const double lo = ranged ? *settings.rangeMin : 1.0, hi = ranged ? *settings.rangeMax : 0.0;
  // Integer samples are compared with rounded limits: 99.6 to 200.4 becomes 100 to 200, both
  // included. The clamp keeps llround within what 64 bits can hold.
  const int64_t ilo = std::llround(std::clamp(lo, -1e18, 1e18)), ihi = std::llround(std::clamp(hi, -1e18, 1e18));
  const auto flo = static_cast<float>(lo), fhi = static_cast<float>(hi);
  const TypedImageView vis = visibleView_;
  const bool grey = vis.type == UInt8;
  const uint64_t w = out.width;
  const float ratio = static_cast<float>(fw) / static_cast<float>(w);
  ForRowRanges(out.height, w, [&](uint64_t first, uint64_t last) {
    for (uint64_t r = first; r < last; ++r) {
      // The grids may differ in aspect, so the sample is kept inside the frame.
      const uint64_t sr = std::min(static_cast<uint64_t>(static_cast<float>(r) * ratio + 0.5f), fh - 1);
      const uint8_t* sample = static_cast<const uint8_t*>(fin.data) + sr * fin.rowStride;
      uint8_t* o = static_cast<uint8_t*>(out.data) + r * out.rowStride;
      const uint8_t* t = static_cast<const uint8_t*>(thermal.data) + r * thermal.rowStride;
      const uint8_t* v = static_cast<const uint8_t*>(vis.data) + r * vis.rowStride;
      for (uint64_t c = 0; c < w; ++c) {
        const uint64_t sc = std::min(static_cast<uint64_t>(static_cast<float>(c) * ratio), fw - 1);
        bool inside;
        if (element == 2) {
          uint16_t s;
          // Copying the bytes makes no demand on the alignment of the rows.
          std::memcpy(&s, sample + 2 * sc, 2);
          inside = ilo <= s && s <= ihi;
        } else {
          float s;
          std::memcpy(&s, sample + 4 * sc, 4);
          // A NaN sample fails both comparisons and shows the visible picture.
          inside = flo <= s && s <= fhi;
        }
        if (inside) std::memcpy(o + 3 * c, t + 3 * c, 3);
        else if (grey) o[3 * c] = o[3 * c + 1] = o[3 * c + 2] = v[c];
        else std::memcpy(o + 3 * c, v + 3 * c, 3);
      }
    }
  });
}

// Adds the visible picture's fine structure, weighted by alpha, to the brightness of the thermal
// colours. An alpha that is zero, negative or not finite leaves out untouched.
void CFusionRenderer::ComposeKfx(double alpha, TypedImageView out, TypedImageView thermal) {
  if (!(alpha > 0.0) || !std::isfinite(alpha)) return;
  if (!PrepareDetail({static_cast<int>(out.width), static_cast<int>(out.height)})) return;
  const uint64_t w = out.width;
  const auto* detail = static_cast<const int16_t*>(detail_.data);
  ForRowRanges(out.height, w, [&](uint64_t first, uint64_t last) {
    for (uint64_t r = first; r < last; ++r) {
      uint8_t* o = static_cast<uint8_t*>(out.data) + r * out.rowStride;
      const uint8_t* t = static_cast<const uint8_t*>(thermal.data) + r * thermal.rowStride;
      // Rows of the detail image are stepped by w elements, as PrepareDetail wrote them, while the
      // colour images use their byte strides.
      const int16_t* d = detail + r * w;
      for (uint64_t c = 0; c < w; ++c) {
        const double tr = t[3 * c], tg = t[3 * c + 1], tb = t[3 * c + 2];
        // Full-range YCbCr: the detail changes the brightness only, kept in 16..235.
        const auto y = static_cast<int16_t>(0.299 * tr + 0.587 * tg + 0.114 * tb);
        // Adding 128 before the conversion makes the value positive, so the cast rounds down for
        // negative chroma as well: -3.5 becomes 124 - 128 = -4 instead of -3.
        const auto cb = static_cast<int16_t>(static_cast<int>(-0.16874 * tr - 0.33126 * tg + 0.5 * tb + 128) - 128);
        const auto cr = static_cast<int16_t>(static_cast<int>(0.5 * tr - 0.41869 * tg - 0.08131 * tb + 128) - 128);
        // Thermal (200, 100, 50) gives y = 124, cb = -42 and cr = 54. A detail of 10 with alpha 2
        // lifts the brightness to 144, and the pixel becomes (219, 119, 69).
        const auto yd = static_cast<int>(std::clamp(y + d[c] * alpha, 16.0, 235.0));
        // Strong chroma can carry a channel outside 0 to 255 even though the brightness is
        // limited, so each channel is clamped again.
        o[3 * c] = Clamp8(static_cast<int>(yd + 1.402 * cr));
        o[3 * c + 1] = Clamp8(static_cast<int>(yd - 0.34414 * cb - 0.71414 * cr));
        o[3 * c + 2] = Clamp8(static_cast<int>(yd + 1.772 * cb));
      }
    }
  });
}

}  // namespace zvk::ir
