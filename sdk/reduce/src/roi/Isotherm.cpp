/*
 * Keeps a value band per isotherm unit on a ROI and turns it into a byte mask of the pixels inside
 * it. The Create and Edit functions store limits through SetBand, for one unit at a time.
 * UpdateIsothermData then takes a frame's extremes, refills limits marked dirty from the stored
 * fractions, fills the open sides, writes the mask and refreshes the fractions. Those fractions
 * are what carries a band from one unit to another, so this step has to run before a mask is drawn
 * from limits that are dirty or open.
 */
#include "zvk/reduce/Isotherm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zvk/ParallelRanges.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace {

// The smallest float f with double(f) >= bound, NaN for a NaN bound, so that `v >= f`
// answers `double(v) >= bound` for every float v.
float FloatAtLeast(double bound) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr double kMax = std::numeric_limits<float>::max();
  // Minus infinity has to pass through unchanged: the next test would raise it to the lowest
  // finite float and shut out samples of minus infinity.
  if (bound == -kInf) return -kInf;
  if (bound < -kMax) return -std::numeric_limits<float>::max();
  // Past the float range no finite sample can reach the bound, so with 1e39 just an infinite
  // sample passes.
  if (bound > kMax) return kInf;
  float f = static_cast<float>(bound);
  // The cast rounds to nearest and may land below the bound: 0.7 becomes about 0.69999999, so it
  // moves up one float to about 0.70000005. A NaN bound fails each test here and is returned as
  // NaN, which no sample satisfies.
  if (static_cast<double>(f) < bound) f = std::nextafter(f, kInf);
  return f;
}

// The largest float f with double(f) <= bound, NaN for a NaN bound.
float FloatAtMost(double bound) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr double kMax = std::numeric_limits<float>::max();
  // The mirror of FloatAtLeast: plus infinity is kept so that infinite samples still pass, while a
  // finite bound past the float range drops to the greatest finite float.
  if (bound == kInf) return kInf;
  if (bound > kMax) return std::numeric_limits<float>::max();
  if (bound < -kMax) return -kInf;
  float f = static_cast<float>(bound);
  // 0.1 casts to about 0.1000000015, which is above the bound, so it moves down one float to about
  // 0.099999994.
  if (static_cast<double>(f) > bound) f = std::nextafter(f, -kInf);
  return f;
}

