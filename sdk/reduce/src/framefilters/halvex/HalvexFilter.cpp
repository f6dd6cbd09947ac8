// The R9300 header filter: words gathered into the raw header, scaled into the decoded
// header, and shown as thirty frame-information items.

#include "zvk/reduce/HalvexFilter.h"

#include <algorithm>
#include <cstring>

#include "framefilters/FrameFilterSupport.h"
#include "../FrameBytes.h"
#include "zvk/Format.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

// Reads a frame header in which 16-bit words carry one data byte each, in the low half. LoadWords
// turns the frame into words, Gather joins them into integer counts by fixed word index, and the
// assignment operators of SIRIG and SHeader scale those into units. ParseFrame runs the whole
// chain and fills the frame-information record, while the single-value parsers go straight to the
// words they need. In a raw frame the header takes the first row, so the pixels start one row in;
// a frame of the header type gives no pixels.
uint32_t header_read_1(const uint16_t* w, int i) { return w[i]; }

uint32_t header_read_2(const uint16_t* w, int i, bool le) {
  const uint32_t a = w[i], b = w[i + 1];
  return (le ? (b << 8) | (a & 0xFF) : (a << 8) | (b & 0xFF)) & 0xFFFFFFFFu;
}

// The middle byte has the same place in both orders, so it is computed once. Words 0x12, 0x34,
// 0x56 give 0x123456, or 0x563412 when `le` is set; the masks keep upper halves of words out of
// the neighbouring bytes.
uint32_t header_read_3(const uint16_t* w, int i, bool le) {
  const uint32_t m = (static_cast<uint32_t>(w[i + 1]) << 8) & 0xFFFF;
  return le ? ((static_cast<uint32_t>(w[i + 2]) << 16) & 0xFF0000) | m | (w[i] & 0xFFu)
            : ((static_cast<uint32_t>(w[i]) << 16) & 0xFF0000) | m | (w[i + 2] & 0xFFu);
}

// The most significant word needs no mask, since a shift by 24 pushes its upper half out of the 32
// bits. With `le` false, words 0x00, 0x01, 0x86, 0xA0 give 0x000186A0 = 100000.
uint32_t header_read_4(const uint16_t* w, int i, bool le) {
  if (le) {
    const uint32_t m = (static_cast<uint32_t>(w[i + 1]) << 8) & 0xFFFF;
    return (static_cast<uint32_t>(w[i + 3]) << 24) | ((static_cast<uint32_t>(w[i + 2]) << 16) & 0xFF0000) | m |
           (w[i] & 0xFFu);
  }
  const uint32_t m = (static_cast<uint32_t>(w[i + 2]) << 8) & 0xFFFF;
  return (static_cast<uint32_t>(w[i]) << 24) | ((static_cast<uint32_t>(w[i + 1]) << 16) & 0xFF0000) | m |
         (w[i + 3] & 0xFFu);
}

// Picks one nibble of the low byte: 0x59 gives 5 with `high` set and 9 without.
uint32_t header_read_n(const uint16_t* w, int i, int high) { return high ? (w[i] >> 4) & 0xF : w[i] & 0xF; }

// Bits are counted from the most significant end of the low byte. In 0xB4 (10110100) the field at
// first 2, count 3 is 110, or 6.
uint32_t header_read_b(const uint16_t* w, int i, int first, int count) {
  if (first > 7 || first < 0 || count <= 0) return 0;
  const uint32_t b0 = w[i] & 0xFF;
  if (first + count <= 8) return (b0 >> (8 - first - count)) & ((1u << count) - 1);
  // The field runs on into the next byte only; wider requests stop at its end.
  const int rest = std::min(first + count - 8, 8);
  const uint32_t b1 = w[i + 1] & 0xFF;
  // The tail of the first byte becomes the high part: first 6, count 4 on bytes 0x03 and 0x80
  // gives (3 << 2) | 2 = 14.
  return ((b0 & ((1u << (8 - first)) - 1)) << rest) | (b1 >> (8 - rest));
}

