// The Brisel filter: IIMS records and checked YRDO lines to the Lorvane records and
// twenty-six items, masked pixels, and frames built from acquisition buffers.
//
// The stored records are little-endian, as the host is: they are copied into the packed
// structures as they stand.

#include "zvk/reduce/BriselFilter.h"

#include <cstddef>
#include <cstring>

#include "framefilters/FrameFilterSupport.h"
#include "../FrameBytes.h"
#include "BriselPixelsAvx2.h"
#include "zvk/CpuFeatures.h"
#include "zvk/PixelType.h"
#include "zvk/Values.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

// Decodes frames of width x height 16-bit samples followed by a trailer, either "IIMS" and a
// stored record or a checked "YRDO" line. The parse methods locate the trailer through TrailerOf
// and copy it out; ParseFrame first turns a line into the same record form, so one path fills the
// output records for both kinds. That conversion carries the wrap count of the frame counter from
// call to call, so lines have to pass through it in frame order. CheckForTrigger and StoreFrame
// work on acquisition buffers, where in the IIMS layout the images come first, then one magic,
// then the records.
constexpr uint64_t kRecord = sizeof(InfoImageStruct);
constexpr uint64_t kLine = sizeof(VideoImageInfo);

bool IsAccepted(SGuid t) { return t == guidBrisel || t == pixelGrayscale; }

// The first factor is widened so that the product is 64-bit: 65535 x 65535 x 2 is 8589672450, too
// large for 32 bits. The result doubles as the trailer's offset.
uint64_t ImageBytes(uint16_t width, uint16_t height) { return uint64_t{width} * height * 2; }

enum class ETrailer { None, Iims, Yrdo };

// Which trailer the frame holds whole.
ETrailer TrailerOf(std::span<const uint8_t> frame, uint16_t width, uint16_t height) {
  // None also stands for a trailer that is cut short. A record lies behind its magic, hence 4 +
  // kRecord bytes, while the magic of a line is part of the line and already counted in kLine.
  const uint64_t at = ImageBytes(width, height);
  if (!priv::Holds(frame, at, 4)) return ETrailer::None;
  const uint8_t* p = frame.data() + at;
  if (std::memcmp(p, "IIMS", 4) == 0 && priv::Holds(frame, at, 4 + kRecord)) return ETrailer::Iims;
  if (std::memcmp(p, "YRDO", 4) == 0 && priv::Holds(frame, at, kLine)) return ETrailer::Yrdo;
  return ETrailer::None;
}

// The trailer time from its fields: IRIG when bit 0 of the flags says so, else the stamp.
CDateTime TrailerTime(uint8_t flags, int64_t stamp, uint16_t day, uint8_t h, uint8_t m, uint8_t s, uint32_t us,
                      uint8_t year) {
  if ((flags & 1) == 0) return priv::FiletimeOfMicroseconds(stamp);
  // Bit 2 marks the year as unknown: flags 5 give an IRIG time without a year, flags 1 with year
  // 24 give 2024.
  const std::optional<int16_t> y = (flags & 4) ? std::nullopt : std::optional<int16_t>(static_cast<int16_t>(2000 + year));
  return priv::IrigDateTime(y, day, h, m, s, us);
}

CDateTime RecordTime(const InfoImageStruct& r) {
  return TrailerTime(r.timeFlags, r.timestamp, r.day, r.hour, r.minute, r.second, r.microsecondsInSecond,
                     r.yearOffset);
}

CDateTime LineTime(const VideoImageInfo& l) {
  return TrailerTime(l.timeFlags, l.timestamp, l.day, l.hour, l.minute, l.second, l.microsecondsInSecond,
                     l.yearOffset);
}

template <class T>
T At(std::span<const uint8_t> frame, uint64_t offset) {
  // Copied out because the frame may sit at an address where a cast pointer would be misaligned.
  // Bounds are not tested here; TrailerOf has to have accepted the frame first.
  T value;
  std::memcpy(&value, frame.data() + offset, sizeof value);
  return value;
}

}  // namespace

bool CBriselFilter::Register() {
  CFilterFactory::Register<CBriselFilter>("Brisel", {guidBrisel});
  RegisterPixelType(guidBrisel, "Brisel", 2, UInt16, pixelGrayscale);
  return true;
}

