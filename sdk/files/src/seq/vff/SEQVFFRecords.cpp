// The records of a SEQ-VFF file: what the basic data of a record says (source, object
// parameters, Norrvik calibration and camera information, frame information), and the
// pixels and visual image of one frame.

#include <array>
#include <bit>
#include <cstring>

#include "SEQVFFLayout.h"
#include "zvk/BoundedFile.h"
#include "zvk/JpegLs.h"
#include "zvk/Png.h"
#include "zvk/StillImage.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"

namespace zvk::file {

using namespace vff;
using reduce::CFrameInfoReduceObject;
using reduce::CFusionReduceObject;
using reduce::CNorrvikCameraInfoReduceObject;
using reduce::CNorrvikFactoryCalReduceObject;
using reduce::CObjectParametersReduceObject;
using reduce::CSourceInfoReduceObject;
using reduce::CVisualPixelDataReduceObject;

namespace {

// Short model names; one that contains another comes first, so the longest match wins.
constexpr std::array<const char*, 27> kCameraModels = {
    "K415sc", "K415", "K520sc", "K520", "K330", "Vx900", "Vx90", "Vx9",  "M1200", "M120", "M12", "R75", "R70", "L300",
    "L30",    "L3",   "N24",    "N20",  "S880", "S88",   "S8",   "Z410", "Z41",   "H5",   "H2",  "J77", "J7"};

// Takes the first table name found anywhere in the model text, so table order decides: a text with
// "K520sc" also contains "K520", but the longer name is tried earlier. A model without a match is
// returned unchanged.
std::string CameraType(const std::string& model) {
  for (const char* name : kCameraModels) {
    if (model.find(name) != std::string::npos) return name;
  }
  return model;
}

// Builds FILETIME ticks of 100 ns from Unix seconds and milliseconds: 1 s and 500 ms are 15000000
// ticks past the epoch constant. The seconds are unsigned and widened before the multiplication,
// so large values do not overflow. The stored zone is handed on with its sign reversed, -60 as 60.
CDateTime ImageTime(const uint8_t* b) {
  const int64_t ticks = int64_t{Get<uint32_t>(b, kSeconds)} * 10000000 +
                        int64_t{Get<uint32_t>(b, kMilliseconds)} * 10000 + kUnixEpochTicks;
  return CDateTime::FromTimestampFiletime(ticks, CDateTime::Utc, -int{Get<int16_t>(b, kTimeZone)});
}

float F32(const uint8_t* b, size_t at) { return Get<float>(b, at); }

// Expects the basic data in host order, since the numbers are read as they lie. The whole file is
// described as one preset holding all frames; its temperature range comes from the same fields
// that FillCalibration stores as the two extra values.
void FillSource(CSourceInfoReduceObject& s, const uint8_t* b, uint32_t w, uint32_t h, uint32_t frames) {
  s.adBits = 16;
  s.cameraModel = Text(b, kCameraModel, 32);
  s.camera = CameraType(s.cameraModel);
  s.cameraPartNumber = Text(b, kCameraPart, 16);
  s.cameraSerial = Text(b, kCameraSerial, 16);
  s.lens = Text(b, kLens, 32);
  s.lensPartNumber = Text(b, kLensPart, 16);
  s.lensSerial = Text(b, kLensSerial, 16);
  s.filter = Text(b, kFilter, 32);
  s.filterPartNumber = Text(b, kFilterPart, 16);
  s.filterSerial = Text(b, kFilterSerial, 16);
  s.lensFilter.clear();
  s.lensFilterPartNumber.clear();
  s.lensFilterSerial.clear();
  s.presetSequencing = false;
  auto& p = s.presets[0];
  p.available = true;
  p.intTime = 0.0;
  p.frameRate = static_cast<float>(Get<uint16_t>(b, kFrameRate));
  p.numFrames = frames;
  p.calibrated = true;
  p.minTemp = F32(b, kRangeMin);
  p.maxTemp = F32(b, kRangeMax);
  // The object may come from an earlier fill, so the other presets are reset rather than left as
  // they were.
  for (int i = 1; i <= 3; ++i) s.presets[i].Default();
  s.dataType = UInt16;
  s.imageWidth = s.frameWidth = s.packetWidth = static_cast<uint16_t>(w);
  s.imageHeight = s.frameHeight = s.packetHeight = static_cast<uint16_t>(h);
  s.offset.Set(0, 0, 0, 0);
  s.interlaced = false;
  s.pixelType = pixelUInt16;
  s.adBitShift = 0;
  s.baseUnit = COUNTS;
  s.numFramesPerPacket = 0;
  s.time = ImageTime(b);
  s.timeValid = true;
}

// Exchanges the two bytes of each sample, 0x1234 to 0x3412. A second call restores the first
// state, so an extra or a missing call shows up as scrambled counts.
void SwapPixels(uint16_t* px, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) px[i] = static_cast<uint16_t>((px[i] >> 8) | (px[i] << 8));
}

template <class T>
T Bits(const uint8_t* b, size_t at) {
  return Get<T>(b, at);
}

}  // namespace

