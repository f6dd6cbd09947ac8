#include "zvk/imaging/DataRange.h"

#include <cmath>

#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/Isotherm.h"

namespace zvk::reduce {

namespace {

constexpr EIsothermUnit kTemperatureOrder[] = {EIsothermUnit::TemperatureC, EIsothermUnit::TemperatureK,
                                               EIsothermUnit::TemperatureF, EIsothermUnit::TemperatureR};

bool IsTemperatureUnit(EIsothermUnit unit) {
  const auto u = static_cast<uint32_t>(unit);
  return u >= 4 && u <= 7;
}

}  // namespace

double ConvertTemperatureValue(double v, ETempType from, ETempType to) {
  if (from > Rankine || to > Rankine || from == to) return v;
  switch (from) {
    case Celsius:
      if (to == Fahrenheit) return v * 1.8 + 32.0;
      if (to == Kelvin) return v + 273.15;
      return (v + 273.15) * 1.8;
    case Fahrenheit:
      if (to == Celsius) return (v - 32.0) / 1.8;
      if (to == Kelvin) return (v + 459.67) / 1.8;
      return v + 459.67;
    case Kelvin:
      if (to == Celsius) return v - 273.15;
      if (to == Fahrenheit) return v * 1.8 - 459.67;
      return v * 1.8;
    case Rankine:
      if (to == Celsius) return v / 1.8 - 273.15;
      if (to == Fahrenheit) return v - 459.67;
      return v / 1.8;
    default:
      return v;
  }
}

void DataRange::Reset() { *this = DataRange(); }

bool DataRange::FiniteInEveryScale(EIsothermUnit unit, double minimum, double maximum) {
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return false;
  if (!IsTemperatureUnit(unit)) return true;
  // Every temperature unit without a range of its own answers with this one converted.
  const ETempType from = IsotherUnitToTempType(unit);
  for (EIsothermUnit other : kTemperatureOrder) {
    const ETempType to = IsotherUnitToTempType(other);
    if (!std::isfinite(ConvertTemperatureValue(minimum, from, to)) ||
        !std::isfinite(ConvertTemperatureValue(maximum, from, to)))
      return false;
  }
  return true;
}

bool DataRange::GetRange(EIsothermUnit unit, double& minimum, double& maximum) const {
  if (!Valid(unit)) {
    minimum = maximum = 0.0;
    return false;
  }
  const auto u = static_cast<uint32_t>(unit);
  minimum = minimums_[u];
  maximum = maximums_[u];
  if (!notSet_[u]) return true;
  if (!IsTemperatureUnit(unit)) return false;
  for (EIsothermUnit source : kTemperatureOrder) {
    const auto s = static_cast<uint32_t>(source);
    if (notSet_[s]) continue;
    const ETempType from = IsotherUnitToTempType(source);
    const ETempType to = IsotherUnitToTempType(unit);
    minimum = ConvertTemperatureValue(minimums_[s], from, to);
    maximum = ConvertTemperatureValue(maximums_[s], from, to);
    return true;
  }
  return false;
}

void DataRange::SetRange(EIsothermUnit unit, double minimum, double maximum, bool invalidateOthers) {
  // A frame whose statistics are NaN or infinite (its first pixel NaN, say) has no range
  // to remember; taken, it would be saved with the settings and shown for every unit.
  if (!Valid(unit) || !FiniteInEveryScale(unit, minimum, maximum)) return;
  const auto u = static_cast<uint32_t>(unit);
  // Equal numbers change nothing only once they are the unit's range: a fresh unit holds
  // zeros too, and a stored range of 0 to 0 must read back as one.
  if (!notSet_[u] && minimums_[u] == minimum && maximums_[u] == maximum) return;
  minimums_[u] = minimum;
  maximums_[u] = maximum;
  notSet_[u] = false;
  if (!invalidateOthers) return;
  for (uint32_t i = 0; i < kIsothermUnitCount; ++i)
    if (i != u) notSet_[i] = true;
}

bool DataRange::IsSet(EIsothermUnit unit) const {
  double lo = 0.0, hi = 0.0;
  return GetRange(unit, lo, hi);
}

void DataRange::GetScaled(double& minimum, double& maximum) const {
  minimum = scaledMin_;
  maximum = scaledMax_;
}

void DataRange::SetScaled(double minimum, double maximum) {
  scaledMin_ = minimum;
  scaledMax_ = maximum;
}

void DataRange::UpdateScaled(EIsothermUnit unit, double dataMinimum, double dataMaximum) {
  if (!Valid(unit)) return;
  double lo = 0.0, hi = 0.0;
  if (GetRange(unit, lo, hi)) {
    const double span = dataMaximum - dataMinimum;
    // A uniform frame has no span to relate the range to; the fractions of the last
    // frame with a span stay, rather than becoming NaN or infinite and spreading into
    // every unit that later takes its range from them.
    if (span == 0.0 || !std::isfinite(span)) return;
    const double newMin = (lo - dataMinimum) / span;
    const double newMax = (hi - dataMinimum) / span;
    if (!std::isfinite(newMin) || !std::isfinite(newMax)) return;
    scaledMin_ = newMin;
    scaledMax_ = newMax;
    return;
  }
  SetRangeFromScaled(unit, dataMinimum, dataMaximum);
}

void DataRange::SetRangeFromScaled(EIsothermUnit unit, double dataMinimum, double dataMaximum) {
  if (!Valid(unit)) return;
  const auto u = static_cast<uint32_t>(unit);
  const double span = dataMaximum - dataMinimum;
  const double minimum = scaledMin_ * span + dataMinimum;
  const double maximum = span * scaledMax_ + dataMinimum;
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
  minimums_[u] = minimum;
  maximums_[u] = maximum;
  notSet_[u] = false;
}

bool DataRange::StoreIfFinite(EIsothermUnit unit, float minimum, float maximum) {
  // A failed conversion may leave NaN or infinity, which would then be saved with the
  // document's settings and poison every later frame's fractions.
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) return false;
  const auto u = static_cast<uint32_t>(unit);
  if (!notSet_[u] && minimums_[u] == minimum && maximums_[u] == maximum) return true;
  minimums_[u] = minimum;
  maximums_[u] = maximum;
  notSet_[u] = false;
  return true;
}

