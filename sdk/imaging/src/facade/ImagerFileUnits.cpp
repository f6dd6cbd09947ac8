// Output units, and carrying the isotherm bands the user set over a change of unit (and
// into the units of a recording whose stored ROIs carry bands only in other units).

#include <algorithm>
#include <array>
#include <map>

#include "ImagerFileData.h"
#include "zvk/reduce/ConvertTemperature.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {

using reduce::EIsothermUnit;
using reduce::TRoiPtr;

namespace {

constexpr uint32_t kFirstTemperatureUnit = static_cast<uint32_t>(EIsothermUnit::TemperatureC);
constexpr uint32_t kLastTemperatureUnit = static_cast<uint32_t>(EIsothermUnit::TemperatureR);

// The band of `roi` in unit `u`. A band known in any temperature scale is known in all four.
bool GetRange(const reduce::SRoi& roi, EIsothermUnit unit, double& min, double& max) {
  const auto u = static_cast<uint32_t>(unit);
  if (u >= reduce::kIsothermUnitCount) return false;
  min = roi.isothermMin[u];
  max = roi.isothermMax[u];
  if (!roi.dirty[u] || u < kFirstTemperatureUnit || u > kLastTemperatureUnit) return !roi.dirty[u];
  for (uint32_t a = kFirstTemperatureUnit; a <= kLastTemperatureUnit; ++a) {
    if (roi.dirty[a]) continue;
    double band[2] = {roi.isothermMin[a], roi.isothermMax[a]};
    CMath::ConvertTemperature<double>(band, 2, reduce::IsotherUnitToTempType(static_cast<EIsothermUnit>(a)),
                                      reduce::IsotherUnitToTempType(unit));
    min = band[0];
    max = band[1];
    return true;
  }
  return false;
}

// Both bounds from the output unit back into the base unit, with the preset each
// belongs to; false when the converter cannot take either back.
bool CaptureBand(reduce::CConvertContext& context, double min, double max, SIsothermData& out) {
  uint8_t status = 0;
  out.minPreset = context.GuessPresetFromOutput(static_cast<float>(min));
  out.maxPreset = context.GuessPresetFromOutput(static_cast<float>(max));
  return context.ConvertBack(static_cast<float>(min), out.minBase, status, out.minPreset) &&
         context.ConvertBack(static_cast<float>(max), out.maxBase, status, out.maxPreset);
}

// The captured band forward into the current unit, clean there.
void ReleaseBand(reduce::CConvertContext& context, const SIsothermData& band, reduce::SRoi& roi, EIsothermUnit unit) {
  const auto u = static_cast<uint32_t>(unit);
  float min = 0.0f, max = 0.0f;
  uint8_t status = 0;
  if (u >= reduce::kIsothermUnitCount || !context.Convert(band.minBase, min, status, band.minPreset) ||
      !context.Convert(band.maxBase, max, status, band.maxPreset))
    return;
  roi.isothermMin[u] = min;
  roi.isothermMax[u] = max;
  roi.dirty[u] = false;
}

}  // namespace

void CImagerFile::GetUnit(EUnit& unit, ETempType& tempType) {
  SData& d = *m_data;
  if (d.unitChosen) {
    unit = d.unit;
    tempType = d.tempType;
    return;
  }
  const auto info = d.reduceObjects.GetSourceInfo(false);
  unit = info ? info->baseUnit : UNIT_ERROR;
  tempType = info ? info->baseTempType : TempTypeNone;
}

EUnit CImagerFile::unit() {
  EUnit u;
  ETempType t;
  GetUnit(u, t);
  return u;
}

ETempType CImagerFile::tempType() {
  EUnit u;
  ETempType t;
  GetUnit(u, t);
  return t;
}

bool CImagerFile::GetUnits(std::vector<EUnit>& units) const {
  units = m_data->supportedUnits;
  return true;
}

uint32_t CImagerFile::numSupportedUnits() const { return static_cast<uint32_t>(m_data->supportedUnits.size()); }

EUnit CImagerFile::supportedUnit(uint32_t index) const {
  return index < m_data->supportedUnits.size() ? m_data->supportedUnits[index] : UNIT_ERROR;
}

bool CImagerFile::HasUnit(EUnit unit) const {
  const auto& units = m_data->supportedUnits;
  return std::find(units.begin(), units.end(), unit) != units.end();
}

bool CImagerFile::hasWorkspaceUnit() const { return m_data->workspaceUnit != UNIT_ERROR; }

EUnit CImagerFile::workspaceUnit() { return hasWorkspaceUnit() ? m_data->workspaceUnit : unit(); }

ETempType CImagerFile::workspaceTempType() {
  return m_data->workspaceTempType != TempTypeNone ? m_data->workspaceTempType : tempType();
}

bool CImagerFile::SetUnit(EUnit unit, ETempType tempType) {
  SData& d = *m_data;
  EUnit curUnit;
  ETempType curTemp;
  GetUnit(curUnit, curTemp);
  const bool same = unit == curUnit && tempType == curTemp;
  if (!same) PreChangeUnit(reduce::DataUnitToIsothermUnit(curUnit, curTemp));
  if (!d.convertContext.SetUnit(unit, tempType)) return false;
  d.unit = unit;
  d.tempType = tempType;
  d.unitChosen = true;
  if (!same) PostChangeUnit(reduce::DataUnitToIsothermUnit(unit, tempType));
  return true;
}

