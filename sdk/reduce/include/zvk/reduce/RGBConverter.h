#pragma once
/// \file
/// The converter of colour recordings to one scalar per pixel: a channel or the average.

#include <string>
#include <vector>

#include "zvk/reduce/Converter.h"

namespace zvk::reduce {

/// Offers the red, green and blue channels and the RGB average for recordings of base
/// unit RGB 24-bit or 48-bit. Array forms take RGB24 or RGB48 sources and float
/// destinations only; the active preset and preset maps play no part.
class CRGBConverter : public IConverter {
 public:
  /// {40AB4741-C1C8-4EC4-BC94-CA3131E3DCF6}; constant-initialised, so it is right even
  /// when the type registration runs during another unit's static initialisation.
  static constexpr SGuid ID = {0x40AB4741, 0xC1C8, 0x4EC4, {0xBC, 0x94, 0xCA, 0x31, 0x31, 0xE3, 0xDC, 0xF6}};

  /// Registers the class as "RGBConverter".
  static bool Register();
  /// Appends 8, 9, 10, 11 for base unit 6 or 7 and returns true; false otherwise.
  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);

  /// Colour conversions never vary per pixel, so they need no pixel indices.
  bool needIndicies() const { return false; }

  std::string name() override { return "RGBConverter"; }
  SGuid id() override { return ID; }
  /// Copies the value (status 0) whatever the units.
  bool BaseToOutput(float value, float& out, unsigned char& status, unsigned char preset) override;
  /// Copies the value (status 0) whatever the units.
  bool OutputToBase(float value, float& out, unsigned char& status, unsigned char preset) override;
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override;
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, STypedData dst, unsigned char* status,
                    unsigned int n) override;
  bool BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                    unsigned char* status) override;
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, const unsigned int* indices, unsigned int n,
                    STypedData dst, unsigned char* status) override;
};

}  // namespace zvk::reduce
