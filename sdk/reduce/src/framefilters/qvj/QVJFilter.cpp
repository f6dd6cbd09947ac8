// The QVJ-RS and QVJ-SC filters: one implementation, told apart by their variant.

#include "zvk/reduce/QVJFilter.h"

#include <algorithm>
#include <cstring>

#include "zvk/Format.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/QvjHeader.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include "../FrameBytes.h"

namespace zvk::reduce {

// Runs both camera families through one class, with SVariant supplying the types, sizes and
// switches that differ. Accepts is the gate for the methods that read header fields: it fixes the
// pixel type and a minimum length, after which they read fixed offsets without further checks.
// Small queries take their bytes straight from the frame, whereas ParseTime and ParseFrame decode
// a padded copy made by RawOf. ParseFrame files the result in the stream's records and then copies
// the pixels, which follow a header one row long.
struct CQVJFilter::SVariant {
  SGuid frameType;
  SGuid headerType;
  uint32_t capWords;  // header block size in 16-bit words
  size_t minBytes;    // the shortest frame the header operations take
  // Turns on the year in the time, the RecordStart trigger, the skimming and lens items and the
  // other temperature names.
  bool sc;
};

namespace {

// A QVJ-RS header block holds at most 48 words, so 96 bytes are all it can need; QVJ-SC
// reads its lens and skimming fields up to byte 0x7D.
const CQVJFilter::SVariant kRS{guidQVJRS, guidQVJRSHdr, 48, 96, false};
// The minimum of 126 equals what RawOf copies, so an accepted QVJ-SC frame needs no padding; a
// QVJ-RS frame of 96 bytes gets 30 zero bytes.
const CQVJFilter::SVariant kSC{guidQVJSC, guidQVJSCHdr, 64, 126, true};

// The decoders read 126 bytes; a shorter frame is decoded from a zero-padded copy.
SQVJRawHeader RawOf(std::span<const uint8_t> frame) {
  SQVJRawHeader raw{};
  std::memcpy(raw.bytes, frame.data(), std::min<size_t>(frame.size(), 0x7E));
  return raw;
}

// The header year counts from 2000, so 24 means 2024, and 0 means no year. With `dated` false the
// year is left out whatever the field holds.
CDateTime FrameTime(const SQVJHeader& h, bool dated) {
  const std::optional<int16_t> year =
      dated && h.year != 0 ? std::optional<int16_t>(static_cast<int16_t>(2000 + h.year)) : std::nullopt;
  return CDateTime(CIrigDate(year, h.dayOfYear), CTime(h.hour, h.minute, h.second, h.millisecond, h.microsecond),
                   CDateTime::Unknown, std::nullopt);
}

const char* Bool(uint8_t v) { return v ? "T" : "F"; }

// The same gain number reads differently by ROIC type: 1 is "Low" for type 10, "Med" for types 19
// and 20, and plain "1" for the rest.
std::string GainText(const SQVJHeader& h) {
  if (h.roicType == 10) return h.fpaGain != 0 ? "Low" : "High";
  if (h.roicType == 19 || h.roicType == 20) return h.fpaGain == 0 ? "High" : h.fpaGain == 1 ? "Med" : "Low";
  return std::to_string(h.fpaGain);
}

// Pixel pitch in micrometres by ROIC type; 0 when the type names none.
int PixelPitch(uint8_t roic) {
  switch (roic) {
    case 3: case 4: case 5: return 18;
    case 9: return 15;
    case 11: return 25;
    case 12: case 13: case 14: return 14;
    case 16: case 17: case 18: return 12;
    // AddLensItems takes 0 as unknown and leaves the field of view alone.
    default: return 0;
  }
}

// The record is byte-packed, so its fields go to the formatter as copies, never as references.
void AddItems(CFrameInfoExtra& x, const SQVJHeader& h, bool sc) {
  const auto f2 = [](float v) { return Format("{:0.2f}", v); };
  const auto f3 = [](float v) { return Format("{:0.3f}", v); };
  x.Add("ActivePreset", std::to_string(h.preset), "", "int");
  x.Add("FrameCounter", std::to_string(h.frameCounter), "", "int");
  x.Add("HeaderID", std::to_string(h.headerId), "", "int");
  x.Add("IRIGLocked", Bool(h.irigLocked), "", "bool");
  x.Add("Trigger", Bool(h.trigger), "", "bool");
  if (sc) x.Add("RecordStart", Bool(h.recordStart), "", "bool");
  x.Add("VideoNUCOn", Bool(h.videoNucOn), "", "bool");
  x.Add("GigENucOn", Bool(h.gigENucOn), "", "bool");
  x.Add("CameraLinkNUCOn", Bool(h.cameraLinkNucOn), "", "bool");
  x.Add("FlagInFOV", Bool(h.flagInFov), "", "bool");
  // One header field under two names; anything that looks the item up by name must know the
  // variant.
  x.Add(sc ? "FrontPanelTemp" : "ChassisTemp", f2(h.chassisTemp), "deg C", "float");
  if (sc) {
    x.Add("AirGapTemp", f2(h.airGapTemp), "deg C", "float");
    x.Add("InternalTemp", f2(h.internalTemp), "deg C", "float");
  }
  // The field is in kelvin. For these two QVJ-SC detector types it is shown in Celsius, so 293.15
  // becomes 20.00, and the unit text changes with it.
  const bool celsius = sc && (h.detectorType == 1 || h.detectorType == 2);
  x.Add("FPATemp", f2(celsius ? h.fpaTemp - 273.15f : h.fpaTemp), celsius ? "deg C" : "K", "float");
  x.Add("IntegrationTime", Format("{:f}", double{h.integrationTime}), "ms", "float");
  x.Add("FilterID", std::to_string(h.filterId), "", "int");
  // Five 16-bit words joined into one number of 20 hex digits; the zero padding keeps each word at
  // its place.
  x.Add("FPAControlWord",
        Format("0x{:04X}{:04X}{:04X}{:04X}{:04X}", uint16_t{h.fpaControl[0]}, uint16_t{h.fpaControl[1]},
               uint16_t{h.fpaControl[2]}, uint16_t{h.fpaControl[3]}, uint16_t{h.fpaControl[4]}),
        "", "ascii");
  x.Add("SaturationThreshold", std::to_string(h.saturationThreshold), "cnt", "int");
  x.Add("SaturatedPixels", std::to_string(h.saturatedPixels), "pixels", "int");
  x.Add("SaturationFlag", Bool(h.saturationFlag), "", "bool");
  x.Add("FrameRate", Format("{:0.2f}", double{h.frameRate}), "frames/second", "float");
  x.Add("DigitalGain", f3(h.digitalGain), "", "float");
  x.Add("DigitalOffset", Format("{:0.1f}", float{h.digitalOffset}), "", "float");
  x.Add("DetectorType", std::to_string(h.detectorType), "", "int");
  x.Add("AnalogOffset", f3(h.analogOffset), "V", "float");
  x.Add("MainBoardTemp", f2(h.mainBoardTemp), "deg C", "float");
  x.Add("PowerBoardTemp", f2(h.powerBoardTemp), "deg C", "float");
  x.Add("DigitizerBoardTemp", f2(h.digitizerBoardTemp), "deg C", "float");
  x.Add(sc ? "NUCFlagTemp" : "LensTemp", f2(h.lensTemp), "deg C", "float");
  x.Add("AnalogIn_1", f3(h.analogIn1), "V", "float");
  x.Add("AnalogIn_2", f3(h.analogIn2), "V", "float");
  x.Add("AnalogIn_3", f3(h.analogIn3), "V", "float");
  x.Add("LockinPhase", std::to_string(h.lockinPhase), "", "int");
  x.Add("LockinPeriod", std::to_string(h.lockinPeriod), "", "int");
  x.Add("LockinValue", std::to_string(h.lockinValue), "", "int");
  x.Add("DigitalIn", Format("0x{:02X}", uint8_t{h.digitalIn}), "", "int");
  x.Add("DigitalOut", Format("0x{:02X}", uint8_t{h.digitalOut}), "", "int");
  x.Add("ADResolution", std::to_string(h.adResolution), "bits", "int");
  x.Add("ROICType", std::to_string(h.roicType), "", "int");
  x.Add("CameraType", std::to_string(h.cameraType), "", "int");
  x.Add("CameraSubType", std::to_string(h.cameraSubType), "", "int");
  x.Add("CameraSN", std::to_string(h.cameraSerial), "", "int");
  x.Add("LensID", std::to_string(h.lensId), "", "int");
  if (sc) {
    x.Add("SkimmingEnabled", Bool(h.skimmingEnabled), "", "bool");
    x.Add("SkimmingVoltage", f3(h.skimmingVoltage), "V", "float");
    x.Add("FPAGain", GainText(h), "", "ascii");
  }
}

// QVJ-SC's lens items and automatic field of view.
void AddLensItems(CFrameInfoExtra& x, const SQVJHeader& h, const SQVJRawHeader& raw, CReduceObjectArray& records) {
  const auto f2 = [](float v) { return Format("{:0.2f}", v); };
  SKrelLensInfo krel{};
  // The two lens layouts are tried in turn. Once this one decodes, the function returns from
  // within the block, so a header yields items from one layout at most.
  if (qvjDecodeKrelHeader(&krel, &raw) == kQvjOk) {
    // Only the low three bits select the kind; higher bits are ignored in the comparisons below.
    const int kind = krel.kind & 7;
    x.Add("LensFocalLength", f2(krel.focalLength), "mm", "float");
    x.Add("LensFOVEncoderPos", std::to_string(krel.fovEncoderPos), "", "int");
    x.Add("LensFocusEncoderPos", std::to_string(krel.focusEncoderPos), "", "int");
    if (kind == 4) x.Add("LensExpander", Bool(krel.expander), "", "bool");
    if (kind == 1) {
      x.Add("LensAnalogTemp", f2(krel.analogTemp), "deg C", "float");
      x.Add("LensBoardTemp", f2(krel.boardTemp), "deg C", "float");
    }
    x.Add("LensExtTemp1", f2(krel.extTemp1), "deg C", "float");
    x.Add("LensExtTemp2", f2(krel.extTemp2), "deg C", "float");
    if (kind == 1) x.Add("LensExtTemp3", f2(krel.extTemp3), "deg C", "float");
    const int pitch = PixelPitch(h.roicType);
    // The lens items added so far stay; without a pitch there is no angle to work out, so neither
    // the record nor the IFOV items are touched.
    if (pitch == 0) return;
    // Micrometres over millimetres give milliradians, and the factor 1000 makes microradians: a 15
    // um pitch behind a 50 mm lens gives 0.3 * 1000 = 300.
    const double ifov = static_cast<float>(pitch / krel.focalLength) * 1000.0;
    const auto fov = records.GetFOV(true);
    if (!fov) return;
    fov->valid = true;
    fov->autoFovValid = true;
    fov->autoIhFov = fov->autoIvFov = ifov;
    // The automatic value is stored in any case but replaces the working one only if the record
    // asks for it. The items below show the working value, which may therefore be one set by hand.
    if (fov->useAutoFov) fov->ihFov = fov->ivFov = ifov;
    x.Add("IHFOV", Format("{:0.3f}", fov->ihFov), "microradians", "float");
    x.Add("IVFOV", Format("{:0.3f}", fov->ivFov), "microradians", "float");
    return;
  }
  SWexaLensInfo wexa{};
  if (qvjDecodeWexaHeader(&wexa, &raw) == kQvjOk) {
    x.Add("LensFocusEncoderPos", std::to_string(wexa.focusEncoderPos), "", "int");
    // The temperature is reported for this lens kind alone.
    if (wexa.kind == 2) x.Add("LensTemp", f2(wexa.lensTemp), "deg C", "float");
  }
}

}  // namespace

CQVJFilterRS::CQVJFilterRS() : CQVJFilter(kRS) {}
CQVJFilterSC::CQVJFilterSC() : CQVJFilter(kSC) {}

bool CQVJFilterRS::Register() {
  // Frames and bare header blocks both lead to this filter, but only the frame type is registered
  // as a pixel type.
  CFilterFactory::Register<CQVJFilterRS>("QVJ-RS", {guidQVJRS, guidQVJRSHdr});
  RegisterPixelType(guidQVJRS, "QVJ-RS", 2, UInt16, pixelGrayscale);
  return true;
}

bool CQVJFilterSC::Register() {
  CFilterFactory::Register<CQVJFilterSC>("QVJ-SC", {guidQVJSC, guidQVJSCHdr});
  RegisterPixelType(guidQVJSC, "QVJ-SC", 2, UInt16, pixelGrayscale);
  return true;
}

// The general grayscale type is accepted as well, so the length test is what protects the
// fixed-offset reads that follow. The highest direct read ends at byte 0x17, well within the
// 96-byte minimum.
bool CQVJFilter::Accepts(SGuid pixelType, std::span<const uint8_t> frame) const {
  const bool known =
      pixelType == pixelGrayscale || pixelType == m_variant.frameType || pixelType == m_variant.headerType;
  return known && frame.size() >= m_variant.minBytes;
}

bool CQVJFilter::HasPixels(SGuid pixelType) { return pixelType == pixelGrayscale || pixelType == m_variant.frameType; }

bool CQVJFilter::HasHeader(SGuid pixelType) { return pixelType == m_variant.frameType; }

bool CQVJFilter::IsHeader(SGuid pixelType) { return pixelType == m_variant.headerType; }

bool CQVJFilter::GetPixels(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                           TypedImageView& pixels) {
  const uint64_t rowStride = uint64_t{width} * 2;
  // Row 0 is the header, hence height + 1 rows: a 320 x 256 frame needs 640 * 257 = 164480 bytes.
  // The product is formed in 64 bits so that large sizes cannot wrap.
  if (!HasPixels(pixelType) || frame.size() < rowStride * (uint64_t{height} + 1)) {
    // An empty view on failure keeps a caller from using one left from an earlier frame.
    pixels = TypedImageView{};
    return false;
  }
  pixels = TypedImageView{UInt16, const_cast<uint8_t*>(frame.data() + rowStride), width, height, 1, rowStride,
                          rowStride * height};
  return true;
}

bool CQVJFilter::ParsePreset(std::span<const uint8_t> frame, SGuid pixelType, uint16_t, uint16_t, uint8_t& preset) {
  if (!Accepts(pixelType, frame)) return false;
  // The low two bits of the word at 0x0A; CheckForTrigger reads the top bits of the same word.
  preset = static_cast<uint8_t>(frame[0x0A] & 3);
  return true;
}

bool CQVJFilter::ParseTime(std::span<const uint8_t> frame, SGuid pixelType, uint16_t, uint16_t, CDateTime& time) {
  if (!Accepts(pixelType, frame)) return false;
  SQVJHeader h{};
  const SQVJRawHeader raw = RawOf(frame);
  qvjDecodeHeader(&h, &raw);
  time = FrameTime(h, m_variant.sc);
  return true;
}

bool CQVJFilter::ParseFrameCounter(std::span<const uint8_t> frame, SGuid pixelType, uint16_t, uint16_t,
                                   uint64_t& counter) {
  if (!Accepts(pixelType, frame)) return false;
  counter = priv::Le32(frame.data() + 0x14);
  return true;
}

bool CQVJFilter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                                uint8_t& preset, uint64_t& counter, CDateTime& time) {
  // Stops at the first failure. All three apply the same Accepts test, so an unsuitable frame
  // fails in ParsePreset and leaves the three outputs unwritten.
  return ParsePreset(frame, pixelType, width, height, preset) &&
         ParseFrameCounter(frame, pixelType, width, height, counter) &&
         ParseTime(frame, pixelType, width, height, time);
}

