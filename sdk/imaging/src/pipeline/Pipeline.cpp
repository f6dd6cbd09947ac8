// The pipeline's own bookkeeping: opening and the open state, the frame reads, the views
// of the buffers, the scale options, the palette and the object-parameter override. The
// range upkeep is in PipelineRanges.cpp.

#include "zvk/imaging/Pipeline.h"

#include <algorithm>
#include <utility>

#include "zvk/File.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {

CPipeline::CPipeline()
    : m_filePlayer(&m_imageData),
      m_reducer(&m_imageData, &m_rois),
      m_segmentation(&m_imageData),
      m_stats(&m_imageData, &m_rois, &m_reducer),
      m_scale(&m_imageData, &m_rois, &m_segmentation),
      m_isotherms(&m_imageData, &m_rois, &m_scale, &m_reducer),
      m_renderer(&m_imageData, &m_rois, &m_scale) {
  m_reducer.framePass().setSegmentation(&m_segmentation);
}

CPipeline::~CPipeline() = default;

// ---- Opening, closing and state -------------------------------------------------------

bool CPipeline::Opened(bool succeeded) {
  if (!succeeded) {
    // The player lets an earlier recording go before it tries a new one, so a failure
    // always leaves it without a recording.
    if (m_pipelineState == kStateOpen) m_pipelineState = kStateClosed;
    m_frameLoaded = false;
    return false;
  }
  m_pipelineState = kStateOpen;
  m_frameLoaded = false;
  // The converter in use was set up with the previous recording's records and would go on
  // converting this one with them. It is set up again for the unit applied so far; a
  // recording that cannot take that unit has it marked as not applied, so that the next
  // reduction tries the output unit afresh and reports what it cannot do.
  if (m_imageData.unit != UNIT_ERROR &&
      !m_reducer.convertContext().SetUnit(m_imageData.unit, m_imageData.temperatureType))
    m_imageData.unit = UNIT_ERROR;
  m_rois.SetImageSize(width(), height());
  return true;
}

bool CPipeline::Open(IFileSystem* fs, std::string path) {
  m_scale.Settle();
  return Opened(m_filePlayer.Open(fs, path, kOpenFlags));
}

bool CPipeline::Open(std::string path) { return Open(fileSystem(), std::move(path)); }

bool CPipeline::OpenDual(IFileSystem* fs, std::string pathA, std::string pathB) {
  m_scale.Settle();
  return Opened(m_filePlayer.OpenDual(fs, pathA, pathB, kOpenFlags));
}

bool CPipeline::OpenDual(std::string pathA, std::string pathB) {
  return OpenDual(fileSystem(), std::move(pathA), std::move(pathB));
}

void CPipeline::Close() {
  if (m_pipelineState != kStateOpen) return;
  m_scale.Settle();
  m_filePlayer.Close();
  m_frameLoaded = false;
  m_pipelineState = kStateClosed;
  m_imageData.reduceObjects.Reset();
}

bool CPipeline::Loaded(bool succeeded) {
  if (!succeeded) return false;
  // A read may have replaced the object-parameter record with the recording's own.
  OverrideObjectParameters();
  m_frameLoaded = true;
  return true;
}

bool CPipeline::GetFrame(uint32_t n) {
  if (m_pipelineState != kStateOpen) return false;
  m_scale.Settle();
  return Loaded(m_filePlayer.GetFrame(n));
}

bool CPipeline::GetSuperframe(uint32_t n) {
  if (m_pipelineState != kStateOpen) return false;
  m_scale.Settle();
  return Loaded(m_filePlayer.GetSuperframe(n));
}

// ---- Frame facts and views ------------------------------------------------------------

TypedImageView CPipeline::subframe(uint8_t i) const {
  if (i >= 8) return {};
  return m_imageData.subframes[i].view();
}

TypedImageView CPipeline::scaled() const {
  const TypedImageView& f = m_imageData.finalView;
  TypedImageView view;
  view.type = UInt8;
  view.width = f.width;
  view.height = f.height;
  view.depth = 1;
  view.rowStride = f.width;
  view.planeStride = f.width * f.height;
  // An index image of an earlier, smaller frame must not be shown over this one's extent.
  const uint8_t* indexes = m_scale.indexImage();
  if (indexes != nullptr && view.planeStride != 0 && view.planeStride <= m_scale.indexImageLength())
    view.data = const_cast<uint8_t*>(indexes);
  return view;
}

EUnit CPipeline::baseUnit() {
  const auto info = m_imageData.reduceObjects.GetSourceInfo(false);
  return info ? info->baseUnit : static_cast<EUnit>(0);
}

ETempType CPipeline::baseTemperatureType() {
  const auto info = m_imageData.reduceObjects.GetSourceInfo(false);
  return info ? info->baseTempType : static_cast<ETempType>(0);
}

