#pragma once
/// \file
/// `SR770Header`: the 1148-byte camera header that ends every R770 and Lattor IR frame and
/// opens the VFF basic data of K415 frames, its byte-order normalisation and the mapping
/// of its fields into the stream's records, shared by the three filters.

#include <cstdint>
#include <cstring>
#include <span>

#include "zvk/DateTime.h"

namespace zvk {

namespace reduce {
class CObjectParametersReduceObject;
class CNorrvikFactoryCalReduceObject;
class CNorrvikCameraInfoReduceObject;
}  // namespace reduce

/// The header as stored: its first 16-bit word (the marker) reads 2 in little-endian order
/// when the header is little-endian. Fields are read by offset from a normalised header.
struct SR770Header {
  static constexpr uint32_t kSize = 1148;
  uint8_t bytes[kSize];

  /// Reverses every 16- and 32-bit unit of the layout in place; byte arrays, and the
  /// calibration constant at offset 112, keep their bytes.
  void ByteSwap();
  /// The marker reads 2 little-endian: the header needs no swap.
  bool IsLittleEndian() const { return bytes[0] == 2 && bytes[1] == 0; }

  uint16_t U16(uint32_t offset) const { return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)); }
  uint32_t U32(uint32_t offset) const {
    uint32_t v;
    std::memcpy(&v, bytes + offset, 4);
    return v;
  }
  float F32(uint32_t offset) const {
    float v;
    std::memcpy(&v, bytes + offset, 4);
    return v;
  }
  void SetU16(uint32_t offset, uint16_t v) {
    bytes[offset] = static_cast<uint8_t>(v);
    bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
  }
  void SetU32(uint32_t offset, uint32_t v) { std::memcpy(bytes + offset, &v, 4); }
};
static_assert(sizeof(SR770Header) == SR770Header::kSize);

namespace reduce {

/// Swaps `header` (1148 bytes in place) when its marker is not 2 little-endian; true when
/// it swapped. A marker of neither form is swapped once and used as it then reads.
bool NormaliseR770Header(SR770Header& header);

/// The frame time of a normalised header: seconds since 1970 (900) plus milliseconds
/// (904), UTC, with the negated zone offset (908) as bias.
CDateTime R770HeaderTime(const SR770Header& header);

/// The object parameters (every one editable, valid) and the Norrvik factory calibration
/// (21 values, valid) of the first 1148 bytes of a normalised header or basic data.
void MapR770Header(const uint8_t* header, CObjectParametersReduceObject* parameters,
                   CNorrvikFactoryCalReduceObject* calibration);

/// The camera block of the Norrvik camera information: `bytes` (at most 2428), zeros
/// after; valid; the stream prefix `prefix` (32 bytes, or zeros when null).
void FillNorrvikCameraBlock(CNorrvikCameraInfoReduceObject& info, std::span<const uint8_t> bytes,
                            bool wholeBasicData, const uint8_t* prefix);

/// Takes subframe `index` out of a packet of `count` images of width x height x 2 bytes
/// followed by one tail (the header and whatever follows): the image, then the tail, into
/// `destination`. A count of 0 or 1 copies the packet's start. Sets `tailAt` to where the
/// tail starts in `destination` (0 for a plain copy). False for an index not below the
/// count, a packet too short for the image or the count, or a destination too short for
/// the image and the tail.
bool ExtractR770Subframe(std::span<const uint8_t> packet, uint16_t width, uint16_t height, uint16_t count,
                         uint16_t index, std::span<uint8_t> destination, uint64_t& tailAt);

}  // namespace reduce
}  // namespace zvk
