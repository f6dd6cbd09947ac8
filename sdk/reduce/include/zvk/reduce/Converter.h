#pragma once
/// \file
/// The contract of every unit converter: base-unit pixel values to one output unit, per
/// preset, with a status byte per value. The base is an identity converter.

#include <cstdint>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

class CReduceObjectArray;
class CObjectParametersReduceObject;

/// A value as a count: truncated toward zero and held to 0..65535; NaN gives 0. The one
/// rule by which converters turn a float base or a computed count into a signal.
inline uint16_t CountOfValue(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 65535.0) return 65535;
  return static_cast<uint16_t>(value);
}

/// An inclusive pixel rectangle.
struct SArea {
  uint16_t top = 0;
  uint16_t left = 0;
  uint16_t bottom = 0;
  uint16_t right = 0;
};

/// One horizontal run of pixels, columns x0..x1 inclusive.
struct SScanLine {
  uint16_t row = 0;
  uint16_t x0 = 0;
  uint16_t x1 = 0;
};

/// A unit converter. Created by the converter registry, owned by one conversion context
/// through a shared pointer and called only on that context's thread.
///
/// Calling order: `Init` with the units, `Update` before each frame's conversions, then
/// the conversions; `PushObjectParameters`/`PopObjectParameters` in pairs. A preset
/// argument of 255 means `activePreset`. Every bool operation returns false when it
/// cannot convert and then leaves its outputs as they were. Status arrays of the array
/// forms may be null (no status is written then).
///
/// Defaults: the output unit must equal the base unit; values are copied or converted to
/// the destination element type, temperatures moved to the output scale, and every status
/// is 0.
class IConverter {
 public:
  EUnit baseUnit = UNIT_ERROR;
  ETempType baseTempType = TempTypeNone;
  EUnit unit = UNIT_ERROR;
  ETempType tempType = TempTypeNone;
  /// Presets in use, as last handed to `Update`.
  bool presetEnabled[8] = {false, false, false, false, false, false, false, false};
  /// The `available` flags of the source information's eight preset slots, as last
  /// copied by `Init` or `Update`.
  bool presetAvailable[8] = {false, false, false, false, false, false, false, false};
  /// The preset of the conversions without a preset map.
  uint8_t activePreset = 0;

  IConverter() = default;
  virtual ~IConverter() = default;
  IConverter(const IConverter&) = delete;
  IConverter& operator=(const IConverter&) = delete;

  /// The registered name.
  virtual std::string name() = 0;
  /// The converter's GUID (also its class's static `ID`).
  virtual SGuid id() = 0;
  /// Binds the converter to a base and an output unit. False, with nothing changed, when
  /// `objs` has no source information on stream 0. The last argument is reserved (0).
  virtual bool Init(EUnit baseUnit, ETempType baseTempType, CReduceObjectArray& objs, EUnit unit, ETempType tempType,
                    unsigned int reserved);
  /// Takes the presets in use (`count` flags for presets 0..count-1) and rereads the
  /// records. False without source information, or when `count` exceeds 8 (the
  /// availability flags are copied even then). The last argument is reserved (0).
  virtual bool Update(CReduceObjectArray& objs, bool* presets, unsigned char count, unsigned int reserved);
  /// Whether conversions may use object parameters other than the recording's.
  virtual bool canChangeObjectParameters() { return false; }
  /// Whether the array conversions may go through value tables for every pixel.
  virtual bool canUseLUT() { return false; }
  /// Whether the output-to-base direction is meaningful.
  virtual bool isReversable() { return false; }
  /// Whether the plain array conversion (`BaseToOutput` of `n` elements with the active
  /// preset) gives each element from that element alone, keeps no state between calls and
  /// may run on several ranges of one frame at once, so that a frame may be converted
  /// range by range on the task scheduler's threads with the same values and statuses.
  virtual bool convertsElementwise() const { return false; }
  /// Saves the object-parameter state and switches to `params`.
  virtual bool PushObjectParameters(CObjectParametersReduceObject* params);
  /// Returns to the state saved by the matching push.
  virtual bool PopObjectParameters() { return false; }

  /// One raw signal value to the output unit (the default answers only counts to counts).
  virtual bool SignalToOutput(unsigned short signal, float& value, unsigned char& status, unsigned char preset);
  /// One output value back to a raw signal (the default answers only counts to counts:
  /// the value truncated toward zero, low 16 bits kept).
  virtual bool OutputToSignal(float value, unsigned short& signal, unsigned char& status, unsigned char preset);
  /// Signals first..last into `values[k]`, `status[k]` for k = 0..last-first; nothing is
  /// written when last < first.
  virtual bool SignalToOutput(unsigned short first, unsigned short last, float* values, unsigned char* status,
                              unsigned char preset);
  /// One base-unit value to the output unit.
  virtual bool BaseToOutput(float value, float& out, unsigned char& status, unsigned char preset);
  /// One output value back to the base unit.
  virtual bool OutputToBase(float value, float& out, unsigned char& status, unsigned char preset);
  /// `n` elements of `src` into `dst` with the active preset.
  virtual bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n);
  /// As the plain form, each element with the preset the map gives for it (the default
  /// ignores the map).
  virtual bool BaseToOutput(STypedData src, const unsigned char* presetMap, STypedData dst, unsigned char* status,
                            unsigned int n);
  /// Source element `indices[i]` into position i of `dst` and `status`, i = 0..n-1.
  virtual bool BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                            unsigned char* status);
  /// The index-list form with preset `presetMap[indices[i]]` per element (the default
  /// ignores the map).
  virtual bool BaseToOutput(STypedData src, const unsigned char* presetMap, const unsigned int* indices,
                            unsigned int n, STypedData dst, unsigned char* status);
  /// The preset judged to have produced `value`; 255 when it cannot tell.
  virtual uint8_t GuessPresetFromOutput(float value);

  /// Pixels of the rectangle; 0 when bottom < top or right < left. Width and height are
  /// not used.
  static uint32_t CalcNumPixels(unsigned short width, unsigned short height, SArea area);
  /// Pixels covered by the runs; a run with x1 < x0 counts 0.
  static uint32_t CalcNumPixels(unsigned short width, unsigned short height, const std::vector<SScanLine>& lines);
  /// Pixels of the rectangle whose mask byte `mask[row * stride + column]` is not zero.
  static uint32_t CalcNumPixels(unsigned short width, unsigned short height, SArea area, const unsigned char* mask,
                                unsigned int stride);

 protected:
  /// The preset an operation uses for a preset argument (255 is the active preset).
  uint8_t ResolvePreset(unsigned char preset) const { return preset == 255 ? activePreset : preset; }
};

}  // namespace zvk::reduce
