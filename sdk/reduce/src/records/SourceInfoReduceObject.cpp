/*
 * Holds the source-information record and moves it between its members and three stored forms.
 * Save writes only the full-size block, while Load picks a reader by the version it is given:
 * LoadTyped for values stored one after another, or a fixed block that is checked as a whole and
 * then handed to DecodeBody. UpdateNumFrames and UpdatePacketing work on an already encoded
 * full-size block and change a few fields in place. Encoder and decoder share the offsets of the
 * layout header, so a field must be changed on both sides together.
 */
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <algorithm>
#include <cstring>

#include "SourceInfoLayout.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

namespace si = sourceinfo;

// Register, Duplicate and the flat interface's Alloc all find the kind by this id, so it has to
// stay the same for all of them.
const SGuid CSourceInfoReduceObject::typeID{0x344ED254, 0x76DC, 0x4B4C, {0xB4, 0x7B, 0x35, 0x48, 0xA6, 0x83, 0x7C, 0x26}};

namespace {

constexpr uint32_t kCurrentVersion = 0x20000;

// The thirteen identity texts, in the order of their body fields.
constexpr std::string CSourceInfoReduceObject::*kIdentityMembers[13] = {
    &CSourceInfoReduceObject::cameraModel,       &CSourceInfoReduceObject::cameraPartNumber,
    &CSourceInfoReduceObject::cameraSerial,      &CSourceInfoReduceObject::lens,
    &CSourceInfoReduceObject::lensPartNumber,    &CSourceInfoReduceObject::lensSerial,
    &CSourceInfoReduceObject::filter,            &CSourceInfoReduceObject::filterPartNumber,
    &CSourceInfoReduceObject::filterSerial,      &CSourceInfoReduceObject::lensFilter,
    &CSourceInfoReduceObject::lensFilterPartNumber, &CSourceInfoReduceObject::lensFilterSerial,
    &CSourceInfoReduceObject::classification,
};

// A text field of `width` bytes: the text up to its first zero, cut to the width, with
// no terminator when it fills the field.
void FixedLengthString(uint8_t* dst, size_t width, const std::string& text) {
  // The length stops at the first zero byte, so a text of 70 characters in a 64-byte field stores
  // 64 and "ab" stores 2. The rest of the field is not touched, which is why the destination must
  // be zeroed beforehand, as Save does.
  const size_t length = std::min(width, strnlen(text.c_str(), text.size()));
  std::memcpy(dst, text.data(), length);
}

// The bounded length handles a field filled to its last byte, which has no terminator to stop at.
std::string FixedLengthString(const uint8_t* src, size_t width) {
  const char* text = reinterpret_cast<const char*>(src);
  return std::string(text, strnlen(text, width));
}

// Flags are written as 0 or 1, and DecodePreset takes any non-zero byte as true. Bytes 36 to 127
// of the slot are not written here and keep the zeros of the caller's buffer.
void EncodePreset(uint8_t* slot, const CSourceInfoReduceObject::SPresetInfo& p) {
  slot[si::kAvailable] = p.available ? 1 : 0;
  si::Put(slot, si::kIntTime, p.intTime);
  slot[si::kIntTimeValid] = p.intTimeValid ? 1 : 0;
  si::Put(slot, si::kFrameRate, p.frameRate);
  slot[si::kFrameRateValid] = p.frameRateValid ? 1 : 0;
  si::Put(slot, si::kNumFrames, p.numFrames);
  slot[si::kCalibrated] = p.calibrated ? 1 : 0;
  si::Put(slot, si::kMinTemp, p.minTemp);
  si::Put(slot, si::kMaxTemp, p.maxTemp);
}

void DecodePreset(const uint8_t* slot, CSourceInfoReduceObject::SPresetInfo& p) {
  p.available = slot[si::kAvailable] != 0;
  p.intTime = si::Get<double>(slot, si::kIntTime);
  p.intTimeValid = slot[si::kIntTimeValid] != 0;
  p.frameRate = si::Get<float>(slot, si::kFrameRate);
  p.frameRateValid = slot[si::kFrameRateValid] != 0;
  p.numFrames = si::Get<uint32_t>(slot, si::kNumFrames);
  p.calibrated = slot[si::kCalibrated] != 0;
  p.minTemp = si::Get<double>(slot, si::kMinTemp);
  p.maxTemp = si::Get<double>(slot, si::kMaxTemp);
}

// The parts take 4 + 2 + 2 + 8 = 16 bytes, so a GUID at 101 ends exactly where the bit shift
// starts at 117.
void EncodeGuid(uint8_t* dst, const SGuid& g) {
  si::Put(dst, 0, g.Data1);
  si::Put(dst, 4, g.Data2);
  si::Put(dst, 6, g.Data3);
  std::memcpy(dst + 8, g.Data4, 8);
}

SGuid DecodeGuid(const uint8_t* src) { return CGUID::FromBytes(src); }

void LogLoadFailure(const std::string& why) {
  logger().WriteLine(Format("CSourceInfoReduceObject::Load: {}", why));
}

}  // namespace

