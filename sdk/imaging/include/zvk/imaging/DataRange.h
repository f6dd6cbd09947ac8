#pragma once
/// \file
/// Level and span of the display scaler, remembered per isotherm unit, plus the same
/// range as fractions of the current frame's data range.

#include <array>

#include "zvk/reduce/Roi.h"
#include "zvk/reduce/TempType.h"

namespace zvk::reduce {

class CConvertContext;

/// Minimum and maximum data value per isotherm unit. A temperature unit without a range of
/// its own borrows (converted) the range of the first temperature unit that has one, in the
/// order C, K, F, R. Not thread-safe: one instance belongs to one scaler's thread.
class DataRange {
 public:
  DataRange() = default;

  /// Every unit without a range, zeros stored, scaled range 0 to 1.
  void Reset();

  /// True with the unit's (possibly derived) range; false otherwise, and the outputs then
  /// receive the unit's stored values all the same. An unknown unit gives false and 0, 0.
  bool GetRange(EIsothermUnit unit, double& minimum, double& maximum) const;
  /// Stores the pair unless it equals the stored one (then nothing changes, flags included);
  /// with `invalidateOthers` every other unit loses its range. Unknown units are ignored.
  void SetRange(EIsothermUnit unit, double minimum, double maximum, bool invalidateOthers);
  /// Whether the unit's range is available (its own or derived).
  bool IsSet(EIsothermUnit unit) const;

  void GetScaled(double& minimum, double& maximum) const;
  void SetScaled(double minimum, double maximum);

  /// Relates the unit's range to the frame's data range: rewrites the scaled fractions from
  /// it, or, without a range, gives the unit one from the fractions. A uniform frame (zero
  /// or non-finite span) leaves the fractions as they are, so they stay finite.
  void UpdateScaled(EIsothermUnit unit, double dataMinimum, double dataMaximum);
  /// Stores scaled fractions of the data range as the unit's range, always.
  void SetRangeFromScaled(EIsothermUnit unit, double dataMinimum, double dataMaximum);

  /// Carries the range of the recording's base unit into `unit` through the context's
  /// conversion for all presets; false, changing nothing, when the base unit has no range.
  bool SetRangeFromBase(CConvertContext& context, EIsothermUnit unit);
  /// Before the context leaves `oldUnit`: captures that unit's range as base values, when
  /// the context can convert back and the unit has a range.
  void PreChangeUnit(CConvertContext& context, EIsothermUnit oldUnit);
  /// After the context has switched to `newUnit`: a unit without a range takes the captured
  /// range, converted forward, or else the base unit's. A non-finite conversion result is
  /// not stored. True unless nothing could be carried.
  bool PostChangeUnit(CConvertContext& context, EIsothermUnit newUnit);

 private:
  bool StoreIfFinite(EIsothermUnit unit, float minimum, float maximum);

  static bool Valid(EIsothermUnit unit) { return static_cast<uint32_t>(unit) < kIsothermUnitCount; }

  std::array<bool, kIsothermUnitCount> notSet_{true, true, true, true, true, true, true, true};
  std::array<double, kIsothermUnitCount> minimums_{};
  std::array<double, kIsothermUnitCount> maximums_{};
  double scaledMin_ = 0.0;
  double scaledMax_ = 1.0;
  uint8_t minimumPreset_ = 0;
  uint8_t maximumPreset_ = 0;
  float baseMinimum_ = 0.0f;
  float baseMaximum_ = 0.0f;
  bool carried_ = false;
};

/// `value` in temperature scale `from` converted to `to`, in double precision; unchanged
/// when either is not a temperature scale.
double ConvertTemperatureValue(double value, ETempType from, ETempType to);

}  // namespace zvk::reduce
