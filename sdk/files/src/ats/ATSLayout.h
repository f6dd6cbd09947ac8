#pragma once
// Private constants of the ATS layout shared by the reader, writer and extraction.

#include <cstdint>
#include <cstring>

#include "zvk/Guid.h"
#include "zvk/reduce/InfoFileBlocks.h"

namespace zvk::file::ats {

/// Bytes of the basic frame header block: preset, time stamp, frame counter, time flags.
constexpr uint32_t kBasicHeaderSize = 32;
/// Frame blocks one record may carry (the slots of a fixed pixel header).
constexpr uint32_t kMaxFrameBlocks = 8;
/// Streams one variable pixel block may describe; each costs a temporary index file.
constexpr uint32_t kMaxStreams = 256;
/// Bytes of the fixed part of a variable frame record: GUID, size, stream, block count.
constexpr uint32_t kVarRecordFixed = 24;
/// Bytes a frame or packet buffer may take: a larger one is a damaged file, not a picture.
constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 31;

/// {7B091D70-82BB-49B1-BC56-9DC7815EE9CA}: per-pixel presets of an abated frame.
inline constexpr SGuid guidPresetMap{0x7B091D70, 0x82BB, 0x49B1, {0xBC, 0x56, 0x9D, 0xC7, 0x81, 0x5E, 0xE9, 0xCA}};
/// {C69F67A9-4197-48B8-AA6F-F4D584C02118}: the fixed-size user frame header.
inline constexpr SGuid guidUserFrameHeader{0xC69F67A9, 0x4197, 0x48B8, {0xAA, 0x6F, 0xF4, 0xD5, 0x84, 0xC0, 0x21, 0x18}};
/// {A66E7F07-13B3-449E-AFB6-1DC85F8E1CD3}: the variable-size user frame header.
inline constexpr SGuid guidVarUserFrameHeader{0xA66E7F07, 0x13B3, 0x449E, {0xAF, 0xB6, 0x1D, 0xC8, 0x5F, 0x8E, 0x1C, 0xD3}};

/// The frame-block bytes and configuration bytes of a fixed pixel header (offsets 52 and
/// 56 of the 512 bytes, inside the struct's first reserved run).
inline uint32_t FrameBlockBytes(const reduce::SPixelsHeader& h) {
  uint32_t v = 0;
  std::memcpy(&v, h.reserved0, 4);
  return v;
}
inline uint32_t ConfigBytes(const reduce::SPixelsHeader& h) {
  uint32_t v = 0;
  std::memcpy(&v, h.reserved0 + 4, 4);
  return v;
}
inline void SetFrameBlockBytes(reduce::SPixelsHeader& h, uint32_t v) { std::memcpy(h.reserved0, &v, 4); }
inline void SetConfigBytes(reduce::SPixelsHeader& h, uint32_t v) { std::memcpy(h.reserved0 + 4, &v, 4); }

inline bool IsEmptyGuid(const SGuid& g) {
  static constexpr SGuid kEmpty{};
  return g == kEmpty;
}

}  // namespace zvk::file::ats
