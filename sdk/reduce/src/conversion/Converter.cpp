// The converter contract's defaults: an identity converter that only moves temperatures
// between scales.

#include "zvk/reduce/Converter.h"

#include "zvk/ConvertArray.h"
#include "zvk/reduce/ConvertTemperature.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

namespace {

bool IsTemperatureUnit(EUnit unit) { return unit == TEMPERATURE_USER || unit == TEMPERATURE_FACTORY; }

// One value moved between scales in double precision; unchanged for equal scales or a
// scale without formula.
float ConvertTemperatureValue(float value, ETempType from, ETempType to) {
  double v = value;
  CMath::ConvertTemperature(&v, 1, from, to);
  return static_cast<float>(v);
}

}  // namespace

// Stores the units and scales without checking that output can be reached from base. A pair this
// default cannot serve is refused later, by the unit tests in the conversion methods. Nothing is
// stored when the source info is missing.
bool IConverter::Init(EUnit base, ETempType baseTemp, CReduceObjectArray& objs, EUnit output, ETempType outputTemp,
                      unsigned int) {
  auto info = objs.GetSourceInfo(false);
  if (!info) return false;
  for (int i = 0; i < 8; ++i) presetAvailable[i] = info->presets[i].available;
  baseUnit = base;
  baseTempType = baseTemp;
  unit = output;
  tempType = outputTemp;
  return true;
}

// Refreshes availability as well as enabling, since the source info may have changed since Init.
// Unlike CConvertContext::Update it returns true when no preset is enabled, with activePreset 0.
bool IConverter::Update(CReduceObjectArray& objs, bool* presets, unsigned char count, unsigned int) {
  auto info = objs.GetSourceInfo(false);
  if (!info) return false;
  for (int i = 0; i < 8; ++i) presetAvailable[i] = info->presets[i].available;
  if (count > 8) return false;
  // A null presets array disables all slots, and slots from count on are false without being read.
  for (int i = 0; i < 8; ++i) presetEnabled[i] = i < count && presets != nullptr && presets[i];
  activePreset = 0;
  for (uint8_t i = 0; i < 8; ++i) {
    if (presetEnabled[i]) {
      activePreset = i;
      break;
    }
  }
  return true;
}

bool IConverter::PushObjectParameters(CObjectParametersReduceObject*) { return false; }

uint8_t IConverter::GuessPresetFromOutput(float) { return 0; }

// Raw signals are converted only if both the base and the output are COUNTS, where the value is
// the signal itself; for other units there is no formula here.
bool IConverter::SignalToOutput(unsigned short signal, float& value, unsigned char& status, unsigned char) {
  if (unit != baseUnit || unit != COUNTS) return false;
  value = static_cast<float>(signal);
  status = 0;
  return true;
}

bool IConverter::OutputToSignal(float value, unsigned short& signal, unsigned char& status, unsigned char) {
  if (unit != baseUnit || unit != COUNTS) return false;
  // Truncated to 32 bits, of which the low 16 remain: 65536.5 gives 0, -1.5 gives 65535.
  signal = static_cast<unsigned short>(DoubleToInteger<uint32_t>(value));
  status = 0;
  return true;
}

// Fills a table for the signals first to last, both included, so each non-null array needs last -
// first + 1 entries: 10 to 12 writes three values. A reversed range writes nothing and still
// succeeds.
bool IConverter::SignalToOutput(unsigned short first, unsigned short last, float* values, unsigned char* status,
                                unsigned char) {
  if (unit != baseUnit || unit != COUNTS) return false;
  if (last < first) return true;
  // The 32-bit counter lets the full range 0 to 65535 end after 65536 steps; a 16-bit one would
  // wrap to 0 and never pass the limit.
  for (uint32_t k = 0; k <= static_cast<uint32_t>(last - first); ++k) {
    if (status != nullptr) status[k] = 0;
    if (values != nullptr) values[k] = static_cast<float>(first + k);
  }
  return true;
}

bool IConverter::BaseToOutput(float value, float& out, unsigned char& status, unsigned char) {
  if (unit != baseUnit) return false;
  status = 0;
  out = IsTemperatureUnit(unit) ? ConvertTemperatureValue(value, baseTempType, tempType)
                                : value;
  return true;
}