// Spreads one record's basic data over camera information, factory calibration and object
// parameters. Each part is skipped on its own when its object is not available. It runs for the
// file and again for each frame read, so the objects hold the values of the record filled last.
void CSEQVFFImagerFile::FillCalibration(const SBasicData& basic, CReduceObjectArray& records) {
  const uint8_t* b = basic.bytes;
  if (auto camera = records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(m_streamOffset, -1, true)) {
    camera->basicData = basic;
    camera->basicDataFlag = false;
    camera->headerBlockValid = false;
  }
  if (auto cal = records.GetObjectByTypeForStream<CNorrvikFactoryCalReduceObject>(m_streamOffset, 0, true)) {
    // The adjustment values keep their bits: the record's integer fields are stored as such.
    cal->nonLinCoeff = Bits<float>(b, 792);
    cal->nonLinRef = Bits<int32_t>(b, 796);
    cal->offset = Bits<int32_t>(b, 776);
    cal->gain = Bits<float>(b, 780);
    cal->nonLinear = Get<uint16_t>(b, 788);
    cal->minCounts = Get<uint16_t>(b, 784);
    cal->maxCounts = Get<uint16_t>(b, 786);
    float* floats[] = {&cal->R,         &cal->B,           &cal->F,          &cal->atmAlpha1,      &cal->atmAlpha2,
                       &cal->atmBeta1,  &cal->atmBeta2,    &cal->atmX,       &cal->hardUpperLimit, &cal->softUpperLimit,
                       &cal->softLowerLimit, &cal->hardLowerLimit, &cal->extraValue1, &cal->extraValue2};
    const size_t at[] = {88, 92, 96, 112, 116, 120, 124, 128, 152, 160, 164, 156, 144, 148};
    // The two lists are paired by position, so an addition must go to the same index in both. The
    // limits are not in the order of their offsets: softUpperLimit comes from 160, hardLowerLimit
    // from 156.
    for (size_t i = 0; i < std::size(at); ++i) *floats[i] = F32(b, at[i]);
    cal->valid = true;
  }
  if (auto params = records.GetObjectParametersForStream(m_streamOffset, true)) {
    params->emissivity = F32(b, kEmissivity);
    params->distance = F32(b, kDistance);
    params->reflectedTemp = F32(b, kReflectedTemp);
    params->atmosphereTemp = F32(b, kAtmosphereTemp);
    params->extOpticsTemp = F32(b, kExtOpticsTemp);
    params->extOpticsTransmission = F32(b, kExtOpticsTransmission);
    params->estAtmosphericTransmission = F32(b, kEstAtmTransmission);
    params->relativeHumidity = F32(b, kHumidity);
    params->source = true;
    params->editableFlags = 255;
    params->valid = true;
  }
}

