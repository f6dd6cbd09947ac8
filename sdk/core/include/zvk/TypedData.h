#pragma once
/// \file
/// Element-type codes and the typed pointer, span and image types that every pixel
/// kernel, codec and format passes frames as.

#include <cstddef>
#include <cstdint>

namespace zvk {

/// Element type of a typed array; the numeric codes are stored in files and must not change.
enum EDataType : uint32_t {
  Int8 = 0,
  UInt8 = 1,
  Int16 = 2,
  UInt16 = 3,
  Int32 = 4,
  UInt32 = 5,
  Int64 = 6,
  UInt64 = 7,
  Flt32 = 8,
  Flt64 = 9,
  RGB24 = 10,
  RGB48 = 11,
  RGBA32 = 12,
  RGBA64 = 13,
  InvalidDataType = 14,
};

/// Element width in bytes: 1 for codes 0, 1, 14 and anything past 14.
constexpr uint32_t DataTypeWidth(EDataType type) noexcept {
  constexpr uint32_t widths[12] = {2, 2, 4, 4, 8, 8, 4, 8, 3, 6, 4, 8};
  const uint32_t code = static_cast<uint32_t>(type);
  return (code >= 2 && code <= 13) ? widths[code - 2] : 1u;
}

/// Typed pointer passed by value: data first, type second, no count.
struct STypedData {
  void* data = nullptr;
  EDataType type = InvalidDataType;
};

/// Read-only typed span with a 64-bit element count.
struct TypedDataSpan {
  EDataType type = InvalidDataType;
  const void* data = nullptr;
  uint64_t size = 0;
};

/// Non-owning view of a frame. Strides are in bytes; depth is 1 in every view the
/// system makes and planeStride is height x rowStride.
struct TypedImageView {
  EDataType type = InvalidDataType;
  void* data = nullptr;
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t depth = 0;
  uint64_t rowStride = 0;
  uint64_t planeStride = 0;
};

}  // namespace zvk
