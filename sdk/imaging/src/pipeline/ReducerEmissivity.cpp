// The reducer's emissivity search: the emissivity at which a ROI's mean meets a target.

#include <cmath>

#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/Reducer.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::ir {
namespace {

// Status bits of pixels that measurements leave out.
constexpr uint8_t kInvalidBits = 0x08 | 0x10;

}  // namespace

CReducer::SMean CReducer::MeanWithEmissivity(TypedImageView source, std::vector<float>& values,
                                             std::vector<uint32_t>& indices, std::vector<uint8_t>& status,
                                             float emissivity, float distance, reduce::CConvertContext& context) {
  SImageData& d = *m_imageData;
  reduce::CObjectParametersReduceObject params;
  if (const auto rec = d.reduceObjects.GetObjectParameters(true)) {
    params.reflectedTemp = rec->reflectedTemp;
    params.atmosphereTemp = rec->atmosphereTemp;
    params.extOpticsTemp = rec->extOpticsTemp;
    params.extOpticsTransmission = rec->extOpticsTransmission;
    params.estAtmosphericTransmission = rec->estAtmosphericTransmission;
    params.relativeHumidity = rec->relativeHumidity;
  }
  params.emissivity = emissivity;
  params.distance = distance;
  // The lists are the caller's and reused for every evaluation; resizing to the same
  // count allocates nothing.
  values.resize(indices.size());
  status.resize(indices.size());
  const auto count = static_cast<uint32_t>(indices.size());
  const STypedData src{source.data, source.type};
  const STypedData out{values.data(), Flt32};
  context.PushObjectParameters(&params);
  bool ok;
  if (d.isSuperframe || d.isAbated)
    ok = context.Convert(src, static_cast<const uint8_t*>(d.presetMap.data), indices.data(), count, out,
                         status.data());
  else
    ok = context.Convert(src, indices.data(), count, out, status.data());
  context.PopObjectParameters();
  SMean result;
  // A refused conversion leaves the lists as they were; they say nothing of this one.
  if (!ok) return result;
  double sum = 0.0;
  for (size_t i = 0; i < values.size(); ++i) {
    if ((status[i] & kInvalidBits) != 0) continue;
    sum += values[i];
    ++result.count;
  }
  if (result.count != 0) result.mean = sum / result.count;
  return result;
}

float CReducer::CalcMeanTempWithEmissivity(TypedImageView source, std::vector<float>& values,
                                           std::vector<uint32_t>& indices, std::vector<uint8_t>& status,
                                           float emissivity, float distance, reduce::CConvertContext& context) {
  return static_cast<float>(MeanWithEmissivity(source, values, indices, status, emissivity, distance, context).mean);
}

bool CReducer::CalcEmissivity(unsigned roiIndex, float targetTemperature, float& emissivity,
                              float& meanTemperature) {
  SImageData& d = *m_imageData;
  if (roiIndex == 0 || roiIndex >= m_rois->size()) return false;
  const reduce::TRoiPtr roi = m_rois->at(roiIndex);
  if (!roi || roi->type == reduce::ERoiType::Isotherm) return false;
  if (!d.reduceObjects.GetSourceInfo(false)) return false;

  // A context of its own, so the document's converter keeps its per-frame state.
  reduce::CConvertContext context;
  context.setReduceObjs(&d.reduceObjects);
  // Means in another unit than the target's would be compared as if they were in it.
  if (!context.SetUnit(m_unit, m_tempType)) return false;

  // The search corrects the frame as read, all of it.
  if (!d.SettleRead()) return false;
  TypedImageView source = d.original.view();
  const bool presetMapped = d.isSuperframe || d.isAbated;
  bool flags[8] = {};
  if (presetMapped)
    for (int p = 0; p < 8; ++p) flags[p] = d.subframeValid[p];
  else if (d.preset < 8)
    flags[d.preset] = true;
  if (!context.Update(flags, 8, 0)) return false;
  if (!presetMapped && context.needToApplyNUC()) source = d.correctedView;
  // The per-pixel presets are read for every listed pixel.
  if (presetMapped && d.presetMap.data == nullptr) return false;

  std::vector<uint32_t> indices;
  roi->GetIndicies(d.width, d.height, indices);
  std::vector<float> values(indices.size());
  std::vector<uint8_t> status(indices.size());

  const auto params = d.reduceObjects.GetObjectParameters(true);
  const float e0 = roi->useEmissivity ? static_cast<float>(roi->emissivity) : (params ? params->emissivity : 1.0f);
  const float distance = roi->useDistance ? static_cast<float>(roi->distance) : (params ? params->distance : 1.0f);

  auto mean = [&](float e) { return MeanWithEmissivity(source, values, indices, status, e, distance, context); };
  const SMean start = mean(e0);
  const auto high09 = static_cast<float>(mean(0.9f).mean);
  const auto low01 = static_cast<float>(mean(0.1f).mean);
  const bool rising = high09 > low01;

  // Only means over valid pixels are candidates; without any there is nothing to report.
  bool found = start.count != 0;
  float bestE = e0;
  auto bestT = static_cast<float>(start.mean);
  uint32_t low = 1, high = 10000, k = 5000;
  do {
    const auto e = static_cast<float>(k / 10000.0);
    const SMean m = mean(e);
    const auto t = static_cast<float>(m.mean);
    if (m.count != 0 && (!found || std::fabs(t - targetTemperature) < std::fabs(bestT - targetTemperature))) {
      bestE = e;
      bestT = t;
      found = true;
    }
    // Past the target in the direction the emissivity moves the mean: search lower.
    const bool lower = rising ? t > targetTemperature : t < targetTemperature;
    if (lower)
      high = k - 1;
    else
      low = k + 1;
    k = (low + high) / 2;
  } while (low <= high);

  if (!found) return false;
  emissivity = bestE;
  meanTemperature = bestT;
  return true;
}

}  // namespace zvk::ir