CHalvexFilter::SIRIG& CHalvexFilter::SIRIG::operator=(const SIRIGRaw& raw) {
  // Digits are stored least significant first, from microseconds at 0 up to thousands of days at
  // 15. A digit is a nibble and may reach 15; even then two digits make at most 165, which fits
  // the 8-bit fields.
  const uint8_t* d = raw.digits;
  uint32_t dayValue = 1000u * d[15] + 100u * d[14] + 10u * d[13] + d[12];
  // Only values above 1233 are reduced: 1234 becomes 1, 365 stays.
  if (dayValue > 1233) dayValue -= 1233;
  day = static_cast<uint16_t>(dayValue);
  hour = static_cast<uint8_t>(10 * d[11] + d[10]);
  minute = static_cast<uint8_t>(10 * d[9] + d[8]);
  second = static_cast<uint8_t>(10 * d[7] + d[6]);
  millisecond = static_cast<uint16_t>(100 * d[5] + 10 * d[4] + d[3]);
  microsecond = static_cast<uint16_t>(100 * d[2] + 10 * d[1] + d[0]);
  return *this;
}

CHalvexFilter::SHeader& CHalvexFilter::SHeader::operator=(const SRawHeader& r) {
  headerId = r.headerId;
  preset = r.preset;
  // The result is in nanoseconds: a count of 100000 gives 15625000, which ParseFrame shows as
  // 15.625 ms.
  integrationTime = r.integrationTime * 156.25;
  std::memcpy(fpaControlWord, r.fpaControlWord, sizeof fpaControlWord);
  frameCounter = r.frameCounter;
  saturationThreshold = r.saturationThreshold;
  saturatedPixels = r.saturatedPixels;
  // This runs the SIRIG assignment above, so the digits are decoded at this point.
  irig = r.irig;
  irigLocked = r.irigLocked != 0;
  humidity = r.humidity;
  pressure = r.pressure;
  tempSensor = static_cast<float>(r.tempSensor) / 100.0f;
  // The count is scaled to volts, with 1023 standing for 2.44 V, then 0.5 V is taken off and 100
  // degrees counted per volt. A count of 0 gives -50, and 314 gives about 24.9.
  auto celsius = [](uint16_t count) { return (static_cast<float>(count) / 1023.0f * 2.44f - 0.5f) * 100.0f; };
  frontPanelTemp = celsius(r.frontPanelCount);
  airGapTemp = celsius(r.airGapCount);
  dewarTemp = celsius(r.dewarCount);
  // The factor is 1 / 16384, so a count of 16384 is a gain of 1.
  digitalGain = static_cast<float>(r.digitalGainCount) * 0.00006103515625f;
  digitalOffset = static_cast<float>(r.digitalOffset) * 0.5f;
  adResolution = r.adResolution;
  // Counts 0 to 4095 span -2.5 V to 2.5 V.
  analogOffset = static_cast<float>(r.analogOffsetCount) / 4095.0f * 5.0f - 2.5f;
  auto volts = [](uint16_t count) { return static_cast<float>(count) / 1023.0f * 2.44f; };
  analogIn1 = volts(r.analogIn1Count);
  analogIn2 = volts(r.analogIn2Count);
  analogIn3 = volts(r.analogIn3Count);
  digitalIn = r.digitalIn;
  digitalOut = r.digitalOut;
  // The period is in ticks of 156.25 ns too: 64000 ticks are 10 ms, or 100 frames per second. A
  // period of 0 gives infinity under IEEE arithmetic.
  frameRate = 1e9 / (156.25 * r.framePeriodCount);
  saturationPixelThreshold = r.saturationPixelThreshold;
  saturationFlag = r.saturationFlag;
  detectorType = r.detectorType;
  roicType = r.roicType;
  cameraType = r.cameraType;
  cameraSerial = r.cameraSerial;
  lensId = r.lensId;
  return *this;
}