// The tests come before the first write, so a refused line leaves the record and the counter state
// untouched. Fields the line does not supply, such as inputSignalGrabbed, keep the caller's
// values, which is why ParseFrame hands in a zeroed record.
bool CBriselFilter::VideoImageInfoToInfoImageStruct(InfoImageStruct* record, const VideoImageInfo* line) {
  if (record == nullptr || line == nullptr || record->size <= 108) return false;
  if (std::memcmp(line->magic, "YRDO", 4) != 0 || line->version != 1 || line->wordCount != 48) return false;
  uint8_t bytes[kLine];
  std::memcpy(bytes, line, kLine);
  uint32_t sum = 0;
  // The first 47 of the 48 words are summed and compared modulo 2^16: a sum of 0x12345 matches a
  // checksum of 0x2345. The sum stays below 2^22, so 32 bits hold it.
  for (int i = 0; i < 47; ++i) sum += priv::Le16(bytes + 2 * i);
  if ((sum & 0xFFFF) != line->checksum) return false;

  InfoImageStruct& r = *record;
  r.size = 109;
  // Bit 0 marks a record made from a line, bit 1 further down one with lock-in data. ParseFrame
  // passes the word on as SourceKind, so a line gives 1 or 3 there.
  r.flags |= 1;
  r.timestamp = line->timestamp;
  const uint32_t counter = line->frameCounter;
  // Kept as the cameras' readers have always done it: a drop from above 2^31 counts as a
  // wrap, so frames read out of order can add a spurious 2^32.
  if (m_lastCounter > 0x80000000u && counter < m_lastCounter) m_counterHigh += uint64_t{1} << 32;
  // The high part moves in steps of 2^32, so the OR leaves the camera's 32 bits intact: after
  // 0xFFFFFFFF a counter of 0 becomes 4294967296. The last counter is replaced after the
  // comparison, which needs the previous value.
  r.frameCounter = m_counterHigh | counter;
  m_lastCounter = counter;
  r.numPresets = line->numPresets;
  // One field is split into its two nibbles: 0x32 gives low 2 and high 3.
  r.videoPresetLow = line->videoPreset & 0x0F;
  r.videoPresetHigh = line->videoPreset >> 4;
  r.activePreset = line->activePreset;
  r.pageIndex = line->pageIndex;
  r.detectorTemp = line->detectorTemp;
  for (int k = 0; k < 4; ++k) r.sensorTemp[k] = line->sensorTemp[k];
  r.masterClock = line->masterClock;
  // One is added to the stored count before the division by the clock: 9999 at 10 MHz is 10000
  // ticks, or 1000 us.
  r.integrationTimeUs = static_cast<float>(static_cast<uint32_t>(line->integrationCount + 1u)) / line->masterClock * 1e6f;
  r.frameRate = line->masterClock / static_cast<float>(line->framePeriodCount);
  r.filterPosition = line->filterPosition;
  // Bits 0, 2 and 3 become flags of their own, and bit 1 tells further down whether the lock-in
  // fields are taken. A status of 0x0D sets the three flags and leaves the lock-in fields as they
  // were.
  const uint16_t status = line->statusFlags;
  r.externalTrigger = status & 1;
  r.dataDisable = (status >> 2) & 1;
  r.lensChange = (status >> 3) & 1;
  r.triggerInput = line->triggerInput;
  r.timeFlags = line->timeFlags;
  r.day = line->day;
  r.hour = line->hour;
  r.minute = line->minute;
  r.second = line->second;
  r.microsecondsInSecond = line->microsecondsInSecond;
  r.yearOffset = line->yearOffset;
  if (status & 2) {
    r.flags |= 2;
    r.lockinAux = line->lockinAux;
    r.lockinPeriod = line->lockinPeriod;
    r.lockinPhase = line->lockinPhase;
    // Bit 0 is the minimum, bit 1 the maximum, and bits 2 to 4 the signal number: 0x16 gives 0, 1
    // and 5.
    const uint16_t lf = line->lockinFlags;
    r.lockinMin = lf & 1;
    r.lockinMax = (lf >> 1) & 1;
    r.signalNumber = (lf >> 2) & 7;
    for (int k = 0; k < 4; ++k) r.lockinMeanValue[k] = line->lockinMeanValue[k];
  }
  return true;
}

bool CBriselFilter::HasPixels(SGuid t) { return t == guidBrisel; }

bool CBriselFilter::GetPixels(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              TypedImageView& view) {
  if (!IsAccepted(t) || !priv::Holds(frame, 0, ImageBytes(width, height))) return false;
  // The view points into the frame itself, so it is valid no longer than the frame's memory and a
  // write through it changes the frame. The samples still carry their preset bits, unlike the copy
  // ParseFrame makes.
  view = TypedImageView{UInt16, const_cast<uint8_t*>(frame.data()), width, height, 1, uint64_t{width} * 2,
                        ImageBytes(width, height)};
  return true;
}

