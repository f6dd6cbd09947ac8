// The reducer's settings, its per-frame conversion and the single-value conversions.

#include "zvk/imaging/Reducer.h"

#include <algorithm>
#include <cstring>

#include "zvk/imaging/ImageData.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

STypedData Typed(const TypedImageView& view) { return {view.data, view.type}; }
STypedData Typed(const TypedImage& image) { return {image.data, image.type}; }

void ClearStatus(SImageData& d) {
  if (d.status.data != nullptr && d.numPixels != 0) std::memset(d.status.data, 0, d.numPixels);
}

}  // namespace

CReducer::CReducer(SImageData* imageData, reduce::CRoiList* rois) : m_imageData(imageData), m_rois(rois) {
  m_context.setReduceObjs(&m_imageData->reduceObjects);
}

// ---- Plain settings -------------------------------------------------------------------

bool CReducer::applyNUC() {
  const auto cfg = m_imageData->reduceObjects.GetCorrectionCfg(true);
  return cfg && cfg->applyNUC;
}

void CReducer::setApplyNUC(bool apply) {
  const auto cfg = m_imageData->reduceObjects.GetCorrectionCfg(true);
  if (cfg && cfg->applyNUC != apply) cfg->applyNUC = apply;
}

bool CReducer::applyBP() {
  const auto cfg = m_imageData->reduceObjects.GetCorrectionCfg(true);
  return cfg && cfg->applyBP;
}

void CReducer::setApplyBP(bool apply) {
  const auto cfg = m_imageData->reduceObjects.GetCorrectionCfg(true);
  if (cfg && cfg->applyBP != apply) cfg->applyBP = apply;
}

namespace {

uint32_t CorrectionMask(reduce::CReduceObjectArray& objs, uint8_t tableBits) {
  uint32_t mask = 0;
  for (int p = 0; p < 8; ++p) {
    const auto rec = std::dynamic_pointer_cast<reduce::CCorrectionReduceObject>(
        objs.GetObjectOfType(reduce::CCorrectionReduceObject::typeID, p, false));
    if (rec && (rec->tables & tableBits) != 0) mask |= 1u << p;
  }
  return mask;
}

}  // namespace

uint32_t CReducer::hasNUCMask() {
  return CorrectionMask(m_imageData->reduceObjects,
                        reduce::CCorrectionReduceObject::TABLE_GAINS | reduce::CCorrectionReduceObject::TABLE_OFFSETS);
}

uint32_t CReducer::hasBPMask() {
  return CorrectionMask(m_imageData->reduceObjects, reduce::CCorrectionReduceObject::TABLE_BADPIXELS);
}

bool CReducer::GetUnits(std::vector<EUnit>& units) {
  const auto info = m_imageData->reduceObjects.GetSourceInfo(false);
  if (!info) return false;
  // The context's answer replaces whatever list it is given, and it may name the base
  // unit again: gather it apart so the base stays first and appears once.
  std::vector<EUnit> offered;
  const bool ok = m_context.GetUnits(offered);
  units.clear();
  units.push_back(info->baseUnit);
  for (EUnit u : offered)
    if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
  return ok;
}

// ---- Frame work -----------------------------------------------------------------------

bool CReducer::Reduce() {
  const bool ok = ReduceImage();
  if (ok) ReduceRois();
  return ok;
}

bool CReducer::FailFrame() {
  SImageData& d = *m_imageData;
  d.correctedView = d.original.view();
  d.convertedView = d.original.view();
  return false;
}

bool CReducer::Buffered(bool needsSubframes) const {
  const SImageData& d = *m_imageData;
  const uint64_t n = d.numPixels;
  auto holds = [n](const TypedImage& image) { return image.data != nullptr && image.width * image.height >= n; };
  if (n == 0) return true;
  if (!holds(d.original) || !holds(d.converted) || !holds(d.status) || !holds(d.presetMap)) return false;
  if (needsSubframes) {
    for (int p = 0; p < 8; ++p)
      if (d.subframeValid[p] && (!holds(d.subframes[p]) || d.subframes[p].type != d.original.type)) return false;
  }
  return true;
}

bool CReducer::ReduceImage() {
  SImageData& d = *m_imageData;
  // Whatever happens below, the final frame and its status bytes are no longer the ones
  // measured before.
  ++d.pixelRevision;
  m_framePass.Invalidate();
  // A frame whose rows did not all arrive must not be taken for a frame.
  if (d.readFailed) return FailFrame();
  if (d.unit != m_unit || d.temperatureType != m_tempType) {
    if (!d.reduceObjects.GetSourceInfo(false)) return false;
    // A refused unit leaves the context on its previous converter; recording the new unit
    // anyway would label and measure values in a unit they are not in.
    if (!m_context.SetUnit(m_unit, m_tempType)) return false;
    d.unit = m_unit;
    d.temperatureType = m_tempType;
  }
  if (d.isSuperframe || d.isAbated) {
    if (!d.SettleRead()) return FailFrame();
  }
  if (d.isSuperframe) return ReducePresetMapped(true);
  if (d.isAbated) return ReducePresetMapped(false);
  return ReducePlain();
}

