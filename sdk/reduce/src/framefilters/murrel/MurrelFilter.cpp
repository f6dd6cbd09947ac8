// The R9100 header filter: header words to records and texts, and back.

#include "zvk/reduce/MurrelFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "framefilters/FrameFilterSupport.h"
#include "../FrameBytes.h"
#include "zvk/Format.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

// Translates between the header in a frame's first row and SHeader, whose values are mostly spread
// one byte to a 16-bit word, high byte first. The Parse methods test the pixel type and the frame
// length, then read through ParseHeader or straight from the words they need. ParseHeader and
// EncodeHeader take a bare pointer and check nothing, so the caller must make sure the header
// fits. ParseFrame turns the decoded header into records and copies the pixels, which start one
// row into the frame.
constexpr uint16_t kHeaderWords = 96;

// The general grayscale type counts as raw too, so such a frame is read as header row plus pixels;
// guidIDGHdr is a header block alone.
bool IsRawType(SGuid t) { return t == guidIDG || t == pixelGrayscale; }
bool IsAccepted(SGuid t) { return IsRawType(t) || t == guidIDGHdr; }

// Byte offset of word n: words from 69 on sit 90 bytes earlier in frames narrower than 96.
uint32_t WordOffset(uint32_t n, uint16_t width) { return n >= 69 && width < kHeaderWords ? 2 * n - 90 : 2 * n; }

// Every header read goes through WordOffset, so callers use the same word numbers for wide and
// narrow frames. Word 72 is at byte 144 in a frame 320 wide and at byte 54 in one 64 wide.
uint32_t Word(const uint8_t* words, uint32_t n, uint16_t width) { return priv::Le16(words + WordOffset(n, width)); }

// Leaves the high byte of the word as it was, unlike SetWord, which replaces both bytes.
void SetLowByte(uint8_t* words, uint32_t n, uint16_t width, uint32_t value) {
  words[WordOffset(n, width)] = static_cast<uint8_t>(value);
}

void SetWord(uint8_t* words, uint32_t n, uint16_t width, uint32_t value) {
  priv::PutLe16(words + WordOffset(n, width), static_cast<uint16_t>(value));
}

// Two decimal digits, one to a nibble: 0x59 gives 59. Nibbles above 9 are not refused, so 0x1F
// gives 25 and the largest result is 165.
uint32_t Bcd2(uint32_t v) { return ((v >> 4) & 0xF) * 10 + (v & 0xF); }
// Keeps the last two decimal digits: 59 becomes 0x59, and 123 becomes 0x23.
uint32_t Bcd2Encode(int32_t v) { return static_cast<uint32_t>((((v / 10) % 10) << 4) | (v % 10)) & 0xFF; }

// The low byte of the count is in word `low`, its top four bits in the next word. The factor is
// 2.4 / 1024, so a count of 320 gives 0.75, less 0.5 is 0.25, times 100 is 25 degrees; a count of
// 0 gives -50.
float TempFromWords(const uint8_t* words, uint32_t low, uint16_t width) {
  const uint32_t count = ((Word(words, low + 1, width) << 8) & 0xF00) | (Word(words, low, width) & 0xFF);
  return (static_cast<float>(count) * 0.00234375f - 0.5f) * 100.0f;
}

// The 12-bit count of a temperature; a value no count can hold saturates instead of
// overflowing the conversion.
int64_t TempCount(float celsius) {
  // The inverse of TempFromWords, in double: 25 degrees gives 0.75 / 2.4 * 1024 = 320. The
  // fraction is cut off, not rounded.
  const double count = std::trunc(((static_cast<double>(celsius) / 100) + 0.5) / 2.4 * 1024);
  // True only for NaN, which would pass through the clamp and make the integer conversion
  // undefined.
  if (!(count == count)) return 0;
  return static_cast<int64_t>(std::clamp(count, -2147483648.0, 2147483647.0));
}

bool HoldsHeader(std::span<const uint8_t> frame, uint16_t width) {
  return priv::Holds(frame, 0, CMurrelFilter::HeaderBytes(width));
}

// A raw frame's header row and pixels.
bool HoldsImage(std::span<const uint8_t> frame, uint16_t width, uint16_t height) {
  return priv::Holds(frame, 0, (static_cast<uint64_t>(height) + 1) * width * 2);
}

}  // namespace

bool CMurrelFilter::Register() {
  CFilterFactory::Register<CMurrelFilter>("Murrel", {guidIDG, guidIDGHdr});
  RegisterPixelType(guidIDG, "IACF", 2, UInt16, pixelGrayscale);
  return true;
}

