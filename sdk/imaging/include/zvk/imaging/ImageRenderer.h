#pragma once
/// \file
/// The render stage of a document's pipeline: the current frame to a 24-bit RGB picture
/// through the flattened palette, with isotherm, bad-pixel, clip and segmentation colours.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/Values.h"
#include "zvk/imaging/DataRange.h"
#include "zvk/imaging/FusionRenderer.h"
#include "zvk/reduce/Palette.h"

namespace zvk {
struct SImageData;
class IFileSystem;
}  // namespace zvk

namespace zvk::reduce {
class CRoiList;
class CCorrectionReduceObject;
}  // namespace zvk::reduce

namespace zvk::ir {

class CScaleUpdater;

/// min(high, max(low, value)).
int clamp(int value, int low, int high);

/// Colours the current frame of one pipeline into an RGB24 picture. The palette path
/// colours the scale updater's index image through entries 0..255 of a 261-entry palette;
/// RGB recordings shown channel by channel and uint8 recordings shown unscaled take their
/// colour from the frame itself. Over that base colour, per pixel: a bad pixel of any
/// present preset's correction is drawn in entry 255 and nothing else; otherwise the last
/// isotherm in the ROI list that covers it gives its colour, then the status byte blends
/// the clip colours (259 above, 258 below, 260 warning band, while saturation colours are
/// shown) and the segmentation colours (256 below, 257 above) by halving.
///
/// None of the pointers is owned. Worker thread only; no locks. Once the lists of
/// isotherms and bad-pixel maps have seen their largest count, a render allocates nothing.
/// No operation throws or logs.
class CImageRenderer {
 public:
  static constexpr uint32_t kPaletteSize = reduce::kFlattenedPaletteSize;
  static constexpr uint32_t kBadPixelColor = 255;
  static constexpr uint32_t kSegmentationBelow = 256;
  static constexpr uint32_t kSegmentationAbove = 257;
  static constexpr uint32_t kClipUnderflow = 258;
  static constexpr uint32_t kClipOverflow = 259;
  static constexpr uint32_t kClipWarning = 260;

  /// One isotherm ROI of the render at hand.
  struct SIsoHlpr {
    const uint8_t* mask = nullptr;  ///< one byte per pixel, non-zero inside
    uint32_t stride = 0;            ///< bytes per mask row
    int32_t index = 0;              ///< position in the ROI list
    int32_t color = 0;              ///< red in bits 0 to 7, green 8 to 15, blue 16 to 23
  };

  /// Starts with the grey ramp, the default special colours, saturation colours shown and
  /// bad pixels not marked.
  CImageRenderer(SImageData* data, reduce::CRoiList* rois, CScaleUpdater* scale);
  ~CImageRenderer();
  CImageRenderer(const CImageRenderer&) = delete;
  CImageRenderer& operator=(const CImageRenderer&) = delete;

  /// Plain switches, read by the next `Render`.
  bool showSaturationColors() const { return showSaturationColors_; }
  void setShowSaturationColors(bool show) { showSaturationColors_ = show; }
  bool showBadPixels() const { return showBadPixels_; }
  void setShowBadPixels(bool show) { showBadPixels_ = show; }

  /// Entries 0..255 from three 256-byte channel tables, or the grey ramp when any is null;
  /// the special colours 256..260 stay.
  void SetPalette(const uint8_t* red, const uint8_t* green, const uint8_t* blue);
  /// All 261 entries, as `CPalette::Flatten` gives them.
  void SetPalette(const SRGB (&palette)[kPaletteSize]);
  /// Reads a palette file straight into the table; false, with the table as the palette
  /// reader left it, when it does not load.
  bool LoadPalette(IFileSystem* fs, const std::string& path);
  /// Reverses entries 0..255; the special colours keep their places.
  void InvertPalette();
  const SRGB* palette() const { return palette_; }