bool CQVJFilter::CheckForTrigger(std::span<const uint8_t> frame, SGuid pixelType, uint16_t, uint16_t, uint16_t,
                                 uint8_t field, bool& triggered, uint16_t& index) {
  // Field numbers follow the order of GetTriggerFields: 0 is Trigger in bit 15, 1 is RecordStart
  // in bit 14 and exists for QVJ-SC alone. Any other number gives -1 and is refused.
  const int bit = field == 0 ? 15 : (field == 1 && m_variant.sc) ? 14 : -1;
  if (bit < 0 || !Accepts(pixelType, frame)) return false;
  triggered = (priv::Le16(frame.data() + 0x0A) >> bit) & 1;
  index = 0;
  return true;
}

// The position of a name in this list is the field number CheckForTrigger expects, so the order
// must not change on one side alone.
bool CQVJFilter::GetTriggerFields(SGuid, std::vector<std::string>& fields) {
  fields.clear();
  fields.push_back("Trigger");
  if (m_variant.sc) fields.push_back("RecordStart");
  return true;
}

bool CQVJFilter::GetHeaderInfo(SGuid pixelType, uint16_t width, uint16_t, uint32_t, SGuid& headerType,
                               uint32_t& headerSize) {
  if (pixelType != m_variant.frameType) return false;
  headerType = m_variant.headerType;
  // A frame 640 wide gives 96 bytes for QVJ-RS and 128 for QVJ-SC; a frame 32 wide gives 64 for
  // both, as its header row is no longer.
  headerSize = std::min<uint32_t>(width, m_variant.capWords) * 2;
  return true;
}