// Needs a buffer that HoldsHeader has accepted for the same width, since the word offsets depend
// on it. It fills the fields without judging them and always returns true.
bool CMurrelFilter::ParseHeader(SHeader& h, const void* data, uint16_t width) {
  const auto* w = static_cast<const uint8_t*>(data);
  auto word = [&](uint32_t n) { return Word(w, n, width); };
  h.preset = static_cast<uint8_t>((word(1) >> 4) & 3);
  // Four words give one byte each, most significant first: 0x00, 0x01, 0x02, 0x03 make 0x00010203.
  // The control and window words below are built the same way.
  h.integrationTime = (word(2) << 24) | (word(3) << 16) | (word(4) << 8) | word(5);
  h.frameCounter = (word(18) << 8) | word(19);
  h.fpaControlWord = (word(6) << 24) | (word(7) << 16) | (word(8) << 8) | word(9);
  h.fpaWindowWord = (word(10) << 24) | (word(11) << 16) | (word(12) << 8) | word(13);
  h.resolution = word(20);
  h.saturationFlag = static_cast<uint8_t>(word(21) & 0x80);
  // The low nibble of word 21 tops a 20-bit count; bit 7 of the same word is the flag taken above.
  h.saturation = ((word(21) & 0x0F) << 16) | (word(22) << 8) | word(23);
  // Four BCD digits of the day, thousands and hundreds in word 76, tens and units in word 75: 0x01
  // and 0x23 give day 123.
  const uint32_t r = ((word(76) << 8) | word(75)) & 0xFFFF;
  int32_t day = static_cast<int32_t>(((r >> 12) & 0xF) * 1000 + ((r >> 8) & 0xF) * 100 + ((r >> 4) & 0xF) * 10 + (r & 0xF));
  // Days above 1233 are shifted down, so 1234 becomes 1. Whatever still exceeds 999 is then held
  // at 999.
  if (day > 1233) day -= 1233;
  h.dayOfYear = std::min(day, 999);
  h.hour = static_cast<int32_t>(Bcd2(word(74)));
  h.minute = static_cast<int32_t>(Bcd2(word(73)));
  h.second = static_cast<int32_t>(Bcd2(word(72)));
  const uint32_t w69 = word(69), w70 = word(70), w71 = word(71);
  // Six BCD digits run from word 71 down to word 69, and word 70 is split between the two values:
  // 0x12, 0x34, 0x56 give 123 ms and 456 us.
  h.millisecond = static_cast<int32_t>(100 * ((w71 >> 4) & 0xF) + 10 * (w71 & 0xF) + ((w70 >> 4) & 0xF));
  h.microsecond = static_cast<int32_t>(100 * (w70 & 0xF) + 10 * ((w69 >> 4) & 0xF) + (w69 & 0xF));
  h.frontPanelTemp = TempFromWords(w, 88, width);
  h.airGapTemp = TempFromWords(w, 90, width);
  h.dewarTemp = TempFromWords(w, 92, width);
  return true;
}

// Writes into the caller's buffer in place and touches just the words it names, so the others keep
// their content. The layout mirrors ParseHeader; a change to one needs the same change in the
// other.
bool CMurrelFilter::EncodeHeader(SHeader& h, void* data, uint16_t width) {
  auto* w = static_cast<uint8_t*>(data);
  auto low = [&](uint32_t n, uint32_t value) { SetLowByte(w, n, width, value); };
  low(1, static_cast<uint32_t>(h.preset) << 4);
  for (uint32_t i = 0; i < 4; ++i) {
    // Shifts of 24, 16, 8 and 0 put the most significant byte in the lowest word; SetLowByte drops
    // the bits above the byte.
    const uint32_t shift = 24 - 8 * i;
    low(2 + i, h.integrationTime >> shift);
    low(6 + i, h.fpaControlWord >> shift);
    low(10 + i, h.fpaWindowWord >> shift);
  }
  low(18, h.frameCounter >> 8);
  low(19, h.frameCounter);
  low(20, h.resolution);
  // Bit 23 lands as 0x80 in word 21, where ParseHeader looks for the flag.
  const uint32_t v = h.saturationFlag != 0 ? (h.saturation | 0x800000u) : h.saturation;
  low(21, v >> 16);
  low(22, v >> 8);
  low(23, v);
  low(77, 0);
  low(78, 0);
  low(79, 0);
  low(80, 0xC0);
  low(81, 0x0D);
  const float temps[3] = {h.frontPanelTemp, h.airGapTemp, h.dewarTemp};
  for (uint32_t i = 0; i < 3; ++i) {
    const auto count = static_cast<uint32_t>(TempCount(temps[i]));
    // Low byte first here, the reverse of the multi-word values above, to match TempFromWords.
    low(88 + 2 * i, count);
    low(89 + 2 * i, count >> 8);
  }
  const int32_t us = h.microsecond, ms = h.millisecond, d = h.dayOfYear;
  SetWord(w, 69, width, static_cast<uint32_t>((((us / 10) % 10) << 4) | (us % 10)) & 0xFF);
  // Units of the milliseconds and hundreds of the microseconds share this word: 123 ms and 456 us
  // give 0x34.
  SetWord(w, 70, width, static_cast<uint32_t>(((ms % 10) << 4) | ((us / 100) % 10)) & 0xFF);
  SetWord(w, 71, width, static_cast<uint32_t>((((ms / 100) % 10) << 4) | ((ms / 10) % 10)) & 0xFF);
  SetWord(w, 72, width, Bcd2Encode(h.second));
  SetWord(w, 73, width, Bcd2Encode(h.minute));
  SetWord(w, 74, width, Bcd2Encode(h.hour));
  SetWord(w, 75, width, Bcd2Encode(d));
  SetWord(w, 76, width, static_cast<uint32_t>((((d / 1000) % 10) << 4) | ((d / 100) % 10)) & 0xFF);
  return true;
}