namespace {

// The conversion context as a range owner: no filter chain, no frame of its own.
class CContextConversion final : public IRangeConversion {
 public:
  explicit CContextConversion(CConvertContext& context) : c_(context) {}
  EIsothermUnit baseIsothermUnit() override { return DataUnitToIsothermUnit(c_.baseUnit(), c_.baseTempType()); }
  bool reversible() override { return c_.isReversable(); }
  bool ToOutput(float in, float& out, uint8_t preset) override {
    uint8_t status = 0;
    return c_.Convert(in, out, status, preset);
  }
  bool ToBase(float in, float& out, uint8_t preset) override {
    uint8_t status = 0;
    return c_.ConvertBack(in, out, status, preset);
  }
  uint8_t GuessPreset(float output) override { return c_.GuessPresetFromOutput(output); }
  bool FrameExtremes(double&, double&) override { return false; }

 private:
  CConvertContext& c_;
};

constexpr uint8_t kAllPresets = 255;

}  // namespace

bool DataRange::SetRangeFromBase(CConvertContext& context, EIsothermUnit unit) {
  CContextConversion conversion(context);
  return SetRangeFromBase(static_cast<IRangeConversion&>(conversion), unit);
}

void DataRange::PreChangeUnit(CConvertContext& context, EIsothermUnit oldUnit) {
  CContextConversion conversion(context);
  PreChangeUnit(static_cast<IRangeConversion&>(conversion), oldUnit);
}

bool DataRange::PostChangeUnit(CConvertContext& context, EIsothermUnit newUnit) {
  CContextConversion conversion(context);
  return PostChangeUnit(static_cast<IRangeConversion&>(conversion), newUnit);
}

bool DataRange::SetRangeFromBase(IRangeConversion& conversion, EIsothermUnit unit) {
  if (!Valid(unit)) return false;
  double lo = 0.0, hi = 0.0;
  if (!GetRange(conversion.baseIsothermUnit(), lo, hi)) return false;
  float outLo = 0.0f, outHi = 0.0f;
  // A bound that does not convert would otherwise be stored as whatever the converter
  // left behind, and a later unit change would take that for the user's range.
  if (!conversion.ToOutput(static_cast<float>(lo), outLo, kAllPresets)) return false;
  if (!conversion.ToOutput(static_cast<float>(hi), outHi, kAllPresets)) return false;
  return StoreIfFinite(unit, outLo, outHi);
}

void DataRange::PreChangeUnit(IRangeConversion& conversion, EIsothermUnit oldUnit) {
  double lo = 0.0, hi = 0.0;
  carried_ = false;
  if (!conversion.reversible() || !GetRange(oldUnit, lo, hi)) return;
  const auto flo = static_cast<float>(lo);
  const auto fhi = static_cast<float>(hi);
  minimumPreset_ = conversion.GuessPreset(flo);
  maximumPreset_ = conversion.GuessPreset(fhi);
  baseMinimum_ = flo;
  baseMaximum_ = fhi;
  if (!conversion.ToBase(flo, baseMinimum_, minimumPreset_)) return;
  if (!conversion.ToBase(fhi, baseMaximum_, maximumPreset_)) return;
  carried_ = true;
}

bool DataRange::PostChangeUnit(IRangeConversion& conversion, EIsothermUnit newUnit) {
  if (!Valid(newUnit)) return false;
  if (IsSet(newUnit)) return true;
  if (carried_) {
    float lo = baseMinimum_, hi = baseMaximum_;
    // A carried range that no longer converts gives way to the next source below rather
    // than leaving the unit without a range.
    if (conversion.ToOutput(baseMinimum_, lo, minimumPreset_) &&
        conversion.ToOutput(baseMaximum_, hi, maximumPreset_) && StoreIfFinite(newUnit, lo, hi) &&
        IsSet(newUnit))
      return true;
  }
  if (SetRangeFromBase(conversion, newUnit) && IsSet(newUnit)) return true;
  double lo = 0.0, hi = 0.0;
  if (!conversion.FrameExtremes(lo, hi)) return false;
  SetRangeFromScaled(newUnit, lo, hi);
  return IsSet(newUnit);
}

}  // namespace zvk::reduce
