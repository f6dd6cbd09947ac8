// ROI and isotherm statistics of the current frame, with the real-world geometry of the
// ROIs when the recording knows its field of view and the object distance.

#include <algorithm>

#include "ImagerFileData.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/RoiGeometry.h"
#include "zvk/reduce/Stats.h"

namespace zvk::file {

using reduce::CObjectParametersReduceObject;
using reduce::ERoiType;
using reduce::TRoiPtr;

// Accepts a null pointer, so callers can pass list entries unchecked. The unit change carries
// bands over only for ROIs that pass this test; isotherms in another track mode are skipped there.
bool IsTrackedIsotherm(const TRoiPtr& roi) {
  return roi && roi->type == ERoiType::Isotherm && roi->trackMode == reduce::EIsothermTrackMode::ByValue;
}

namespace {

// The view borrows the ROI's mask memory, so the ROI must stay alive and its mask unreplaced while
// the view is in use. A ROI without a mask gives an empty view.
TypedImageView MaskOf(const reduce::SRoi& roi) {
  if (!roi.bitmask) return {};
  return {UInt8, roi.bitmask.get(), roi.bitmaskWidth, roi.bitmaskHeight, 1, roi.bitmaskStride,
          uint64_t{roi.bitmaskStride} * roi.bitmaskHeight};
}

// The frame the statistics read: `final` and `status` of the current frame, or nothing.
bool HasFrameBuffers(const CImagerFile::SData& d, uint32_t n) {
  // All three buffers must hold exactly n values: a 640 x 480 frame needs 307200 in each.
  // `adjusted` is tested too because UpdateRoiData converts from it.
  return n != 0 && d.final && d.adjusted && d.status && d.final->size() == n && d.adjusted->size() == n &&
         d.status->size() == n;
}

// Area, intensity and length, or none without a valid field of view and object distance.
void UpdateGeometry(CImagerFile::SData& d, reduce::SRoi& roi) {
  const auto fov = d.reduceObjects.GetFOV(false);
  const auto parameters = d.reduceObjects.GetObjectParameters(false);
  if (!fov || !parameters || !fov->valid || !parameters->valid) {
    // Clearing keeps the geometry of an earlier distance or field of view from standing beside new
    // statistics.
    reduce::ClearRoiGeometry(roi.stats);
    return;
  }
  // The ROI's own distance wins here even if UpdateRoiData left `useOwnValues` false. With 2 set
  // on the ROI and 10 in the recording, the geometry uses 2.
  const double distance = roi.useDistance ? roi.distance : parameters->distance;
  reduce::UpdateRoiGeometry(roi.stats, roi, distance, fov->ihFov, fov->ivFov);
}

}  // namespace

void CImagerFile::UpdateRois() { UpdateRois(0); }

// Refreshes the ROIs from `first` to the end of the list. Entry 0 is measured before all others
// because UpdateIsothermData takes its raw minimum and maximum; with `first` above 0 those values
// must already be current.
void CImagerFile::UpdateRois(uint32_t first) {
  SData& d = *m_data;
  const size_t count = d.rois.size();
  if (first == 0) UpdateRoiStats(0);
  // Entry 0 is already done or not wanted, so 0 and 1 both start the loops at 1, while 3 starts
  // them at 3.
  const size_t from = std::max<size_t>(first, 1);
  // This pass has to finish first, since it settles `useOwnValues`, which the sorting below reads.
  for (size_t i = from; i < count; ++i) UpdateRoiData(static_cast<uint32_t>(i));
  // The drawn ROIs measured from the frame share one pass over its rows, each searched only
  // within its mask's rectangle: one by one, every ROI would scan the whole mask and frame.
  d.statsRegions.clear();
  d.regionRois.clear();
  const uint32_t w = width(), h = height();
  const bool frame = HasFrameBuffers(d, numPixels());
  for (size_t i = from; i < count; ++i) {
    const TRoiPtr roi = d.rois.at(static_cast<uint32_t>(i));
    // These ROIs cannot join the shared pass: isotherms have their own routine, own values lie
    // outside the frame, and a mask of another size does not match its pixels. Without frame
    // buffers each one takes this path too, and its old statistics stay.
    if (!frame || !roi || roi->type == ERoiType::Isotherm || roi->useOwnValues || !roi->bitmask ||
        roi->bitmaskWidth != w || roi->bitmaskHeight != h) {
      UpdateRoiStats(static_cast<uint32_t>(i));
      continue;
    }
    const auto r = roi->MaskScanRect();
    // The record points into the ROI, at its statistics and its mask, and GetStats writes the
    // results straight through it.
    d.statsRegions.push_back({&roi->stats, MaskOf(*roi), static_cast<uint32_t>(r.left),
                              static_cast<uint32_t>(r.top), static_cast<uint32_t>(r.right),
                              static_cast<uint32_t>(r.bottom)});
    d.regionRois.push_back(roi);
  }
  if (d.statsRegions.empty()) return;
  reduce::GetStats(d.statsRegions, ViewOf(d.final, w, h), ViewOf(d.status, w, h));
  // Geometry comes after the shared pass because it works on the statistics that pass has just
  // filled.
  for (const TRoiPtr& roi : d.regionRois) UpdateGeometry(d, *roi);
  // No record or ROI outlives its list entry's frame.
  d.statsRegions.clear();
  d.regionRois.clear();
}

// Does not refresh the isotherms that depend on entry 0; after a change to the whole image,
// UpdateRois(0) does.
void CImagerFile::UpdateRoi(uint32_t index) {
  if (index != 0) UpdateRoiData(index);
  UpdateRoiStats(index);
}

// Gives a ROI with its own emissivity or distance its own converted pixel values. UpdateRoiStats
// relies on the outcome, so this runs first.
void CImagerFile::UpdateRoiData(uint32_t index) {
  SData& d = *m_data;
  const TRoiPtr roi = d.rois.at(index);
  if (!roi) return;
  if (roi->type == ERoiType::Isotherm) {
    UpdateIsothermData(index);
    return;
  }
  // Reset before the early returns, so that a ROI which cannot or need not be converted is
  // measured from the frame.
  roi->useOwnValues = false;
  if (roi->type == ERoiType::Image) return;
  if (!(roi->useEmissivity || roi->useDistance) || !d.convertContext.canChangeObjectParameters()) return;
  const uint32_t n = numPixels();
  if (!HasFrameBuffers(d, n)) return;
  const auto w = static_cast<uint16_t>(width());
  const auto h = static_cast<uint16_t>(height());
  roi->useOwnValues = true;
  roi->GetIndicies(w, h);
  roi->GetCenterIndicies(w, h);

  CObjectParametersReduceObject parameters;
  const CObjectParametersReduceObject defaults;
  const CObjectParametersReduceObject& image = d.imageObjectParameters ? *d.imageObjectParameters : defaults;
  // Only emissivity and distance can differ per ROI. One that sets just emissivity 0.95 in an
  // image at distance 10 is converted with 0.95 and 10.
  parameters.emissivity = roi->useEmissivity ? static_cast<float>(roi->emissivity) : image.emissivity;
  parameters.distance = roi->useDistance ? static_cast<float>(roi->distance) : image.distance;
  parameters.reflectedTemp = image.reflectedTemp;
  parameters.atmosphereTemp = image.atmosphereTemp;
  parameters.extOpticsTemp = image.extOpticsTemp;
  parameters.extOpticsTransmission = image.extOpticsTransmission;
  parameters.estAtmosphericTransmission = image.estAtmosphericTransmission;
  parameters.relativeHumidity = image.relativeHumidity;

  // Conversion starts from `adjusted`, because `final` already holds converted values.
  const STypedData source{d.adjusted->data(), d.adjusted->type()};
  const STypedData values{roi->values.data(), Flt32};
  const auto count = static_cast<uint32_t>(roi->indices.size());
  // Push and pop must stay paired with no return between them: otherwise later conversions would
  // run with this ROI's parameters, which are a local object.
  d.convertContext.PushObjectParameters(&parameters);
  // The map is looked up by pixel, so it is used only when it covers the whole frame.
  if (d.isSuperframe && d.subframeMap && d.subframeMap->size() == n) {
    d.convertContext.Convert(source, d.subframeMap->uint8(), roi->indices.data(), count, values, roi->status.data());
  } else {
    d.convertContext.Convert(source, roi->indices.data(), count, values, roi->status.data());
  }
  d.convertContext.PopObjectParameters();
  roi->GetCenter();
}

void CImagerFile::UpdateRoiStats(uint32_t index) {
  SData& d = *m_data;
  const TRoiPtr roi = d.rois.at(index);
  if (!roi) return;
  if (roi->type == ERoiType::Isotherm) {
    UpdateIsothermStats(index);
    return;
  }
  const uint32_t w = width(), h = height(), n = numPixels();
  if (!HasFrameBuffers(d, n)) return;
  const TypedImageView statusView = ViewOf(d.status, w, h);
  if (roi->useOwnValues) {
    const TypedDataSpan values{Flt32, roi->values.data(), roi->values.size()};
    reduce::GetStats(roi->stats, values, roi->status, roi->indices, statusView, static_cast<uint16_t>(w),
                     static_cast<uint16_t>(h));
    // Copied after GetStats, so that the ROI's own centre is what remains in the statistics.
    roi->stats.centerValue = roi->centerValue;
    roi->stats.centerStatus = roi->centerStatus;
    roi->stats.centerPosition = {static_cast<float>(roi->centerPoint.x), static_cast<float>(roi->centerPoint.y)};
  } else {
    reduce::GetStats(roi->stats, ViewOf(d.final, w, h), MaskOf(*roi), statusView);
  }
  roi->DropCenterWithoutPixels();
  UpdateGeometry(d, *roi);
}

// Depends on the current statistics of entry 0, whose raw range is passed on below.
void CImagerFile::UpdateIsothermData(uint32_t index) {
  SData& d = *m_data;
  const TRoiPtr roi = d.rois.at(index);
  const TRoiPtr image = d.rois.at(0);
  if (!roi || !image || !HasFrameBuffers(d, numPixels())) return;
  EUnit unit = UNIT_ERROR;
  ETempType scale = TempTypeNone;
  GetUnit(unit, scale);
  // A flat frame (raw minimum equal to the maximum) keeps the fractions the band had.
  reduce::UpdateIsothermData(ViewOf(d.final, width(), height()), roi, reduce::DataUnitToIsothermUnit(unit, scale),
                             image->stats.rawMinValue, image->stats.rawMaxValue);
}

void CImagerFile::UpdateIsothermStats(uint32_t index) {
  SData& d = *m_data;
  const TRoiPtr roi = d.rois.at(index);
  const uint32_t w = width(), h = height();
  if (!roi || !HasFrameBuffers(d, numPixels())) return;
  reduce::GetStats(roi->stats, ViewOf(d.final, w, h), MaskOf(*roi), ViewOf(d.status, w, h));
  // An isotherm is a region, not a line: the geometry gives it no length.
  UpdateGeometry(d, *roi);
  // Must follow UpdateGeometry, which could otherwise set a length again.
  roi->stats.length = 0.0;
}

}  // namespace zvk::file
