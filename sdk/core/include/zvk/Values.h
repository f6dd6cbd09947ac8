#pragma once
/// \file
/// Number and boolean wrappers that read a value from text and print it back, and the
/// integer geometry records SPoint, SSize and SRect.

#include <cstdint>
#include <string>

namespace zvk {

namespace detail {
// Geometry wraps on overflow instead of invoking undefined behaviour; in range it is
// ordinary int arithmetic.
constexpr int wrapAdd(int a, int b) noexcept {
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
constexpr int wrapSub(int a, int b) noexcept {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}
constexpr int wrapMul(int a, int b) noexcept {
  return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b));
}
}  // namespace detail

/// Wrappers: `Parse` reads decimal text up to its terminating zero, `ParseHex` (integer
/// classes) hexadecimal with an optional "0x"; both follow the *_from_ascii rules of
/// zvk/Ascii.h: 0 for text without a number (or a null pointer), the nearest limit beyond
/// the type's range, trailing text ignored. `ToString` prints decimal digits (8-bit types
/// as numbers, never characters), floating point in the shortest text that reads back to
/// the same value, and `bool` as "true" or "false".
#define ZVK_DECLARE_INT_WRAPPER(Name, T)          \
  class Name {                                    \
   public:                                        \
    static T Parse(const char* text) noexcept;    \
    static T ParseHex(const char* text) noexcept; \
    static std::string ToString(T value);         \
  };
ZVK_DECLARE_INT_WRAPPER(CInt8, int8_t)
ZVK_DECLARE_INT_WRAPPER(CInt16, int16_t)
ZVK_DECLARE_INT_WRAPPER(CInt32, int32_t)
ZVK_DECLARE_INT_WRAPPER(CInt64, int64_t)
ZVK_DECLARE_INT_WRAPPER(CUInt8, uint8_t)
ZVK_DECLARE_INT_WRAPPER(CUInt16, uint16_t)
ZVK_DECLARE_INT_WRAPPER(CUInt32, uint32_t)
ZVK_DECLARE_INT_WRAPPER(CUInt64, uint64_t)
ZVK_DECLARE_INT_WRAPPER(CIntPtr, int64_t)
ZVK_DECLARE_INT_WRAPPER(CUIntPtr, uint64_t)
#undef ZVK_DECLARE_INT_WRAPPER

/// 32-bit floating point: text such as "0.1", "100", "1e+20".
class CFlt32 {
 public:
  static float Parse(const char* text) noexcept;
  static std::string ToString(float value);
};

/// 64-bit floating point.
class CFlt64 {
 public:
  static double Parse(const char* text) noexcept;
  static std::string ToString(double value);
};

/// Booleans: "true"/"yes"/"y"/"t" or a non-zero number read as true (see bool_from_ascii).
class CBool {
 public:
  static bool Parse(const char* text) noexcept;
  static std::string ToString(bool value);
};

/// An integer point. Arithmetic between points works member by member; `*` and `/` by an
/// int scale both members. Division truncates toward zero; the caller must avoid a zero
/// divisor (and INT_MIN / -1). Sums and products that leave the int range wrap.
struct SPoint {
  int x = 0;
  int y = 0;

  constexpr SPoint() noexcept = default;
  constexpr SPoint(int x_, int y_) noexcept : x(x_), y(y_) {}

  friend constexpr bool operator==(const SPoint&, const SPoint&) noexcept = default;
  friend constexpr SPoint operator+(SPoint a, SPoint b) noexcept {
    return {detail::wrapAdd(a.x, b.x), detail::wrapAdd(a.y, b.y)};
  }
  friend constexpr SPoint operator-(SPoint a, SPoint b) noexcept {
    return {detail::wrapSub(a.x, b.x), detail::wrapSub(a.y, b.y)};
  }
  friend constexpr SPoint operator*(SPoint a, SPoint b) noexcept {
    return {detail::wrapMul(a.x, b.x), detail::wrapMul(a.y, b.y)};
  }
  friend constexpr SPoint operator/(SPoint a, SPoint b) noexcept { return {a.x / b.x, a.y / b.y}; }
  friend constexpr SPoint operator*(SPoint a, int k) noexcept {
    return {detail::wrapMul(a.x, k), detail::wrapMul(a.y, k)};
  }
  friend constexpr SPoint operator/(SPoint a, int k) noexcept { return {a.x / k, a.y / k}; }
};

/// An integer size; nothing keeps it non-negative.
struct SSize {
  int width = 0;
  int height = 0;

  constexpr SSize() noexcept = default;
  constexpr SSize(int width_, int height_) noexcept : width(width_), height(height_) {}

  friend constexpr bool operator==(const SSize&, const SSize&) noexcept = default;
};

/// An integer rectangle covering columns left..right-1 and rows top..bottom-1. Nothing
/// keeps left <= right or top <= bottom; a reversed rectangle contains no point and has a
/// negative width or height.
struct SRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr SRect() noexcept = default;
  constexpr SRect(int left_, int top_, int right_, int bottom_) noexcept
      : left(left_), top(top_), right(right_), bottom(bottom_) {}

  friend constexpr bool operator==(const SRect&, const SRect&) noexcept = default;

  constexpr void Set(int left_, int top_, int right_, int bottom_) noexcept {
    left = left_, top = top_, right = right_, bottom = bottom_;
  }
  /// Grows each edge outwards by dx or dy; negative values shrink.
  constexpr void Inflate(int dx, int dy) noexcept {
    left = detail::wrapSub(left, dx), top = detail::wrapSub(top, dy);
    right = detail::wrapAdd(right, dx), bottom = detail::wrapAdd(bottom, dy);
  }
  /// Moves the rectangle by (dx, dy).
  constexpr void Offset(int dx, int dy) noexcept {
    left = detail::wrapAdd(left, dx), right = detail::wrapAdd(right, dx);
    top = detail::wrapAdd(top, dy), bottom = detail::wrapAdd(bottom, dy);
  }
  /// left <= p.x < right and top <= p.y < bottom.
  constexpr bool Contains(SPoint p) const noexcept {
    return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
  }
  constexpr SPoint origin() const noexcept { return {left, top}; }
  constexpr SSize size() const noexcept { return {width(), height()}; }
  constexpr int width() const noexcept { return detail::wrapSub(right, left); }
  constexpr int height() const noexcept { return detail::wrapSub(bottom, top); }
};

}  // namespace zvk