// A new record already has its first preset marked available, as it also does after Default.
CSourceInfoReduceObject::CSourceInfoReduceObject() {
  version = kCurrentVersion;
  valid = true;
  presets[0].available = true;
}

bool CSourceInfoReduceObject::Register() {
  return CReduceObjectFactory::Register<CSourceInfoReduceObject>("SourceInfo", typeID);
}

std::shared_ptr<IReduceObject> CSourceInfoReduceObject::Duplicate() {
  std::shared_ptr<CSourceInfoReduceObject> copy =
      std::dynamic_pointer_cast<CSourceInfoReduceObject>(reduceObjectFactory()->CreateByTypeID(typeID));
  // The kind is registered before any record exists; should the registry still yield
  // none, a plain record keeps the copy from being lost.
  if (!copy) copy = std::make_shared<CSourceInfoReduceObject>();
  // The assignment below overwrites the version too, so the one given at creation is kept aside
  // and put back. The copy therefore carries its own version and not that of the source.
  const uint32_t copyVersion = copy->version;
  *copy = *this;
  copy->version = copyVersion;
  // This flag is not inherited: a copy starts without it even when the source had it set.
  copy->kfxFusionSupported = false;
  return copy;
}

void CSourceInfoReduceObject::Default() {
  valid = true;
  adBits = 16;
  camera = "Unknown Camera";
  presetSequencing = superframing = abated = false;
  numPresets = 4;
  for (SPresetInfo& p : presets) p.Default();
  // Set after the loop, so that resetting the slots can't undo it.
  presets[0].available = true;
  dataType = UInt16;
  imageWidth = imageHeight = 0;
  adBitShift = 0;
  baseUnit = COUNTS;
  baseTempType = Celsius;
  frameWidth = frameHeight = packetWidth = packetHeight = numFramesPerPacket = 0;
  // The current time is only a filler, which is why timeValid is set to false right after it.
  time = CDateTime::Now();
  timeValid = false;
  for (auto member : kIdentityMembers) (this->*member).clear();
  bandpassStart = bandpassEnd = 0.0;
  bandpassValid = false;
  iHFov = iVFov = 0.0;
  fovValid = false;
  gps.invalidate();
}