void CImagerFile::PreChangeUnit(EIsothermUnit from) {
  SData& d = *m_data;
  d.isothermCapture.clear();
  for (const TRoiPtr& roi : d.rois) {
    double min = 0.0, max = 0.0;
    if (!IsTrackedIsotherm(roi) || !d.convertContext.isReversable() || !GetRange(*roi, from, min, max)) continue;
    SIsothermData band;
    if (CaptureBand(d.convertContext, min, max, band)) d.isothermCapture[roi] = band;
  }
  d.scaler.PreChangeUnit(d.convertContext, from);
}

void CImagerFile::PostChangeUnit(EIsothermUnit to) {
  SData& d = *m_data;
  const auto u = static_cast<uint32_t>(to);
  for (const TRoiPtr& roi : d.rois) {
    if (!IsTrackedIsotherm(roi) || u >= reduce::kIsothermUnitCount || !roi->dirty[u]) continue;
    const auto captured = d.isothermCapture.find(roi);
    if (captured != d.isothermCapture.end()) ReleaseBand(d.convertContext, captured->second, *roi, to);
  }
  d.isothermCapture.clear();
  d.scaler.PostChangeUnit(d.convertContext, to);
}

namespace {

// Bands that the base unit holds, converted into the current unit. Returns the votes per
// isotherm-unit class (RGB, counts, object signal, radiance, temperature) of the bands
// that neither holds, all 0 when none is missing.
std::array<uint32_t, 5> SettleFromBase(CImagerFile::SData& d, EIsothermUnit curIso, EIsothermUnit baseIso) {
  std::array<uint32_t, 5> votes{};
  const auto cur = static_cast<uint32_t>(curIso);
  for (size_t i = 1; i < d.rois.size(); ++i) {
    const TRoiPtr& roi = d.rois[i];
    double min = 0.0, max = 0.0;
    if (!IsTrackedIsotherm(roi) || GetRange(*roi, curIso, min, max)) continue;
    if (GetRange(*roi, baseIso, min, max)) {
      float lo = 0.0f, hi = 0.0f;
      uint8_t status = 0;
      if (d.convertContext.Convert(static_cast<float>(min), lo, status, 255) &&
          d.convertContext.Convert(static_cast<float>(max), hi, status, 255)) {
        roi->isothermMin[cur] = lo;
        roi->isothermMax[cur] = hi;
        roi->dirty[cur] = false;
      }
      continue;
    }
    bool anyTemperature = false;
    for (uint32_t j = 0; j < 4; ++j) votes[j] += roi->dirty[j] ? 0 : 1;
    for (uint32_t a = kFirstTemperatureUnit; a <= kLastTemperatureUnit; ++a) anyTemperature |= !roi->dirty[a];
    votes[4] += anyTemperature ? 1 : 0;
  }
  return votes;
}

// Tries the units the votes suggest, most voted first, until every missing band has been
// taken back into the base unit from one of them.
std::map<TRoiPtr, SIsothermData> CaptureFromGuesses(CImagerFile::SData& d, EIsothermUnit curIso, EUnit curUnit,
                                                    ETempType curTemp, std::array<uint32_t, 5> votes) {
  EUnit guessed[5] = {};
  for (uint32_t j = 0; j < 5; ++j) {
    ETempType scale = curTemp;
    if (!reduce::GuessUnitFromIsothermUnit(static_cast<EIsothermUnit>(j), guessed[j], scale, d.supportedUnits,
                                           reduce::IsUserCalUnit(curUnit)))
      votes[j] = 0;
  }
  std::map<TRoiPtr, SIsothermData> captured;
  for (;;) {
    const auto best = std::max_element(votes.begin(), votes.end());
    if (*best == 0) break;
    *best = 0;
    const EUnit unit = guessed[best - votes.begin()];
    if (!d.convertContext.SetUnit(unit, Celsius)) continue;
    const EIsothermUnit guessIso = reduce::DataUnitToIsothermUnit(unit, Celsius);
    bool complete = true;
    for (size_t i = 1; i < d.rois.size(); ++i) {
      const TRoiPtr& roi = d.rois[i];
      double min = 0.0, max = 0.0;
      if (!IsTrackedIsotherm(roi) || GetRange(*roi, curIso, min, max) || captured.count(roi) != 0) continue;
      SIsothermData band;
      if (d.convertContext.isReversable() && GetRange(*roi, guessIso, min, max) &&
          CaptureBand(d.convertContext, min, max, band)) {
        captured[roi] = band;
      } else {
        complete = false;
      }
    }
    if (complete) break;
  }
  return captured;
}

}  // namespace

void CImagerFile::CheckInitialUnit() {
  SData& d = *m_data;
  EUnit curUnit;
  ETempType curTemp;
  GetUnit(curUnit, curTemp);
  const EIsothermUnit curIso = reduce::DataUnitToIsothermUnit(curUnit, curTemp);
  const EIsothermUnit baseIso = isOpen() ? reduce::DataUnitToIsothermUnit(baseUnit(), baseTempType())
                                         : reduce::DataUnitToIsothermUnit(UNIT_ERROR, Celsius);
  const std::array<uint32_t, 5> votes = SettleFromBase(d, curIso, baseIso);
  // Without a vote no unit can hold a missing band.
  if (std::all_of(votes.begin(), votes.end(), [](uint32_t v) { return v == 0; })) return;
  const auto captured = CaptureFromGuesses(d, curIso, curUnit, curTemp, votes);
  // The conversion of the current frame comes back before the bands are given to it.
  d.convertContext.SetUnit(curUnit, curTemp);
  d.convertContext.Update(d.subframeValid, 8, 0);
  for (const auto& [roi, band] : captured) ReleaseBand(d.convertContext, band, *roi, curIso);
}

}  // namespace zvk::file
