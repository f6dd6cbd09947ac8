#pragma once
/// \file
/// `CReducer`: the pipeline stage that turns the frame just read into measured values
/// (correction, superframe merge, unit conversion, the image-filter chain, ROI pixels with
/// their own object parameters), converts single values through the same chain, and
/// solves a ROI's emissivity for a target temperature.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/imaging/FramePass.h"
#include "zvk/imaging/ImageFilter.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk {
struct SImageData;
class CXMLFile;
}  // namespace zvk

namespace zvk::reduce {
class CRoiList;
}

namespace zvk::ir {

/// The reducer of one document's pipeline. It owns no frame data: it re-points the views
/// of the document's `SImageData` and writes its preallocated buffers in place, so a frame
/// allocates nothing once running.
///
/// The output unit and temperature type are applied lazily, by the next `ReduceImage`,
/// and only when they differ from what the image data records as applied.
///
/// Filter status: 0 ready, 1 busy, 2 error. Every change of the chain or of the enabled
/// flag sets it to 1; every `RunFilterChain` replaces it by the highest status of the
/// active filters (0 when disabled). Removed filters stay alive until the next chain run,
/// since `filteredView` and `finalView` may still show their output.
///
/// Runs on the document's worker thread only and takes no locks; filters are shared with
/// the interface's filter models, but only this thread calls into them. Failures are a
/// false result with the previous state kept; nothing throws or logs.
class CReducer {
 public:
  /// Neither pointer is owned; both must outlive the reducer. Binds the conversion
  /// context to the image data's record array.
  CReducer(SImageData* imageData, reduce::CRoiList* rois);
  CReducer(const CReducer&) = delete;
  CReducer& operator=(const CReducer&) = delete;

  /// The context that converts every frame of the document (its converter follows the
  /// unit last applied by `ReduceImage`).
  reduce::CConvertContext& convertContext() { return m_context; }
  /// The results `ReduceImage` gathered in its frame pass, for the statistics and isotherm
  /// stages of the same step.
  CFramePass& framePass() { return m_framePass; }

  // ---- Plain settings: nothing is converted before the next ReduceImage -------------

  EUnit unit() const { return m_unit; }
  void setUnit(EUnit unit) { m_unit = unit; }
  ETempType temperatureType() const { return m_tempType; }
  void setTemperatureType(ETempType type) { m_tempType = type; }

  /// The switches of the recording's correction configuration (created when missing);
  /// a setter writes only a changed value.
  bool applyNUC();
  void setApplyNUC(bool apply);
  bool applyBP();
  void setApplyBP(bool apply);
  /// Bit p set when preset p's correction holds gain or offset tables.
  uint32_t hasNUCMask();
  /// Bit p set when preset p's correction holds a bad-pixel map.
  uint32_t hasBPMask();
  bool hasNUC() { return hasNUCMask() != 0; }
  bool hasBP() { return hasBPMask() != 0; }
  /// The recording's base unit first, then every other unit the converters offer, each
  /// once. False, with `units` unchanged, without source information.
  bool GetUnits(std::vector<EUnit>& units);

  // ---- Frame work ---------------------------------------------------------------------

  /// `ReduceImage`, then `ReduceRois` when it succeeded; the result of `ReduceImage`.
  bool Reduce();
  /// Corrects, merges and converts the current frame, then runs the filter chain.
  ///
  /// A plain frame that the frame pass serves (see `CFramePass`) is corrected and converted
  /// band by band, and each band, while in the core's cache, is also measured: the
  /// statistics of the whole image and of the masked ROIs and the bitmask rows and
  /// statistics of the by-value isotherms with fixed limits. Those results are only kept:
  /// no ROI changes here, and `CStatsUpdater::Update` and `CIsothermUpdater::Update` take
  /// them while the pixels, masks and limits are still those measured, giving the records
  /// they would have measured themselves. The frame's pending rows (`SImageData::pendingRead`)
  /// are read there band by band, each right before its band is corrected; every other
  /// path reads them whole first.
  ///
  /// False, with every buffer and view as before, when a pending unit change cannot be
  /// applied (no source information, or the converter refuses the unit; the unit recorded
  /// as applied stays the one the context really has). False when the frame's presets
  /// cannot be brought up to date, a superframe cannot be merged, rows of the frame did not
  /// arrive (`SImageData::readFailed`) or the conversion fails:
  /// `correctedView` and `convertedView` then show `original`, and the chain does not run,
  /// so `filteredView` and `finalView` still describe the previous frame.
  bool ReduceImage();
  /// `ReduceImage` for a step that then measures only the ROIs of the list at `rois`
  /// (`UpdateStats(rois)`, `UpdateIsotherm` of each): the frame pass gathers only what
  /// those ROIs take, and the whole image only where one of them has no mask, so a step of
  /// a few ROIs pays for no other. Any other ROI a stage measures afterwards is measured
  /// by the stage itself, as an ROI the pass does not serve.
  bool ReduceImage(std::span<const uint32_t> rois);
  /// Runs the active filters over `convertedView` in chain order and points `filteredView`
  /// and `finalView` at the result (`convertedView` when no filter ran).
  void RunFilterChain();
  /// `ReduceRoi` for every ROI but the whole-image entry 0.
  void ReduceRois();
  /// Converts the pixels of ROI `index` once more with its own emissivity or distance into
  /// its value list and sets its own-values flag; clears the flag when that does not apply
  /// (isotherm ROI, no own parameters, a filter changed this frame, or a converter that
  /// ignores object parameters).
  void ReduceRoi(unsigned index);

