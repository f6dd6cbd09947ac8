#pragma once
/// \file
/// A value range remembered per isotherm unit, plus the same range as fractions of the
/// current frame's data range: the display scaler's level and span, and the pipeline's
/// segmentation, level-and-span and fusion ranges.

#include <array>
#include <concepts>
#include <cstdint>

#include "zvk/Extremes.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

class CConvertContext;

/// What a unit change needs of its owner: the base unit, one-value conversions between the
/// base and the output unit, and the extremes of the current frame. The conversion
/// context and the pipeline are adapted to it by `DataRange` itself.
class IRangeConversion {
 public:
  virtual EIsothermUnit baseIsothermUnit() = 0;
  virtual bool reversible() = 0;
  /// False when the value could not be converted; `out` is then not to be used.
  virtual bool ToOutput(float in, float& out, uint8_t preset) = 0;
  virtual bool ToBase(float in, float& out, uint8_t preset) = 0;
  virtual uint8_t GuessPreset(float output) = 0;
  /// The current frame's smallest and largest value; false without one.
  virtual bool FrameExtremes(double& minimum, double& maximum) = 0;

 protected:
  ~IRangeConversion() = default;
};

/// An owner that converts values as the pipeline does (`BaseToOutput` also runs the filter
/// chain) and offers its final frame.
template <class P>
concept RangePipeline = requires(P& p, float in, float& out, uint8_t& status, uint8_t preset) {
  { p.baseUnit() } -> std::convertible_to<EUnit>;
  { p.baseTemperatureType() } -> std::convertible_to<ETempType>;
  { p.isReversable() } -> std::convertible_to<bool>;
  { p.BaseToOutput(in, out, status, preset) } -> std::convertible_to<bool>;
  { p.OutputToBase(in, out, status, preset) } -> std::convertible_to<bool>;
  { p.GuessPresetFromOutput(in) } -> std::convertible_to<uint8_t>;
  { p.final() } -> std::convertible_to<TypedImageView>;
  p.width();
  p.height();
};

/// Minimum and maximum data value per isotherm unit. A temperature unit without a range of
/// its own borrows (converted) the range of the first temperature unit that has one, in the
/// order C, K, F, R. Not thread-safe: one instance belongs to one scaler's or one
/// pipeline's thread.
class DataRange {
 public:
  DataRange() = default;

  /// Every unit without a range, zeros stored, scaled range 0 to 1.
  void Reset();

  /// True with the unit's (possibly derived) range; false otherwise, and the outputs then
  /// receive the unit's stored values all the same. An unknown unit gives false and 0, 0.
  bool GetRange(EIsothermUnit unit, double& minimum, double& maximum) const;
  /// Stores the pair and gives the unit a range, unless the unit already has exactly this
  /// range of its own (then nothing changes, flags included); with `invalidateOthers` every
  /// other unit loses its range. Unknown units and pairs that are not finite in every scale
  /// they answer in (`FiniteInEveryScale`) are ignored.
  void SetRange(EIsothermUnit unit, double minimum, double maximum, bool invalidateOthers);
  /// Whether both ends are finite and, for a temperature unit, stay finite converted to
  /// every other temperature scale (1e308 degrees Celsius is infinite in Fahrenheit).
  static bool FiniteInEveryScale(EIsothermUnit unit, double minimum, double maximum);
  /// Whether the unit's range is available (its own or derived).
  bool IsSet(EIsothermUnit unit) const;

  void GetScaled(double& minimum, double& maximum) const;
  void SetScaled(double minimum, double maximum);

  /// Relates the unit's range to the frame's data range: rewrites the scaled fractions from
  /// it, or, without a range, gives the unit one from the fractions (which stay). A uniform
  /// frame (zero or non-finite span) leaves the fractions as they are, so they stay finite.
  /// A caller that must leave a unit without a range as it is asks `IsSet` first.
  void UpdateScaled(EIsothermUnit unit, double dataMinimum, double dataMaximum);
  /// Stores scaled fractions of the data range as the unit's range, unless that gives an
  /// end that is not finite.
  void SetRangeFromScaled(EIsothermUnit unit, double dataMinimum, double dataMaximum);

