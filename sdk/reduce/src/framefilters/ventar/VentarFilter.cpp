// The Ventar filter: the YRDO line of the trailing row to the Lorvane records and
// twenty-three items, and frames taken out of acquisition buffers.

#include "zvk/reduce/VentarFilter.h"

#include <cstring>

#include "../FrameBytes.h"
#include "zvk/PixelType.h"
#include "zvk/Values.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

bool IsAccepted(SGuid t) { return t == guidVentar || t == pixelGrayscale; }

// Two bytes per pixel. Widening the first factor makes the whole product 64-bit, as 65535 x 65535
// x 2 would not fit in 32. For 640 x 512 the image is 655360 bytes and the frame, with its
// trailing row, 656640.
uint64_t ImageBytes(uint16_t width, uint16_t height) { return uint64_t{width} * height * 2; }
uint64_t FrameBytes(uint16_t width, uint16_t height) { return (uint64_t{height} + 1) * width * 2; }

// The YRDO line of a frame that holds its trailing row and the whole line; null otherwise.
const uint8_t* Line(std::span<const uint8_t> frame, uint16_t width, uint16_t height) {
  const uint64_t at = ImageBytes(width, height);
  // Both tests are needed: a trailing row of a narrow image can be shorter than the line, so a
  // complete frame alone does not prove that the line can be read.
  if (!priv::Holds(frame, 0, FrameBytes(width, height)) || !priv::Holds(frame, at, CVentarFilter::kLineBytes))
    return nullptr;
  return frame.data() + at;
}

bool HasMagic(const uint8_t* line) { return std::memcmp(line, "YRDO", 4) == 0; }

CDateTime CameraTime(const uint8_t* l) { return priv::FiletimeOfMicroseconds(static_cast<int64_t>(priv::Le64(l + 8))); }

CDateTime IrigTime(const uint8_t* l) {
  const std::optional<int16_t> year =
      (l[61] & 4) ? std::nullopt : std::optional<int16_t>(static_cast<int16_t>(2000 + l[71]));
  return priv::IrigDateTime(year, priv::Le16(l + 62), l[64], l[65], l[66], priv::Le32(l + 67));
}

}  // namespace

// The low 12 bits are sign and magnitude, not two's complement, in steps of 1/16 degree; the
// result is in kelvin. 0x190 is 400 x 0.0625 = 25, giving 298.15, and 0x8A0 is -160 x 0.0625 =
// -10, giving 263.15. The upper four bits are ignored.
float CVentarFilter::FormatSensorTemperatur(uint16_t raw) {
  int value = raw & 0x7FF;
  if (raw & 0x800) value = -value;
  return static_cast<float>(value * 0.0625 + 273.15);
}

bool CVentarFilter::Register() {
  CFilterFactory::Register<CVentarFilter>("Ventar", {guidVentar});
  RegisterPixelType(guidVentar, "Ventar", 2, UInt16, pixelGrayscale);
  return true;
}

bool CVentarFilter::HasPixels(SGuid t) { return t == guidVentar; }

bool CVentarFilter::GetPixels(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              TypedImageView& view) {
  // Only the image itself must be present, so a buffer without the trailing row still gives
  // pixels.
  if (!IsAccepted(t) || !priv::Holds(frame, 0, ImageBytes(width, height))) return false;
  // The view points into the caller's bytes without copying them, so it is valid only as long as
  // they are.
  view = TypedImageView{UInt16, const_cast<uint8_t*>(frame.data()), width, height, 1, uint64_t{width} * 2,
                        ImageBytes(width, height)};
  return true;
}

bool CVentarFilter::ParsePreset(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                uint8_t& preset) {
  if (!IsAccepted(t) || !priv::Holds(frame, 0, FrameBytes(width, height))) return false;
  const uint8_t* l = Line(frame, width, height);
  // The preset is remembered for frames whose line lacks the magic: they report the last one seen
  // and still succeed. The mask keeps it in 0 to 7, so a byte of 10 gives 2.
  if (l != nullptr && HasMagic(l)) m_lastPreset = l[22] & 7;
  preset = m_lastPreset;
  return true;
}

