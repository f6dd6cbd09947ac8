// The QVJ camera header decoders.

#include "zvk/reduce/QvjHeader.h"

#include <cstring>

#include "../FrameBytes.h"

using zvk::reduce::SKrelLensInfo;
using zvk::reduce::SQVJHeader;
using zvk::reduce::SQVJIrigTime;
using zvk::reduce::SQVJRawHeader;
using zvk::reduce::SWexaLensInfo;

namespace {

// Decodes the 126-byte QVJ camera header by reading little-endian fields at fixed offsets through
// SReader. Decode handles the main header and hands the eight time bytes at 0x02 to qvjDecodeIRIG,
// which can also be called alone. The Krel and Wexa decoders read the lens block from 0x60 on,
// choose a layout by the byte at 0x61 and return kQvjOtherLayout when the block is not theirs. No
// state is kept between calls, and no length is checked, so the caller must supply the full
// header.
constexpr uint32_t kFastClock = 11100000;
constexpr uint32_t kSlowClock = 6250000;
constexpr float kZeroCelsius = 273.15f;

// Offsets may be odd, as in the packed Krel layout (0x65, 0x6B), and are not bounds-checked. The
// highest byte read through it is 0x7D.
struct SReader {
  const uint8_t* b;
  uint8_t u8(int o) const { return b[o]; }
  uint16_t u16(int o) const { return zvk::reduce::priv::Le16(b + o); }
  int16_t i16(int o) const { return static_cast<int16_t>(u16(o)); }
  uint32_t u32(int o) const { return zvk::reduce::priv::Le32(b + o); }
  // Hundredths of a kelvin as degrees Celsius.
  float celsius(int o) const { return static_cast<float>(u16(o)) / 100.0f - kZeroCelsius; }
  // Signed 24 bits: the word at o and the signed byte at o + 2.
  int32_t s24(int o) const { return static_cast<int32_t>(static_cast<int8_t>(b[o + 2])) * 65536 + u16(o); }
};

// Everything is gathered in a zeroed local and copied out at the end, so the output is written
// only after the last input byte has been read.
int Decode(SQVJHeader* out, const SQVJRawHeader* in) {
  const SReader r{in->bytes};
  SQVJHeader h{};
  h.headerId = r.u8(0x00);
  // Any value other than 1 selects the slow clock. The choice also scales the integration time and
  // the frame rate below.
  h.clockHz = r.u8(0x01) == 1 ? kFastClock : kSlowClock;
  SQVJIrigTime t{};
  qvjDecodeIRIG(in->bytes + 0x02, &t, &h.irigLocked);
  h.year = t.year, h.dayOfYear = t.dayOfYear, h.hour = t.hour, h.minute = t.minute, h.second = t.second;
  h.millisecond = t.millisecond, h.microsecond = t.microsecond;
  const uint16_t status = r.u16(0x0A);
  const auto bit = [status](int n) { return static_cast<uint8_t>((status >> n) & 1); };
  h.preset = static_cast<uint8_t>(status & 3);
  h.trigger = bit(15), h.recordStart = bit(14), h.videoNucOn = bit(4), h.gigENucOn = bit(3);
  h.cameraLinkNucOn = bit(2), h.flagInFov = bit(5);
  h.roicType = r.u8(0x3B);
  // Bit 13 has the opposite sense for ROIC type 18: a stored 1 becomes 0 there. The ROIC type must
  // therefore be read before this line.
  h.statusBit13 = static_cast<uint8_t>(bit(13) ^ (h.roicType == 18 ? 1 : 0));
  h.chassisTemp = r.celsius(0x0C), h.airGapTemp = r.celsius(0x0E), h.internalTemp = r.celsius(0x10);
  h.fpaTemp = static_cast<float>(r.u16(0x12)) / 100.0f;
  h.frameCounter = r.u32(0x14);
  const bool fast = h.clockHz == kFastClock;
  // The stored value counts clock ticks and is divided by ticks per millisecond: 22200 ticks of
  // the fast clock give 2.0 ms.
  h.integrationTime = r.u32(0x18) / (fast ? 11100.0 : 6250.0);
  h.halfStepValue = r.i16(0x1C) * 0.5f;
  h.filterId = r.u16(0x1E);
  for (int i = 0; i < 5; ++i) h.fpaControl[i] = r.u16(0x22 + 2 * i);
  h.saturationThreshold = r.u16(0x2C);
  const uint32_t saturation = r.u32(0x2E);
  // One 32-bit word holds both values: 0x80000005 means flag 1 and 5 saturated pixels.
  h.saturatedPixels = saturation & 0x7FFFFFFF;
  h.saturationFlag = static_cast<uint8_t>(saturation >> 31);
  // The header stores the frame period in clock ticks. On the fast clock 111000 ticks are 10 ms,
  // hence 100 Hz; a stored 0 comes out as infinity.
  h.frameRate = 1.0 / (r.u32(0x32) / static_cast<double>(h.clockHz));
  h.digitalGain = static_cast<float>(r.u16(0x36)) / 16383.0f;
  h.digitalOffset = r.i16(0x38) * 0.5f;
  h.detectorType = r.u8(0x3A), h.cameraType = r.u8(0x3C), h.cameraSubType = r.u8(0x3D);
  h.analogOffset = static_cast<float>(r.i16(0x3E)) / 1000.0f;
  h.mainBoardTemp = r.celsius(0x40), h.powerBoardTemp = r.celsius(0x42);
  h.digitizerBoardTemp = r.celsius(0x44), h.lensTemp = r.celsius(0x46);
  h.analogIn1 = static_cast<float>(r.u16(0x48)) / 1000.0f;
  h.analogIn2 = static_cast<float>(r.u16(0x4A)) / 1000.0f;
  h.analogIn3 = static_cast<float>(r.u16(0x4C)) / 1000.0f;
  h.lockinPhase = r.u32(0x4E), h.lockinPeriod = r.u32(0x52), h.lockinValue = r.u16(0x56);
  h.digitalIn = r.u8(0x58), h.digitalOut = r.u8(0x59);
  h.adResolution = r.u16(0x5A), h.cameraSerial = r.u16(0x5C), h.lensId = r.u16(0x5E);
  h.fpaGain = r.u8(0x7A);
  h.skimmingEnabled = static_cast<uint8_t>(r.u8(0x7B) & 1);
  h.skimmingVoltage = static_cast<float>(r.u16(0x7C)) / 100.0f;
  std::memcpy(out, &h, sizeof h);
  return zvk::reduce::kQvjOk;
}

}  // namespace