bool CReducer::ReduceImage(std::span<const uint32_t> rois) {
  m_framePass.Restrict(rois);
  const bool reduced = ReduceImage();
  m_framePass.Unrestrict();
  return reduced;
}

bool CReducer::ReducePresetMapped(bool merge) {
  SImageData& d = *m_imageData;
  bool flags[8];
  std::copy(std::begin(d.subframeValid), std::end(d.subframeValid), flags);
  if (!m_context.Update(flags, 8, 0)) return FailFrame();
  // The merge and the per-pixel conversion walk these buffers for every pixel; a frame
  // kind the buffers were not sized for must not reach them.
  if (!Buffered(merge)) return FailFrame();
  if (merge) {
    STypedData frames[8];
    for (int p = 0; p < 8; ++p) frames[p] = Typed(d.subframes[p]);
    if (!m_context.Abate(frames, d.numPixels, Typed(d.original), static_cast<uint8_t*>(d.presetMap.data)))
      return FailFrame();
  }
  d.correctedView = d.original.view();
  d.convertedView = d.converted.view();
  if (!m_context.Convert(Typed(d.original), static_cast<const uint8_t*>(d.presetMap.data), Typed(d.converted),
                         static_cast<uint8_t*>(d.status.data), d.numPixels))
    return FailFrame();
  RunFilterChain();
  return true;
}

bool CReducer::ReducePlain() {
  SImageData& d = *m_imageData;
  bool flags[8] = {};
  if (d.preset < 8) flags[d.preset] = true;
  if (!m_context.Update(flags, 8, 0)) return FailFrame();
  // The frame pass reads the frame's pending rows band by band; every other path below
  // reads the whole frame first (`ReduceBanded` does, where the pass does not run).
  bool converted = true;
  bool banded = false;
  reduce::CConvertContext::SBandedResult bandedResult;
  if (m_context.needToApplyNUC()) {
    d.correctedView = d.corrected.view();
    if (m_context.needToConvert()) {
      d.convertedView = d.converted.view();
      // One pass where the converter allows it: each range is converted while its corrected
      // values are still in the cache. The corrected frame is kept, as the ROIs measured
      // with their own object parameters and the emissivity search read it later; where
      // nothing was corrected they read the frame itself.
      STypedData holder;
      banded = ReduceBanded(CFramePass::kCorrectConvert, bandedResult);
      if (banded) {
        converted = bandedResult.converted;
        holder = bandedResult.holder;
      } else {
        m_context.CorrectAndConvert(Typed(d.original), Typed(d.corrected), Typed(d.converted),
                                    static_cast<uint8_t*>(d.status.data), d.numPixels, &converted, &holder);
      }
      if (holder.data == d.original.data) d.correctedView = d.original.view();
    } else {
      d.convertedView = d.correctedView;
      reduce::CConvertContext::SBandedResult ignored;
      banded = ReduceBanded(CFramePass::kCorrect, ignored);
      if (!banded) {
        ClearStatus(d);
        m_context.ApplyNUC(Typed(d.original), Typed(d.corrected), d.numPixels);
      }
    }
  } else {
    d.correctedView = d.original.view();
    if (m_context.needToConvert()) {
      d.convertedView = d.converted.view();
      banded = ReduceBanded(CFramePass::kConvert, bandedResult);
      if (banded)
        converted = bandedResult.ok;
      else
        converted = m_context.Convert(Typed(d.original), Typed(d.converted), static_cast<uint8_t*>(d.status.data),
                                      d.numPixels);
    } else {
      d.convertedView = d.original.view();
      d.SettleRead();
      ClearStatus(d);
    }
  }
  // Rows that did not arrive leave the frame part old, part new.
  if (d.readFailed) return FailFrame();
  // A refused conversion leaves the previous frame's values in `converted`.
  if (!converted) return FailFrame();
  RunFilterChain();
  if (banded) m_framePass.Stamp(d);
  return true;
}

bool CReducer::ReduceBanded(CFramePass::EMode mode, reduce::CConvertContext::SBandedResult& result) {
  SImageData& d = *m_imageData;
  if (m_framePass.Applies(d, filtersActive(), mode == CFramePass::kCorrect ? d.corrected : d.converted) &&
      m_framePass.Run(m_context, d, *m_rois, mode, result))
    return true;
  d.SettleRead();
  return false;
}