bool CVentarFilter::ParseFrameCounter(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                      uint64_t& counter) {
  const uint8_t* l = IsAccepted(t) ? Line(frame, width, height) : nullptr;
  // Unlike the preset, the counter has no remembered value, so a frame without the magic fails and
  // `counter` is left as it was.
  if (l == nullptr || !HasMagic(l)) return false;
  counter = priv::Le32(l + 16);
  return true;
}

bool CVentarFilter::ParseTime(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              CDateTime& time) {
  const uint8_t* l = IsAccepted(t) ? Line(frame, width, height) : nullptr;
  if (l == nullptr || !HasMagic(l)) return false;
  // This is the camera's clock even when ParseFrame would take the IRIG time for the same frame.
  time = CameraTime(l);
  return true;
}

bool CVentarFilter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                   uint8_t& preset, uint64_t& counter, CDateTime& time) {
  const uint8_t* l = IsAccepted(t) ? Line(frame, width, height) : nullptr;
  // The check precedes the three assignments, so on failure no output has been changed.
  if (l == nullptr || !HasMagic(l)) return false;
  time = CameraTime(l);
  counter = priv::Le32(l + 16);
  preset = l[22] & 7;
  return true;
}

bool CVentarFilter::ParseFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                               uint16_t stream, TypedImageView view, CReduceObjectArray& records, uint8_t& preset) {
  const uint8_t* l = IsAccepted(t) ? Line(frame, width, height) : nullptr;
  // A missing line ends the parse, but a missing magic does not: the frame is then filed under the
  // last known preset and the calibration record is left alone.
  if (l == nullptr) return false;
  const bool magic = HasMagic(l);
  if (magic) m_lastPreset = l[22] & 7;
  preset = m_lastPreset;

  auto info = records.GetFrameInfoForStream(stream, preset, true);
  auto cal = records.GetObjectByTypeForStream<CLorvaneFactoryCalReduceObject>(stream, preset, true);
  auto lfi = records.GetObjectByTypeForStream<CLorvaneFrameInfoReduceObject>(stream, preset, true);
  // The camera record is looked up with preset -1 instead of the frame's preset. Its
  // UseHeaderClock chooses between the IRIG and the camera time below.
  auto cam = records.GetObjectByTypeForStream<CLorvaneCameraInfoReduceObject>(stream, -1, true);
  const bool irig = cam && cam->UseHeaderClock;

  const uint32_t clock = priv::Le32(l + 44), count = priv::Le32(l + 48), period = priv::Le32(l + 52);
  // `clock` is scaled by 1e6 to ticks per second and the result by 1e6 to microseconds. A clock of
  // 20 and a count of 1999 give 2000 / 20e6 s = 100 us; a period of 200000 then gives 100 frames
  // per second.
  const float intTimeUs = static_cast<float>(count + 1u) / (static_cast<float>(clock) * 1e6f) * 1e6f;
  const float frameRate = static_cast<float>(clock) * 1e6f / static_cast<float>(period);
  const float detector = priv::LeF32(l + 40);
  const float sensor0 = FormatSensorTemperatur(priv::Le16(l + 28)), sensor1 = FormatSensorTemperatur(priv::Le16(l + 24));
  const uint16_t status = priv::Le16(l + 58), lockin = priv::Le16(l + 82);
  if (magic && cal) {
    cal->CameraTemp = detector;
    cal->IntTime = intTimeUs;
  }
  // Without a line the calibration keeps the integration time of the last frame with one.
  const float shownIntTime = cal ? cal->IntTime : intTimeUs;

  if (info) {
    info->frameFlag = true;
    info->preset = preset;
    info->timeSource = irig ? TIME_SOURCE_IRIG : TIME_SOURCE_CAMERA;
    info->time = irig ? IrigTime(l) : CameraTime(l);
    info->frame = priv::Le32(l + 16);
    CFrameInfoExtra& x = info->extra;
    // The entries are rebuilt for each frame; clearing first keeps those of an earlier frame out
    // of a record that is used again.
    x.Clear();
    x.Add("IntegrationTime", CFlt32::ToString(shownIntTime), "us", "float");
    x.Add("FrameRate", CFlt32::ToString(frameRate), "frames/second", "float");
    x.Add("VideoPreset", CUInt16::ToString(l[20]), "", "int");
    x.Add("NumPresets", CUInt16::ToString(l[21]), "", "int");
    x.Add("DetectorTemp", CFlt32::ToString(detector), "", "float");
    x.Add("SensorTemp[0]", CFlt32::ToString(sensor0), "K", "float");
    x.Add("SensorTemp[1]", CFlt32::ToString(sensor1), "K", "float");
    x.Add("MasterClock", CFlt32::ToString(static_cast<float>(clock)), "Hz", "float");
    x.Add("FilterPosition", CUInt8::ToString(l[57]), "", "int");
    x.Add("ExternalTrigger", priv::FlagText(status & 1), "", "bool");
    x.Add("TriggerInput", priv::FlagText(l[56] != 0), "", "bool");
    x.Add("DataDisable", priv::FlagText(status & 4), "", "bool");
    x.Add("PageIndex", CUInt8::ToString(l[23]), "", "int");
    x.Add("LensChange", priv::FlagText(status & 8), "", "bool");
    x.Add("LockinPeriod", CUInt32::ToString(priv::Le32(l + 74)), "", "int");
    x.Add("LockinPhase", CUInt32::ToString(priv::Le32(l + 78)), "", "int");
    x.Add("LockinMin", priv::FlagText(lockin & 1), "", "bool");
    x.Add("LockinMax", priv::FlagText(lockin & 2), "", "bool");
    // The signal number sits in bits 2 to 4, above the minimum and maximum flags in bits 0 and 1:
    // 0x16 means maximum set, minimum clear and signal 5.
    x.Add("SignalNumber", CUInt8::ToString(static_cast<uint8_t>((lockin >> 2) & 7)), "", "int");
    // The four 16-bit means start at bytes 84, 86, 88 and 90, so the line must be at least 92
    // bytes long.
    for (int k = 0; k < 4; ++k)
      x.Add("LockinMeanValue[" + std::to_string(k) + "]", CUInt16::ToString(priv::Le16(l + 84 + 2 * k)), "", "int");
  }
  if (lfi) {
    CLorvaneFrameInfoReduceObject& r = *lfi;
    // Bit 0 is set in every case and bit 1 follows the status word, so the value is 1 or 3.
    r.SourceKind = static_cast<int32_t>((status & 2) | 1);
    r.TimeStamp = static_cast<int64_t>(priv::Le64(l + 8));
    r.FrameCounter = priv::Le32(l + 16);
    r.NumPresets = l[21];
    // Byte 20 is split into its nibbles, and only the low one is raised by 1: 0x23 gives 4 here
    // and 2 in HeaderWord2.
    r.HeaderWord1 = static_cast<uint16_t>((l[20] & 0x0F) + 1);
    r.HeaderWord2 = static_cast<uint16_t>(l[20] >> 4);
    r.HeaderWord3 = static_cast<uint16_t>(l[22] + 1);
    r.DetectorTemp = detector;
    r.SensorTemp[0] = sensor0;
    r.SensorTemp[1] = sensor1;
    // The line supplies two temperatures; the other two slots are zeroed so that they hold no old
    // values.
    r.SensorTemp[2] = r.SensorTemp[3] = 0.0f;
    r.ClockFrequency = static_cast<float>(clock);
    r.IntegrationTime = priv::TruncToInt32(shownIntTime);
    r.FrameRate = frameRate;
    r.HeaderByte1 = l[57];
    r.StatusBit0 = status & 1;
    r.StatusBit2 = (status >> 2) & 1;
    r.PageIndex = l[23];
    r.StatusBit3 = (status >> 3) & 1;
    r.HeaderByte2 = l[56];
    r.HeaderWord4 = priv::Le16(l + 72);
    r.LockinPeriod = static_cast<int32_t>(priv::Le32(l + 74));
    r.LockinPhase = static_cast<int32_t>(priv::Le32(l + 78));
    r.LockinMin = lockin & 1;
    r.LockinMax = (lockin >> 1) & 1;
    r.SignalNumber = (lockin >> 2) & 7;
    for (int k = 0; k < 4; ++k) r.LockinMeanValue[k] = priv::Le16(l + 84 + 2 * k);
    // Bit 0 of the line's byte is replaced by the clock choice made above: 0x07 becomes 0x06 when
    // the camera time is used. The other bits pass through.
    r.TimeFlags = static_cast<uint8_t>((l[61] & 0xFE) | (irig ? 1 : 0));
    r.DayOfYear = priv::Le16(l + 62);
    r.Hour = l[64];
    r.Minute = l[65];
    r.Second = l[66];
    r.Microsecond = static_cast<int32_t>(priv::Le32(l + 67));
    r.Year = l[71];
  }

  // An empty view, or below it one of another type, asks for no pixels: the records are already
  // filled and the parse succeeds.
  if (view.width == 0 || view.height == 0) return true;
  if (view.depth == 0 || view.type != UInt16) return true;
  // A 16-bit view of the wrong shape fails the call, though the records have been updated by then.
  if (!priv::ViewFits(view, UInt16, width, height, 2)) return false;
  // Only `height` rows are copied, which leaves the trailing row with the line out of the image.
  priv::CopyRowsInto(view, frame.data(), uint64_t{width} * 2, height);
  return true;
}