// Describes the file from record 0. The source object is required; the extra records and the
// workspace are reached only after the header was read and the record opened. The frame
// information is just requested here and gets its values in FillFrameRecords.
bool CSEQVFFImagerFile::GetReduceObjects(CReduceObjectArray& records) {
  auto source = records.GetSourceInfoForStream(m_streamOffset, true);
  records.GetFrameInfoForStream(m_streamOffset, 0, true);
  SBasicData basic;
  bool swapped = false;
  if (!source || !GetHeader(basic, 0, swapped) || !VFFOpen(0)) return false;
  FillSource(*source, basic.bytes, m_width, m_height, m_frameCount);
  source->gps = m_gps;
  // Fusion needs both the visual image and the fusion entry; either one alone is not enough.
  source->kfxFusionSupported = m_visualEntry != nullptr && m_fusionEntry != nullptr;
  FillCalibration(basic, records);
  return FillExtraRecords(records) && FillWorkspace(records);
}

// Opens the frame's record and leaves it open, because GetFrame goes on to read pixels and visual
// image from it. The callers therefore close it, on failure too. The frame information is not
// touched until the header has been read.
bool CSEQVFFImagerFile::FillFrameRecords(unsigned frame, CReduceObjectArray& records) {
  auto info = records.GetFrameInfoForStream(m_streamOffset, 0, true);
  SBasicData basic;
  bool swapped = false;
  if (!info || !VFFOpen(frame) || !GetHeader(basic, frame, swapped)) return false;
  const uint8_t* b = basic.bytes;
  info->valid = true;
  info->preset = 0;
  info->frame = Get<uint16_t>(b, kFrameCounter);
  info->time = ImageTime(b);
  // Marks of a previously read frame must not survive in a reused object. They are added only if
  // the valid word is 1: bits 0x11 give Mark and MarkStart "T" and MarkStop "F".
  info->extra.Clear();
  if (Get<uint16_t>(b, kMarksValid) == 1) {
    const uint8_t bits = b[kMarkBits];
    info->extra.Add("Mark", (bits & 0x01) ? "T" : "F", "", "bool");
    info->extra.Add("MarkStart", (bits & 0x10) ? "T" : "F", "", "bool");
    info->extra.Add("MarkStop", (bits & 0x20) ? "T" : "F", "", "bool");
  }
  FillCalibration(basic, records);
  return true;
}

bool CSEQVFFImagerFile::GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  if (frame >= m_frameCount) return false;
  const bool ok = FillFrameRecords(frame, records);
  VFFClose();
  if (ok) preset = 0;
  return ok;
}

bool CSEQVFFImagerFile::GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) {
  const uint64_t stride = uint64_t{m_width} * 2;
  // ReadPixels writes the frame as one run of samples without looking at strides, so the target
  // must be tightly packed: 640 pixels need a row stride of 1280 bytes. A plane stride of 0 is
  // accepted as not given.
  if (dst.type != UInt16 || dst.data == nullptr || dst.width != m_width || dst.height != m_height ||
      dst.rowStride != stride || (dst.planeStride != 0 && dst.planeStride != stride * m_height) ||
      frame >= m_frameCount)
    return false;
  // Requested before reading, because ReadVisual only looks the object up and does nothing without
  // it.
  records.GetObjectByTypeForStream<CVisualPixelDataReduceObject>(m_streamOffset, 0, true);
  const bool ok = FillFrameRecords(frame, records) && ReadPixels(dst);
  // The visual image is optional: a missing or undecodable one does not fail the frame.
  if (ok) ReadVisual(records);
  VFFClose();
  if (ok) preset = 0;
  return ok;
}

