// The R770 header's normalisation, frame time, record mapping and subframe extraction,
// shared by the R770, Lattor and K415 filters.

#include "zvk/reduce/R770Header.h"

#include <algorithm>
#include <cstring>

#include "../FrameBytes.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::reduce {

// Brings an R770 header to little-endian order and turns it into a time, object parameters,
// calibration values and a camera block. The readers use fixed offsets and assume little-endian
// data, so normalisation has to come first; it returns true only when it swapped, and leaves a
// little-endian header alone. ExtractR770Subframe works on whole packets instead and leaves the
// header bytes in their stored order.
bool NormaliseR770Header(SR770Header& header) {
  if (header.IsLittleEndian()) return false;
  header.ByteSwap();
  return true;
}

CDateTime R770HeaderTime(const SR770Header& h) {
  const int64_t seconds = h.U32(900), milliseconds = h.U32(904);
  const auto zone = static_cast<int16_t>(h.U16(908));
  // Counts 100 ns ticks from 1601, as FILETIME does; the constant is the distance from 1601 to
  // 1970. 1 s and 500 ms add 15000000 ticks to it. The operands are 64-bit so the products cannot
  // overflow.
  const int64_t ticks = seconds * 10000000 + milliseconds * 10000 + 116444736000000000;
  // The zone is a signed 16-bit value passed on with its sign reversed: 0xFFC4 is -60 and becomes
  // 60.
  return CDateTime::FromTimestampFiletime(ticks, CDateTime::Utc, -static_cast<int>(zone));
}

// Either record may be null and is then skipped.
void MapR770Header(const uint8_t* b, CObjectParametersReduceObject* p, CNorrvikFactoryCalReduceObject* c) {
  auto f32 = [b](uint32_t at) { return priv::LeF32(b + at); };
  if (p != nullptr) {
    p->emissivity = f32(32);
    p->distance = f32(36);
    p->reflectedTemp = f32(40);
    p->atmosphereTemp = f32(44);
    p->extOpticsTemp = f32(48);
    p->extOpticsTransmission = f32(52);
    // The record's own atmospheric transmission; the one in use stays the converters'.
    p->estAtmosphericTransmission = f32(56);
    p->relativeHumidity = f32(60);
    p->editableFlags = 0xFF;
    p->valid = true;
  }
  if (c != nullptr) {
    c->valid = true;
    c->nonLinCoeff = f32(792);
    c->nonLinRef = static_cast<int32_t>(priv::Le32(b + 796));
    c->offset = static_cast<int32_t>(priv::Le32(b + 776));
    c->gain = f32(780);
    c->nonLinear = priv::Le16(b + 788);
    c->minCounts = priv::Le16(b + 784);
    c->maxCounts = priv::Le16(b + 786);
    // Paired by index with kOffsets, so both lists must change together. The limits are not stored
    // in list order: the hard lower limit, last of the four here, lies at 156, before the soft
    // ones at 160 and 164.
    float* const values[] = {&c->R,           &c->B,              &c->F,              &c->atmAlpha1,
                             &c->atmAlpha2,   &c->atmBeta1,       &c->atmBeta2,       &c->atmX,
                             &c->hardUpperLimit, &c->softUpperLimit, &c->softLowerLimit, &c->hardLowerLimit,
                             &c->extraValue1, &c->extraValue2};
    constexpr uint32_t kOffsets[] = {88, 92, 96, 112, 116, 120, 124, 128, 152, 160, 164, 156, 144, 148};
    for (size_t i = 0; i < std::size(kOffsets); ++i) *values[i] = f32(kOffsets[i]);
  }
}

void FillNorrvikCameraBlock(CNorrvikCameraInfoReduceObject& info, std::span<const uint8_t> bytes,
                            bool wholeBasicData, const uint8_t* prefix) {
  info.valid = true;
  std::memset(info.basicData.bytes, 0, sizeof info.basicData.bytes);
  // Longer input is cut to the block size; shorter input leaves the zeros set above behind it.
  std::memcpy(info.basicData.bytes, bytes.data(), std::min(bytes.size(), sizeof info.basicData.bytes));
  info.basicDataFlag = wholeBasicData;
  // A non-null prefix must supply as many bytes as headerBlock holds, since its length is not
  // passed.
  if (prefix != nullptr)
    std::memcpy(info.headerBlock, prefix, sizeof info.headerBlock);
  else
    std::memset(info.headerBlock, 0, sizeof info.headerBlock);
  info.headerBlockValid = prefix != nullptr;
}

// A packet is count images of S bytes followed by one shared tail of T bytes. For 640 x 480 and
// count 2, S is 614400: index 1 copies from 614400, the tail from 1228800, and tailAt becomes
// 614400.
bool ExtractR770Subframe(std::span<const uint8_t> packet, uint16_t width, uint16_t height, uint16_t count,
                         uint16_t index, std::span<uint8_t> destination, uint64_t& tailAt) {
  if (count <= 1) {
    const size_t n = std::min(packet.size(), destination.size());
    if (n != 0) std::memcpy(destination.data(), packet.data(), n);
    tailAt = 0;
    return true;
  }
  const uint64_t S = uint64_t{width} * height * 2;
  // An index at or past the count would take header bytes for an image.
  if (index >= count) return false;
  // T is unsigned, so the size must be checked before the subtraction or a short packet would wrap
  // it to a huge length.
  if (packet.size() < (uint64_t{index} + 1) * S || packet.size() < count * S) return false;
  const uint64_t T = packet.size() - count * S;
  // The destination is measured: a short one would take the tail past its end.
  if (destination.size() < S + T) return false;
  if (S != 0) std::memcpy(destination.data(), packet.data() + index * S, S);
  if (T != 0) std::memcpy(destination.data() + S, packet.data() + count * S, T);
  tailAt = S;
  return true;
}

}  // namespace zvk::reduce