  /// Carries the range of the recording's base unit into `unit` through the conversion for
  /// all presets (255); false, changing nothing, when the base unit has no range or a
  /// bound does not convert to a finite value.
  bool SetRangeFromBase(CConvertContext& context, EIsothermUnit unit);
  /// Before the context leaves `oldUnit`: captures that unit's range as base values, when
  /// the context can convert back and the unit has a range (else nothing is carried).
  void PreChangeUnit(CConvertContext& context, EIsothermUnit oldUnit);
  /// After the context has switched to `newUnit`: a unit without a range takes the captured
  /// range, converted forward, or else the base unit's. A conversion that fails or gives a
  /// non-finite value is not stored. True when `newUnit` ends with a range.
  bool PostChangeUnit(CConvertContext& context, EIsothermUnit newUnit);

  /// The same three steps through a pipeline; `PostChangeUnit` then has a last resort: the
  /// final frame's extremes and the scaled fractions (`SetRangeFromScaled`).
  template <RangePipeline P>
  bool SetRangeFromBase(P& pipeline, EIsothermUnit unit);
  template <RangePipeline P>
  void PreChangeUnit(P& pipeline, EIsothermUnit oldUnit);
  template <RangePipeline P>
  bool PostChangeUnit(P& pipeline, EIsothermUnit newUnit);

  /// The steps above for any owner that offers the conversions.
  bool SetRangeFromBase(IRangeConversion& conversion, EIsothermUnit unit);
  void PreChangeUnit(IRangeConversion& conversion, EIsothermUnit oldUnit);
  bool PostChangeUnit(IRangeConversion& conversion, EIsothermUnit newUnit);

 private:
  template <class P>
  class TPipelineConversion;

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

template <class P>
class DataRange::TPipelineConversion final : public IRangeConversion {
 public:
  explicit TPipelineConversion(P& pipeline) : p_(pipeline) {}
  EIsothermUnit baseIsothermUnit() override {
    return DataUnitToIsothermUnit(p_.baseUnit(), p_.baseTemperatureType());
  }
  bool reversible() override { return p_.isReversable(); }
  bool ToOutput(float in, float& out, uint8_t preset) override {
    uint8_t status = 0;
    return p_.BaseToOutput(in, out, status, preset);
  }
  bool ToBase(float in, float& out, uint8_t preset) override {
    uint8_t status = 0;
    return p_.OutputToBase(in, out, status, preset);
  }
  uint8_t GuessPreset(float output) override { return p_.GuessPresetFromOutput(output); }
  bool FrameExtremes(double& minimum, double& maximum) override {
    const TypedImageView frame = p_.final();
    const uint64_t count = uint64_t{p_.width()} * uint64_t{p_.height()};
    if (frame.data == nullptr || count == 0 || count > frame.width * frame.height) return false;
    double lo = 1.0, hi = 0.0;  // crossed: MinMax leaves them so when it finds no value
    MinMax(STypedData{frame.data, frame.type}, count, lo, hi);
    if (!(lo <= hi)) return false;
    minimum = lo;
    maximum = hi;
    return true;
  }

 private:
  P& p_;
};

template <RangePipeline P>
bool DataRange::SetRangeFromBase(P& pipeline, EIsothermUnit unit) {
  TPipelineConversion<P> conversion(pipeline);
  return SetRangeFromBase(static_cast<IRangeConversion&>(conversion), unit);
}

template <RangePipeline P>
void DataRange::PreChangeUnit(P& pipeline, EIsothermUnit oldUnit) {
  TPipelineConversion<P> conversion(pipeline);
  PreChangeUnit(static_cast<IRangeConversion&>(conversion), oldUnit);
}

template <RangePipeline P>
bool DataRange::PostChangeUnit(P& pipeline, EIsothermUnit newUnit) {
  TPipelineConversion<P> conversion(pipeline);
  return PostChangeUnit(static_cast<IRangeConversion&>(conversion), newUnit);
}

}  // namespace zvk::reduce

namespace zvk::ir {
/// The pipeline's ranges are the display scaler's range class.
using DataRange = zvk::reduce::DataRange;
}  // namespace zvk::ir
