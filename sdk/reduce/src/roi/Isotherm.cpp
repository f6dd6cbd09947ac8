#include "zvk/reduce/Isotherm.h"

#include <algorithm>
#include <cmath>

#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace {

template <typename T>
void WriteMask(const TypedImageView& image, uint8_t* mask, size_t maskStride, double min, double max,
               bool invert) {
  const size_t rowElements = image.rowStride ? image.rowStride / sizeof(T) : image.width;
  const uint8_t inside = invert ? 0 : 1, outside = invert ? 1 : 0;
  for (size_t y = 0; y < image.height; ++y) {
    const T* row = static_cast<const T*>(image.data) + y * rowElements;
    uint8_t* out = mask + y * maskStride;
    for (size_t x = 0; x < image.width; ++x) {
      const double v = static_cast<double>(row[x]);
      out[x] = (min <= v && v <= max) ? inside : outside;
    }
  }
}

bool Offers(const std::vector<EUnit>& units, EUnit u) {
  return std::find(units.begin(), units.end(), u) != units.end();
}

bool PickFirst(const std::vector<EUnit>& units, std::initializer_list<EUnit> order, EUnit& unit) {
  for (EUnit u : order)
    if (Offers(units, u)) {
      unit = u;
      return true;
    }
  return false;
}

void SetBand(SRoi& roi, EUnit unit, ETempType tempType, bool useMin, double min, bool useMax,
             double max, bool invert) {
  const EIsothermUnit u = DataUnitToIsothermUnit(unit, tempType);
  roi.MarkAllAsDityExcept(u);
  roi.useMax = useMax;
  roi.invert = invert;
  roi.useMin = useMin;
  roi.isothermMin[static_cast<uint32_t>(u)] = min;
  roi.isothermMax[static_cast<uint32_t>(u)] = max;
  roi.dirty[static_cast<uint32_t>(u)] = false;
}

}  // namespace

EIsothermUnit DataUnitToIsothermUnit(EUnit unit, ETempType tempType) {
  switch (unit) {
    case RADIANCE_USER:
    case RADIANCE_FACTORY:
      return EIsothermUnit::Radiance;
    case TEMPERATURE_USER:
    case TEMPERATURE_FACTORY:
      switch (tempType) {
        case Fahrenheit: return EIsothermUnit::TemperatureF;
        case Kelvin: return EIsothermUnit::TemperatureK;
        case Rankine: return EIsothermUnit::TemperatureR;
        default: return EIsothermUnit::TemperatureC;
      }
    case OBJECT_SIGNAL:
      return EIsothermUnit::ObjectSignal;
    case RED_CHANNEL:
    case GREEN_CHANNEL:
    case BLUE_CHANNEL:
    case RGB_AVERAGE:
      return EIsothermUnit::RGB;
    default:
      return EIsothermUnit::Counts;
  }
}

ETempType IsotherUnitToTempType(EIsothermUnit unit) {
  switch (unit) {
    case EIsothermUnit::TemperatureC: return Celsius;
    case EIsothermUnit::TemperatureK: return Kelvin;
    case EIsothermUnit::TemperatureF: return Fahrenheit;
    case EIsothermUnit::TemperatureR: return Rankine;
    default: return TempTypeNone;
  }
}

bool GuessUnitFromIsothermUnit(EIsothermUnit iso, EUnit& unit, ETempType& tempType,
                               const std::vector<EUnit>& availableUnits, bool preferUser) {
  unit = UNIT_ERROR;
  tempType = TempTypeNone;
  switch (iso) {
    case EIsothermUnit::RGB:
      tempType = Celsius;
      return PickFirst(availableUnits, {RGB_AVERAGE, RED_CHANNEL, GREEN_CHANNEL, BLUE_CHANNEL}, unit);
    case EIsothermUnit::Counts:
      tempType = Celsius;
      return PickFirst(availableUnits, {COUNTS}, unit);
    case EIsothermUnit::ObjectSignal:
      tempType = Celsius;
      return PickFirst(availableUnits, {OBJECT_SIGNAL}, unit);
    case EIsothermUnit::Radiance:
      tempType = Celsius;
      return preferUser ? PickFirst(availableUnits, {RADIANCE_USER, RADIANCE_FACTORY}, unit)
                        : PickFirst(availableUnits, {RADIANCE_FACTORY, RADIANCE_USER}, unit);
    case EIsothermUnit::TemperatureC:
    case EIsothermUnit::TemperatureK:
    case EIsothermUnit::TemperatureF:
    case EIsothermUnit::TemperatureR:
      tempType = IsotherUnitToTempType(iso);
      return preferUser ? PickFirst(availableUnits, {TEMPERATURE_USER, TEMPERATURE_FACTORY}, unit)
                        : PickFirst(availableUnits, {TEMPERATURE_FACTORY, TEMPERATURE_USER}, unit);
  }
  return false;
}