bool CQVJFilter::ExtractHeader(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t,
                               std::span<uint8_t> header) {
  if (pixelType != m_variant.frameType) return false;
  // The whole buffer is cleared first, since the copy is held to the shortest of header block,
  // buffer and frame and may not reach the end.
  std::fill(header.begin(), header.end(), uint8_t{0});
  const size_t n = std::min({size_t{std::min<uint32_t>(width, m_variant.capWords)} * 2, header.size(), frame.size()});
  if (n != 0) std::memcpy(header.data(), frame.data(), n);
  return true;
}

bool CQVJFilter::ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                            uint16_t stream, TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) {
  if (!Accepts(pixelType, frame)) return false;
  const SQVJRawHeader raw = RawOf(frame);
  SQVJHeader h{};
  if (m_variant.sc) {
    // The QVJ-SC decode goes through a second block, so `raw` keeps the bytes as they came;
    // AddLensItems needs them in that form.
    SQVJRawHeader copy{};
    qvjDecodeHeaderRaw(&copy, &raw);
    qvjHeaderFromRawHeader(&h, &copy);
  } else {
    qvjDecodeHeader(&h, &raw);
  }
  // Kept apart from h.preset: p chooses the record and is returned, while the ActivePreset item
  // still shows the header's own value.
  uint8_t p = h.preset;
  // A bare header block from a source marked abated is filed under preset 0, whatever preset its
  // header names.
  if (m_variant.sc && pixelType == m_variant.headerType) {
    const auto source = records.GetSourceInfoForStream(stream, false);
    if (source && source->abated) p = 0;
  }
  preset = p;
  if (const auto info = records.GetFrameInfoForStream(stream, p, true)) {
    info->valid = true;
    info->frameFlag = true;
    info->preset = p;
    info->frame = h.frameCounter;
    info->time = FrameTime(h, m_variant.sc);
    // The header's time is used either way; the lock flag decides only which clock it is credited
    // to.
    info->timeSource = h.irigLocked ? TIME_SOURCE_IRIG : TIME_SOURCE_CAMERA;
    info->extra.Clear();
    AddItems(info->extra, h, m_variant.sc);
    if (m_variant.sc) AddLensItems(info->extra, h, raw, records);
  }
  // A view with no extent means the caller wants records alone, which is a success.
  if (pixels.width == 0 || pixels.height == 0 || pixels.depth == 0) return true;
  // Records and preset are already written here, so a false result for an unsuitable view does not
  // undo them.
  if (pixels.width != width || pixels.height != height || pixels.type != UInt16 || pixels.data == nullptr)
    return false;
  const size_t row = size_t{width} * 2;
  const uint64_t capacity = pixels.depth * pixels.height * pixels.rowStride;
  // Without this test the subtraction below would wrap for a frame of one row or less, such as a
  // header block.
  if (frame.size() > row) {
    // Limited by both the view's room and the bytes behind the header row, so a short frame fills
    // only the start of the view.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(capacity, frame.size() - row));
    std::memcpy(pixels.data, frame.data() + row, n);
  }
  return true;
}

}  // namespace zvk::reduce