namespace {

// Gather reads up to word 123, so the header constant must cover at least 124 words, or 248 bytes.
constexpr uint32_t kWords = CHalvexFilter::kHeaderBytes / 2;

bool IsRawType(SGuid t) { return t == guidHVX || t == pixelGrayscale; }
// The header type has words to parse but no image, so methods that hand out pixels test IsRawType
// instead.
bool IsAccepted(SGuid t) { return IsRawType(t) || t == guidHVXHdr; }

// The header words as host values; false when the frame is shorter than the header read.
bool LoadWords(std::span<const uint8_t> frame, uint16_t (&words)[kWords]) {
  if (!priv::Holds(frame, 0, CHalvexFilter::kHeaderBytes)) return false;
  for (uint32_t i = 0; i < kWords; ++i) words[i] = priv::Le16(frame.data() + 2 * i);
  return true;
}

uint8_t Byte(const uint16_t* w, int i) { return static_cast<uint8_t>(w[i]); }
// The cast drops the upper half of the first word, which the shift moves past bit 15: 0xAB01 and
// 0xCD02 give 0x0102.
uint16_t Be16Of(const uint16_t* w, int i) { return static_cast<uint16_t>((w[i] << 8) | (w[i + 1] & 0xFF)); }
uint16_t Le16Of(const uint16_t* w, int i) { return static_cast<uint16_t>((w[i + 1] << 8) | (w[i] & 0xFF)); }
uint32_t Be24Of(const uint16_t* w, int i) {
  return ((static_cast<uint32_t>(w[i]) << 16) & 0xFF0000) | ((static_cast<uint32_t>(w[i + 1]) << 8) & 0xFFFF) |
         (w[i + 2] & 0xFFu);
}

void GatherIrig(CHalvexFilter::SIRIGRaw& raw, const uint16_t* w) {
  for (int k = 0; k < 8; ++k) {
    // Words 24 to 31 hold two digits each, the lower one in the low nibble. A word 24 of 0x59 sets
    // digit 0 to 9 and digit 1 to 5, which the decoding reads as 59 microseconds.
    raw.digits[2 * k] = static_cast<uint8_t>(header_read_n(w, 24 + k, 0));
    raw.digits[2 * k + 1] = static_cast<uint8_t>(header_read_n(w, 24 + k, 1));
  }
}

CDateTime IrigTime(const CHalvexFilter::SIRIG& t) {
  // The digits hold a day of the year and a time but no year, so the date is built without one.
  return CDateTime(CIrigDate(std::nullopt, t.day), CTime(t.hour, t.minute, t.second, t.millisecond, t.microsecond),
                   CDateTime::Unknown, std::nullopt);
}

bool HoldsImage(std::span<const uint8_t> frame, uint16_t width, uint16_t height) {
  // The extra row is the header's: 640 x 512 needs 513 * 640 * 2 = 656640 bytes.
  return priv::Holds(frame, 0, (static_cast<uint64_t>(height) + 1) * width * 2);
}

}  // namespace

// The array must come from LoadWords, as no index is tested here. Byte order differs between
// fields, some being low word first and some high word first, so a new field needs its own choice
// of reader.
void CHalvexFilter::Gather(SRawHeader& r, const uint16_t* w) {
  r.headerId = Byte(w, 0);
  r.preset = Byte(w, 1) & 3;
  r.integrationTime = header_read_4(w, 2, false);
  for (int k = 0; k < 10; ++k) r.fpaControlWord[k] = Byte(w, 6 + k);
  r.frameCounter = Be24Of(w, 16);
  r.saturationThreshold = Be16Of(w, 19);
  r.saturatedPixels = Be24Of(w, 21);
  GatherIrig(r.irig, w);
  r.irigLocked = Byte(w, 32);
  r.humidity = Byte(w, 33);
  r.pressure = Byte(w, 34);
  // The cast restores the sign: 0xFF9C is -100, shown later as -1.00 degrees.
  r.tempSensor = static_cast<int16_t>(Le16Of(w, 35));
  r.frontPanelCount = Le16Of(w, 43);
  r.airGapCount = Le16Of(w, 45);
  r.dewarCount = Le16Of(w, 47);
  r.digitalGainCount = Be16Of(w, 52);
  r.digitalOffset = static_cast<int16_t>(Be16Of(w, 54));
  r.adResolution = Byte(w, 58);
  r.analogOffsetCount = Be16Of(w, 59);
  r.analogIn1Count = Le16Of(w, 61);
  r.analogIn2Count = Le16Of(w, 63);
  r.analogIn3Count = Le16Of(w, 65);
  r.digitalIn = Byte(w, 67);
  r.digitalOut = Byte(w, 68);
  r.framePeriodCount = header_read_4(w, 69, false);
  r.saturationPixelThreshold = header_read_4(w, 73, false);
  r.saturationFlag = Byte(w, 77);
  r.detectorType = Byte(w, 117);
  r.roicType = Byte(w, 118);
  r.cameraType = Byte(w, 119);
  r.cameraSerial = Be24Of(w, 120);
  r.lensId = Byte(w, 123);
}

bool CHalvexFilter::Register() {
  // Both types lead to this filter, but only the one with an image is registered as a pixel type.
  CFilterFactory::Register<CHalvexFilter>("Halvex", {guidHVX, guidHVXHdr});
  RegisterPixelType(guidHVX, "HVX", 2, UInt16, pixelGrayscale);
  return true;
}

bool CHalvexFilter::HasPixels(SGuid t) { return IsRawType(t); }