bool IConverter::OutputToBase(float value, float& out, unsigned char& status, unsigned char) {
  if (unit != baseUnit) return false;
  status = 0;
  out = IsTemperatureUnit(unit) ? ConvertTemperatureValue(value, tempType, baseTempType)
                                : value;
  return true;
}

bool IConverter::BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) {
  if (unit != baseUnit) return false;
  if (status != nullptr)
    for (unsigned int i = 0; i < n; ++i) status[i] = 0;
  if (IsTemperatureUnit(unit))
    CMath::ConvertTemperature(dst, src, n, baseTempType, tempType);
  else
    ConvertArray(dst, src, n);
  return true;
}

// The preset map is ignored, because this default converts all presets alike.
bool IConverter::BaseToOutput(STypedData src, const unsigned char*, STypedData dst, unsigned char* status,
                              unsigned int n) {
  return BaseToOutput(src, dst, status, n);
}

// Output k takes the source element indices[k], so dst and status are packed while src is a whole
// frame. No frame size is passed: the caller must keep each index inside src.
bool IConverter::BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                              unsigned char* status) {
  if (unit != baseUnit) return false;
  const bool temperature = IsTemperatureUnit(unit);
  const uint32_t srcWidth = DataTypeWidth(src.type);
  const uint32_t dstWidth = DataTypeWidth(dst.type);
  for (unsigned int i = 0; i < n; ++i) {
    if (status != nullptr) status[i] = 0;
    // Tested after the status is cleared, so a call with null data still yields n zero statuses.
    if (indices == nullptr || src.data == nullptr || dst.data == nullptr) continue;
    // Widened before the multiplication: index 1200000000 with 4-byte elements lies at byte
    // 4800000000, which 32 bits cannot hold.
    STypedData one{static_cast<uint8_t*>(src.data) + uint64_t{indices[i]} * srcWidth, src.type};
    STypedData to{static_cast<uint8_t*>(dst.data) + uint64_t{i} * dstWidth, dst.type};
    if (temperature)
      CMath::ConvertTemperature(to, one, 1, baseTempType, tempType);
    else
      ConvertArray(to, one, 1);
  }
  return true;
}

bool IConverter::BaseToOutput(STypedData src, const unsigned char*, const unsigned int* indices, unsigned int n,
                              STypedData dst, unsigned char* status) {
  return BaseToOutput(src, indices, n, dst, status);
}

// Both edges belong to the area, hence the + 1: rows 0 to 479 and columns 0 to 639 give 480 * 640
// = 307200. The two leading arguments are not used, so the area is not clipped to a frame.
uint32_t IConverter::CalcNumPixels(unsigned short, unsigned short, SArea area) {
  if (area.bottom < area.top || area.right < area.left) return 0;
  return uint32_t{area.bottom - area.top + 1u} * uint32_t{area.right - area.left + 1u};
}

// Line ends are inclusive, so x0 = 4 and x1 = 9 count 6 pixels. Reversed lines add nothing, and
// pixels shared by overlapping lines are counted once for each line.
uint32_t IConverter::CalcNumPixels(unsigned short, unsigned short, const std::vector<SScanLine>& lines) {
  uint32_t count = 0;
  for (const SScanLine& line : lines)
    if (line.x1 >= line.x0) count += line.x1 - line.x0 + 1u;
  return count;
}

// The mask is indexed by frame coordinates, not relative to the area: row 2, column 5 with stride
// 640 reads mask[1285]. It must therefore cover the rows from 0 to area.bottom.
uint32_t IConverter::CalcNumPixels(unsigned short, unsigned short, SArea area, const unsigned char* mask,
                                   unsigned int stride) {
  if (area.bottom < area.top || mask == nullptr) return 0;
  uint32_t count = 0;
  for (uint32_t row = area.top; row <= area.bottom; ++row)
    for (uint32_t column = area.left; column <= area.right; ++column)
      if (mask[uint64_t{row} * stride + column] != 0) ++count;
  return count;
}

}  // namespace zvk::reduce
