#pragma once
// How the K415 filter finds what a frame holds: the VFF block (plain, after a stream
// prefix, or after a JPEG-LS code stream), the basic data the block's index names, and the
// normalised working copy of that basic data. Every find checks its bytes against the
// frame in 64 bits before reading them.

#include <cstdint>
#include <cstring>
#include <span>

#include "../FrameBytes.h"
#include "zvk/Guid.h"
#include "zvk/reduce/BasicData.h"
#include "zvk/reduce/K415Filter.h"
#include "zvk/reduce/R770Header.h"

namespace zvk::reduce::priv {

/// The VFF block fields read: magic 0..3, first index entry at 64 (type, offset at 76, size
/// at 80), second entry at 96 (type, pixel byte order at 98).
constexpr uint64_t kVffBlockBytes = 100;
constexpr uint64_t kPrefixBytes = 32;

enum class EK415Group { None, UncompressedIR, JpegLsIR, Uyvy, Yuy2, Bgr, Mjpg };

inline EK415Group GroupOf(SGuid t) {
  if (t == guidK415F7M0 || t == guidK415FNM0 || t == guidK415GIGE || t == guidK415GIGEFlip)
    return EK415Group::UncompressedIR;
  if (t == guidMJLSIR || t == guidMJLSIRNoTime) return EK415Group::JpegLsIR;
  if (t == guidK415UYVY || t == SGuid{0xBB8A3D05, 0xC4F6, 0x4193, {0xB1, 0x98, 0x08, 0xD9, 0xE7, 0x97, 0xE8, 0x86}})
    return EK415Group::Uyvy;
  if (t == guidK415YUY2) return EK415Group::Yuy2;
  if (t == guidK415BGR8) return EK415Group::Bgr;
  if (t == guidMJPG) return EK415Group::Mjpg;
  return EK415Group::None;
}

/// A frame's VFF block found at `at`: the magic there and the 100 bytes read.
inline bool VffMagicAt(std::span<const uint8_t> frame, uint64_t at) {
  return Holds(frame, at, kVffBlockBytes) && std::memcmp(frame.data() + at, "VFF\0", 4) == 0;
}

/// A block whose index entries are the basic data (0x20) and the pixels (1).
inline bool VffTagsValid(std::span<const uint8_t> frame, uint64_t at) {
  return Le16(frame.data() + at + 64) == 0x20 && Le16(frame.data() + at + 96) == 1;
}

/// The located block of a frame.
struct SK415Block {
  uint64_t at = 0;
  bool prefixed = false;
  bool found = false;
};

/// The block of an uncompressed IR frame: after the image, or after the image and a stream
/// prefix. `plainOnly` does not look past a prefix.
inline SK415Block FindIRBlock(std::span<const uint8_t> frame, uint16_t width, uint16_t height, bool plainOnly) {
  const uint64_t image = uint64_t{width} * height * 2;
  SK415Block b;
  if (VffMagicAt(frame, image)) {
    b.at = image;
    b.found = true;
  } else if (!plainOnly && VffMagicAt(frame, image + kPrefixBytes)) {
    b.at = image + kPrefixBytes;
    b.prefixed = true;
    b.found = true;
  }
  return b;
}

/// The block after a JPEG-LS code stream: L (big-endian, bytes 0..3), L stream bytes, then
/// a block with valid tags. `streamBytes` receives L.
inline SK415Block FindJpegLsBlock(std::span<const uint8_t> frame, uint64_t& streamBytes) {
  SK415Block b;
  if (!Holds(frame, 0, 4)) return b;
  streamBytes = Be32(frame.data());
  const uint64_t at = 4 + streamBytes;
  if (!Holds(frame, 0, streamBytes + 8) || !VffMagicAt(frame, at) || !VffTagsValid(frame, at)) return b;
  b.at = at;
  b.found = true;
  return b;
}

/// The normalised working copy of the basic data of the block at `at`: min(size, 2428)
/// bytes from block start + offset, zeros after, swapped when the first word is not 2.
/// False when those bytes do not lie in the frame.
inline bool WorkingCopy(std::span<const uint8_t> frame, uint64_t at, SBasicData& copy) {
  const uint64_t offset = Le32(frame.data() + at + 76), size = Le32(frame.data() + at + 80);
  const uint64_t n = size < SBasicData::kSize ? size : SBasicData::kSize;
  if (!Holds(frame, at + offset, n)) return false;
  std::memset(copy.bytes, 0, sizeof copy.bytes);
  if (n != 0) std::memcpy(copy.bytes, frame.data() + at + offset, n);
  if (!(copy.bytes[0] == 2 && copy.bytes[1] == 0)) copy.ByteSwap();
  return true;
}

/// The first 1148 bytes of a working copy as the header they have the layout of.
inline SR770Header HeaderOf(const SBasicData& copy) {
  SR770Header h;
  std::memcpy(h.bytes, copy.bytes, sizeof h.bytes);
  return h;
}

/// The five trigger flags of a prefix, in field order.
inline void PrefixTriggers(const uint8_t* prefix, bool (&set)[CK415Filter::kTriggerFields]) {
  set[CK415Filter::DigitalIn1] = prefix[10] != 0;
  set[CK415Filter::DigitalIn2] = prefix[11] != 0;
  set[CK415Filter::Mark] = (prefix[2] & 7) != 0;
  set[CK415Filter::MarkStart] = (prefix[2] & 2) != 0;
  set[CK415Filter::MarkStop] = (prefix[2] & 4) != 0;
}

/// The five trigger flags of a trigger word; false when bit 15 says they are not valid.
inline bool WordTriggers(uint16_t word, bool (&set)[CK415Filter::kTriggerFields]) {
  if ((word & 0x8000) == 0) return false;
  set[CK415Filter::DigitalIn1] = (word & 0x40) != 0;
  set[CK415Filter::DigitalIn2] = (word & 0x80) != 0;
  set[CK415Filter::Mark] = (word & 0x01) != 0;
  set[CK415Filter::MarkStart] = (word & 0x10) != 0;
  set[CK415Filter::MarkStop] = (word & 0x20) != 0;
  return true;
}

}  // namespace zvk::reduce::priv
