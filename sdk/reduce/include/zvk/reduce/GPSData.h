#pragma once
/// \file
/// `SGPSData`: the GPS block a camera stores with its frames, carried as raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvk {

/// A camera's 184-byte GPS block, kept byte for byte as the camera wrote it: format
/// readers copy the block into `bytes` unchanged, so its layout is a wire format. The
/// system reads only the validity word, the two reference letters, latitude, longitude
/// and the map datum; every other byte travels unchanged. Multi-byte fields are in the
/// camera's byte order until `swap` reverses them (`isSwapped` tells which order holds).
/// A plain value; copying copies the block.
struct SGPSData {
  /// Size of the block in bytes.
  static constexpr size_t kSize = 184;
  /// Value of the byte-order marker (offset 178) in the machine's order.
  static constexpr uint16_t kByteOrderMarker = 53;

  /// The block; offsets: 0 validity (uint32), 8 latitude reference letter, 10 longitude
  /// reference letter, 16 latitude (double, degrees), 24 longitude (double, degrees),
  /// 88 map datum (28 bytes, zero-padded text), 178 byte-order marker (uint16).
  uint8_t bytes[kSize];

  /// The invalid block (see `invalidate`).
  SGPSData() { invalidate(); }

  /// True when the validity word is non-zero.
  bool isValid() const;
  /// True when the byte-order marker reads 53 stored in the other byte order (0x3500).
  bool isSwapped() const;
  /// Reverses the bytes of every multi-byte field, the marker included; a second call
  /// restores the block byte for byte.
  void swap();
  /// Zeroes the block, then sets every float and double field to -1.0, the map datum to
  /// "WGS84" and the byte-order marker to 53.
  void invalidate();

  uint32_t validity() const;
  void setValidity(uint32_t value);
  char latitudeRef() const { return static_cast<char>(bytes[8]); }
  void setLatitudeRef(char letter) { bytes[8] = static_cast<uint8_t>(letter); }
  char longitudeRef() const { return static_cast<char>(bytes[10]); }
  void setLongitudeRef(char letter) { bytes[10] = static_cast<uint8_t>(letter); }
  /// Latitude in degrees as stored (its sign is not adjusted for the reference letter).
  double latitude() const;
  void setLatitude(double degrees);
  /// Longitude in degrees as stored (its sign is not adjusted for the reference letter).
  double longitude() const;
  void setLongitude(double degrees);
  /// The map datum text, up to its first zero byte.
  std::string mapDatum() const;
  /// The byte-order marker as it reads in the machine's order.
  uint16_t byteOrderMarker() const;

  friend bool operator==(const SGPSData& a, const SGPSData& b);
};

}  // namespace zvk
