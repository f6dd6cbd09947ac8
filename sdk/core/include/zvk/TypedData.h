#pragma once
/// \file
/// Element-type codes and the typed pointer, span and image types that every pixel
/// kernel, codec and format passes frames as, with the element width rule and the
/// double-to-integer conversion every typed writer shares.

#include <cmath>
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

/// One 8-bit colour in the order red, green, blue; arrays of it take three bytes an entry.
struct SRGB {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};
static_assert(sizeof(SRGB) == 3);

/// One 8-bit colour with alpha last; the pixel of RGBA32 arrays.
struct SRGBA {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
};
static_assert(sizeof(SRGBA) == 4);

/// `v` truncated toward zero and reduced modulo 2^64, as the two's-complement bit pattern
/// that every integer element type keeps the low bits of (no saturation). Values inside
/// the signed 64-bit range give exactly their truncation; larger finite values wrap the
/// same way integer narrowing does; NaN and infinities give 0.
inline uint64_t DoubleToIntegerBits(double v) noexcept {
  if (v >= -0x1p63 && v < 0x1p63) return static_cast<uint64_t>(static_cast<int64_t>(v));
  if (!std::isfinite(v)) return 0;
  // Beyond 2^63 every double is already an integer and fmod is exact, so the result is
  // the true low 64 bits of the magnitude.
  const uint64_t magnitude = static_cast<uint64_t>(std::fmod(std::fabs(v), 0x1p64));
  return v < 0 ? 0 - magnitude : magnitude;
}

/// `v` converted to the integer type T by keeping the low bits of DoubleToIntegerBits(v):
/// 300.7 into uint8_t gives 44, -1.0 gives 255, 200.0 into int8_t gives -56.
template <typename T>
inline T DoubleToInteger(double v) noexcept {
  return static_cast<T>(DoubleToIntegerBits(v));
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

  /// Element `i` as a double for the scalar codes 0 to 9 (64-bit integers rounded to the
  /// nearest double); 0 for the RGB codes, invalid codes, a null pointer or `i` past the end.
  double getAt(size_t i) const noexcept;

  /// The same memory as the typed pointer that kernels take. The span itself never
  /// writes; the pointer is as writable as the memory the span was made from.
  operator STypedData() const noexcept { return {const_cast<void*>(data), type}; }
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

/// Owning image with the fields of TypedImageView. `data` is always null or a block from
/// `malloc`, released with `free` on destruction and whenever the image gets new memory.
/// An owner may also free and allocate `data` itself, and then sets all seven fields.
/// Moving hands the memory over and leaves the source as a new image; copying is not
/// allowed, since two images would free one block.
struct TypedImage {
  EDataType type = InvalidDataType;
  void* data = nullptr;
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t depth = 0;
  uint64_t rowStride = 0;
  uint64_t planeStride = 0;

  TypedImage() noexcept = default;
  ~TypedImage();
  TypedImage(TypedImage&& other) noexcept;
  TypedImage& operator=(TypedImage&& other) noexcept;
  TypedImage(const TypedImage&) = delete;
  TypedImage& operator=(const TypedImage&) = delete;

  /// True when width, height or depth is 0.
  bool empty() const noexcept { return width == 0 || height == 0 || depth == 0; }

  /// Releases the memory and gives `width` x `height` uninitialised elements of `type` in
  /// back-to-back rows (depth 1, rowStride width x element width, planeStride height x
  /// rowStride). False, with the image left as a new one, when `type` is above 13, the
  /// byte size does not fit in size_t or malloc fails. Zero extents give no memory.
  bool Allocate(EDataType type, uint64_t width, uint64_t height) noexcept;

  /// Releases the memory and makes the image a new one (type 14, every extent 0).
  void Reset() noexcept;

  /// A non-owning view of the same memory and fields; valid while the image keeps it.
  TypedImageView view() const noexcept {
    return {type, data, width, height, depth, rowStride, planeStride};
  }
};

}  // namespace zvk