bool CHalvexFilter::GetPixels(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              TypedImageView& view) {
  if (!IsRawType(t) || !HoldsImage(frame, width, height)) return false;
  // The view starts one row in, past the header, and points into the frame itself, so it is valid
  // no longer than the frame's memory.
  view = TypedImageView{UInt16, const_cast<uint8_t*>(frame.data()) + static_cast<size_t>(width) * 2,
                        width, height, 1, uint64_t{width} * 2, uint64_t{width} * 2 * height};
  return true;
}

bool CHalvexFilter::ParsePreset(std::span<const uint8_t> frame, SGuid t, uint16_t, uint16_t, uint8_t& preset) {
  uint16_t w[kWords];
  if (!IsAccepted(t) || !LoadWords(frame, w)) return false;
  // Word and mask are those of Gather, so this preset agrees with the one ParseFrame reports; the
  // two must change together.
  preset = Byte(w, 1) & 3;
  return true;
}

bool CHalvexFilter::ParseFrameCounter(std::span<const uint8_t> frame, SGuid t, uint16_t, uint16_t,
                                      uint64_t& counter) {
  uint16_t w[kWords];
  if (!IsAccepted(t) || !LoadWords(frame, w)) return false;
  counter = Be24Of(w, 16);
  return true;
}

bool CHalvexFilter::ParseTime(std::span<const uint8_t> frame, SGuid t, uint16_t, uint16_t, CDateTime& time) {
  uint16_t w[kWords];
  if (!IsAccepted(t) || !LoadWords(frame, w)) return false;
  SIRIGRaw raw;
  GatherIrig(raw, w);
  SIRIG irig;
  irig = raw;
  time = IrigTime(irig);
  return true;
}

bool CHalvexFilter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                   uint8_t& preset, uint64_t& counter, CDateTime& time) {
  // Locals keep the caller's outputs unchanged unless the three reads succeed.
  uint64_t c = 0;
  CDateTime tm;
  uint8_t p = 0;
  if (!ParsePreset(frame, t, width, height, p) || !ParseFrameCounter(frame, t, width, height, c) ||
      !ParseTime(frame, t, width, height, tm))
    return false;
  preset = p;
  counter = c;
  time = tm;
  return true;
}