bool CBriselFilter::ParsePreset(std::span<const uint8_t> frame, SGuid t, uint16_t, uint16_t, uint8_t& preset) {
  if (!IsAccepted(t) || !priv::Holds(frame, 0, 2)) return false;
  // The preset is the top two bits of the first sample: 0xC123 gives 3. Two bytes are enough, so
  // no trailer is needed here.
  preset = static_cast<uint8_t>(priv::Le16(frame.data()) >> 14);
  return true;
}

bool CBriselFilter::ParseFrameCounter(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                      uint64_t& counter) {
  if (!IsAccepted(t)) return false;
  const uint64_t at = ImageBytes(width, height);
  switch (TrailerOf(frame, width, height)) {
    case ETrailer::Iims:
      // The 4 skips the magic, which is not part of the stored record; a line includes its magic
      // and is read from the trailer's start.
      counter = At<uint64_t>(frame, at + 4 + offsetof(InfoImageStruct, frameCounter));
      return true;
    case ETrailer::Yrdo:
      // This is the 32-bit count as stored. The wraps are added in the conversion ParseFrame uses,
      // so a frame numbered 4294967296 there is 0 here.
      counter = At<uint32_t>(frame, at + offsetof(VideoImageInfo, frameCounter));
      return true;
    default:
      return false;
  }
}

bool CBriselFilter::ParseTime(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              CDateTime& time) {
  if (!IsAccepted(t)) return false;
  const uint64_t at = ImageBytes(width, height);
  switch (TrailerOf(frame, width, height)) {
    case ETrailer::Iims:
      time = RecordTime(At<InfoImageStruct>(frame, at + 4));
      return true;
    case ETrailer::Yrdo:
      time = LineTime(At<VideoImageInfo>(frame, at));
      return true;
    default:
      return false;
  }
}

bool CBriselFilter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                   uint8_t& preset, uint64_t& counter, CDateTime& time) {
  // Results go to locals first, so the caller's three outputs change together or not at all.
  uint64_t c = 0;
  CDateTime tm;
  uint8_t p = 0;
  if (!ParseFrameCounter(frame, t, width, height, c) || !ParseTime(frame, t, width, height, tm) ||
      !ParsePreset(frame, t, width, height, p))
    return false;
  preset = p;
  counter = c;
  time = tm;
  return true;
}

