#pragma once
/// \file
/// Visible/infrared fusion: the visible picture brought onto a working grid (cropped and
/// scaled, warped by an alignment, or taken as it is) and composed with the thermal
/// rendering in one of the fusion modes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "zvk/TypedData.h"
#include "zvk/Values.h"

namespace zvk {
struct SImageData;
}  // namespace zvk

namespace zvk::ir {

namespace fusion {
struct SResampleScratch;
}  // namespace fusion

/// How a visible camera image joins the infrared picture.
enum class EKfxFusionMode : int32_t {
  Thermal = 0,
  Blending = 1,
  Fusion = 2,
  PIP = 3,
  KFX = 4,
  Visible = 5,
};

/// One point of an alignment, in pixels.
struct SAlignmentPoint {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const SAlignmentPoint&) const = default;
};

/// A finished alignment between the infrared and the visible image, passed by value. The
/// default record is all zero: no points in use and a zero (not identity) transform. The
/// transform maps visible pixels onto the working grid of twice the frame size, row by
/// row: with four points all nine values are a perspective transform, with three the
/// first six an affine one. The record does not check its count; the fusion takes any
/// count other than 3 or 4 as no alignment. Its file is read and written by the
/// application (formats/AlignmentFile.h).
struct AlignmentData {
  int32_t pointCount = 0;
  SAlignmentPoint infraredPoints[4];
  SAlignmentPoint visiblePoints[4];
  double transform[9] = {};
  bool operator==(const AlignmentData&) const = default;
};

/// Where the alignment of a recording is written: beside the file the user opened, named
/// after it with "-align.json" in place of its last extension. For a recording inside a
/// package, `packagePath` is the package's own local path and names the file; the entry
/// name inside it is never used. Otherwise only the last component of `recordingPath`
/// counts, in the folder of the opened file. Empty when no such name can be made (an
/// empty or relative folder, a name that is "." or ".." or empty).
std::string AlignmentFilePath(const std::string& recordingPath, const std::string& packagePath);

/// The values of a camera's fusion calibration: seven coefficients c0..c6 and the
/// distance of the stored camera header, from which the crop's scale and offsets derive.
struct SFusionCalibration {
  float c[7] = {};
  float distance = 0.0f;
};

/// What one fusion render uses of the image renderer's settings.
struct SFusionSettings {
  EKfxFusionMode mode = EKfxFusionMode::Thermal;
  double blend = 0.5;
  double hcfAlpha = 2.0;
  std::optional<SRect> pip;  ///< frame pixels; the central half when unset
  /// The fusion range of the current isotherm unit; without it the Fusion mode shows
  /// only the visible picture.
  std::optional<double> rangeMin;
  std::optional<double> rangeMax;
  /// The frame is shown channel by channel (RGB recordings in a channel scale mode),
  /// which never fuses.
  bool channelPath = false;
};

/// The default picture-in-picture window of a w x h recording: the middle 62.4 % of
/// each axis, edges truncated toward zero.
SRect DefaultKfxFusionPipWindow(int width, int height);

/// The fusion step of the image renderer, with the work images it keeps between renders.
/// The thermal rendering at frame size is written by the caller into `thermalTarget()`;
/// `RenderFusionEffect` then composes the output of `renderedSize()`.
///
/// Every mode writes exactly the working grid, and the working grid is always the size
/// `renderedSize()` gives, so an output of that size is never written beyond; an output
/// of another size is left unwritten. Visible pictures of element types other than UInt8
/// and RGB24 are not fused (output unwritten). Worker thread only; no locks, no logs.
class CFusionRenderer {
 public:
  /// `data` is not owned and must outlive the renderer.
  explicit CFusionRenderer(SImageData* data);
  ~CFusionRenderer();
  CFusionRenderer(const CFusionRenderer&) = delete;
  CFusionRenderer& operator=(const CFusionRenderer&) = delete;

  /// Stores the alignment, marks it set and invalidates the visible working image.
  void setAlignment(const AlignmentData& alignment);
  const AlignmentData& alignment() const { return alignment_; }
  bool alignmentSet() const { return alignmentSet_; }

  /// The calibration of the recording's camera, when it has one; set by whoever reads
  /// the calibration records. Invalidates the visible working image.
  void setCalibration(std::optional<SFusionCalibration> calibration);

  /// The size of the output `RenderFusionEffect` composes: the frame's for Thermal and
  /// the channel path, otherwise the working grid.
  SSize renderedSize(EKfxFusionMode mode, bool channelPath) const;

  /// An RGB24 image of the frame size for the thermal rendering of modes 1 to 4; an
  /// empty view when it cannot be allocated.
  TypedImageView thermalTarget();

  /// Composes `out` (RGB24, `renderedSize()`) by the mode. False only when the visual
  /// picture record holds an empty picture. A missing Fusion record, no visible
  /// picture, an unsupported picture type, KFX with alpha <= 0, a Fusion test on a
  /// final frame other than UInt16 or Flt32, or an output of another size leave `out`
  /// as it was and return true.
  bool RenderFusionEffect(const SFusionSettings& settings, TypedImageView out);

  /// The visible picture on the working grid after the last render (what an alignment
  /// preview would show); empty before.
  TypedImageView visibleWorking() const { return visibleView_; }

 private:
  enum class ESource { None, EmptyRecord, Record, Calibrated, Aligned, Plain };
  struct SPlan {
    ESource source = ESource::None;
    SSize working;
    TypedImageView visible;  // the picture the working image is made from
  };

  SPlan Plan() const;
  bool PrepareVisible(const SPlan& plan);
  bool CropAndScale(TypedImageView visible, SSize working, float scale, int xOffset, int yOffset);
  bool PrepareThermal(SSize working);
  bool PrepareDetail(SSize working);
  void Compose(const SFusionSettings& settings, TypedImageView out, TypedImageView thermal);
  void ComposeFusion(const SFusionSettings& settings, TypedImageView out, TypedImageView thermal);
  void ComposeKfx(double alpha, TypedImageView out, TypedImageView thermal);

  SImageData* data_;
  AlignmentData alignment_;
  bool alignmentSet_ = false;
  std::optional<SFusionCalibration> calibration_;

  TypedImage thermalFrame_;    // RGB24, frame size: the caller's thermal rendering
  TypedImage thermalWorking_;  // RGB24, working size, when that differs from the frame
  TypedImage detailSource_;    // Int16: brightness of the visible working image
  TypedImage detailBlur_;      // Int16: its 5 x 5 box blur
  TypedImage detail_;          // Int16: clamp(source - blur, -128, 127)
  TypedImage visibleWorking_;  // the visible picture on the working grid, when made here
  TypedImageView visibleView_;  // what the modes read: visibleWorking_ or the frame buffers' picture
  // The resizes' taps and rows, one set for the visible picture and one for the thermal
  // rendering, so that a frame's resizes allocate nothing while the sizes stay.
  std::unique_ptr<fusion::SResampleScratch> visibleScratch_;
  std::unique_ptr<fusion::SResampleScratch> thermalScratch_;

  bool visibleValid_ = false;
  ESource visibleSource_ = ESource::None;
  uint64_t visibleFrame_ = 0;
  bool detailValid_ = false;
  uint64_t detailFrame_ = 0;
};

}  // namespace zvk::ir