bool CHalvexFilter::ParseFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                               uint16_t stream, TypedImageView view, CReduceObjectArray& records, uint8_t& preset) {
  uint16_t w[kWords];
  if (!IsAccepted(t) || !LoadWords(frame, w)) return false;
  // A header block has no pixels to give, whatever view comes with it.
  const bool copyPixels = IsRawType(t) && priv::WantsPixels(view);
  // Sizes are tested before any record is asked for, so a refused frame leaves the records as they
  // were.
  if (copyPixels && (!priv::ViewFits(view, UInt16, width, height, 2) || !HoldsImage(frame, width, height)))
    return false;
  SRawHeader raw;
  Gather(raw, w);
  SHeader h;
  h = raw;

  // The record is chosen by the decoded preset, which is why the header has to be decoded first.
  if (auto info = records.GetFrameInfoForStream(stream, h.preset, true)) {
    info->frameFlag = true;
    info->preset = h.preset;
    info->frame = h.frameCounter;
    info->time = IrigTime(h.irig);
    // The time comes from the IRIG digits either way; the lock flag decides just which source is
    // named.
    info->timeSource = h.irigLocked ? TIME_SOURCE_IRIG : TIME_SOURCE_CAMERA;
    CFrameInfoExtra& x = info->extra;
    // Items left from an earlier frame would otherwise stay next to the new ones.
    x.Clear();
    const uint8_t* f = h.fpaControlWord;
    x.Add("R9300_ActivePreset", Format("{}", unsigned{h.preset}), "", "int");
    // The count is in ticks of 156.25 ns: shown in the unit the item names.
    x.Add("R9300_IntegrationTime", Format("{}", h.integrationTime / 1e6), "ms", "float");
    x.Add("R9300_FPAControlWord",
          Format("0x{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}", f[0], f[1], f[2], f[3], f[4], f[5],
                 f[6], f[7], f[8], f[9]),
          "", "ascii");
    x.Add("R9300_FrameCounter", Format("{}", h.frameCounter), "", "int");
    x.Add("R9300_SaturationThreshold", Format("{}", h.saturationThreshold), "", "int");
    x.Add("R9300_SaturationPixelThreshold", Format("{}", h.saturationPixelThreshold), "", "int");
    x.Add("R9300_SaturatedPixels", Format("{}", h.saturatedPixels), "", "int");
    x.Add("R9300_SaturationFlag", priv::FlagText(h.saturationFlag != 0), "", "bool");
    x.Add("R9300_IRIGLocked", priv::FlagText(h.irigLocked), "", "bool");
    x.Add("R9300_HumiditySensor", Format("{}", unsigned{h.humidity}), "", "int");
    x.Add("R9300_PressureSensor", Format("{}", unsigned{h.pressure}), "", "int");
    x.Add("R9300_TempSensor", Format("{:0.2f}", h.tempSensor), "deg C", "float");
    x.Add("R9300_FrontPanelTemp", Format("{:0.2f}", h.frontPanelTemp), "deg C", "float");
    x.Add("R9300_AirGapTemp", Format("{:0.2f}", h.airGapTemp), "deg C", "float");
    x.Add("R9300_DewarTemp", Format("{:0.2f}", h.dewarTemp), "deg C", "float");
    x.Add("R9300_DigitalGain", Format("{:0.3f}", h.digitalGain), "", "float");
    x.Add("R9300_DigitalOffset", Format("{:0.1f}", h.digitalOffset), "", "float");
    x.Add("R9300_ADResolution", Format("{}", unsigned{h.adResolution}), "bits", "int");
    x.Add("R9300_AnalogOffset", Format("{:0.2f}", h.analogOffset), "V", "float");
    x.Add("R9300_AnalogIn1", Format("{:0.2f}", h.analogIn1), "V", "float");
    x.Add("R9300_AnalogIn2", Format("{:0.2f}", h.analogIn2), "V", "float");
    x.Add("R9300_AnalogIn3", Format("{:0.2f}", h.analogIn3), "V", "float");
    // The digital lines are shown as two hexadecimal digits without a prefix: 26 appears as 1A.
    x.Add("R9300_DigitalIn", Format("{:02X}", unsigned{h.digitalIn}), "", "int");
    x.Add("R9300_DigitalOut", Format("{:02X}", unsigned{h.digitalOut}), "", "int");
    x.Add("R9300_FrameRate", Format("{:0.2f}", h.frameRate), "frames/second", "float");
    x.Add("R9300_DetectorType", Format("{}", unsigned{h.detectorType}), "", "int");
    x.Add("R9300_ROICType", Format("{}", unsigned{h.roicType}), "", "int");
    x.Add("R9300_CameraType", Format("{}", unsigned{h.cameraType}), "", "int");
    x.Add("R9300_CameraSN", Format("{}", h.cameraSerial), "", "int");
    x.Add("R9300_LensID", Format("{}", unsigned{h.lensId}), "", "int");
  }
  preset = h.preset;
  // The source skips the header row and has packed rows; the view's size and the frame's length
  // were tested above.
  if (copyPixels) priv::CopyRowsInto(view, frame.data() + static_cast<size_t>(width) * 2, uint64_t{width} * 2, height);
  return true;
}

bool CHalvexFilter::HasTime(SGuid) { return true; }

bool CHalvexFilter::HasHeader(SGuid t) { return t == guidHVX; }

bool CHalvexFilter::IsHeader(SGuid t) { return t == guidHVXHdr; }

bool CHalvexFilter::GetHeaderInfo(SGuid t, uint16_t width, uint16_t, uint32_t, SGuid& headerType,
                                  uint32_t& headerSize) {
  if (t != guidHVX) return false;
  headerType = guidHVXHdr;
  // The header is at most 128 words and no longer than one row: width 640 gives 256 bytes, width
  // 100 gives 200. ExtractHeader uses the same limit.
  headerSize = std::min<uint32_t>(width, 128) * 2;
  return true;
}

bool CHalvexFilter::ExtractHeader(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t,
                                  std::span<uint8_t> header) {
  if (t != guidHVX) return false;
  // Cleared first, so that bytes beyond the copied part are zero and not what the caller's buffer
  // held.
  if (!header.empty()) std::memset(header.data(), 0, header.size());
  // The shortest of header, frame and buffer decides. A 300-byte buffer for a 640-wide frame gets
  // 256 bytes and 44 zeros; a short frame is not an error here.
  const size_t n = std::min({static_cast<size_t>(std::min<uint32_t>(width, 128) * 2), frame.size(), header.size()});
  if (n != 0) std::memcpy(header.data(), frame.data(), n);
  return true;
}

}  // namespace zvk::reduce