bool CSourceInfoReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  // Starting from zeros gives the gaps between fields and the unused tails of texts a fixed
  // content, so equal records give equal bytes.
  uint8_t body[kBodySize] = {};
  si::Put(body, si::kSize, kBodySize);
  si::Put(body, si::kVersion, version);
  si::Put(body, si::kAdBits, adBits);
  FixedLengthString(body + si::kCamera, si::kCameraWidth, camera);
  body[si::kPresetSequencing] = presetSequencing ? 1 : 0;
  body[si::kSuperframing] = superframing ? 1 : 0;
  body[si::kAbated] = abated ? 1 : 0;
  body[si::kDataType] = static_cast<uint8_t>(dataType);
  si::Put(body, si::kImageWidth, imageWidth);
  si::Put(body, si::kImageHeight, imageHeight);
  // The order here is left, top, right, bottom, and DecodeBody relies on it. The typed form read
  // by LoadTyped stores the sides in another order.
  const int32_t rect[4] = {offset.left, offset.top, offset.right, offset.bottom};
  std::memcpy(body + si::kOffsetRect, rect, sizeof(rect));
  body[si::kInterlaced] = interlaced ? 1 : 0;
  EncodeGuid(body + si::kPixelType, pixelType);
  si::Put(body, si::kAdBitShift, adBitShift);
  body[si::kBaseUnit] = static_cast<uint8_t>(baseUnit);
  body[si::kBaseTempType] = static_cast<uint8_t>(baseTempType);
  si::Put(body, si::kFrameWidth, frameWidth);
  si::Put(body, si::kFrameHeight, frameHeight);
  si::Put(body, si::kPacketWidth, packetWidth);
  si::Put(body, si::kPacketHeight, packetHeight);
  si::Put(body, si::kFramesPerPacket, numFramesPerPacket);
  // Stored as a 64-bit count at 133 to 140, directly before the timeValid byte at 141.
  si::Put(body, si::kTime, time.asTimestampFiletime());
  body[si::kTimeValid] = timeValid ? 1 : 0;
  for (size_t i = 0; i < std::size(kIdentityMembers); ++i) {
    FixedLengthString(body + si::kIdentityTexts[i].offset, si::kIdentityTexts[i].width, this->*kIdentityMembers[i]);
  }
  si::Put(body, si::kBandpassStart, bandpassStart);
  si::Put(body, si::kBandpassEnd, bandpassEnd);
  body[si::kBandpassValid] = bandpassValid ? 1 : 0;
  si::Put(body, si::kIHFov, iHFov);
  si::Put(body, si::kIVFov, iVFov);
  body[si::kFovValid] = fovValid ? 1 : 0;
  body[si::kNumPresets] = numPresets;
  // All slots are written whatever numPresets says, so the block has one fixed size and the data
  // of slots beyond the count survives a save and load.
  for (int i = 0; i < kMaxPresets; ++i) EncodePreset(body + si::kPresets + i * si::kPresetStride, presets[i]);
  return file->WriteBytes(body, kBodySize);
}

// Does no checking of its own. The caller must pass a full image of kBodySize bytes, with zeros
// where a shorter form has nothing, and must have checked the preset count already.
void CSourceInfoReduceObject::DecodeBody(const uint8_t* body) {
  adBits = si::Get<int32_t>(body, si::kAdBits);
  camera = FixedLengthString(body + si::kCamera, si::kCameraWidth);
  presetSequencing = body[si::kPresetSequencing] != 0;
  superframing = body[si::kSuperframing] != 0;
  abated = body[si::kAbated] != 0;
  dataType = static_cast<EDataType>(body[si::kDataType]);
  imageWidth = si::Get<uint16_t>(body, si::kImageWidth);
  imageHeight = si::Get<uint16_t>(body, si::kImageHeight);
  int32_t rect[4];
  std::memcpy(rect, body + si::kOffsetRect, sizeof(rect));
  offset = SRect(rect[0], rect[1], rect[2], rect[3]);
  interlaced = body[si::kInterlaced] != 0;
  pixelType = DecodeGuid(body + si::kPixelType);
  adBitShift = si::Get<int32_t>(body, si::kAdBitShift);
  baseUnit = static_cast<EUnit>(body[si::kBaseUnit]);
  baseTempType = static_cast<ETempType>(body[si::kBaseTempType]);
  frameWidth = si::Get<uint16_t>(body, si::kFrameWidth);
  frameHeight = si::Get<uint16_t>(body, si::kFrameHeight);
  packetWidth = si::Get<uint16_t>(body, si::kPacketWidth);
  packetHeight = si::Get<uint16_t>(body, si::kPacketHeight);
  numFramesPerPacket = si::Get<uint16_t>(body, si::kFramesPerPacket);
  // The stored number carries no time zone, so it is read as UTC.
  time = CDateTime::FromTimestampFiletime(si::Get<int64_t>(body, si::kTime), CDateTime::Utc, std::nullopt);
  timeValid = body[si::kTimeValid] != 0;
  for (size_t i = 0; i < std::size(kIdentityMembers); ++i) {
    this->*kIdentityMembers[i] = FixedLengthString(body + si::kIdentityTexts[i].offset, si::kIdentityTexts[i].width);
  }
  bandpassStart = si::Get<double>(body, si::kBandpassStart);
  bandpassEnd = si::Get<double>(body, si::kBandpassEnd);
  bandpassValid = body[si::kBandpassValid] != 0;
  iHFov = si::Get<double>(body, si::kIHFov);
  iVFov = si::Get<double>(body, si::kIVFov);
  fovValid = body[si::kFovValid] != 0;
  numPresets = body[si::kNumPresets];
  for (int i = 0; i < kMaxPresets; ++i) DecodePreset(body + si::kPresets + i * si::kPresetStride, presets[i]);
}

