// The superframe merge kernels: per pixel, one preset's corrected value chosen by
// thresholds, with the chosen preset recorded in the preset map.

#include <cmath>

#include "zvk/reduce/ConvertContext.h"

namespace zvk::reduce {

namespace {

// One preset's inputs. A null gains, offsets or map skips that step of the correction; frame is
// untyped and must match the element type of the kernel that reads it.
struct SPresetTables {
  const void* frame = nullptr;
  const float* gains = nullptr;
  const short* offsets = nullptr;
  const uint32_t* map = nullptr;
};

struct SClamp {
  bool on = false;
  float minimum = 0.0f;
  float maximum = 0.0f;
};

// [v]: nearest integer, halves away from zero, as the low bits of a 32-bit result.
inline int32_t RoundToInt(float v) { return DoubleToInteger<int32_t>(std::round(static_cast<double>(v))); }

// The map redirects pixel i to source pixel s, and gain and offset are taken at s too, so they
// stay paired with the pixel they correct. A NaN passes the clamp unchanged, as both comparisons
// are false.
inline float CorrectedFloat(const SPresetTables& t, uint32_t i, uint32_t n, const SClamp& clamp) {
  uint32_t s = t.map ? t.map[i] : i;
  // A map entry naming no pixel of the frame is not followed.
  if (s >= n) s = i;
  float x = static_cast<const float*>(t.frame)[s];
  if (t.gains) x = x * t.gains[s];
  if (t.offsets) x = x + static_cast<float>(t.offsets[s]);
  if (clamp.on) {
    if (x < clamp.minimum)
      x = clamp.minimum;
    else if (x > clamp.maximum)
      x = clamp.maximum;
  }
  return x;
}

inline uint16_t CorrectedUInt16(const SPresetTables& t, uint32_t i, uint32_t n, const SClamp& clamp) {
  uint32_t s = t.map ? t.map[i] : i;
  if (s >= n) s = i;
  const uint16_t raw = static_cast<const uint16_t*>(t.frame)[s];
  int32_t r;
  // Unclamped, the gain product is rounded before the integer offset is added; clamped, the sum is
  // formed in float and rounded once. Raw 5, gain 0.5, offset -3 gives 3 - 3 = 0 on the first
  // path, but -0.5 and so -1 on the second if the bounds admit it.
  if (!clamp.on) {
    if (t.gains) {
      r = RoundToInt(static_cast<float>(raw) * t.gains[s]);
      // Added as unsigned so that a sum beyond the 32-bit range wraps instead of being undefined.
      if (t.offsets) r = static_cast<int32_t>(static_cast<uint32_t>(r) + static_cast<uint32_t>(t.offsets[s]));
    } else {
      r = t.offsets ? int32_t{raw} + t.offsets[s] : int32_t{raw};
    }
  } else {
    float x;
    if (t.gains)
      x = static_cast<float>(raw) * t.gains[s] + (t.offsets ? static_cast<float>(t.offsets[s]) : 0.0f);
    else
      x = static_cast<float>(t.offsets ? int32_t{raw} + t.offsets[s] : int32_t{raw});
    if (x < clamp.minimum)
      r = DoubleToInteger<int32_t>(clamp.minimum);
    else if (x > clamp.maximum)
      r = DoubleToInteger<int32_t>(clamp.maximum);
    else
      r = RoundToInt(x);
  }
  // Keeps the low 16 bits, so without a clamp -1 becomes 65535 and 65536 becomes 0.
  return static_cast<uint16_t>(r);
}

template <class T>
inline T Corrected(const SPresetTables& t, uint32_t i, uint32_t n, const SClamp& clamp) {
  if constexpr (std::is_same_v<T, float>)
    return CorrectedFloat(t, i, n, clamp);
  else
    return CorrectedUInt16(t, i, n, clamp);
}

}  // namespace

// Gains, offsets and maps must each point to eight entries, though an entry may be null. With no
// usable preset the result is false and neither output is written.
template <class T>
bool Abate(T** frames, uint32_t n, T* out, uint8_t* presetMap, const bool* enabled, const uint8_t* presetOrder,
           const uint16_t* lowThresholds, const uint16_t* highThresholds, EAbateMode mode, float** gains,
           short** offsets, uint32_t** maps, bool clamp, double minimum, double maximum) {
  uint8_t list[8];
  uint32_t m = 0;
  for (int k = 0; k < 8; ++k) {
    const uint8_t p = presetOrder[k];
    // An order entry above 7 would index past the eight per-preset tables.
    if (p < 8 && enabled[p] && frames[p] != nullptr) list[m++] = p;
  }
  if (m == 0) return false;
  SPresetTables tables[8];
  for (uint32_t k = 0; k < m; ++k) {
    const uint8_t p = list[k];
    // Indexed by preset number, like the thresholds, not by position in list; only presets in list
    // are filled in.
    tables[p] = {frames[p], gains[p], offsets[p], maps[p]};
  }
  const SClamp bounds{clamp, static_cast<float>(minimum), static_cast<float>(maximum)};
  const bool fromFirst = mode == ABATE_MODE_HIGH;
  for (uint32_t i = 0; i < n; ++i) {
    // The fallback when no preset qualifies is the one tried last. With list 2, 0, 5, the high
    // mode tries 2, 0, 5 and falls back to 5; any other mode tries 5, 0, 2 and falls back to 2.
    uint8_t chosen = fromFirst ? list[m - 1] : list[0];
    for (uint32_t step = 0; step < m; ++step) {
      const uint8_t p = fromFirst ? list[step] : list[m - 1 - step];
      const T value = Corrected<T>(tables[p], i, n, bounds);
      // The test sees the corrected and clamped value, not the raw one, and a value equal to the
      // threshold qualifies. A NaN never does, so the search moves on to the next preset.
      const bool qualifies = fromFirst ? value <= static_cast<T>(highThresholds[p])
                                       : value >= static_cast<T>(lowThresholds[p]);
      if (qualifies) {
        chosen = p;
        break;
      }
    }
    presetMap[i] = chosen;
    out[i] = Corrected<T>(tables[chosen], i, n, bounds);
  }
  return true;
}

template bool Abate<uint16_t>(uint16_t**, uint32_t, uint16_t*, uint8_t*, const bool*, const uint8_t*,
                              const uint16_t*, const uint16_t*, EAbateMode, float**, short**, uint32_t**, bool, double,
                              double);
template bool Abate<float>(float**, uint32_t, float*, uint8_t*, const bool*, const uint8_t*, const uint16_t*,
                           const uint16_t*, EAbateMode, float**, short**, uint32_t**, bool, double, double);

// Picks the kernel by element type; any type but these two returns false with the outputs
// untouched. The pointers are copied one by one because an array of void pointers cannot be read
// as an array of typed ones, and a null frame stays null, so the kernel still skips it.
bool Abate(EDataType type, void** frames, uint32_t n, void* out, uint8_t* presetMap, bool* enabled,
           uint8_t* presetOrder, uint16_t* lowThresholds, uint16_t* highThresholds, EAbateMode mode, float** gains,
           short** offsets, uint32_t** maps, bool clamp, double minimum, double maximum) {
  if (type == UInt16) {
    uint16_t* typed[8];
    for (int p = 0; p < 8; ++p) typed[p] = static_cast<uint16_t*>(frames[p]);
    return Abate<uint16_t>(typed, n, static_cast<uint16_t*>(out), presetMap, enabled, presetOrder, lowThresholds,
                           highThresholds, mode, gains, offsets, maps, clamp, minimum, maximum);
  }
  if (type == Flt32) {
    float* typed[8];
    for (int p = 0; p < 8; ++p) typed[p] = static_cast<float*>(frames[p]);
    return Abate<float>(typed, n, static_cast<float*>(out), presetMap, enabled, presetOrder, lowThresholds,
                        highThresholds, mode, gains, offsets, maps, clamp, minimum, maximum);
  }
  return false;
}

}  // namespace zvk::reduce