  /// Settings of the visible/infrared fusion, kept for the fusion step.
  EKfxFusionMode kfxFusionMode() const { return fusionMode_; }
  void setKfxFusionMode(EKfxFusionMode mode) { fusionMode_ = mode; }
  double kfxFusionBlend() const { return fusionBlend_; }
  void setKfxFusionBlend(double blend) { fusionBlend_ = blend; }
  double kfxFusionHcfAlpha() const { return fusionHcfAlpha_; }
  void setKfxFusionHcfAlpha(double alpha) { fusionHcfAlpha_ = alpha; }
  std::optional<SRect> kfxFusionPip() const { return fusionPip_; }
  void setKfxFusionPip(SRect window) { fusionPip_ = window; }
  DataRange& kfxFusionLevelAndSpanRange() { return fusionRange_; }
  const DataRange& kfxFusionLevelAndSpanRange() const { return fusionRange_; }
  /// The alignment the fusion warps the visible picture with from now on.
  void setAlignment(const AlignmentData& alignment);
  /// The fusion step, for what it keeps between renders (the visible working picture).
  CFusionRenderer& fusion() { return *fusion_; }

  /// The size `Render` needs: the frame's, or the fusion's working grid while the
  /// recording supports fusion, a fusion mode other than Thermal is chosen and the frame
  /// is coloured through the palette (the only path that fuses).
  SSize renderedSize() const;

  /// Renders the current frame into `out`, an RGB24 view of `renderedSize()` whose rows
  /// hold at least 3 x width bytes. False, with `out` untouched, for a view of another
  /// size or type, and for a palette rendering before the scale updater has an index
  /// image of this frame (or a channel rendering without the frame's pixels). While the
  /// recording supports fusion, the palette rendering is composed with the visible
  /// picture by the fusion mode. A colour pass the scale updater left pending runs here,
  /// each band of rows rendered as soon as its indexes are written (see `CScaleUpdater`);
  /// the picture and the scale stage's outputs are the same as after a separate pass.
  bool Render(TypedImageView out);

 private:
  enum class EPath { Palette, Channels, Grey };
  struct SRowSource;

  EPath ChoosePath() const;
  bool FusionActive() const;
  bool RenderFrame(TypedImageView out);
  void CollectIsotherms();
  void CollectBadPixelMaps();
  void RenderRows(const SRowSource& source, TypedImageView out) const;
  template <class Base>
  void RenderWith(const SRowSource& source, TypedImageView out, Base base) const;
  template <class Base>
  void RenderBand(const SRowSource& source, TypedImageView out, Base base, uint32_t firstRow,
                  uint32_t endRow) const;
  // The render of one band of rows inside the scale updater's colour pass.
  struct SFusedBands {
    const CImageRenderer* self;
    const SRowSource* source;
    TypedImageView out;
  };
  static void RenderPaletteBand(void* context, const uint8_t* index, uint32_t firstRow, uint32_t endRow);
  void PackPalette();

  SImageData* data_;
  reduce::CRoiList* rois_;
  CScaleUpdater* scale_;
  bool showSaturationColors_ = true;
  EKfxFusionMode fusionMode_ = EKfxFusionMode::Thermal;
  std::optional<SRect> fusionPip_;
  double fusionBlend_ = 0.5;
  double fusionHcfAlpha_ = 2.0;
  bool showBadPixels_ = false;
  SRGB palette_[kPaletteSize];
  // Entries 0..255 one to a word (red in the low byte), for the palette path's rows.
  uint32_t packed_[256] = {};
  DataRange fusionRange_;
  std::unique_ptr<CFusionRenderer> fusion_;
  // Reused from render to render, so that they allocate only when they grow.
  std::vector<SIsoHlpr> isotherms_;
  std::vector<std::shared_ptr<reduce::CCorrectionReduceObject>> badPixelRecords_;
  std::vector<const uint8_t*> badPixelMaps_;
};

}  // namespace zvk::ir