void CReducer::RunFilterChain() {
  SImageData& d = *m_imageData;
  ++d.pixelRevision;
  bool ran = false;
  if (m_filtersEnabled) {
    TypedImageView view = d.convertedView;
    const FrameInfoPtr frameInfo = d.reduceObjects.GetFrameInfo(d.preset, false);
    int chainStatus = kFilterReady;
    for (const auto& filter : m_filters) {
      if (!filter->active()) continue;
      filter->SetUnit(d.unit, d.temperatureType);
      view = filter->Process(view, frameInfo);
      ran = true;
      const int s = filter->status();
      if (s == kFilterError)
        chainStatus = kFilterError;
      else if (s == kFilterBusy && chainStatus == kFilterReady)
        chainStatus = kFilterBusy;
    }
    if (ran) d.filteredView = view;
    m_filterStatus = chainStatus;
  } else {
    m_filterStatus = kFilterReady;
  }
  if (!ran) d.filteredView = d.convertedView;
  d.finalView = d.filteredView;
  // Only now that no view can show their output any more.
  m_removedFilters.clear();
}

void CReducer::ReduceRois() {
  for (size_t i = 1; i < m_rois->size(); ++i) ReduceRoi(static_cast<unsigned>(i));
}

void CReducer::ReduceRoi(unsigned index) {
  SImageData& d = *m_imageData;
  const auto params = d.reduceObjects.GetObjectParameters(true);
  const reduce::TRoiPtr roi = m_rois->at(index);
  if (!roi) return;
  roi->useOwnValues = false;
  if (roi->type == reduce::ERoiType::Isotherm) return;
  if (!roi->useEmissivity && !roi->useDistance) return;
  // A filter's output cannot be reproduced from the ROI's own conversion.
  if (d.filteredView.data != d.convertedView.data) return;
  if (!m_context.canChangeObjectParameters() || !params) return;

  roi->useOwnValues = true;
  roi->GetIndicies(d.width, d.height);
  roi->GetCenterIndicies(d.width, d.height);

  reduce::CObjectParametersReduceObject own;
  own.emissivity = roi->useEmissivity ? static_cast<float>(roi->emissivity) : params->emissivity;
  own.distance = roi->useDistance ? static_cast<float>(roi->distance) : params->distance;
  own.reflectedTemp = params->reflectedTemp;
  own.atmosphereTemp = params->atmosphereTemp;
  own.extOpticsTemp = params->extOpticsTemp;
  own.extOpticsTransmission = params->extOpticsTransmission;
  own.estAtmosphericTransmission = params->estAtmosphericTransmission;
  own.relativeHumidity = params->relativeHumidity;

  m_context.PushObjectParameters(&own);
  const STypedData out{roi->values.data(), Flt32};
  const auto count = static_cast<uint32_t>(roi->indices.size());
  if (d.isSuperframe || d.isAbated)
    m_context.Convert(Typed(d.correctedView), static_cast<const uint8_t*>(d.presetMap.data), roi->indices.data(),
                      count, out, roi->status.data());
  else
    m_context.Convert(Typed(d.correctedView), roi->indices.data(), count, out, roi->status.data());
  m_context.PopObjectParameters();
  roi->GetCenter();
}

// ---- Single values --------------------------------------------------------------------

bool CReducer::BaseToOutput(float in, float& out, uint8_t& status, uint8_t preset) {
  if (!m_context.Convert(in, out, status, preset)) return false;
  if (m_filtersEnabled)
    for (const auto& filter : m_filters)
      if (filter->active()) out = filter->ProcessSingle(out);
  return true;
}

bool CReducer::OutputToBase(float in, float& out, uint8_t& status, uint8_t preset) {
  float value = in;
  if (m_filtersEnabled)
    for (auto it = m_filters.rbegin(); it != m_filters.rend(); ++it)
      if ((*it)->active() && (*it)->isReversable()) value = (*it)->ReverseSingle(value);
  return m_context.ConvertBack(value, out, status, preset);
}

uint8_t CReducer::GuessPresetFromOutput(float value) {
  if (m_filtersEnabled)
    for (auto it = m_filters.rbegin(); it != m_filters.rend(); ++it)
      if ((*it)->active() && (*it)->isReversable()) value = (*it)->ReverseSingle(value);
  return m_context.GuessPresetFromOutput(value);
}

bool CReducer::isReversable() {
  if (!m_context.isReversable()) return false;
  if (!m_filtersEnabled) return true;
  return std::all_of(m_filters.begin(), m_filters.end(), [](const auto& f) { return f->isReversable(); });
}

}  // namespace zvk::ir
