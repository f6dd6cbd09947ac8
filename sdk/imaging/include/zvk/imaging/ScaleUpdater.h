#pragma once
/// \file
/// The pipeline's scale stage: the final frame to 8-bit palette indexes through one of the
/// tone-mapping renderers, with the level and span, the scale table of the 256 palette
/// levels and the status bits each level carries.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zvk/imaging/APERenderer.h"
#include "zvk/imaging/ASRenderer.h"
#include "zvk/imaging/CustomRenderer.h"
#include "zvk/imaging/DataRange.h"
#include "zvk/imaging/LDXRenderer.h"
#include "zvk/imaging/PERenderer.h"
#include "zvk/reduce/Roi.h"

namespace zvk {
struct SImageData;
}

namespace zvk::reduce {
class CRoiList;
}

namespace zvk::ir {

class CSegmentationUpdater;
using reduce::EIsothermUnit;

/// The display scale mode; it picks the renderer. Values outside 0..9 map linearly.
enum class EScaleMode : int32_t {
  PE = 0,
  Linear = 1,
  Custom = 2,
  Red = 3,
  Green = 4,
  Blue = 5,
  RGB = 6,
  LDX = 7,
  APE = 8,
  None = 9,
};

/// Where the level and span come from. Values outside 0..3 act as FromImage.
enum class ELevelAndSpan : int32_t {
  FromImage = 0,
  FromActiveROI = 1,
  Manual = 2,
  FromSegmentation = 3,
};

/// One pipeline's scale stage. `Update` maps the frame buffers' final frame into the index
/// image (one palette index per pixel) through the renderer of the scale mode, within the
/// level and span of the level-and-span mode, and records the scale table (257 value
/// bounds, entry 0 the bottom) and, per palette index, the OR of the status bytes of its
/// pixels. The statistics of the ROI list must be those of the same frame.
///
/// In PE mode the update leaves the colour pass pending: it counts the frame, builds the
/// table, the value axis and the bin colours, and the index image, the scale table and the
/// status table are written by the first of: a reader of any of the three (`indexImage`,
/// `scale`, `statusByIndex`), `peRenderer`, the next `Update`, `Init`, or
/// `CompleteColours`, through which the image renderer colours and renders each band of
/// rows while it is in the core's cache. Until then the final frame and the status bytes
/// must stay as they are (the pipeline completes the pass before it changes them; a caller
/// that writes them by other ways calls `Settle` first). The results are the same either
/// way.
///
/// Worker thread only; no locks. Once the index image has the frame's size an update
/// allocates nothing. No operation throws or logs.
class CScaleUpdater {
 public:
  static constexpr uint32_t kValueAxisSize = 1024;
  static constexpr uint32_t kScaleSize = 257;
  static constexpr uint32_t kLevels = 256;

  /// None of the three is owned; all must outlive the updater. The segmentation updater
  /// may be null (FromSegmentation then acts as FromImage).
  CScaleUpdater(SImageData* imageData, reduce::CRoiList* rois, CSegmentationUpdater* segmentation);
  ~CScaleUpdater();
  CScaleUpdater(const CScaleUpdater&) = delete;
  CScaleUpdater& operator=(const CScaleUpdater&) = delete;

  /// Sets up the renderers' tables and their default plateau (2) and sharpness (5); the
  /// linear renderer keeps its ignore count.
  void Init();
  /// Frees the index image and the renderers' tables; `Init` before the next `Update`.
  void Fini();

  void setScaleMode(EScaleMode mode) { scaleMode_ = mode; }
  EScaleMode scaleMode() const { return scaleMode_; }
  void setLevelAndSpan(ELevelAndSpan mode) { levelAndSpanMode_ = mode; }
  ELevelAndSpan levelAndSpan() const { return levelAndSpanMode_; }

  /// Replace one end of the current output unit's level and span; every other unit loses
  /// its own. Read by the next `Update` in Manual mode.
  void setLevelAndSpanMin(double value);
  void setLevelAndSpanMax(double value);
  /// The current output unit's pair as the range holds it (also when it has none).
  double levelAndSpanMin() const;
  double levelAndSpanMax() const;
  /// The pair the last update mapped.
  void GetLevelAndSpan(double& min, double& max) const {
    min = lsMin_;
    max = lsMax_;
  }

  /// Locking freezes the mapping on the current scale table.
  void setLockScale(bool lock);
  bool lockScale() const { return lockScale_; }
  /// Whether PE, APE and LDX write the scale table (the others always do).
  void setWantScale(bool want) { wantScale_ = want; }
  bool wantScale() const { return wantScale_; }
  /// Logarithmic mapping, handed to PE, linear, LDX and APE.
  void setUseLog(bool useLog);
  bool useLog() const { return useLog_; }
  /// Copies 257 values into the locked-scale and the custom-scale renderer.
  void setScale(const double* table);