// Needs the record opened by FillFrameRecords, which also precedes the use of the stored header
// and byte order. Each of the three encodings ends with the full frame in `out`.
bool CSEQVFFImagerFile::ReadPixels(TypedImageView dst) {
  CVFFFile::CIndex* entry = m_pixelEntry;
  uint16_t* out = static_cast<uint16_t*>(dst.data);
  const uint64_t count = uint64_t{m_width} * m_height;
  const int64_t payload = entry->dataSize - kPixelHeaderSize;
  if (payload <= 0) return false;
  bool ok = false;
  if (entry->subType == kPixelsPng) {
    // The window borrows the entry's data, which the entry owns; the empty deleter keeps the
    // shared pointer from destroying it.
    CBoundedFile window(std::shared_ptr<IFile>(&entry->data, [](IFile*) {}), kPixelHeaderSize, payload);
    ok = LoadPNG16(&window, out, static_cast<unsigned>(count));
    // The decoder hands the samples over as PNG stores them, most significant byte first.
    if (ok && std::endian::native == std::endian::little) SwapPixels(out, count);
  } else if (entry->subType == kPixelsJpegLs) {
    // A lossless stream larger than twice the raw pixels is not one of ours.
    if (static_cast<uint64_t>(payload) > count * 4 + 65536) return false;
    m_payload.resize(static_cast<size_t>(payload));
    entry->data.Seek(kPixelHeaderSize, 1);
    // The stream must declare this frame: its size, 16 bits and one component.
    const SJpegLsHeader expected{m_width, m_height, 16, 1};
    ok = entry->data.ReadBytes(m_payload.data(), static_cast<uint32_t>(payload)) &&
         DecodeJpegLs(m_payload, expected, out, count * 2);
  } else {
    // With replication 2 only every second row and column is stored: a 640 x 480 frame needs 76800
    // samples instead of 307200. Up to a full frame is read if the payload has it, and the surplus
    // is overwritten by the spreading.
    const bool half = Get<uint16_t>(m_basic.bytes, kReplication) == 2;
    const uint64_t w2 = m_width / 2, h2 = m_height / 2;
    const uint64_t needed = half ? w2 * h2 : count;
    const uint64_t take = std::min<uint64_t>(count, static_cast<uint64_t>(payload) / 2);
    entry->data.Seek(kPixelHeaderSize, 1);
    ok = take >= needed && needed > 0 && entry->data.ReadBytes(out, static_cast<uint32_t>(take * 2));
    if (ok && half) {
      // Backwards, so that no stored pixel is overwritten before it has been spread.
      for (uint64_t y = m_height; y-- > 0;) {
        // In a 640 x 480 frame the last pixel (639,479) takes stored sample 320 * 239 + 319 =
        // 76799. A source index is never above its target, which is what makes the backward order
        // work.
        for (uint64_t x = m_width; x-- > 0;) out[y * m_width + x] = out[w2 * (y / 2) + x / 2];
      }
    }
  }
  // Runs after the spreading, so that the copies are swapped together with the stored samples, and
  // applies to all three encodings.
  if (ok && m_swapped) SwapPixels(out, count);
  return ok;
}

void CSEQVFFImagerFile::ReadVisual(CReduceObjectArray& records) {
  auto visual = records.GetObjectByTypeForStream<CVisualPixelDataReduceObject>(m_streamOffset, 0, false);
  CVFFFile::CIndex* entry = m_visualEntry;
  if (!visual || entry == nullptr || entry->dataSize <= kPixelHeaderSize) return;
  CBoundedFile window(std::shared_ptr<IFile>(&entry->data, [](IFile*) {}), kPixelHeaderSize,
                      entry->dataSize - kPixelHeaderSize);
  TypedImage image;
  // Decoding goes into a local image first, so a failure leaves the visual object as it was.
  if (!LoadBitmapFile(&window, image)) return;
  visual->Default();
  // Decoding has moved the position in the entry's data; the header is copied from its very start.
  entry->data.Seek(0, 1);
  entry->data.Read(visual->header, CVisualPixelDataReduceObject::kHeaderSize);
  visual->image = std::move(image);
}

}  // namespace zvk::file
