// The temperature converter: the typed-array, indexed and one-value temperature
// conversions with every status byte 0.
#include "zvk/reduce/TemperatureConverter.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "zvk/reduce/ConvertTemperature.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace {

void ZeroStatus(unsigned char* status, unsigned int n) {
  if (status && n > 0) std::memset(status, 0, n);
}

// One float through the in-place double conversion, rounded back to float.
float ConvertValue(float value, ETempType from, ETempType to) {
  double v = value;
  CMath::ConvertTemperature(&v, 1, from, to);
  return static_cast<float>(v);
}

}  // namespace

bool CTemperatureConverter::Register() {
  return CConverterFactory::Register<CTemperatureConverter>("TemperatureConverter", ID,
                                                            &CTemperatureConverter::SupportedUnits);
}

bool CTemperatureConverter::SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray&) {
  if (baseUnit != TEMPERATURE_USER && baseUnit != TEMPERATURE_FACTORY) return false;
  units.push_back(baseUnit);
  return true;
}

bool CTemperatureConverter::BaseToOutput(float value, float& out, unsigned char& status, unsigned char) {
  out = ConvertValue(value, baseTempType, tempType);
  status = 0;
  return true;
}

bool CTemperatureConverter::OutputToBase(float value, float& out, unsigned char& status, unsigned char) {
  out = ConvertValue(value, tempType, baseTempType);
  status = 0;
  return true;
}

bool CTemperatureConverter::BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) {
  // A refused conversion leaves every output as it was, the statuses included.
  if (!CMath::ConvertTemperature(dst, src, n, baseTempType, tempType)) return false;
  ZeroStatus(status, n);
  return true;
}

bool CTemperatureConverter::BaseToOutput(STypedData src, const unsigned char*, STypedData dst,
                                         unsigned char* status, unsigned int n) {
  return BaseToOutput(src, dst, status, n);
}

bool CTemperatureConverter::BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n,
                                         STypedData dst, unsigned char* status) {
  const auto s = static_cast<uint32_t>(src.type);
  const auto d = static_cast<uint32_t>(dst.type);
  if (s >= kScalarTypeCount || d >= kScalarTypeCount) return false;
  // Without a frame size in the contract every index is taken as inside the frame.
  if (!vecConvertTemperature[s * kScalarTypeCount + d](src.data, dst.data, indices, n, baseTempType, tempType,
                                                       std::numeric_limits<size_t>::max()))
    return false;
  ZeroStatus(status, n);
  return true;
}

bool CTemperatureConverter::BaseToOutput(STypedData src, const unsigned char*, const unsigned int* indices,
                                         unsigned int n, STypedData dst, unsigned char* status) {
  return BaseToOutput(src, indices, n, dst, status);
}

}  // namespace zvk::reduce