bool CPipeline::kfxFusionSupported() {
  const auto info = m_imageData.reduceObjects.GetSourceInfo(false);
  return info && info->kfxFusionSupported;
}

// ---- File player ----------------------------------------------------------------------

bool CPipeline::FirstFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                           uint32_t maxSteps, bool* discarded) {
  return m_filePlayer.FirstFrame(selector, frame, outOfRange, start, end, maxSteps, discarded);
}

bool CPipeline::NextFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start,
                          uint32_t end, uint32_t maxSteps, bool* discarded) {
  return m_filePlayer.NextFrame(current, selector, frame, outOfRange, start, end, maxSteps, discarded);
}

bool CPipeline::PreviousFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start,
                              uint32_t end, uint32_t maxSteps, bool* discarded) {
  return m_filePlayer.PreviousFrame(current, selector, frame, outOfRange, start, end, maxSteps, discarded);
}

bool CPipeline::LastFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                          uint32_t maxSteps, bool* discarded) {
  return m_filePlayer.LastFrame(selector, frame, outOfRange, start, end, maxSteps, discarded);
}

bool CPipeline::NearestFrame(uint32_t target, int selector, uint32_t& frame, uint32_t start, uint32_t end,
                             uint32_t maxSteps, bool* discarded) {
  return m_filePlayer.NearestFrame(target, selector, frame, start, end, maxSteps, discarded);
}

// ---- Segmentation and rendering -------------------------------------------------------

void CPipeline::GetSegmentation(bool& enabled, double& min, double& max) const {
  enabled = m_segmentation.enabled();
  min = m_segmentation.minValue();
  max = m_segmentation.maxValue();
}

void CPipeline::SetKfxFusionPIPWindow(SRect window) {
  if (window.left > window.right) std::swap(window.left, window.right);
  if (window.top > window.bottom) std::swap(window.top, window.bottom);
  m_renderer.setKfxFusionPip(window);
}

// ---- Scale options and palette --------------------------------------------------------

void CPipeline::SetScaleOptions(EScaleMode mode, uint32_t p, uint8_t s, int32_t ignore, bool useLog) {
  m_scale.setScaleMode(mode);
  m_scale.apeRenderer().setP(p);
  m_scale.peRenderer().setP(p);
  m_scale.ldxRenderer().setP(p);
  m_scale.ldxRenderer().setS(s);
  m_scale.linearRenderer().setIgnoreMin(ignore);
  m_scale.linearRenderer().setIgnoreMax(ignore);
  m_scale.setUseLog(useLog);
}

void CPipeline::GetScaleOptions(EScaleMode& mode, uint32_t& p, uint8_t& s, int32_t& ignore, bool& useLog) {
  mode = m_scale.scaleMode();
  useLog = m_scale.useLog();
  p = m_scale.peRenderer().p();
  s = m_scale.ldxRenderer().getS();
  ignore = m_scale.linearRenderer().ignoreMin();
}

void CPipeline::GetScale(double* values, uint8_t* bytes) const {
  if (values != nullptr) std::copy_n(m_scale.scale(), CScaleUpdater::kScaleSize, values);
  if (bytes != nullptr) std::copy_n(m_scale.statusByIndex(), CScaleUpdater::kLevels, bytes);
}

void CPipeline::SetPalette(const reduce::CPalette* palette) {
  if (palette == nullptr) return;
  m_palette = *palette;
  SRGB flattened[CImageRenderer::kPaletteSize];
  if (m_palette.Flatten(flattened)) m_renderer.SetPalette(flattened);
}

// ---- Object parameters ----------------------------------------------------------------

void CPipeline::SetObjectParameters(const reduce::CObjectParametersReduceObject& p) {
  auto& o = m_overrideObjectParameters;
  o.emissivity = p.emissivity;
  o.distance = p.distance;
  o.reflectedTemp = p.reflectedTemp;
  o.atmosphereTemp = p.atmosphereTemp;
  o.extOpticsTemp = p.extOpticsTemp;
  o.extOpticsTransmission = p.extOpticsTransmission;
  o.estAtmosphericTransmission = p.estAtmosphericTransmission;
  o.atmosphericTransmission = p.atmosphericTransmission;
  o.relativeHumidity = p.relativeHumidity;
  m_overridden = true;
  reduce::CConvertContext::OverrideObjectParameters(m_imageData.reduceObjects, m_overrideObjectParameters,
                                                    m_savedObjectParameters);
}

void CPipeline::DefaultObjectParameters() {
  m_overridden = false;
  reduce::CConvertContext::RestoreObjectParameters(m_imageData.reduceObjects, m_savedObjectParameters);
}

void CPipeline::OverrideObjectParameters() {
  if (!m_overridden) return;
  reduce::CConvertContext::OverrideObjectParameters(m_imageData.reduceObjects, m_overrideObjectParameters,
                                                    m_savedObjectParameters);
}

}  // namespace zvk::ir