// The header holds a day of the year but no year, so the date goes out with the year unset. The
// narrowing casts lose nothing on decoded values: Bcd2 yields at most 165 and the day is at most
// 999.
CDateTime CMurrelFilter::HeaderTime(const SHeader& h) {
  const CTime t(static_cast<uint8_t>(h.hour), static_cast<uint8_t>(h.minute), static_cast<uint8_t>(h.second),
                static_cast<uint16_t>(h.millisecond), static_cast<uint16_t>(h.microsecond));
  return CDateTime(CIrigDate(std::nullopt, static_cast<uint16_t>(h.dayOfYear)), t, CDateTime::Unknown, std::nullopt);
}

// The count plus 93 is in steps of 80 ns, so a count of 12407 gives 12500 * 8e-8 * 1000 = 1 ms.
double CMurrelFilter::IntegrationTimeMs(const SHeader& h) {
  // In 64 bits: a count near 2^32 plus the offset would wrap a 32-bit sum.
  return static_cast<double>(static_cast<int64_t>(h.integrationTime) + 93) * 8e-8 * 1000;
}

bool CMurrelFilter::HasPixels(SGuid t) { return IsRawType(t); }

bool CMurrelFilter::GetPixels(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              TypedImageView& view) {
  if (!IsRawType(t) || !HoldsImage(frame, width, height)) return false;
  // The view points into the frame past its header row and copies nothing, so it is usable only
  // while the frame's buffer lives.
  view = TypedImageView{};
  view.type = UInt16;
  view.data = const_cast<uint8_t*>(frame.data()) + static_cast<size_t>(width) * 2;
  view.width = width;
  view.height = height;
  view.depth = 1;
  view.rowStride = static_cast<uint64_t>(width) * 2;
  view.planeStride = view.rowStride * height;
  return true;
}

bool CMurrelFilter::ParsePreset(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t, uint8_t& preset) {
  if (!IsAccepted(t) || !HoldsHeader(frame, width)) return false;
  // Reads one word instead of decoding the whole header; the expression must stay equal to the one
  // in ParseHeader.
  preset = static_cast<uint8_t>((Word(frame.data(), 1, width) >> 4) & 3);
  return true;
}

bool CMurrelFilter::ParseFrameCounter(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t,
                                      uint64_t& counter) {
  if (!IsAccepted(t) || !HoldsHeader(frame, width)) return false;
  // Sixteen bits from two words: 0x12 and 0x34 give 0x1234, or 4660. The counter therefore wraps
  // after 65535.
  counter = (Word(frame.data(), 18, width) << 8) | Word(frame.data(), 19, width);
  return true;
}

bool CMurrelFilter::ParseTime(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t, CDateTime& time) {
  if (!IsAccepted(t) || !HoldsHeader(frame, width)) return false;
  SHeader h;
  ParseHeader(h, frame.data(), width);
  time = HeaderTime(h);
  return true;
}

bool CMurrelFilter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t,
                                   uint8_t& preset, uint64_t& counter, CDateTime& time) {
  if (!IsAccepted(t) || !HoldsHeader(frame, width)) return false;
  SHeader h;
  ParseHeader(h, frame.data(), width);
  preset = h.preset;
  counter = h.frameCounter;
  time = HeaderTime(h);
  return true;
}