// Rows [first, end) of the mask; each byte depends on its own pixel alone.
template <typename T>
void WriteMaskRows(const TypedImageView& image, uint8_t* mask, size_t maskStride, double min, double max,
                   bool invert, size_t first, size_t end) {
  // The image stride is in bytes and is turned into elements, so it has to be a whole multiple of
  // the element size; a stride of 2048 with 2-byte samples gives 1024. Zero means the rows are
  // packed.
  const size_t rowElements = image.rowStride ? image.rowStride / sizeof(T) : image.width;
  const size_t width = image.width;
  // Flipping the lowest bit keeps each mask byte at 0 or 1. A NaN sample compares false on both
  // sides, so it gets 0 normally and 1 when inverted.
  const uint8_t flip = invert ? 1 : 0;
  // Float frames compare in float, four times the pixels per instruction, against limits
  // that select exactly the floats the double limits select.
  [[maybe_unused]] const float low = FloatAtLeast(min), high = FloatAtMost(max);
  for (size_t y = first; y != end; ++y) {
    const T* row = static_cast<const T*>(image.data) + y * rowElements;
    uint8_t* out = mask + y * maskStride;
    if constexpr (std::is_same_v<T, float>) {
      size_t x = 0;
#if defined(__SSE2__)
      const __m128 lo4 = _mm_set1_ps(low), hi4 = _mm_set1_ps(high);
      const __m128i one = _mm_set1_epi8(1), flip16 = _mm_set1_epi8(static_cast<char>(flip));
      // Gives four lanes, all ones where the sample lies within both limits and zero elsewhere,
      // including for NaN.
      auto inside = [&](size_t at) {
        const __m128 v = _mm_loadu_ps(row + at);
        return _mm_castps_si128(_mm_and_ps(_mm_cmpge_ps(v, lo4), _mm_cmple_ps(v, hi4)));
      };
      for (; x + 16 <= width; x += 16) {
        // The packs narrow 32-bit lanes to 16 and then 8 bits. Signed saturation keeps -1 as -1,
        // and the argument order keeps the bytes in pixel order; the AND then reduces each 0xFF to
        // 1.
        const __m128i a = _mm_packs_epi32(inside(x), inside(x + 4));
        const __m128i b = _mm_packs_epi32(inside(x + 8), inside(x + 12));
        const __m128i bytes = _mm_xor_si128(_mm_and_si128(_mm_packs_epi16(a, b), one), flip16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
      }
#endif
      // Finishes the pixels past the last full 16, four of them for a width of 20, or the whole
      // row when SSE2 is not compiled in.
      for (; x < width; ++x)
        out[x] = static_cast<uint8_t>(static_cast<uint8_t>((row[x] >= low) & (row[x] <= high)) ^ flip);
    } else {
      for (size_t x = 0; x < width; ++x) {
        const double v = static_cast<double>(row[x]);
        out[x] = static_cast<uint8_t>(static_cast<uint8_t>((min <= v) & (v <= max)) ^ flip);
      }
    }
  }
}

// The grain aims at about 16k pixels per piece: a width of 640 gives 25 rows. The inner max avoids
// dividing by a zero width, and the outer one keeps at least one row for very wide frames.
template <typename T>
void WriteMask(const TypedImageView& image, uint8_t* mask, size_t maskStride, double min, double max,
               bool invert) {
  // Each byte depends on its own pixel alone, so rows split freely across the threads.
  const size_t grain = std::max<size_t>(1, 16384 / std::max<size_t>(1, image.width));
  ForEachRangeParallel(image.height, grain, [&](size_t first, size_t end) {
    WriteMaskRows<T>(image, mask, maskStride, min, max, invert, first, end);
  });
}

// The mask stride is compared with a pixel count because a mask pixel is one byte. Unlike the
// image's, a mask stride of zero is not read as packed. A larger mask is accepted, and its bytes
// outside the image area are left as they were.
bool MaskHolds(const TypedImageView& image, const TypedImageView& mask) {
  return image.data && mask.data && mask.width >= image.width && mask.height >= image.height &&
         mask.rowStride >= image.width;
}

bool Offers(const std::vector<EUnit>& units, EUnit u) {
  return std::find(units.begin(), units.end(), u) != units.end();
}

// The priority comes from order, not from the sequence of units. On failure unit is not touched,
// so the caller's default survives.
bool PickFirst(const std::vector<EUnit>& units, std::initializer_list<EUnit> order, EUnit& unit) {
  for (EUnit u : order)
    if (Offers(units, u)) {
      unit = u;
      return true;
    }
  return false;
}

// Clearing dirty for this unit makes UpdateIsothermData take the given limits as they stand; with
// the flag set it would overwrite them from the fractions. The fractions themselves are not
// updated here, since that needs a frame's extremes.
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

// Several data units share one isotherm unit, so the user or factory origin is lost and
// GuessUnitFromIsothermUnit has to choose it again. tempType matters for temperatures alone, where
// an unlisted value falls back to Celsius; unlisted data units become Counts.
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

// Callers have to test the result: when no candidate is available, unit stays UNIT_ERROR although
// tempType may already be set. With TemperatureF, preferUser true and just TEMPERATURE_FACTORY on
// offer, it returns true with that unit and Fahrenheit.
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
  // The mask is written over the whole frame, so it must be at least that large.
  if (!MaskHolds(image, mask)) return;
  auto* out = static_cast<uint8_t*>(mask.data);
  switch (image.type) {
// Code 7 gets a case that writes nothing, so the mask keeps its earlier contents, as it does for
// an unknown type.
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

// Runs on the calling thread, so callers can divide a frame themselves: rows 0 to 240 and then 240
// to 480 give the same bytes as one whole pass. Row numbers refer to the full image and mask. A
// range past the end is refused, not clamped, so 470 to 490 of 480 rows writes nothing.
void UpdateIsothermBitmaskRows(const TypedImageView& image, const TypedImageView& mask, double min, double max,
                               bool invert, size_t rowBegin, size_t rowEnd) {
  if (!MaskHolds(image, mask) || rowBegin >= rowEnd || rowEnd > image.height) return;
  auto* out = static_cast<uint8_t*>(mask.data);
  switch (image.type) {
#define ZVK_ISOTHERM_ROWS_CASE(code, name, T)                                                     \
  case EDataType(code):                                                                            \
    if constexpr (code != 7) WriteMaskRows<T>(image, out, mask.rowStride, min, max, invert, rowBegin, rowEnd); \
    break;
    ZVK_SCALAR_ELEMENT_TYPES(ZVK_ISOTHERM_ROWS_CASE)
#undef ZVK_ISOTHERM_ROWS_CASE
    default:
      break;
  }
}

void UpdateIsothermBitmask(const TypedImageView& image, const TRoiPtr& roi, EIsothermUnit unit) {
  if (!roi || !roi->bitmask) return;
  // The unit is a plain index into the ROI's limit arrays, so it is checked before they are read.
  const auto u = static_cast<uint32_t>(unit);
  if (u >= kIsothermUnitCount) return;
  // The view borrows the ROI's buffer without owning it. The stride is widened to 64 bits before
  // the multiplication, so the byte size is not computed in a narrower type.
  const TypedImageView mask{UInt8, roi->bitmask.get(), roi->bitmaskWidth, roi->bitmaskHeight, 1,
                            roi->bitmaskStride, uint64_t{roi->bitmaskStride} * roi->bitmaskHeight};
  // useMin, useMax and dirty are not consulted here; the stored limits are applied as they are.
  UpdateIsothermBitmask(image, mask, roi->isothermMin[u], roi->isothermMax[u], roi->invert);
}

void UpdateIsothermBitmask(const TypedImageView& image, const TRoiPtr& roi, EUnit unit, ETempType tempType) {
  UpdateIsothermBitmask(image, roi, DataUnitToIsothermUnit(unit, tempType));
}

// Sets no bitmask; while that is null, UpdateIsothermBitmask returns without writing.
TRoiPtr CreateIsothermRoi(const std::string& name, EUnit unit, ETempType tempType, bool useMin,
                          double min, bool useMax, double max, bool invert) {
  auto roi = std::make_shared<SRoi>();
  roi->name = name;
  roi->type = ERoiType::Isotherm;
  SetBand(*roi, unit, tempType, useMin, min, useMax, max, invert);
  return roi;
}

// The 0.0 for the open side is a filler that UpdateIsothermData replaces with the frame's maximum.
// Before that, a threshold of 30 would test 30 <= v <= 0 and select nothing.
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

// The band includes both limits, so its inverse excludes them: with 20 and 30, samples of exactly
// 20 or 30 are unselected while 19.9 and 30.1 are selected.
TRoiPtr CreateInvertedIntervalIsothermRoi(const std::string& name, EUnit unit, ETempType tempType,
                                          double low, double high) {
  return CreateIsothermRoi(name, unit, tempType, true, low, true, high, true);
}

// Changes the ROI in place, so everyone sharing the pointer sees the new band. A null ROI is
// ignored.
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

// useMin is carried over, not switched on: while it is false, the next UpdateIsothermData replaces
// the new minimum with the frame's.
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
  // The span is rounded to float, so one too large for a float becomes infinite and counts as
  // unscaled.
  const double range = static_cast<float>(hi - lo);
  // A flat frame (or one without finite extremes) has no scale to place the band on: the
  // fractions the user set stay, rather than becoming NaN or infinite.
  const bool scaled = range != 0.0 && std::isfinite(range);
  // Fractions 0.25 and 0.75 on a frame from 20 to 40 give limits of 25 and 35; on the same frame
  // in Kelvin, 293.15 to 313.15, they give 298.15 and 308.15.
  if (roi->dirty[u]) {
    roi->isothermMin[u] = roi->minValueScaled * range + lo;
    roi->isothermMax[u] = roi->maxValueScaled * range + lo;
    roi->dirty[u] = false;
  }
  // Has to follow the dirty refill, which would otherwise overwrite the open sides, and precede
  // the mask, which reads these limits.
  if (!roi->useMin) roi->isothermMin[u] = lo;
  if (!roi->useMax) roi->isothermMax[u] = hi;
  UpdateIsothermBitmask(image, roi, unit);
  if (scaled) {
    // The fractions are not clamped: a limit of 50 on a frame from 20 to 40 is stored as 1.5 and
    // so keeps its place outside the frame's range.
    roi->minValueScaled = (roi->isothermMin[u] - lo) / range;
    roi->maxValueScaled = (roi->isothermMax[u] - lo) / range;
  }
}

}  // namespace zvk::reduce
