#pragma once
/// \file
/// `zvk::ir::CPipeline`: one document's image pipeline. It owns the frame buffers and one
/// instance of every stage (file player, reducer, segmentation, statistics, scale,
/// isotherms, renderer), hands out views of the buffers, and keeps the segmentation,
/// level-and-span and fusion ranges in step with the image and the output unit.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zvk/DateTime.h"
#include "zvk/TypedData.h"
#include "zvk/Values.h"
#include "zvk/imaging/DataRange.h"
#include "zvk/imaging/FilePlayer.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/ImageRenderer.h"
#include "zvk/imaging/IsothermUpdater.h"
#include "zvk/imaging/Reducer.h"
#include "zvk/imaging/ScaleUpdater.h"
#include "zvk/imaging/SegmentationUpdater.h"
#include "zvk/imaging/StatsUpdater.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/RoiList.h"

namespace zvk {
class CXMLFile;
class IFileSystem;
}  // namespace zvk

namespace zvk::ir {

/// The per-document pipeline: a plain object with no signals, locks or threads of its own,
/// used only on the thread of its owner (the document's worker, or a preview builder).
///
/// One frame step runs, in this order: navigation (`FirstFrame` ...), `GetFrame` or
/// `GetSuperframe`, `Reduce` (the step ends when it fails), `UpdateSegmentation`,
/// `UpdateStats`, `UpdateScaledRanges`, `UpdateScale`, `UpdateIsotherms(ScopeAll)`, then
/// `RenderImage` into an RGB24 view of `renderedSize()`. `Reduce` of a plain frame may
/// already measure, in its one pass over the frame's bands, what `UpdateStats` and
/// `UpdateIsotherms` would (see `CFramePass`); they take those results only while the
/// pixels, masks and limits are still those measured, so the records stay the same. A
/// change of output unit runs `PreChangeUnit`, `setUnit`, `setTemperatureType`, `Reduce`,
/// `PostChangeUnit`, then the steps from `UpdateSegmentation` on. In PE mode `UpdateScale` leaves its colour pass
/// pending and `RenderImage` runs it band by band with the render; every reader of the
/// index image or the scale (`scaled`, `GetScale`, a ByColor isotherm ...) and every call
/// that changes the frame buffers completes it first, so no step sees it undone.
///
/// Failures are a false result with the previous state kept; nothing throws or logs. The
/// buffers are sized when a recording is attached and reused for every frame, and every
/// view handed out points into them without copying pixels. The stage settings, the ROI
/// list, the palette and the object-parameter override survive `Close`.
///
/// The range operations work in the isotherm unit of the current output setting,
/// `DataUnitToIsothermUnit(unit(), temperatureType())`.
class CPipeline {
 public:
  using UpdateScope = CIsothermUpdater::UpdateScope;

  /// Open flags handed to the imager-file registry.
  static constexpr uint32_t kOpenFlags = 2;

  CPipeline();
  ~CPipeline();
  CPipeline(const CPipeline&) = delete;
  CPipeline& operator=(const CPipeline&) = delete;
  CPipeline(CPipeline&&) = delete;
  CPipeline& operator=(CPipeline&&) = delete;

  // ---- Opening, closing and state -----------------------------------------------------

  /// Opens `path` on `fs` through the format registry and tells the ROI list the frame
  /// size. A failure leaves the pipeline closed with no recording (also when it was open
  /// before: the player lets the earlier recording go before it tries the new one).
  bool Open(IFileSystem* fs, std::string path);
  /// `Open` on the local file system.
  bool Open(std::string path);
  /// Opens an infrared and a visible recording together (either order); as `Open`.
  bool OpenDual(IFileSystem* fs, std::string pathA, std::string pathB);
  bool OpenDual(std::string pathA, std::string pathB);
  /// Releases the recording and empties the record array; nothing when not open.
  void Close();

  bool isOpen() const { return m_pipelineState == kStateOpen; }
  /// Always false: no path of this system connects the pipeline to a live source.
  bool isConnected() const { return m_pipelineState == kStateConnected; }
  /// True once the scale stage holds its index image (after the first `UpdateScale`).
  bool hasFrame() const { return m_scale.hasIndexImage(); }

  /// Reads frame (superframe) `n` into the buffers and applies the object-parameter
  /// override again, since a read may replace records. False, touching nothing, while not
  /// open; false after a failed read, with the buffers as the stream left them.
  /// A plain frame's rows may still be on their way after `GetFrame`: `Reduce` reads them
  /// band by band, and every accessor below that can reach the frame's pixels reads them
  /// first. Rows that fail to arrive then fail `Reduce` (`ReduceImage`) as the read would
  /// have, with `frameReadFailed()` saying why.
  bool GetFrame(uint32_t n);
  bool GetSuperframe(uint32_t n);
  /// The frame in the buffers is not whole: rows of its read failed after `GetFrame`
  /// succeeded (an I/O error, a file cut short since). Cleared by the next read.
  bool frameReadFailed() const { return m_imageData.readFailed; }

