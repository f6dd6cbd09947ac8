#pragma once
// What the camera-header filters share: little- and big-endian reads at offsets they have
// already checked against the frame, the 64-bit bounds test they check them with, and the
// test that a caller's image view is the one a frame's pixels fit.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "zvk/DateTime.h"
#include "zvk/TypedData.h"

namespace zvk::reduce::priv {

/// True when `bytes` bytes from `offset` lie inside `frame`; sums in 64 bits, so no size a
/// header names can wrap past the test.
inline bool Holds(std::span<const uint8_t> frame, uint64_t offset, uint64_t bytes) {
  return offset <= frame.size() && bytes <= frame.size() - offset;
}

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Le64(const uint8_t* p) {
  return static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
}
inline float LeF32(const uint8_t* p) {
  const uint32_t bits = Le32(p);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
  PutLe16(p, static_cast<uint16_t>(v));
  PutLe16(p + 2, static_cast<uint16_t>(v >> 16));
}
inline void PutBe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void PutBe32(uint8_t* p, uint32_t v) {
  PutBe16(p, static_cast<uint16_t>(v >> 16));
  PutBe16(p + 2, static_cast<uint16_t>(v));
}

/// A float truncated toward zero into 32 bits; values past the range (a zero clock gives an
/// infinite time) saturate and NaN gives 0 instead of an undefined conversion.
inline int32_t TruncToInt32(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

/// The camera time of a count of microseconds since 1601, as an unlabelled FILETIME time;
/// the product wraps rather than overflowing for counts no camera sends.
inline CDateTime FiletimeOfMicroseconds(int64_t microseconds) {
  const auto ticks = static_cast<int64_t>(static_cast<uint64_t>(microseconds) * 10u);
  return CDateTime::FromTimestampFiletime(ticks, CDateTime::Unknown, std::nullopt);
}

/// An IRIG time of day and day of the year, with a year or without one.
inline CDateTime IrigDateTime(std::optional<int16_t> year, uint16_t day, uint8_t hour, uint8_t minute,
                              uint8_t second, uint32_t microseconds) {
  return CDateTime(CIrigDate(year, day),
                   CTime(hour, minute, second, static_cast<uint16_t>(microseconds / 1000),
                         static_cast<uint16_t>(microseconds % 1000)),
                   CDateTime::Unknown, std::nullopt);
}

/// "T" or "F", the value text of a flag item.
inline const char* FlagText(bool set) { return set ? "T" : "F"; }

/// The view can take a width x height image of `type` elements of `elementBytes` bytes:
/// same element type and extents, one plane, data present and rows at least one image row
/// apart (0 means packed).
inline bool ViewFits(const TypedImageView& view, EDataType type, uint64_t width, uint64_t height,
                     uint64_t elementBytes) {
  return view.type == type && view.width == width && view.height == height && view.depth == 1 &&
         view.data != nullptr && (view.rowStride == 0 || view.rowStride >= width * elementBytes);
}

/// The byte distance between the view's rows for rows of `rowBytes`.
inline uint64_t RowPitch(const TypedImageView& view, uint64_t rowBytes) {
  return view.rowStride == 0 ? rowBytes : view.rowStride;
}

/// Copies `rows` rows of `rowBytes` packed source bytes into the view's rows.
inline void CopyRowsInto(const TypedImageView& view, const uint8_t* src, uint64_t rowBytes, uint64_t rows) {
  const uint64_t pitch = RowPitch(view, rowBytes);
  auto* dst = static_cast<uint8_t*>(view.data);
  if (pitch == rowBytes) {
    std::memcpy(dst, src, rowBytes * rows);
    return;
  }
  for (uint64_t r = 0; r < rows; ++r) std::memcpy(dst + r * pitch, src + r * rowBytes, rowBytes);
}

}  // namespace zvk::reduce::priv