extern "C" {

// memmove allows the two headers to overlap or be the same buffer.
int qvjDecodeHeaderRaw(SQVJRawHeader* out, const SQVJRawHeader* in) {
  std::memmove(out->bytes, in->bytes, 0x7E);
  return zvk::reduce::kQvjOk;
}

int qvjDecodeHeader(SQVJHeader* out, const SQVJRawHeader* in) { return Decode(out, in); }

int qvjHeaderFromRawHeader(SQVJHeader* out, const SQVJRawHeader* in) { return Decode(out, in); }

// The first two words pack the day, hour, minute and second as plain binary, not BCD. With a =
// 0x0191 and b = 0x478F the result is day 100, 20:30:15, unlocked.
int qvjDecodeIRIG(const uint8_t* timeWords, SQVJIrigTime* out, uint8_t* irigLocked) {
  const SReader r{timeWords};
  const uint32_t a = r.u16(0), b = r.u16(2), c = r.u16(4), d = r.u16(6);
  out->dayOfYear = static_cast<uint16_t>((a >> 2) & 0x1FF);
  // The hour straddles two words: its upper two bits are the lowest bits of a, its lower four the
  // highest bits of b. Joining the words first lets one shift extract it.
  out->hour = static_cast<uint8_t>((((a << 16) | b) >> 12) & 0x3F);
  *irigLocked = static_cast<uint8_t>(a >> 15);
  out->minute = static_cast<uint8_t>((b >> 6) & 0x3F);
  out->second = static_cast<uint8_t>(b & 0x3F);
  // The low four bits of c and all of d form a 20-bit microsecond count; 123456 splits into 123 ms
  // and 456 µs. The high byte of c is the year.
  const uint32_t micro = ((c << 16) | d) & 0xFFFFF;
  out->millisecond = static_cast<uint16_t>(micro / 1000);
  out->microsecond = static_cast<uint16_t>(micro % 1000);
  out->year = static_cast<uint8_t>(c >> 8);
  return zvk::reduce::kQvjOk;
}

// Format 0 is the wide layout and fills the output even when the kind leads to kQvjOtherLayout.
// Format 1 is packed, and a rejected kind leaves the output untouched.
int qvjDecodeKrelHeader(SKrelLensInfo* out, const SQVJRawHeader* in) {
  const SReader r{in->bytes};
  const uint8_t format = r.u8(0x61);
  SKrelLensInfo k{};
  if (format == 0) {
    k.kind = r.u16(0x60);
    k.focalLength = static_cast<float>(r.u32(0x62) / 10.0);
    k.fovEncoderPos = r.s24(0x66);
    k.focusEncoderPos = r.s24(0x6A);
    k.analogTemp = static_cast<float>(r.u16(0x6E) / 10.0);
    k.boardTemp = static_cast<float>(r.u16(0x70) / 10.0);
    k.extTemp1 = static_cast<float>(r.u16(0x72) / 10.0);
    k.extTemp2 = static_cast<float>(r.u16(0x74) / 10.0);
    k.extTemp3 = static_cast<float>(r.u16(0x76) / 10.0);
    k.auxWord = r.u16(0x78);
    *out = k;
    return (k.kind & 7) == 1 ? zvk::reduce::kQvjOk : zvk::reduce::kQvjOtherLayout;
  }
  const int kind = r.u8(0x60) & 7;
  if (format != 1 || (kind != 1 && kind != 3 && kind != 4)) return zvk::reduce::kQvjOtherLayout;
  k.kind = r.u8(0x60);
  // An unsigned 24-bit count of tenths, so it is built here instead of with s24, which would
  // sign-extend the top byte. A high byte of 1 over 0x86A0 is 100000, giving 10000.0.
  k.focalLength = static_cast<float>(((static_cast<uint32_t>(r.u8(0x64)) << 16) | r.u16(0x62)) / 10.0);
  k.fovEncoderPos = r.s24(0x65);
  k.focusEncoderPos = r.s24(0x68);
  // Kinds 3 and 4 carry only two external temperatures, at the offsets where kind 1 keeps its
  // analog and board temperatures. Fields a kind lacks stay zero from the initialisation of k.
  if (kind == 1) {
    k.analogTemp = static_cast<float>(r.u16(0x6B) / 10.0);
    k.boardTemp = static_cast<float>(r.u16(0x6D) / 10.0);
    k.extTemp1 = static_cast<float>(r.u16(0x6F) / 10.0);
    k.extTemp2 = static_cast<float>(r.u16(0x71) / 10.0);
    k.extTemp3 = static_cast<float>(r.u16(0x73) / 10.0);
    k.auxWord = r.u8(0x75);
  } else {
    k.extTemp1 = static_cast<float>(r.u16(0x6B) / 10.0);
    k.extTemp2 = static_cast<float>(r.u16(0x6D) / 10.0);
    if (kind == 4) k.expander = r.u8(0x72);
  }
  *out = k;
  return zvk::reduce::kQvjOk;
}

int qvjDecodeWexaHeader(SWexaLensInfo* out, const SQVJRawHeader* in) {
  const SReader r{in->bytes};
  const uint8_t kind = r.u8(0x60);
  if (r.u8(0x61) != 2 || (kind != 1 && kind != 2)) return zvk::reduce::kQvjOtherLayout;
  out->kind = kind;
  out->focusEncoderPos = r.u16(0x62);
  // Only kind 2 has a temperature, in hundredths of a kelvin: 29815 becomes 25 °C. Kind 1 reports
  // 0.0.
  out->lensTemp = kind == 2 ? static_cast<float>(r.u16(0x65)) / 100.0f - kZeroCelsius : 0.0f;
  return zvk::reduce::kQvjOk;
}

}  // extern "C"