// The version argument chooses the form: 0x10000 goes to LoadTyped, 0x10001 reads the short block
// and 0x20000 the full one. For the block forms no member changes until every check has passed, so
// a refused block leaves the record as it was.
bool CSourceInfoReduceObject::Load(IFile* file, uint32_t version, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  if (version <= 0x10000) return LoadTyped(file, version);

  // Both block forms decode from one 2048-byte image; the shorter one has four slots,
  // and its missing slots and preset count read as zero and four.
  const bool current = version >= 0x20000;
  const uint32_t size = current ? kBodySize : kShortBodySize;
  const uint32_t maxVersion = current ? 0x2FFFF : 0x1FFFF;
  uint8_t body[kBodySize] = {};
  if (!file->ReadBytes(body, size)) {
    LogLoadFailure(Format("body of {} bytes is truncated", size));
    return false;
  }
  const uint32_t storedSize = si::Get<uint32_t>(body, si::kSize);
  const uint32_t storedVersion = si::Get<uint32_t>(body, si::kVersion);
  // The body states its own length in its first four bytes. A mismatch means the bytes are not the
  // form that the version argument announced.
  if (storedSize != size) {
    LogLoadFailure(Format("size field {} does not match the body of {} bytes", storedSize, size));
    return false;
  }
  // The limit follows the form, so a short block that claims 0x20000 is refused even though that
  // version is valid for a full one.
  if (storedVersion > maxVersion) {
    LogLoadFailure(Format("body version {:#x} is not supported", storedVersion));
    return false;
  }
  if (!current) body[si::kNumPresets] = 4;
  // Every consumer indexes the eight slots by this count.
  if (body[si::kNumPresets] > kMaxPresets) {
    LogLoadFailure(Format("preset count {} exceeds {}", body[si::kNumPresets], kMaxPresets));
    return false;
  }
  // Runs last on purpose, since it overwrites members without a way back.
  DecodeBody(body);
  return true;
}

// Reads the values strictly in stored order, and the chained tests depend on running from left to
// right and stopping at the first failure. Many values go straight into members, so after a false
// result the record is partly changed and should not be used.
bool CSourceInfoReduceObject::LoadTyped(IFile* file, uint32_t version) {
  uint8_t elementType = 0;
  int32_t rect[4];  // stored top, left, bottom, right
  if (!file->GetInt32(adBits)) return false;
  std::string text;
  if (!file->GetString(text)) return false;
  camera = text;
  if (!file->GetBool(presetSequencing) || !file->GetBool(superframing) || !file->GetUInt8(elementType) ||
      !file->GetUInt16(imageWidth) || !file->GetUInt16(imageHeight)) {
    return false;
  }
  for (int32_t& side : rect) {
    if (!file->GetInt32(side)) return false;
  }
  // Stored sides 1, 2, 3, 4 mean top 1, left 2, bottom 3, right 4, and become SRect(2, 1, 4, 3).
  offset = SRect(rect[1], rect[0], rect[3], rect[2]);
  if (!file->GetBool(interlaced)) return false;
  // Version 0 holds a 32-bit pixel code that has to be translated, while the later typed form
  // holds the GUID itself. The two differ in length, so a wrong choice would shift every later
  // read.
  if (version == 0) {
    uint32_t code = 0;
    if (!file->GetUInt32(code)) return false;
    pixelType = OldPixelTypeUInt32ToNewPixelType(code);
  } else {
    SGuid guid;
    if (!file->GetGUID(guid)) return false;
    pixelType = guid;
  }
  uint8_t unit = 0;
  uint8_t tempType = 0;
  int64_t filetime = 0;
  if (!file->GetInt32(adBitShift) || !file->GetUInt8(unit) || !file->GetUInt8(tempType) ||
      !file->GetUInt16(frameWidth) || !file->GetUInt16(frameHeight) || !file->GetUInt16(packetWidth) ||
      !file->GetUInt16(packetHeight) || !file->GetUInt16(numFramesPerPacket) || !file->GetInt64(filetime) ||
      !file->GetBool(timeValid) || !LoadTypedStrings(file) || !LoadTypedPresets(file)) {
    return false;
  }
  dataType = static_cast<EDataType>(elementType);
  baseUnit = static_cast<EUnit>(unit);
  baseTempType = static_cast<ETempType>(tempType);
  time = CDateTime::FromTimestampFiletime(filetime, CDateTime::Utc, std::nullopt);
  numPresets = 4;
  // Without this, a record that is loaded a second time would keep the classification of its
  // earlier content.
  classification.clear();
  return true;
}

