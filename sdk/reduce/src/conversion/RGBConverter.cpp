// The RGB converter: one channel, or the average of the three, of colour pixels.

#include "zvk/reduce/RGBConverter.h"

#include <cstring>

#include "zvk/reduce/ConverterFactory.h"

namespace zvk::reduce {

namespace {

bool TypesPass(STypedData src, STypedData dst) {
  return (src.type == RGB24 || src.type == RGB48) && dst.type == Flt32;
}

template <class Channel>
float PixelValue(const Channel* pixel, EUnit unit) {
  switch (unit) {
    case RED_CHANNEL: return static_cast<float>(pixel[0]);
    case GREEN_CHANNEL: return static_cast<float>(pixel[1]);
    case BLUE_CHANNEL: return static_cast<float>(pixel[2]);
    default: {
      const int32_t sum = int32_t{pixel[0]} + int32_t{pixel[1]} + int32_t{pixel[2]};
      return static_cast<float>(sum) / 3.0f;
    }
  }
}

// The value of source pixel `p` in `unit`.
float SourceValue(STypedData src, uint64_t p, EUnit unit) {
  if (src.type == RGB24) return PixelValue(static_cast<const uint8_t*>(src.data) + p * 3, unit);
  uint16_t channels[3];
  std::memcpy(channels, static_cast<const uint8_t*>(src.data) + p * 6, sizeof(channels));
  return PixelValue(channels, unit);
}

}  // namespace

bool CRGBConverter::Register() {
  return CConverterFactory::Register<CRGBConverter>("RGBConverter", ID, &CRGBConverter::SupportedUnits);
}

bool CRGBConverter::SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray&) {
  if (baseUnit != RGB_24_BIT && baseUnit != RGB_48_BIT) return false;
  units.insert(units.end(), {RED_CHANNEL, GREEN_CHANNEL, BLUE_CHANNEL, RGB_AVERAGE});
  return true;
}

bool CRGBConverter::BaseToOutput(float value, float& out, unsigned char& status, unsigned char) {
  out = value;
  status = 0;
  return true;
}

bool CRGBConverter::OutputToBase(float value, float& out, unsigned char& status, unsigned char) {
  out = value;
  status = 0;
  return true;
}

bool CRGBConverter::BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) {
  if (!TypesPass(src, dst)) return false;
  if (status != nullptr) std::memset(status, 0, n);
  auto* out = static_cast<float*>(dst.data);
  for (unsigned int i = 0; i < n; ++i) out[i] = SourceValue(src, i, unit);
  return true;
}

bool CRGBConverter::BaseToOutput(STypedData src, const unsigned char*, STypedData dst, unsigned char* status,
                                 unsigned int n) {
  return BaseToOutput(src, dst, status, n);
}

bool CRGBConverter::BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                                 unsigned char* status) {
  if (!TypesPass(src, dst)) return false;
  if (status != nullptr) std::memset(status, 0, n);
  auto* out = static_cast<float*>(dst.data);
  for (unsigned int i = 0; i < n; ++i) out[i] = SourceValue(src, indices[i], unit);
  return true;
}

bool CRGBConverter::BaseToOutput(STypedData src, const unsigned char*, const unsigned int* indices, unsigned int n,
                                 STypedData dst, unsigned char* status) {
  return BaseToOutput(src, indices, n, dst, status);
}

}  // namespace zvk::reduce
