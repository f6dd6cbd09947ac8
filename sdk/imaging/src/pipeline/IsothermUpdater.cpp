// Isotherm ROIs of the current frame: bitmasks from value or colour bands, their positions on
// the colour scale, statistics and areas, and their bands across a change of unit.

#include "zvk/imaging/IsothermUpdater.h"

#include <algorithm>

#include "zvk/ParallelRanges.h"
#include "zvk/imaging/DataRange.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/Reducer.h"
#include "zvk/imaging/ScaleUpdater.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/RoiGeometry.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/Stats.h"

namespace zvk::ir {

using reduce::EIsothermTrackMode;
using reduce::ERoiType;
using reduce::SRoi;

namespace {

// The view borrows the ROI's mask without owning it, so it is good only while the ROI keeps that
// buffer. A ROI without a mask gives an empty view.
TypedImageView MaskOf(const SRoi& roi) {
  if (!roi.bitmask) return {};
  return {UInt8, roi.bitmask.get(), roi.bitmaskWidth, roi.bitmaskHeight, 1, roi.bitmaskStride,
          uint64_t{roi.bitmaskStride} * roi.bitmaskHeight};
}

bool IsIsotherm(const reduce::TRoiPtr& roi) { return roi && roi->type == ERoiType::Isotherm; }

// Relies on the temperature units being contiguous in the enum, from TemperatureC to TemperatureR.
bool IsTemperatureUnit(EIsothermUnit unit) {
  return unit >= EIsothermUnit::TemperatureC && unit <= EIsothermUnit::TemperatureR;
}

// Index into a ROI's per-unit arrays. The value is not range-checked here; compare it with
// kIsothermUnitCount before indexing.
uint32_t Slot(EIsothermUnit unit) { return static_cast<uint32_t>(unit); }

// Area and intensity at the object distance; an isotherm is a region, so it has no length.
void UpdateArea(SRoi& roi, const reduce::CFOVReduceObject* fov,
                const reduce::CObjectParametersReduceObject* parameters) {
  if (fov && fov->valid && parameters && parameters->valid) {
    // A distance set on the ROI itself overrides the one in the object parameters.
    const double distance = roi.useDistance ? roi.distance : parameters->distance;
    reduce::UpdateRoiGeometry(roi.stats, roi, distance, fov->ihFov, fov->ivFov);
    roi.stats.length = 0.0;
  } else {
    // Without both valid records the old geometry is cleared, so that areas of an earlier frame do
    // not linger.
    reduce::ClearRoiGeometry(roi.stats);
  }
}

}  // namespace

CIsothermUpdater::CIsothermUpdater(SImageData* data, reduce::CRoiList* rois, CScaleUpdater* scale,
                                   CReducer* reducer)
    : data_(data), rois_(rois), scale_(scale), reducer_(reducer) {
  // The scale keeps a raw pointer to this object, which is why the destructor has to unregister
  // it.
  scale_->setColouredListener(&CIsothermUpdater::PlaceWaiting, this);
}

CIsothermUpdater::~CIsothermUpdater() {
  if (scale_->colouredListener() == &CIsothermUpdater::PlaceWaiting) scale_->setColouredListener(nullptr, nullptr);
}

// Finishes the placings UpdateOne put off while colours were pending. The band is read from the
// ROI now, not when it was queued, so a band edited in between would be placed with its new
// limits.
void CIsothermUpdater::PlaceWaiting(void* self) {
  auto& u = *static_cast<CIsothermUpdater*>(self);
  if (u.waiting_.empty()) return;
  const double* t = u.scale_->scale();
  for (const auto& [roi, slot] : u.waiting_) {
    roi->minValueScaled = ValueToScale(roi->isothermMin[slot], t);
    roi->maxValueScaled = ValueToScale(roi->isothermMax[slot], t);
  }
  u.waiting_.clear();
}

EIsothermUnit CIsothermUpdater::CurrentUnit() const {
  return reduce::DataUnitToIsothermUnit(data_->unit, data_->temperatureType);
}

void CIsothermUpdater::Update(UpdateScope scope) {
  const EIsothermUnit unit = CurrentUnit();
  const auto fov = data_->reduceObjects.GetFOV(false);
  const auto parameters = data_->reduceObjects.GetObjectParameters(false);
  for (const reduce::TRoiPtr& roi : *rois_) {
    if (!IsIsotherm(roi)) continue;
    const bool byValue = roi->trackMode == EIsothermTrackMode::ByValue;
    // A scope other than these two updates isotherms of both kinds.
    if ((scope == ScopeByColor && byValue) || (scope == ScopeByValue && !byValue)) continue;
    // True from UpdateOne means the reducer's frame pass served this isotherm, and measuring is
    // skipped. The colour path returns false, so its statistics are taken from the mask just
    // written.
    if (!UpdateOne(roi, unit, byValue, false)) Measure(*roi);
    UpdateArea(*roi, fov.get(), parameters.get());
  }
}

void CIsothermUpdater::Update(unsigned index) {
  // The ROI's band may just have been edited: its placing of this frame comes first.
  scale_->Settle();
  const reduce::TRoiPtr roi = rois_->at(index);
  if (!IsIsotherm(roi)) return;
  if (!UpdateOne(roi, CurrentUnit(), roi->trackMode == EIsothermTrackMode::ByValue, true)) Measure(*roi);
  const auto fov = data_->reduceObjects.GetFOV(false);
  const auto parameters = data_->reduceObjects.GetObjectParameters(false);
  UpdateArea(*roi, fov.get(), parameters.get());
}

// Brings band and mask to the current frame, then places the band on the scale. With keepFlags the
// dirty flag and the scale positions stay as they were. A unit without a slot changes nothing and
// returns false.
bool CIsothermUpdater::UpdateOne(const reduce::TRoiPtr& ptr, EIsothermUnit unit, bool valuePath, bool keepFlags) {
  SRoi& roi = *ptr;
  const uint32_t u = Slot(unit);
  if (u >= reduce::kIsothermUnitCount) return false;
  const double* t = nullptr;
  bool served = false;
  if (valuePath) {
    double lower = 0.0, upper = 0.0;
    if (!CurrentBand(roi, unit, lower, upper)) {
      // No usable band in any unit: the stored scale positions become values through this frame's
      // table. From here a non-null t also means that the placing below need not wait.
      t = scale_->scale();
      lower = ScaleToValue(roi.minValueScaled, t);
      upper = ScaleToValue(roi.maxValueScaled, t);
    }
    const reduce::TRoiPtr image = rois_->at(0);
    // An open end takes its limit from the raw extremes of list entry 0, so that entry's
    // statistics must already describe this frame.
    if (image && !roi.useMin) lower = image->stats.rawMinValue;
    if (image && !roi.useMax) upper = image->stats.rawMaxValue;
    // Stored even when the frame pass serves the mask, because the placing, here or in
    // PlaceWaiting, reads the limits back from this slot.
    roi.isothermMin[u] = lower;
    roi.isothermMax[u] = upper;
    served = reducer_ != nullptr && reducer_->framePass().ServeIsotherm(*data_, roi, lower, upper);
    if (!served) reduce::UpdateIsothermBitmask(data_->finalView, MaskOf(roi), lower, upper, roi.invert);
  } else {
    if (!roi.useMin) roi.minColor = 0;
    if (!roi.useMax) roi.maxColor = 255;
    t = scale_->scale();
    ColourMask(roi);
    // In the current unit a colour band covers the values of its palette levels, so its
    // place on the scale bar is where those levels are.
    if (roi.minColor <= roi.maxColor) {
      // Level k spans t[k] to t[k + 1], so colours 10 to 19 cover t[10] to t[20], and colour 255
      // ends at t[256], the table's last entry. A reversed band marks no pixel and keeps its
      // earlier values.
      roi.isothermMin[u] = t[roi.minColor];
      roi.isothermMax[u] = t[roi.maxColor + 1];
    }
  }
  if (keepFlags) return served;
  roi.dirty[u] = false;
  // The band was known without the table, so it can wait for the colour pass; PlaceWaiting sets
  // the positions then.
  if (!t && scale_->coloursPending()) {
    waiting_.emplace_back(ptr, u);
    return served;
  }
  if (!t) t = scale_->scale();
  roi.minValueScaled = ValueToScale(roi.isothermMin[u], t);
  roi.maxValueScaled = ValueToScale(roi.isothermMax[u], t);
  return served;
}

// Succeeds when the limits depend on neither the frame's statistics nor its colour scale. The slot
// is checked first because CurrentBand indexes with it unchecked.
bool CIsothermUpdater::FixedValueBand(const SRoi& roi, EIsothermUnit unit, double& lower, double& upper) {
  if (!roi.useMin || !roi.useMax || Slot(unit) >= reduce::kIsothermUnitCount) return false;
  return CurrentBand(roi, unit, lower, upper);
}

// Takes the unit's own slot if it is clean, else converts the first clean temperature slot in the
// order C, K, F, R: 20 in C becomes 68 in F. On false the outputs are untouched.
bool CIsothermUpdater::CurrentBand(const SRoi& roi, EIsothermUnit unit, double& lower, double& upper) {
  const uint32_t u = Slot(unit);
  if (!roi.dirty[u]) {
    lower = roi.isothermMin[u];
    upper = roi.isothermMax[u];
    return true;
  }
  if (!IsTemperatureUnit(unit)) return false;
  for (EIsothermUnit from : {EIsothermUnit::TemperatureC, EIsothermUnit::TemperatureK, EIsothermUnit::TemperatureF,
                             EIsothermUnit::TemperatureR}) {
    const uint32_t f = Slot(from);
    if (roi.dirty[f]) continue;
    const ETempType a = reduce::IsotherUnitToTempType(from);
    const ETempType b = reduce::IsotherUnitToTempType(unit);
    lower = reduce::ConvertTemperatureValue(roi.isothermMin[f], a, b);
    upper = reduce::ConvertTemperatureValue(roi.isothermMax[f], a, b);
    return true;
  }
  return false;
}

void CIsothermUpdater::ColourMask(SRoi& roi) const {
  const uint32_t w = data_->width, h = data_->height;
  const uint8_t* index = scale_->indexImage();
  // Without an index image of this frame, or a mask of its size, the old mask stays.
  if (!index || scale_->indexImageLength() != data_->numPixels || !roi.bitmask || roi.bitmaskWidth != w ||
      roi.bitmaskHeight != h || roi.bitmaskStride < w)
    return;
  const uint8_t lo = roi.minColor, hi = roi.maxColor;
  uint8_t* const mask = roi.bitmask.get();
  const size_t stride = roi.bitmaskStride;
  // Each mask byte follows from its own index byte, so rows split freely across threads.
  const size_t grain = std::max<size_t>(1, 16384 / std::max<uint32_t>(1, w));
  // At 640 pixels a row the grain is 25 rows; beyond 16384 pixels it is a single row.
  ForEachRangeParallel(h, grain, [&](size_t first, size_t end) {
    for (auto r = static_cast<uint32_t>(first); r != end; ++r) {
      const uint8_t* s = index + size_t{r} * w;
      uint8_t* m = mask + size_t{r} * stride;
      // With lo 10 and hi 19, index 19 gives 1 and index 20 gives 0. The bitwise & avoids a branch
      // per pixel.
      for (uint32_t c = 0; c < w; ++c) m[c] = static_cast<uint8_t>((lo <= s[c]) & (s[c] <= hi));
    }
  });
}

void CIsothermUpdater::Measure(SRoi& roi) const {
  reduce::GetStats(roi.stats, data_->finalView, MaskOf(roi), data_->status.view());
}

// Must run while the reducer still converts in the old unit: it saves each by-value band as base
// values, which do not depend on the output unit, for PostChangeUnit to convert back.
void CIsothermUpdater::PreChangeUnit(EIsothermUnit current) {
  scale_->Settle();
  carried_.clear();
  if (Slot(current) >= reduce::kIsothermUnitCount) return;
  for (const reduce::TRoiPtr& roi : *rois_) {
    if (!IsIsotherm(roi) || roi->trackMode != EIsothermTrackMode::ByValue) continue;
    SIsothermData entry;
    double lower = 0.0, upper = 0.0;
    if (reducer_->isReversable() && CurrentBand(*roi, current, lower, upper)) {
      const auto lo = static_cast<float>(lower);
      const auto hi = static_cast<float>(upper);
      uint8_t status = 0;
      // Each limit gets its own preset, since the two may fall in different ones; the way back
      // must use the same pair.
      entry.lowerPreset = reducer_->GuessPresetFromOutput(lo);
      entry.upperPreset = reducer_->GuessPresetFromOutput(hi);
      // A limit the converter refuses is not carried: its base value would be whatever
      // the converter left there.
      entry.valid = reducer_->OutputToBase(lo, entry.lowerBaseValue, status, entry.lowerPreset) &&
                    reducer_->OutputToBase(hi, entry.upperBaseValue, status, entry.upperPreset);
    }
    carried_[roi.get()] = entry;
  }
}

void CIsothermUpdater::PostChangeUnit(EIsothermUnit next) {
  scale_->Settle();
  const uint32_t u = Slot(next);
  if (u < reduce::kIsothermUnitCount) {
    for (const reduce::TRoiPtr& roi : *rois_) {
      // A slot that is already clean in the new unit is kept, not overwritten by a round trip
      // through float.
      if (!IsIsotherm(roi) || roi->trackMode != EIsothermTrackMode::ByValue || !roi->dirty[u]) continue;
      const auto found = carried_.find(roi.get());
      if (found == carried_.end() || !found->second.valid) continue;
      const SIsothermData& entry = found->second;
      float lower = 0.0f, upper = 0.0f;
      uint8_t status = 0;
      // Both limits are converted before either is stored, so a refusal leaves the slot dirty and
      // never half updated.
      if (!reducer_->BaseToOutput(entry.lowerBaseValue, lower, status, entry.lowerPreset) ||
          !reducer_->BaseToOutput(entry.upperBaseValue, upper, status, entry.upperPreset))
        continue;
      roi->isothermMin[u] = lower;
      roi->isothermMax[u] = upper;
      roi->dirty[u] = false;
    }
  }
  // Bands left stale are placed from their scale positions by the next Update, once the
  // new frame has its own colour scale: the table at hand still describes the old unit.
  carried_.clear();
}

// Discards the bands of all units by flag alone; the next by-value update rebuilds them from the
// scale positions. Settling comes first so that placings still waiting are made from the old
// bands.
void CIsothermUpdater::Reset() {
  scale_->Settle();
  for (const reduce::TRoiPtr& roi : *rois_) {
    if (!IsIsotherm(roi)) continue;
    for (bool& dirty : roi->dirty) dirty = true;
  }
}

// Position of a value on the 257-entry table t, interpolated within its level: with t[10] = 30 and
// t[11] = 32, 31 gives 10.5. A level of zero width gives its own index.
double CIsothermUpdater::ValueToScale(double value, const double* t) {
  for (int i = 0; i < 256; ++i) {
    if (t[i] <= value && value <= t[i + 1]) {
      const double width = t[i + 1] - t[i];
      return width > 0.0 ? i + (value - t[i]) / width : i;
    }
  }
  // Outside the table the mean level width extends the scale: from 20 to 148 the step is 0.5, so
  // 10 gives -20 and 158 gives 276. A table with no span has no step to divide by and pins the
  // value to an end.
  const double step = (t[256] - t[0]) / 256.0;
  if (step == 0.0) return value < t[0] ? 0.0 : 256.0;
  if (value < t[0]) return (value - t[0]) / step;
  return 256.0 + (value - t[256]) / step;
}

// Inverse of ValueToScale with the same extension beyond both ends: position -20 on a table from
// 20 to 148 gives 10 again.
double CIsothermUpdater::ScaleToValue(double position, const double* t) {
  if (position >= 0.0 && position <= 256.0) {
    const int i = static_cast<int>(position);
    // Position 256 is the last edge; interpolating there would read t[257], past the table.
    if (i == 256) return t[256];
    if (position == i) return t[i];
    return t[i] + (position - i) * (t[i + 1] - t[i]);
  }
  const double step = (t[256] - t[0]) / 256.0;
  if (position < 0.0) return t[0] + step * position;
  return t[256] + step * (position - 256.0);
}

}  // namespace zvk::ir