  /// Maps the final frame. False, with the outputs as they were, when the index image
  /// cannot be allocated or the final frame is missing or not the buffers' size; a frame
  /// of a type the renderer does not take leaves the index image as it was.
  bool Update();

  /// The index image of `numPixels` bytes; null before the first update and after `Fini`.
  /// These three readers complete a pending colour pass first.
  const uint8_t* indexImage() const {
    Settle();
    return index_.get();
  }
  const double* scale() const {
    Settle();
    return scale_;
  }
  const uint8_t* statusByIndex() const {
    Settle();
    return statusByIndex_;
  }
  /// Whether an index image is held, pending or not.
  bool hasIndexImage() const { return index_ != nullptr; }
  uint32_t indexImageLength() const { return indexLength_; }

  /// Whether the last update's colour pass is still to run.
  bool coloursPending() const { return coloursPending_; }
  /// Runs a pending colour pass with `rows` on each band of whole rows once its indexes
  /// are written (see `CPERenderer::FinishColours`); true when `rows` ran over the whole
  /// frame. False, running nothing, when none was pending; false too when the frame had no
  /// pixel to colour, with the pass completed and `rows` never run.
  bool CompleteColours(SRowBandWork rows);
  /// Completes a pending colour pass.
  void Settle() const;
  /// `listener(context)` at the end of each pending colour pass once it is completed, on
  /// the caller's thread; one listener, null for none.
  void setColouredListener(void (*listener)(void*), void* context) {
    colouredListener_ = listener;
    colouredContext_ = context;
  }
  void (*colouredListener() const)(void*) { return colouredListener_; }
  /// Centres of 1024 equal bins between the last mapped frame's extremes.
  const std::vector<float>& valueAxis() const { return valueAxis_; }
  /// The factor the last update gave the histogram renderers; empty when it reset theirs.
  std::optional<float> histogramFactor() const { return factor_; }

  DataRange& levelAndSpanRange() { return range_; }
  const DataRange& levelAndSpanRange() const { return range_; }

  /// The renderers, for their own settings (plateau, sharpness, ignore counts).
  CPERenderer& peRenderer() {
    Settle();
    return pe_;
  }
  CAPERenderer& apeRenderer() { return ape_; }
  CASRenderer& linearRenderer() { return linear_; }
  CLDXRenderer& ldxRenderer() { return ldx_; }
  CCustomRenderer& customRenderer() { return custom_; }
  const CCustomRenderer& lockedRenderer() const { return locked_; }

 private:
  EIsothermUnit CurrentUnit() const;
  bool FitIndexImage();
  void FillValueAxis();
  void ChooseLevelAndSpan(EIsothermUnit unit);
  std::optional<float> FactorFor() const;
  void Render();
  // PE's render with the value axis and the status table taken inside its passes.
  void RenderInBands();
  void CollectStatus();
  // The status table once the colour pass has run.
  void FinishColourStatus();
  // The pieces of FillValueAxis and CollectStatus that one band of pixels runs.
  void BandExtremes(int band, uint32_t begin, uint32_t end);
  void FinishValueAxis(int bands);
  uint32_t StatusPixels() const;
  void OrStatus(int band, uint32_t begin, uint32_t end);
  void FinishStatus(int bands);

  SImageData* data_;
  reduce::CRoiList* rois_;
  CSegmentationUpdater* segmentation_;
  EScaleMode scaleMode_ = EScaleMode::PE;
  ELevelAndSpan levelAndSpanMode_ = ELevelAndSpan::FromImage;
  bool lockScale_ = false;
  CCustomRenderer locked_;
  bool wantScale_ = true;
  bool useLog_ = false;
  std::unique_ptr<uint8_t[]> index_;
  uint32_t indexLength_ = 0;
  CPERenderer pe_;
  CAPERenderer ape_;
  CASRenderer linear_;
  CLDXRenderer ldx_;
  CCustomRenderer custom_;
  std::vector<float> valueAxis_;
  std::vector<uint8_t> binIndexes_;
  double scale_[kScaleSize] = {};
  uint8_t statusByIndex_[kLevels] = {};
  // The bands' partial extremes and status tables of the frame being mapped.
  static constexpr size_t kPassBands = 32;
  float bandLo_[kPassBands] = {};
  float bandHi_[kPassBands] = {};
  uint8_t statusParts_[kPassBands][4][kLevels] = {};
  SBandPasses passes_;
  int passBands_ = 0;
  int colourBands_ = 0;
  bool valueAxisDone_ = false;
  bool coloursPending_ = false;
  void (*colouredListener_)(void*) = nullptr;
  void* colouredContext_ = nullptr;
  double lsMin_ = 0.0;
  double lsMax_ = 0.0;
  DataRange range_;
  std::optional<float> factor_;
};

}  // namespace zvk::ir