bool CMurrelFilter::ParseFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                               uint16_t stream, TypedImageView view, CReduceObjectArray& records, uint8_t& preset) {
  if (!IsAccepted(t) || (view.type != UInt16 && view.type != InvalidDataType)) return false;
  if (!HoldsHeader(frame, width)) return false;
  // A header block has no pixels to give, whatever view comes with it.
  const bool copyPixels = IsRawType(t) && priv::WantsPixels(view);
  // All refusals come before the first record is touched, so a failed call leaves records and
  // preset unchanged.
  if (copyPixels && (!priv::ViewFits(view, UInt16, width, height, 2) || !HoldsImage(frame, width, height)))
    return false;

  SHeader h;
  ParseHeader(h, frame.data(), width);

  if (auto cal = records.GetObjectByTypeForStream<CCyanelFactoryCalReduceObject>(stream, h.preset, true)) {
    // The header gives Celsius and this record takes kelvin; 25 degrees is stored as 298.15.
    cal->TSTemp0 = static_cast<float>(static_cast<double>(h.frontPanelTemp) + 273.15);
    cal->TSTemp1 = static_cast<float>(static_cast<double>(h.airGapTemp) + 273.15);
    cal->TSTemp2 = static_cast<float>(static_cast<double>(h.dewarTemp) + 273.15);
  }
  auto info = records.GetFrameInfoForStream(stream, h.preset, true);
  if (auto words = records.GetObjectByTypeForStream<CMurrelFrameInfoReduceObject>(stream, h.preset, true)) {
    // The header row of a narrow frame is shorter than 192 bytes; what lies past the frame
    // stays zero.
    std::memset(words->headerWords, 0, sizeof words->headerWords);
    std::memcpy(words->headerWords, frame.data(), std::min<size_t>(sizeof words->headerWords, frame.size()));
    // Tells how many of the copied words belong to the header: 64 for a frame 64 wide, although
    // the copy may run on into its first pixel row.
    words->headerWordCount = std::min<uint16_t>(width, kHeaderWords);
    words->valid = true;
    words->preset = h.preset;
    words->frame = h.frameCounter;
  }
  if (info) {
    info->frameFlag = true;
    info->preset = h.preset;
    info->time = HeaderTime(h);
    info->timeSource = TIME_SOURCE_IRIG;
    info->frame = h.frameCounter;
    CFrameInfoExtra& x = info->extra;
    // The record may be reused from an earlier frame, so its old items go before the new ones are
    // added.
    x.Clear();
    x.Add("MR_ActivePreset", Format("{}", static_cast<int>(h.preset)), "", "int");
    x.Add("MR_IntegrationTime", Format("{:f}", IntegrationTimeMs(h)), "ms", "float");
    x.Add("MR_FrameCounter", Format("{}", h.frameCounter), "", "int");
    x.Add("MR_SaturationFlag", priv::FlagText(h.saturationFlag != 0), "", "bool");
    x.Add("MR_Saturation", Format("{}", h.saturation), "", "int");
    x.Add("MR_FPAControlWord", Format("{:08X}", h.fpaControlWord), "", "int");
    x.Add("MR_FPAWindowWord", Format("{:08X}", h.fpaWindowWord), "", "int");
    x.Add("MR_Resolution", Format("{}", h.resolution), "bits", "int");
    x.Add("MR_FrontPannelTemp", Format("{:f}", h.frontPanelTemp), "deg C", "float");
    x.Add("MR_AirGapTemp", Format("{:f}", h.airGapTemp), "deg C", "float");
    x.Add("MR_DewarTemp", Format("{:f}", h.dewarTemp), "deg C", "float");
  }
  if (copyPixels) priv::CopyRowsInto(view, frame.data() + static_cast<size_t>(width) * 2, uint64_t{width} * 2, height);
  preset = h.preset;
  return true;
}

bool CMurrelFilter::HasTime(SGuid) { return true; }

bool CMurrelFilter::HasHeader(SGuid t) { return t == guidIDG; }

bool CMurrelFilter::IsHeader(SGuid t) { return t == guidIDGHdr; }

// Reports the size ExtractHeader fills: 192 bytes for a frame 640 wide, 128 bytes for one 64 wide.
bool CMurrelFilter::GetHeaderInfo(SGuid t, uint16_t width, uint16_t, uint32_t, SGuid& headerType,
                                  uint32_t& headerSize) {
  if (t != guidIDG) return false;
  headerType = guidIDGHdr;
  headerSize = std::min<uint32_t>(width, kHeaderWords) * 2;
  return true;
}

bool CMurrelFilter::ExtractHeader(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t,
                                  std::span<uint8_t> header) {
  if (t != guidIDG) return false;
  // Cleared in full first, because the copy may end early on a narrow frame, a short frame or a
  // small buffer; the rest then reads as zero.
  if (!header.empty()) std::memset(header.data(), 0, header.size());
  const size_t n = std::min({static_cast<size_t>(std::min<uint32_t>(width, kHeaderWords) * 2), frame.size(),
                             header.size()});
  if (n != 0) std::memcpy(header.data(), frame.data(), n);
  return true;
}

}  // namespace zvk::reduce