// The view is tested and a line converted before the records are touched, so a refused frame
// leaves them as they were. The preset, however, is already set when a line fails its check.
bool CBriselFilter::ParseFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                               uint16_t stream, TypedImageView view, CReduceObjectArray& records, uint8_t& preset) {
  if (!IsAccepted(t)) return false;
  const ETrailer kind = TrailerOf(frame, width, height);
  if (kind == ETrailer::None || !priv::Holds(frame, 0, 2)) return false;
  const bool copyPixels = priv::WantsPixels(view);
  if (copyPixels && !priv::ViewFits(view, UInt16, width, height, 2)) return false;
  const uint8_t framePreset = static_cast<uint8_t>(priv::Le16(frame.data()) >> 14);
  preset = framePreset;

  const uint64_t at = ImageBytes(width, height);
  InfoImageStruct r;
  if (kind == ETrailer::Iims) {
    r = At<InfoImageStruct>(frame, at + 4);
  } else {
    // The conversion fills part of the record and ORs into its flags, so it must start from zeros.
    // The size has to be set beforehand, since the conversion refuses a record of 108 or less.
    std::memset(&r, 0, sizeof r);
    r.size = 109;
    const VideoImageInfo line = At<VideoImageInfo>(frame, at);
    if (!VideoImageInfoToInfoImageStruct(&r, &line)) return false;
  }

  auto info = records.GetFrameInfoForStream(stream, framePreset, true);
  auto cal = records.GetObjectByTypeForStream<CLorvaneFactoryCalReduceObject>(stream, framePreset, true);
  auto lfi = records.GetObjectByTypeForStream<CLorvaneFrameInfoReduceObject>(stream, framePreset, true);
  if (cal) {
    cal->CameraTemp = r.detectorTemp;
    cal->IntTime = r.integrationTimeUs;
  }
  // Read back from the calibration record when there is one, so that the item and the frame record
  // below follow the value held there.
  const float intTime = cal ? cal->IntTime : r.integrationTimeUs;
  if (info) {
    info->frameFlag = true;
    info->preset = framePreset;
    info->time = RecordTime(r);
    // This is the same bit TrailerTime tests, so the source named here agrees with the time just
    // stored.
    info->timeSource = (r.timeFlags & 1) ? TIME_SOURCE_IRIG : TIME_SOURCE_CAMERA;
    info->frame = static_cast<int64_t>(r.frameCounter);
    CFrameInfoExtra& x = info->extra;
    // Without this, a record that already holds items from an earlier frame would gather them a
    // second time.
    x.Clear();
    x.Add("IntegrationTime", CFlt32::ToString(intTime), "us", "float");
    x.Add("FrameRate", CFlt32::ToString(r.frameRate), "frames/second", "float");
    x.Add("VideoPreset", CUInt16::ToString(r.videoPresetLow), "", "int");
    x.Add("NumPresets", CUInt16::ToString(r.numPresets), "", "int");
    x.Add("DetectorTemp", CFlt32::ToString(r.detectorTemp), "K", "float");
    for (int k = 0; k < 4; ++k)
      x.Add("SensorTemp[" + std::to_string(k) + "]", CFlt32::ToString(r.sensorTemp[k]), "K", "float");
    x.Add("MasterClock", CFlt32::ToString(r.masterClock), "Hz", "float");
    x.Add("FilterPosition", CUInt8::ToString(r.filterPosition), "", "int");
    x.Add("ExternalTrigger", priv::FlagText(r.externalTrigger), "", "bool");
    x.Add("TriggerInput", priv::FlagText(r.triggerInput), "", "bool");
    x.Add("DataDisable", priv::FlagText(r.dataDisable), "", "bool");
    x.Add("PageIndex", CUInt8::ToString(r.pageIndex), "", "int");
    x.Add("LensChange", priv::FlagText(r.lensChange), "", "bool");
    // A line has no value for this, so for a YRDO frame the item shows the zero of the cleared
    // record.
    x.Add("InputSignalGrabb", priv::FlagText(r.inputSignalGrabbed), "", "bool");
    x.Add("LockinPeriod", CUInt32::ToString(r.lockinPeriod), "", "int");
    x.Add("LockinPhase", CUInt32::ToString(r.lockinPhase), "", "int");
    x.Add("LockinMin", priv::FlagText(r.lockinMin), "", "bool");
    x.Add("LockinMax", priv::FlagText(r.lockinMax), "", "bool");
    x.Add("SignalNumber", CUInt8::ToString(r.signalNumber), "", "int");
    for (int k = 0; k < 4; ++k)
      x.Add("LockinMeanValue[" + std::to_string(k) + "]", CUInt16::ToString(r.lockinMeanValue[k]), "", "int");
  }
  if (lfi) {
    CLorvaneFrameInfoReduceObject& o = *lfi;
    o.SourceKind = static_cast<int32_t>(r.flags);
    o.TimeStamp = r.timestamp;
    o.FrameCounter = static_cast<int64_t>(r.frameCounter);
    o.NumPresets = r.numPresets;
    // The neutral field names are mapped here: the first two words take the halves of the video
    // preset, the third the active preset. HeaderWord4 and the two header bytes are assigned
    // further down.
    o.HeaderWord1 = r.videoPresetLow;
    o.HeaderWord2 = r.videoPresetHigh;
    o.HeaderWord3 = r.activePreset;
    o.DetectorTemp = r.detectorTemp;
    for (int k = 0; k < 4; ++k) o.SensorTemp[k] = r.sensorTemp[k];
    o.ClockFrequency = r.masterClock;
    o.IntegrationTime = priv::TruncToInt32(intTime);
    o.FrameRate = r.frameRate;
    o.HeaderByte1 = r.filterPosition;
    o.StatusBit0 = r.externalTrigger;
    o.StatusBit2 = r.dataDisable;
    o.PageIndex = r.pageIndex;
    o.StatusBit3 = r.lensChange;
    o.Spare = r.inputSignalGrabbed;
    o.HeaderByte2 = r.triggerInput;
    o.HeaderWord4 = r.lockinAux;
    o.LockinPeriod = static_cast<int32_t>(r.lockinPeriod);
    o.LockinPhase = static_cast<int32_t>(r.lockinPhase);
    o.LockinMin = r.lockinMin;
    o.LockinMax = r.lockinMax;
    o.SignalNumber = r.signalNumber;
    for (int k = 0; k < 4; ++k) o.LockinMeanValue[k] = r.lockinMeanValue[k];
    o.TimeFlags = r.timeFlags;
    o.DayOfYear = r.day;
    o.Hour = r.hour;
    o.Minute = r.minute;
    o.Second = r.second;
    o.Microsecond = static_cast<int32_t>(r.microsecondsInSecond);
    o.Year = r.yearOffset;
  }
  if (copyPixels) {
    // The two preset bits leave every sample, so the image is the 14-bit data alone.
    const uint64_t pitch = priv::RowPitch(view, uint64_t{width} * 2);
    [[maybe_unused]] const bool avx2 = ProcessorHasAvx2();
    for (uint64_t y = 0; y < height; ++y) {
      // Source rows are packed, while destination rows follow the view's pitch. Both copy loops
      // clear the top two bits: 0xC123 is stored as 0x0123.
      const uint8_t* src = frame.data() + y * width * 2;
      auto* dst = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(view.data) + y * pitch);
#if ZVK_BRISEL_AVX2
      if (avx2) {
        priv::MaskedCopyAvx2(dst, src, width);
        continue;
      }
#endif
      for (uint64_t x = 0; x < width; ++x) dst[x] = static_cast<uint16_t>(priv::Le16(src + 2 * x) & 0x3FFF);
    }
  }
  return true;
}