bool CVentarFilter::CheckForTrigger(std::span<const uint8_t> frame, SGuid, uint16_t width, uint16_t height,
                                    uint16_t count, uint8_t, bool& triggered, uint16_t& index) {
  const uint64_t L = FrameBytes(width, height);
  // The frames lie back to back. The product is 64-bit, so no count can make it wrap. With a count
  // of 0 the loop is skipped and the answer is "not triggered".
  if (count * L > frame.size()) return false;
  for (uint16_t i = 0; i < count; ++i) {
    // Byte 56 of each frame's line is the one ParseFrame shows as TriggerInput. For 640 x 512,
    // frame 1 has it at 656640 + 655360 + 56 = 1312056. The first frame with a nonzero byte wins.
    const uint64_t at = i * L + ImageBytes(width, height) + 56;
    // A row narrower than the line puts the trigger byte past the frame's own bytes.
    if (at >= frame.size()) return false;
    if (frame[at] != 0) {
      triggered = true;
      index = i;
      return true;
    }
  }
  triggered = false;
  index = 0;
  return true;
}

bool CVentarFilter::StoreFrame(std::span<const uint8_t> frame, SGuid, uint16_t width, uint16_t height,
                               uint16_t count, uint16_t index, std::span<uint8_t> destination) {
  const uint64_t L = FrameBytes(width, height);
  // A count of 0 is taken as a single frame, so index 0 is then still valid.
  const uint64_t n = count == 0 ? 1 : count;
  if (frame.size() < n * L || destination.size() < L || index >= n) return false;
  // Copies the whole frame with its trailing row, so the line stays available to the parse
  // methods. The two buffers must not overlap, as memcpy requires.
  if (L != 0) std::memcpy(destination.data(), frame.data() + L * index, L);
  return true;
}

bool CVentarFilter::HasTime(SGuid) { return true; }

bool CVentarFilter::GetTriggerFields(SGuid, std::vector<std::string>& fields) {
  fields.clear();
  // The name must stay equal to that of the entry ParseFrame adds, or a lookup by this field would
  // not find it.
  fields.push_back("TriggerInput");
  return true;
}

}  // namespace zvk::reduce