void UpdateIsothermBitmask(const TypedImageView& image, const TypedImageView& mask, double min,
                           double max, bool invert) {
  if (!image.data || !mask.data) return;
  // The mask is written over the whole frame, so it must be at least that large.
  if (mask.width < image.width || mask.height < image.height || mask.rowStride < image.width) return;
  auto* out = static_cast<uint8_t*>(mask.data);
  switch (image.type) {
#define ZVK_ISOTHERM_CASE(code, name, T)                                       \
  case EDataType(code):                                                        \
    if constexpr (code != 7) WriteMask<T>(image, out, mask.rowStride, min, max, invert); \
    break;
    ZVK_SCALAR_ELEMENT_TYPES(ZVK_ISOTHERM_CASE)
#undef ZVK_ISOTHERM_CASE
    default:
      break;
  }
}

void UpdateIsothermBitmask(const TypedImageView& image, const TRoiPtr& roi, EIsothermUnit unit) {
  if (!roi || !roi->bitmask) return;
  const auto u = static_cast<uint32_t>(unit);
  if (u >= kIsothermUnitCount) return;
  const TypedImageView mask{UInt8, roi->bitmask.get(), roi->bitmaskWidth, roi->bitmaskHeight, 1,
                            roi->bitmaskStride, uint64_t{roi->bitmaskStride} * roi->bitmaskHeight};
  UpdateIsothermBitmask(image, mask, roi->isothermMin[u], roi->isothermMax[u], roi->invert);
}

void UpdateIsothermBitmask(const TypedImageView& image, const TRoiPtr& roi, EUnit unit, ETempType tempType) {
  UpdateIsothermBitmask(image, roi, DataUnitToIsothermUnit(unit, tempType));
}

TRoiPtr CreateIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, bool useMin,
                          double min, bool useMax, double max, bool invert) {
  auto roi = std::make_shared<SRoi>();
  roi->name = name;
  roi->type = ERoiType::Isotherm;
  SetBand(*roi, unit, tempType, useMin, min, useMax, max, invert);
  return roi;
}

TRoiPtr CreateAboveIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, double threshold) {
  return CreateIsothermRoi(name, unit, tempType, true, threshold, false, 0.0, false);
}

TRoiPtr CreateBelowIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, double threshold) {
  return CreateIsothermRoi(name, unit, tempType, false, 0.0, true, threshold, false);
}

TRoiPtr CreateIntervalIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, double low,
                                  double high) {
  return CreateIsothermRoi(name, unit, tempType, true, low, true, high, false);
}

TRoiPtr CreateInvertedIntervalIsothermRoi(const std::string& name, EUnit unit, ETempType tempType,
                                          double low, double high) {
  return CreateIsothermRoi(name, unit, tempType, true, low, true, high, true);
}

void EditIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, bool useMin, double min,
                     bool useMax, double max, bool invert) {
  if (roi) SetBand(*roi, unit, tempType, useMin, min, useMax, max, invert);
}

void EditAboveIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double threshold) {
  EditIsothermRoi(roi, unit, tempType, true, threshold, false, 0.0, false);
}

void EditBelowIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double threshold) {
  EditIsothermRoi(roi, unit, tempType, false, 0.0, true, threshold, false);
}

void EditIntervalIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double low, double high) {
  EditIsothermRoi(roi, unit, tempType, true, low, true, high, false);
}

void EditInvertedIntervalIsothermRoi(const TRoiPtr& roi, EUnit unit, ETempType tempType, double low,
                                     double high) {
  EditIsothermRoi(roi, unit, tempType, true, low, true, high, true);
}

void EditIsothermRoiMin(const TRoiPtr& roi, EUnit unit, ETempType tempType, double min) {
  if (!roi) return;
  const auto u = static_cast<uint32_t>(DataUnitToIsothermUnit(unit, tempType));
  SetBand(*roi, unit, tempType, roi->useMin, min, roi->useMax, roi->isothermMax[u], roi->invert);
}

void EditIsothermRoiMax(const TRoiPtr& roi, EUnit unit, ETempType tempType, double max) {
  if (!roi) return;
  const auto u = static_cast<uint32_t>(DataUnitToIsothermUnit(unit, tempType));
  SetBand(*roi, unit, tempType, roi->useMin, roi->isothermMin[u], roi->useMax, max, roi->invert);
}

void UpdateIsothermData(const TypedImageView& image, const TRoiPtr& roi, EIsothermUnit unit, double lo,
                        double hi) {
  const auto u = static_cast<uint32_t>(unit);
  if (!roi || u >= kIsothermUnitCount) return;
  const double range = static_cast<float>(hi - lo);
  // A flat frame (or one without finite extremes) has no scale to place the band on: the
  // fractions the user set stay, rather than becoming NaN or infinite.
  const bool scaled = range != 0.0 && std::isfinite(range);
  if (roi->dirty[u]) {
    roi->isothermMin[u] = roi->minValueScaled * range + lo;
    roi->isothermMax[u] = roi->maxValueScaled * range + lo;
    roi->dirty[u] = false;
  }
  if (!roi->useMin) roi->isothermMin[u] = lo;
  if (!roi->useMax) roi->isothermMax[u] = hi;
  UpdateIsothermBitmask(image, roi, unit);
  if (scaled) {
    roi->minValueScaled = (roi->isothermMin[u] - lo) / range;
    roi->maxValueScaled = (roi->isothermMax[u] - lo) / range;
  }
}

}  // namespace zvk::reduce
