// The pipeline's upkeep of its three value ranges (segmentation, level and span, fusion
// level and span) when the image, the user's setting or the output unit changes.

#include <cstdint>
#include <limits>

#include "zvk/ParallelRanges.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/Isotherm.h"

namespace zvk::ir {

EIsothermUnit CPipeline::CurrentUnit() const { return reduce::DataUnitToIsothermUnit(unit(), temperatureType()); }

bool CPipeline::GetImageMinMax(double& min, double& max) const {
  if (m_rois.size() == 0 || !m_rois[0] || !m_frameLoaded) return false;
  const reduce::CStats& stats = m_rois[0]->stats;
  min = stats.minValue;
  max = stats.maxValue;
  return true;
}

void CPipeline::RescaleRange(DataRange& range) {
  double lo = 0.0, hi = 0.0;
  if (!GetImageMinMax(lo, hi)) return;
  // The range class would give a unit without a value one taken from the fractions; here
  // such a range must keep its fractions and stay without a value.
  const EIsothermUnit u = CurrentUnit();
  if (range.IsSet(u)) range.UpdateScaled(u, lo, hi);
}

void CPipeline::SetLevelAndSpan(ELevelAndSpan mode, double min, double max) {
  m_scale.setLevelAndSpan(mode);
  m_scale.setLevelAndSpanMin(min);
  m_scale.setLevelAndSpanMax(max);
  RescaleRange(m_scale.levelAndSpanRange());
}

void CPipeline::SetSegmentation(bool enabled, double min, double max) {
  m_segmentation.setEnabled(enabled);
  m_segmentation.setMinValue(min);
  m_segmentation.setMaxValue(max);
  RescaleRange(*m_segmentation.range());
}

void CPipeline::SetKfxFusionLevelAndSpan(double min, double max) {
  DataRange& range = kfxFusionLevelAndSpanRange();
  range.SetRange(CurrentUnit(), min, max, true);
  RescaleRange(range);
}

void CPipeline::GetKfxFusionLevelAndSpan(double& min, double& max) {
  DataRange& range = kfxFusionLevelAndSpanRange();
  const EIsothermUnit u = CurrentUnit();
  if (range.GetRange(u, min, max)) return;

  if (const auto fusion = reduceObjects().GetObjectByTypeForStream<reduce::CFusionReduceObject>(0, 0, false)) {
    const auto level = static_cast<uint32_t>(fusion->level());
    const uint32_t half = fusion->span() / 2;
    // Saturated rather than wrapped: a window reaching below 0 or above the 32-bit range
    // would otherwise turn into one whose lower bound lies far above its upper bound.
    const uint32_t lowBase = level > half ? level - half : 0;
    const uint32_t highBase =
        level > std::numeric_limits<uint32_t>::max() - half ? std::numeric_limits<uint32_t>::max() : level + half;
    float low = 0.0f, high = 0.0f;
    uint8_t status = 0;
    if (BaseToOutput(static_cast<float>(lowBase), low, status, 0) &&
        BaseToOutput(static_cast<float>(highBase), high, status, 0)) {
      min = low;
      max = high;
      range.SetRange(u, min, max, false);
      return;
    }
  }

  if (m_rois.size() != 0 && m_rois[0]) {
    const reduce::CStats& stats = m_rois[0]->stats;
    range.SetRangeFromScaled(u, stats.minValue, stats.maxValue);
  }
  range.GetRange(u, min, max);
}

void CPipeline::UpdateScaledRanges() {
  if (m_rois.size() == 0 || !m_rois[0]) return;
  const reduce::CStats& stats = m_rois[0]->stats;
  const EIsothermUnit u = CurrentUnit();
  const auto rescale = [&](DataRange& range) {
    if (range.IsSet(u)) range.UpdateScaled(u, stats.minValue, stats.maxValue);
  };
  rescale(*m_segmentation.range());
  if (m_scale.levelAndSpan() == ELevelAndSpan::Manual) rescale(m_scale.levelAndSpanRange());
  rescale(kfxFusionLevelAndSpanRange());
}

void CPipeline::PreChangeUnit() {
  const EIsothermUnit u = CurrentUnit();
  m_segmentation.range()->PreChangeUnit(*this, u);
  if (m_scale.levelAndSpan() == ELevelAndSpan::Manual) m_scale.levelAndSpanRange().PreChangeUnit(*this, u);
  kfxFusionLevelAndSpanRange().PreChangeUnit(*this, u);
  m_isotherms.PreChangeUnit(u);
}

void CPipeline::PostChangeUnit() {
  const EIsothermUnit u = CurrentUnit();
  m_segmentation.range()->PostChangeUnit(*this, u);
  if (m_scale.levelAndSpan() == ELevelAndSpan::Manual) m_scale.levelAndSpanRange().PostChangeUnit(*this, u);
  kfxFusionLevelAndSpanRange().PostChangeUnit(*this, u);
  m_isotherms.PostChangeUnit(u);
}

void CPipeline::ClearSegmentation() {
  m_scale.Settle();
  auto* status = static_cast<uint8_t*>(m_imageData.status.data);
  if (status == nullptr) return;
  ++m_imageData.pixelRevision;
  const uint64_t held = m_imageData.status.width * m_imageData.status.height;
  const uint64_t count = held < m_imageData.numPixels ? held : m_imageData.numPixels;
  constexpr auto kKept = static_cast<uint8_t>(~(kSegmentationAbove | kSegmentationBelow));
  ForEachRange(count, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) status[i] &= kKept;
  });
}

}  // namespace zvk::ir