  // ---- Frame facts and views: cheap copies, none allocates ----------------------------

  TypedImageView final() const { return m_imageData.finalView; }
  TypedImageView original() {
    SettleRead();
    return m_imageData.original.view();
  }
  /// The subframe of preset `i`; an empty view for `i` above 7.
  TypedImageView subframe(uint8_t i) const;
  TypedImageView visible() const { return m_imageData.visible.view(); }
  /// The scale stage's palette indexes as a uint8 view with the final frame's width and
  /// height; a view without pixels until an index image of that size exists.
  TypedImageView scaled() const;
  uint16_t width() const { return m_imageData.width; }
  uint16_t height() const { return m_imageData.height; }
  uint32_t numPixels() const { return m_imageData.numPixels; }
  EDataType dataType() const { return m_imageData.dataType; }
  uint8_t preset() const { return m_imageData.preset; }
  uint64_t frameNumber() const { return m_imageData.frameNumber; }
  bool isSuperframe() const { return m_imageData.isSuperframe; }
  /// False for `i` above 7.
  bool subframeValid(uint8_t i) const { return i < 8 && m_imageData.subframeValid[i]; }

  // The scale stage's pending colour pass reads the buffers: what may change them
  // completes it first, and the frame's pending rows are read before anything can see them.
  SImageData& imageData() {
    SettleRead();
    m_scale.Settle();
    return m_imageData;
  }
  CFilePlayer& filePlayer() {
    SettleRead();
    m_scale.Settle();
    return m_filePlayer;
  }
  reduce::CRoiList& rois() {
    m_scale.Settle();
    return m_rois;
  }
  reduce::CPalette& palette() { return m_palette; }
  CSegmentationUpdater* segmentation() {
    SettleRead();
    m_scale.Settle();
    return &m_segmentation;
  }
  reduce::CReduceObjectArray& reduceObjects() { return m_imageData.reduceObjects; }
  CImageRenderer& imageRenderer() {
    SettleRead();
    return m_renderer;
  }
  CReducer& reducer() {
    SettleRead();
    m_scale.Settle();
    return m_reducer;
  }

  /// The source information's base unit and temperature type; 0 without that record.
  EUnit baseUnit();
  ETempType baseTemperatureType();
  /// The source information's fusion flag (set when the recording has a visible stream);
  /// false without that record.
  bool kfxFusionSupported();

  DataRange& levelAndSpanRange() { return m_scale.levelAndSpanRange(); }
  DataRange& kfxFusionLevelAndSpanRange() { return m_renderer.kfxFusionLevelAndSpanRange(); }

  bool ObjectParametersOverridden() const { return m_overridden; }

  // ---- File player ----------------------------------------------------------------------