  // ---- Single values ------------------------------------------------------------------

  /// A base-unit value to the output unit, then through every active filter.
  bool BaseToOutput(float in, float& out, uint8_t& status, uint8_t preset);
  /// An output value back through the reversible active filters (last first), then to the
  /// base unit.
  bool OutputToBase(float in, float& out, uint8_t& status, uint8_t preset);
  /// The converter's guess of the preset behind an output value, filters undone first.
  uint8_t GuessPresetFromOutput(float value);
  /// Whether output values can be taken back to the base unit: the converter can, and
  /// (with filters enabled) every filter of the chain, active or not, can.
  bool isReversable();

  // ---- Filter chain -------------------------------------------------------------------

  bool filtersEnabled() const { return m_filtersEnabled; }
  void setFiltersEnabled(bool enabled);
  void AddFilter(std::shared_ptr<IImageFilter> filter);
  /// Takes the filter (found by identity) out of the chain; absent: nothing changes.
  void RemoveFilter(std::shared_ptr<IImageFilter> filter);
  /// Swaps the filter with the one `offset` places away; nothing when the filter is absent
  /// or that place lies outside the chain.
  void MoveFilter(std::shared_ptr<IImageFilter> filter, int offset);
  /// Moves the filter at `from` to `to`, shifting those between; nothing unless both lie
  /// inside the chain and differ.
  void MoveFilterByIndex(int from, int to);
  /// The entry at `index`; empty past the end.
  std::shared_ptr<IImageFilter> filterAt(unsigned index) const;
  unsigned numFilters() const { return static_cast<unsigned>(m_filters.size()); }
  /// Filters are enabled and at least one of them is active.
  bool filtersActive() const;
  int filterStatus() const { return m_filterStatus; }
  /// Inserts the "filterChain" element after the cursor (or as the pending first child)
  /// and leaves the cursor on it; `baseFolder` is handed to every filter for its paths.
  bool SaveFilterChain(CXMLFile& xml, std::string baseFolder);
  /// Reads the "filterChain" element under the cursor and appends its filters to the
  /// chain; filters of unknown names are skipped. Leaves the cursor on "filterChain".
  /// Always true.
  bool LoadFilterChain(CXMLFile& xml, std::string baseFolder);

  // ---- Emissivity ---------------------------------------------------------------------

  /// Searches emissivities 0.0001..1 (steps of 1/10000, by bisection) for the one at
  /// which ROI `roiIndex`'s mean comes closest to `targetTemperature` (in the current
  /// output unit and scale), and reports the best pair met. False, with both outputs
  /// untouched, for the whole-image ROI, an index out of range, an isotherm ROI, a
  /// recording without source information, a unit or preset state the converter refuses,
  /// or a ROI with no valid pixel.
  bool CalcEmissivity(unsigned roiIndex, float targetTemperature, float& emissivity, float& meanTemperature);
  /// Converts the pixels `indices` names from `source` with this emissivity and distance
  /// (the other object parameters the recording's) through `context`, into `values` and
  /// `status`, and returns the mean of the valid values (0 when there are none).
  float CalcMeanTempWithEmissivity(TypedImageView source, std::vector<float>& values,
                                   std::vector<uint32_t>& indices, std::vector<uint8_t>& status, float emissivity,
                                   float distance, reduce::CConvertContext& context);

 private:
  // The mean and the number of valid pixels it was taken over.
  struct SMean {
    double mean = 0.0;
    uint32_t count = 0;
  };
  SMean MeanWithEmissivity(TypedImageView source, std::vector<float>& values, std::vector<uint32_t>& indices,
                           std::vector<uint8_t>& status, float emissivity, float distance,
                           reduce::CConvertContext& context);
  // Shows the raw frame as corrected and converted, as a frame that could not be reduced.
  bool FailFrame();
  // The merged or per-pixel-preset paths; false when the frame's buffers do not hold
  // what such a frame needs.
  bool ReducePresetMapped(bool merge);
  bool ReducePlain();
  bool Buffered(bool needsSubframes) const;
  int IndexOf(const std::shared_ptr<IImageFilter>& filter) const;

  // Whether the frame pass reduced the frame as `mode` says, with what the plain calls
  // would have reported in `result`.
  bool ReduceBanded(CFramePass::EMode mode, reduce::CConvertContext::SBandedResult& result);

  reduce::CConvertContext m_context;
  CFramePass m_framePass;
  SImageData* m_imageData = nullptr;
  reduce::CRoiList* m_rois = nullptr;
  EUnit m_unit = UNIT_ERROR;
  ETempType m_tempType = Celsius;
  std::vector<std::shared_ptr<IImageFilter>> m_filters;
  bool m_filtersEnabled = true;
  std::vector<std::shared_ptr<IImageFilter>> m_removedFilters;
  int m_filterStatus = kFilterReady;
};

}  // namespace zvk::ir
