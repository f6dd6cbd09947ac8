#pragma once
// Plain scalar references of the correction and table-mapping families, written from their
// rules as one interpreter over the element-type codes (no templates shared with the
// library). The kernels' results are compared with these bit for bit.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "zvk/TypedData.h"

namespace zvk::test {

/// Bytes of one element of each scalar code.
size_t ElementSize(EDataType type);

/// Element i of a typed array, as its bytes in the low end of a uint64.
uint64_t ElementBits(EDataType type, const void* data, size_t i);

/// The bits of the element that one corrected pixel stores into dst: source element
/// `srcElement` (of type src) with its gain and offset (null when absent).
uint64_t NucReferencePixel(EDataType dst, EDataType src, const void* srcElement,
                           const float* gain, const short* offset, bool clamp, double minValue,
                           double maxValue);

/// The bits of the element that one table-mapped value stores into dst, and the table index
/// it selects.
size_t LutReferenceIndex(EDataType src, const void* srcElement, unsigned short lo,
                         unsigned short hi);
uint64_t LutReferenceStore(EDataType dst, float value);

/// A typed array of n elements held as bytes.
struct STypedArray {
  EDataType type = InvalidDataType;
  std::vector<unsigned char> bytes;

  STypedArray() = default;
  STypedArray(EDataType t, size_t n, unsigned char fill = 0xA5)
      : type(t), bytes(n * ElementSize(t), fill) {}
  size_t size() const { return bytes.size() / ElementSize(type); }
  void* data() { return bytes.data(); }
  const void* data() const { return bytes.data(); }
  const void* at(size_t i) const { return bytes.data() + i * ElementSize(type); }
  uint64_t bits(size_t i) const { return ElementBits(type, bytes.data(), i); }
  STypedData typed() { return {bytes.data(), type}; }
  /// Stores v converted to the element type (values chosen to fit the type).
  void set(size_t i, double v);
  void setBits(size_t i, uint64_t bits) {
    std::memcpy(bytes.data() + i * ElementSize(type), &bits, ElementSize(type));
  }
};

/// Edge values of a source type: its extremes, values around 0, 2^24 and the 16-bit and
/// 32-bit limits where the type holds them, fractions, infinities and NaN for floats.
std::vector<double> EdgeValues(EDataType type);

}  // namespace zvk::test