  uint32_t numFrames() const { return m_filePlayer.numFrames(); }
  CDateTime irFrameTime() const { return m_filePlayer.irFrameTime(); }
  bool FirstFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end, uint32_t maxSteps,
                  bool* discarded);
  bool NextFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                 uint32_t maxSteps, bool* discarded);
  bool PreviousFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                     uint32_t maxSteps, bool* discarded);
  bool LastFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end, uint32_t maxSteps,
                 bool* discarded);
  bool NearestFrame(uint32_t target, int selector, uint32_t& frame, uint32_t start, uint32_t end, uint32_t maxSteps,
                    bool* discarded);

  // ---- Reducer: corrections, units and single values ------------------------------------

  bool hasNUC() { return m_reducer.hasNUC(); }
  bool hasBP() { return m_reducer.hasBP(); }
  uint32_t hasNUCMask() { return m_reducer.hasNUCMask(); }
  uint32_t hasBPMask() { return m_reducer.hasBPMask(); }
  bool applyNUC() { return m_reducer.applyNUC(); }
  void setApplyNUC(bool apply) { m_reducer.setApplyNUC(apply); }
  bool applyBP() { return m_reducer.applyBP(); }
  void setApplyBP(bool apply) { m_reducer.setApplyBP(apply); }
  bool GetUnits(std::vector<EUnit>& units) { return m_reducer.GetUnits(units); }
  /// The output unit and temperature type to apply at the next `ReduceImage`.
  EUnit unit() const { return m_reducer.unit(); }
  void setUnit(EUnit unit) { m_reducer.setUnit(unit); }
  ETempType temperatureType() const { return m_reducer.temperatureType(); }
  void setTemperatureType(ETempType type) { m_reducer.setTemperatureType(type); }
  bool isReversable() { return m_reducer.isReversable(); }
  bool BaseToOutput(float in, float& out, uint8_t& status, uint8_t preset) {
    return m_reducer.BaseToOutput(in, out, status, preset);
  }
  bool OutputToBase(float in, float& out, uint8_t& status, uint8_t preset) {
    return m_reducer.OutputToBase(in, out, status, preset);
  }
  uint8_t GuessPresetFromOutput(float value) { return m_reducer.GuessPresetFromOutput(value); }
  bool CalcEmissivity(uint32_t roiIndex, float targetTemperature, float& emissivity, float& meanTemperature) {
    SettleRead();
    return m_reducer.CalcEmissivity(roiIndex, targetTemperature, emissivity, meanTemperature);
  }

  // ---- Reducer: frame work ------------------------------------------------------------

  bool Reduce() { return m_scale.Settle(), m_reducer.Reduce(); }
  bool ReduceImage() { return m_scale.Settle(), m_reducer.ReduceImage(); }
  bool ReduceImage(std::span<const uint32_t> rois) { return m_scale.Settle(), m_reducer.ReduceImage(rois); }
  void RunFilterChain() { SettleRead(), m_scale.Settle(), m_reducer.RunFilterChain(); }
  void ReduceRois() { SettleRead(), m_reducer.ReduceRois(); }
  void ReduceRoi(uint32_t index) { SettleRead(), m_reducer.ReduceRoi(index); }

  // ---- Reducer: filter chain ------------------------------------------------------------

  bool filtersActive() const { return m_reducer.filtersActive(); }
  int filterStatus() const { return m_reducer.filterStatus(); }
  bool filtersEnabled() const { return m_reducer.filtersEnabled(); }
  void setFiltersEnabled(bool enabled) { m_reducer.setFiltersEnabled(enabled); }
  uint32_t numFilters() const { return m_reducer.numFilters(); }
  std::shared_ptr<IImageFilter> filterAt(uint32_t index) const { return m_reducer.filterAt(index); }
  void AddFilter(std::shared_ptr<IImageFilter> filter) { m_reducer.AddFilter(std::move(filter)); }
  void RemoveFilter(std::shared_ptr<IImageFilter> filter) { m_reducer.RemoveFilter(std::move(filter)); }
  void MoveFilter(std::shared_ptr<IImageFilter> filter, int offset) { m_reducer.MoveFilter(std::move(filter), offset); }
  void MoveFilterByIndex(int from, int to) { m_reducer.MoveFilterByIndex(from, to); }
  bool SaveFilterChain(CXMLFile& xml, std::string baseFolder) {
    return m_reducer.SaveFilterChain(xml, std::move(baseFolder));
  }
  bool LoadFilterChain(CXMLFile& xml, std::string baseFolder) {
    return m_reducer.LoadFilterChain(xml, std::move(baseFolder));
  }

  // ---- Segmentation, statistics, scale, isotherms -------------------------------------

  void UpdateSegmentation() { SettleRead(), m_scale.Settle(), m_segmentation.Update(); }
  /// The enabled flag and the current unit's minimum and maximum.
  void GetSegmentation(bool& enabled, double& min, double& max) const;
  void UpdateStats() { SettleRead(), m_stats.Update(); }
  void UpdateStats(uint32_t roi) { SettleRead(), m_stats.Update(roi); }
  void UpdateStats(std::span<const uint32_t> rois) { SettleRead(), m_stats.Update(rois); }
  bool UpdateScale() { return SettleRead(), m_scale.Update(); }
  void SetLockScale(bool lock) { m_scale.setLockScale(lock); }
  bool lockScale() const { return m_scale.lockScale(); }
  /// 257 values for the locked and the custom scale.
  void setScale(const double* table) { m_scale.setScale(table); }
  ELevelAndSpan levelAndSpan() const { return m_scale.levelAndSpan(); }
  /// The level and span the last `UpdateScale` mapped.
  void GetLevelAndSpan(double& min, double& max) const { m_scale.GetLevelAndSpan(min, max); }
  void UpdateIsotherms(UpdateScope scope) { SettleRead(), m_isotherms.Update(scope); }
  void UpdateIsotherm(uint32_t roi) { SettleRead(), m_isotherms.Update(static_cast<unsigned>(roi)); }

  // ---- Rendering and fusion settings ----------------------------------------------------

  /// Renders into an RGB24 view of `renderedSize()`; false, `target` untouched, when the
  /// view or the frame does not allow it.
  bool RenderImage(TypedImageView target) { return SettleRead(), m_renderer.Render(target); }
  SSize renderedSize() const { return m_renderer.renderedSize(); }
  bool showSaturationColors() const { return m_renderer.showSaturationColors(); }
  void setShowSaturationColors(bool show) { m_renderer.setShowSaturationColors(show); }
  void SetKfxFusionMode(EKfxFusionMode mode) { m_renderer.setKfxFusionMode(mode); }
  EKfxFusionMode kfxFusionMode() const { return m_renderer.kfxFusionMode(); }
  void SetKfxFusionBlend(double blend) { m_renderer.setKfxFusionBlend(blend); }
  double kfxFusionBlend() const { return m_renderer.kfxFusionBlend(); }
  void SetKfxFusionHcfAlpha(double alpha) { m_renderer.setKfxFusionHcfAlpha(alpha); }
  double kfxFusionHcfAlpha() const { return m_renderer.kfxFusionHcfAlpha(); }
  /// The picture-in-picture window; empty until one is set.
  std::optional<SRect> kfxFusionPip() const { return m_renderer.kfxFusionPip(); }
  /// Takes the window with its corners ordered (left <= right, top <= bottom).
  void SetKfxFusionPIPWindow(SRect window);

  // ---- Scale options and palette --------------------------------------------------------

  /// The scale mode; plateau `p` for the PE, APE and LDX renderers; sharpness `s` for LDX;
  /// `ignore` as both ignore counts of the linear renderer; the logarithmic flag.
  void SetScaleOptions(EScaleMode mode, uint32_t p, uint8_t s, int32_t ignore, bool useLog);
  void GetScaleOptions(EScaleMode& mode, uint32_t& p, uint8_t& s, int32_t& ignore, bool& useLog);
  /// Copies the current scale: 257 values and 256 status bytes (arrays of at least that
  /// size).
  void GetScale(double* values, uint8_t* bytes) const;
  /// The pipeline's palette becomes a copy of `*palette`; the renderer takes its colours
  /// only when it flattens. A null palette changes nothing.
  void SetPalette(const reduce::CPalette* palette);

  // ---- Object parameters ----------------------------------------------------------------

  /// Puts the scene values of `p` into the recording's object parameters, keeping the
  /// recording's own values to restore; stays in force across frames and recordings.
  void SetObjectParameters(const reduce::CObjectParametersReduceObject& p);
  /// Ends the override and puts the recording's own values back.
  void DefaultObjectParameters();
  /// Repeats the override while one is in force.
  void OverrideObjectParameters();

  // ---- Ranges -------------------------------------------------------------------------

  /// Mode, minimum and maximum to the scale stage; the range's fractions follow the image
  /// when `GetImageMinMax` succeeds.
  void SetLevelAndSpan(ELevelAndSpan mode, double min, double max);
  /// Flag, minimum and maximum to the segmentation stage; fractions as `SetLevelAndSpan`.
  void SetSegmentation(bool enabled, double min, double max);
  /// The fusion range's value for the current unit (other units lose theirs); fractions
  /// as `SetLevelAndSpan`.
  void SetKfxFusionLevelAndSpan(double min, double max);
  /// The fusion range's value for the current unit; without one, the recording's fusion
  /// level and span converted from base units, else the image range scaled by the
  /// fractions. The value found is stored for the current unit.
  void GetKfxFusionLevelAndSpan(double& min, double& max);
  /// The whole-image ROI's minimum and maximum; false before the first frame.
  bool GetImageMinMax(double& min, double& max) const;
  /// Recomputes the fractions of the segmentation, the manual level-and-span and the
  /// fusion ranges from the whole-image statistics; a range without a value for the
  /// current unit keeps its fractions.
  void UpdateScaledRanges();
  /// Before and after a change of output unit: carries the ranges and isotherm bands.
  void PreChangeUnit();
  void PostChangeUnit();
  /// Clears the segmentation bits of every status byte.
  void ClearSegmentation();

 private:
  static constexpr int32_t kStateClosed = 0;
  static constexpr int32_t kStateOpen = 1;
  static constexpr int32_t kStateConnected = 2;

  EIsothermUnit CurrentUnit() const;
  // Reads the frame's pending rows, if any (one pass over the scheduler's threads).
  void SettleRead() { m_imageData.SettleRead(); }
  bool Opened(bool succeeded);
  bool Loaded(bool succeeded);
  // Recomputes a range's fractions from the image range, when the unit has a value.
  void RescaleRange(DataRange& range);

  // Construction order matters: every stage holds pointers to those before it.
  SImageData m_imageData;
  reduce::CRoiList m_rois;
  CFilePlayer m_filePlayer;
  CReducer m_reducer;
  CSegmentationUpdater m_segmentation;
  CStatsUpdater m_stats;
  CScaleUpdater m_scale;
  CIsothermUpdater m_isotherms;
  CImageRenderer m_renderer;
  int32_t m_pipelineState = kStateClosed;
  reduce::CObjectParametersReduceObject m_savedObjectParameters;
  reduce::CObjectParametersReduceObject m_overrideObjectParameters;
  bool m_overridden = false;
  bool m_frameLoaded = false;
  reduce::CPalette m_palette;
};

}  // namespace zvk::ir