bool CBriselFilter::CheckForTrigger(std::span<const uint8_t> frame, SGuid, uint16_t width, uint16_t height,
                                    uint16_t count, uint8_t, bool& triggered, uint16_t& index) {
  const uint64_t n = ImageBytes(width, height);
  // The buffer must hold count images, the 4-byte magic and count records. A shorter one fails
  // with both outputs untouched.
  if (n * count + kRecord * count + 4 > frame.size()) return false;
  for (uint16_t i = 0; i < count; ++i) {
    // Record i starts at count * n + 4 + kRecord * i. The first frame with a nonzero trigger byte
    // wins, and later ones are not looked at.
    if (frame[count * n + 4 + kRecord * i + offsetof(InfoImageStruct, triggerInput)] != 0) {
      triggered = true;
      index = i;
      return true;
    }
  }
  // No trigger is still a success, so the caller must look at `triggered` before using the index.
  triggered = false;
  index = 0;
  return true;
}

bool CBriselFilter::StoreFrame(std::span<const uint8_t> frame, SGuid, uint16_t width, uint16_t height, uint16_t count,
                               uint16_t index, std::span<uint8_t> destination) {
  const uint64_t n = ImageBytes(width, height);
  if (!priv::Holds(frame, 0, n + 4)) return false;
  if (std::memcmp(frame.data() + n, "YRDO", 4) == 0) {
    // A frame of no width has no rows to hold its line.
    if (width == 0) return false;
    // The line takes whole rows, rounded up: a 96-byte line needs 2 rows at width 40 and 1 at
    // width 320. At 320 x 256 with one such row, a frame is 320 * 257 * 2 = 164480 bytes.
    const uint64_t rows = (kLine + 2 * width - 1) / (2 * width);
    const uint64_t L = uint64_t{width} * (height + rows) * 2;
    // In this layout every frame is followed by its own line, so frame `index` starts at L * index
    // and the buffer's size, not `count`, bounds it.
    if (frame.size() < (uint64_t{index} + 1) * L || destination.size() < L) return false;
    std::memcpy(destination.data(), frame.data() + L * index, L);
    return true;
  }
  if (frame.size() < count * n + kRecord * count + 4 || destination.size() < n + 4 + kRecord) return false;
  if (index >= count) return false;
  const uint8_t* record = frame.data() + count * n + 4 + kRecord * index;
  // A frame whose record has dataDisable set is refused before anything is written to the
  // destination.
  if (record[offsetof(InfoImageStruct, dataDisable)] != 0) return false;
  if (n != 0) std::memcpy(destination.data(), frame.data() + index * n, n);
  // The magic goes between image and record, so the stored result is a single frame that TrailerOf
  // recognises.
  std::memcpy(destination.data() + n, "IIMS", 4);
  std::memcpy(destination.data() + n + 4, record, kRecord);
  return true;
}

bool CBriselFilter::HasTime(SGuid) { return true; }

bool CBriselFilter::GetTriggerFields(SGuid, std::vector<std::string>& fields) {
  // The caller's list is replaced, not extended. The name is spelled like the item ParseFrame
  // adds.
  fields.clear();
  fields.push_back("TriggerInput");
  return true;
}

}  // namespace zvk::reduce