bool CSourceInfoReduceObject::LoadTypedStrings(IFile* file) {
  // The oldest form has every identity text but the classification.
  for (size_t i = 0; i + 1 < std::size(kIdentityMembers); ++i) {
    // Reading into a local first means that a failed read leaves this member as it was, though the
    // texts before it are already replaced.
    std::string text;
    if (!file->GetString(text)) return false;
    this->*kIdentityMembers[i] = std::move(text);
  }
  return true;
}

// Reads four slots, matching the count of 4 that LoadTyped sets afterwards.
bool CSourceInfoReduceObject::LoadTypedPresets(IFile* file) {
  for (int i = 0; i < 4; ++i) {
    SPresetInfo& p = presets[i];
    if (!file->GetBool(p.available) || !file->GetFlt64(p.intTime) || !file->GetBool(p.intTimeValid) ||
        !file->GetFlt32(p.frameRate) || !file->GetBool(p.frameRateValid) || !file->GetUInt32(p.numFrames) ||
        !file->GetBool(p.calibrated) || !file->GetFlt64(p.minTemp) || !file->GetFlt64(p.maxTemp)) {
      return false;
    }
  }
  return true;
}

// Patches encoded bytes without decoding them. All arguments are checked before the first write,
// so a false result means the body is unchanged. A count of 0 succeeds with a null array.
bool CSourceInfoReduceObject::UpdateNumFrames(uint8_t* body, uint32_t size, const uint32_t* numFrames,
                                              uint8_t count) {
  if (body == nullptr || size < kBodySize || count > kMaxPresets) return false;
  if (count > 0 && numFrames == nullptr) return false;
  const bool keepAvailable = body[si::kAbated] != 0;
  for (uint8_t i = 0; i < count; ++i) {
    uint8_t* slot = body + si::kPresets + i * si::kPresetStride;
    si::Put(slot, si::kNumFrames, numFrames[i]);
    // With abated clear, frame counts 10, 0, 5 mark the slots available, unavailable, available.
    // With it set, only the counts change. Slots from count on are left alone either way.
    if (!keepAvailable) slot[si::kAvailable] = numFrames[i] != 0 ? 1 : 0;
  }
  return true;
}

// The three 16-bit fields sit side by side at 127, 129 and 131, so the parameter types must stay
// 16 bits wide.
bool CSourceInfoReduceObject::UpdatePacketing(uint8_t* body, uint32_t size, uint16_t packetWidth,
                                              uint16_t packetHeight, uint16_t numFramesPerPacket) {
  if (body == nullptr || size < kBodySize) return false;
  si::Put(body, si::kPacketWidth, packetWidth);
  si::Put(body, si::kPacketHeight, packetHeight);
  si::Put(body, si::kFramesPerPacket, numFramesPerPacket);
  return true;
}

}  // namespace zvk::reduce
