#pragma once
/// \file
/// The converter that shows temperature data in another temperature scale.

#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/Converter.h"

namespace zvk::reduce {

/// Converts temperatures (units 2 and 5) from the recording's scale (`baseTempType`) into
/// the scale asked for (`tempType`), both recorded by `Init`; the unit stays the same and
/// every status byte is 0. Preset arguments and preset maps are accepted and ignored. Used
/// on its conversion context's thread; the conversions change no state.
class CTemperatureConverter : public IConverter {
 public:
  /// {DC1FAB38-0521-4ABB-8EA1-7ED6B6B83592}; constant-initialised, so it is right even when
  /// the type registration runs during another unit's static initialisation.
  static constexpr SGuid ID = {0xDC1FAB38, 0x0521, 0x4ABB, {0x8E, 0xA1, 0x7E, 0xD6, 0xB6, 0xB8, 0x35, 0x92}};

  /// Registers the class as "TemperatureConverter"; false when that name is taken.
  static bool Register();
  /// For base unit 2 or 5 appends the base unit itself and returns true; otherwise appends
  /// nothing and returns false. The records are not read.
  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);

  std::string name() override { return "TemperatureConverter"; }
  SGuid id() override { return ID; }
  bool isReversable() override { return true; }
  /// A change of scale per element, without state.
  bool convertsElementwise() const override { return true; }

  /// The value moved from the base scale to the output scale (in double, rounded to
  /// float); unchanged for equal scales or a scale outside 0..3. Status 0, true.
  bool BaseToOutput(float value, float& out, unsigned char& status, unsigned char preset) override;
  /// The same from the output scale back to the base scale.
  bool OutputToBase(float value, float& out, unsigned char& status, unsigned char preset) override;
  /// Converts through the typed-array conversion and zeroes `n` status bytes (when given);
  /// false, with `dst` and `status` untouched, where that conversion refuses (a uint64 or
  /// colour element type, null data, or differing scale codes of which one is no scale).
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override;
  /// The typed-array form; the map is ignored.
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, STypedData dst, unsigned char* status,
                    unsigned int n) override;
  /// Element `indices[i]` of `src` converted into `dst[i]` (all 100 pairs of the codes
  /// 0..9; equal scales or a scale outside 0..3 copy). False, touching nothing (not even
  /// `status`), for a code above 9 or null arrays; otherwise `n` status bytes are zeroed.
  /// The contract carries no frame size, so the indices cannot be checked here: the caller
  /// guarantees that each lies inside `src`.
  bool BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                    unsigned char* status) override;
  /// The index-list form; the map is ignored.
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, const unsigned int* indices, unsigned int n,
                    STypedData dst, unsigned char* status) override;
};

}  // namespace zvk::reduce
