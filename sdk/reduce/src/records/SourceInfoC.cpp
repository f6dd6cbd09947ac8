// The flat interface reads one member per call; every entry point first resolves the
// handle (and, for the preset functions, the slot) so that a bad one reads as zeros
// instead of touching memory that is not there.

#include "zvk/reduce/SourceInfoC.h"

#include <cctype>

#include "zvk/CoreC.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

using zvk::reduce::CSourceInfoReduceObject;

namespace {

// A handle points to a heap-held shared_ptr, so two things can be empty: the handle itself and the
// shared_ptr in it. Both come back as null here. The returned pointer is borrowed and lasts only
// while the handle or another owner keeps the record alive.
const CSourceInfoReduceObject* Record(zvkreduceSourceInfoHandle handle) {
  return handle != nullptr ? handle->get() : nullptr;
}

const CSourceInfoReduceObject::SPresetInfo* Slot(zvkreduceSourceInfoHandle handle, int index) {
  const CSourceInfoReduceObject* record = Record(handle);
  // Only the low eight bits of the index count: 3 stays 3, 256 reads slot 0, and -1 becomes 255,
  // which the range test turns into null. Going through unsigned also means that one upper bound
  // is enough, with no separate test for negatives.
  const unsigned slot = static_cast<unsigned>(index) & 0xFFu;
  if (record == nullptr || slot >= CSourceInfoReduceObject::kMaxPresets) return nullptr;
  return &record->presets[slot];
}

// M is deduced from the member pointer, while T appears only as the result and must be named at
// each call. The cast turns enum members into the plain int that the flat interface returns, and
// T{} supplies the zero or false for a bad handle.
template <class T, class M>
T Member(zvkreduceSourceInfoHandle handle, M CSourceInfoReduceObject::*member) {
  const CSourceInfoReduceObject* record = Record(handle);
  return record != nullptr ? static_cast<T>(record->*member) : T{};
}

// The same scheme for one preset slot. A bad handle and an index out of range give the same T{},
// which a caller can't tell from a stored zero.
template <class T, class M>
T SlotMember(zvkreduceSourceInfoHandle handle, int index, M CSourceInfoReduceObject::SPresetInfo::*member) {
  const CSourceInfoReduceObject::SPresetInfo* slot = Slot(handle, index);
  return slot != nullptr ? static_cast<T>(slot->*member) : T{};
}

// A bad handle passes an empty literal through the same zvkStrDup call, so callers treat the
// result alike in both cases. Only a character pointer is handed over, so a text with a zero byte
// inside ends at that byte.
char* Text(zvkreduceSourceInfoHandle handle, std::string CSourceInfoReduceObject::*member) {
  const CSourceInfoReduceObject* record = Record(handle);
  return zvkStrDup(record != nullptr ? (record->*member).c_str() : "");
}

// A coordinate in the southern or western half is stored positive with its letter.
double SignedCoordinate(double value, char letter, char negative) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  // Testing for a value above zero keeps an already signed coordinate from flipping back: 33.5
  // with 's' gives -33.5, and -33.5 with 'S' stays -33.5. The negative letter must be passed in
  // upper case.
  const bool flip = std::toupper(static_cast<unsigned char>(letter)) == negative && value > 0.0;
  return flip ? -value : value;
}

}  // namespace

extern "C" {

// The handle is non-null even when the factory yields nothing or an object of another kind. The
// cast then leaves an empty shared_ptr inside, and the getters read zeros from it. Each handle
// must go back through zvkreduceSourceInfo_Free.
zvkreduceSourceInfoHandle zvkreduceSourceInfo_Alloc(void) {
  return new std::shared_ptr<CSourceInfoReduceObject>(std::dynamic_pointer_cast<CSourceInfoReduceObject>(
      zvk::reduce::reduceObjectFactory()->CreateByTypeID(CSourceInfoReduceObject::typeID)));
}

// Drops one reference, so the record itself goes away only if no other shared_ptr holds it. A null
// handle is fine, since deleting null does nothing, but a handle must not be used or freed again
// afterwards.
void zvkreduceSourceInfo_Free(zvkreduceSourceInfoHandle handle) { delete handle; }

int zvkreduceSourceInfo_adBits(zvkreduceSourceInfoHandle h) { return Member<int>(h, &CSourceInfoReduceObject::adBits); }
char* zvkreduceSourceInfo_camera(zvkreduceSourceInfoHandle h) { return Text(h, &CSourceInfoReduceObject::camera); }
bool zvkreduceSourceInfo_presetSequencing(zvkreduceSourceInfoHandle h) {
  return Member<bool>(h, &CSourceInfoReduceObject::presetSequencing);
}
bool zvkreduceSourceInfo_superframing(zvkreduceSourceInfoHandle h) {
  return Member<bool>(h, &CSourceInfoReduceObject::superframing);
}
bool zvkreduceSourceInfo_abated(zvkreduceSourceInfoHandle h) { return Member<bool>(h, &CSourceInfoReduceObject::abated); }
// This count does not limit the preset getters below. They accept each slot under kMaxPresets, so
// slot 5 can be read while the count is 4, and a caller that loops over presets has to apply the
// count itself.
uint8_t zvkreduceSourceInfo_numPresets(zvkreduceSourceInfoHandle h) {
  return Member<uint8_t>(h, &CSourceInfoReduceObject::numPresets);
}

bool zvkreduceSourceInfo_presetAvailable(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<bool>(h, i, &CSourceInfoReduceObject::SPresetInfo::available);
}
// The time is returned whether or not its flag is set, so ask presetIntTimeValid first. The same
// pairing holds for the frame rate and its flag.
double zvkreduceSourceInfo_presetIntTime(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<double>(h, i, &CSourceInfoReduceObject::SPresetInfo::intTime);
}
bool zvkreduceSourceInfo_presetIntTimeValid(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<bool>(h, i, &CSourceInfoReduceObject::SPresetInfo::intTimeValid);
}
float zvkreduceSourceInfo_presetFrameRate(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<float>(h, i, &CSourceInfoReduceObject::SPresetInfo::frameRate);
}
bool zvkreduceSourceInfo_presetFrameRateValid(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<bool>(h, i, &CSourceInfoReduceObject::SPresetInfo::frameRateValid);
}
uint32_t zvkreduceSourceInfo_presetNumFrames(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<uint32_t>(h, i, &CSourceInfoReduceObject::SPresetInfo::numFrames);
}
bool zvkreduceSourceInfo_presetCalibrated(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<bool>(h, i, &CSourceInfoReduceObject::SPresetInfo::calibrated);
}
double zvkreduceSourceInfo_presetMinTemp(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<double>(h, i, &CSourceInfoReduceObject::SPresetInfo::minTemp);
}
double zvkreduceSourceInfo_presetMaxTemp(zvkreduceSourceInfoHandle h, int i) {
  return SlotMember<double>(h, i, &CSourceInfoReduceObject::SPresetInfo::maxTemp);
}

// The enum is flattened to its number, so a bad handle reads as whichever type has the value 0.
int zvkreduceSourceInfo_dataType(zvkreduceSourceInfoHandle h) { return Member<int>(h, &CSourceInfoReduceObject::dataType); }
uint16_t zvkreduceSourceInfo_imageWidth(zvkreduceSourceInfoHandle h) {
  return Member<uint16_t>(h, &CSourceInfoReduceObject::imageWidth);
}
uint16_t zvkreduceSourceInfo_imageHeight(zvkreduceSourceInfoHandle h) {
  return Member<uint16_t>(h, &CSourceInfoReduceObject::imageHeight);
}
// The rectangle is returned by value and stays usable after the handle is freed.
zvk::SRect zvkreduceSourceInfo_offset(zvkreduceSourceInfoHandle h) {
  return Member<zvk::SRect>(h, &CSourceInfoReduceObject::offset);
}
bool zvkreduceSourceInfo_interlaced(zvkreduceSourceInfoHandle h) {
  return Member<bool>(h, &CSourceInfoReduceObject::interlaced);
}
zvk::SGuid zvkreduceSourceInfo_pixelType(zvkreduceSourceInfoHandle h) {
  return Member<zvk::SGuid>(h, &CSourceInfoReduceObject::pixelType);
}
int zvkreduceSourceInfo_adBitShift(zvkreduceSourceInfoHandle h) {
  return Member<int>(h, &CSourceInfoReduceObject::adBitShift);
}
int zvkreduceSourceInfo_baseUnit(zvkreduceSourceInfoHandle h) { return Member<int>(h, &CSourceInfoReduceObject::baseUnit); }
int zvkreduceSourceInfo_baseTempType(zvkreduceSourceInfoHandle h) {
  return Member<int>(h, &CSourceInfoReduceObject::baseTempType);
}
uint16_t zvkreduceSourceInfo_frameWidth(zvkreduceSourceInfoHandle h) {
  return Member<uint16_t>(h, &CSourceInfoReduceObject::frameWidth);
}
uint16_t zvkreduceSourceInfo_frameHeight(zvkreduceSourceInfoHandle h) {
  return Member<uint16_t>(h, &CSourceInfoReduceObject::frameHeight);
}
uint16_t zvkreduceSourceInfo_packetWidth(zvkreduceSourceInfoHandle h) {
  return Member<uint16_t>(h, &CSourceInfoReduceObject::packetWidth);
}
uint16_t zvkreduceSourceInfo_packetHeight(zvkreduceSourceInfoHandle h) {
  return Member<uint16_t>(h, &CSourceInfoReduceObject::packetHeight);
}
uint16_t zvkreduceSourceInfo_numFramesPerPacket(zvkreduceSourceInfoHandle h) {
  return Member<uint16_t>(h, &CSourceInfoReduceObject::numFramesPerPacket);
}
// The member is a class that needs ToStruct, which the cast in Member can't do, so the null test
// is written out here. A bad handle gives a default-made CSDateTime. The timeValid getter reads
// false in that case and tells it from a real time.
zvk::SDateTime zvkreduceSourceInfo_time(zvkreduceSourceInfoHandle h) {
  const CSourceInfoReduceObject* record = Record(h);
  return record != nullptr ? record->time.ToStruct() : zvk::CSDateTime();
}
bool zvkreduceSourceInfo_timeValid(zvkreduceSourceInfoHandle h) {
  return Member<bool>(h, &CSourceInfoReduceObject::timeValid);
}

// This and the following text getters call zvkStrDup anew on each call, so a caller that needs a
// text twice should keep the first result.
char* zvkreduceSourceInfo_cameraModel(zvkreduceSourceInfoHandle h) { return Text(h, &CSourceInfoReduceObject::cameraModel); }
char* zvkreduceSourceInfo_cameraPartNumber(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::cameraPartNumber);
}
char* zvkreduceSourceInfo_cameraSerial(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::cameraSerial);
}
char* zvkreduceSourceInfo_lens(zvkreduceSourceInfoHandle h) { return Text(h, &CSourceInfoReduceObject::lens); }
char* zvkreduceSourceInfo_lensPartNumber(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::lensPartNumber);
}
char* zvkreduceSourceInfo_lensSerial(zvkreduceSourceInfoHandle h) { return Text(h, &CSourceInfoReduceObject::lensSerial); }
char* zvkreduceSourceInfo_filter(zvkreduceSourceInfoHandle h) { return Text(h, &CSourceInfoReduceObject::filter); }
char* zvkreduceSourceInfo_filterPartNumber(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::filterPartNumber);
}
char* zvkreduceSourceInfo_filterSerial(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::filterSerial);
}
char* zvkreduceSourceInfo_lensFilter(zvkreduceSourceInfoHandle h) { return Text(h, &CSourceInfoReduceObject::lensFilter); }
char* zvkreduceSourceInfo_lensFilterPartNumber(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::lensFilterPartNumber);
}
char* zvkreduceSourceInfo_lensFilterSerial(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::lensFilterSerial);
}
// A record read by LoadTyped gives an empty text here, because that older form does not carry this
// field.
char* zvkreduceSourceInfo_classifacation(zvkreduceSourceInfoHandle h) {
  return Text(h, &CSourceInfoReduceObject::classification);
}

// Both band limits are returned regardless of bandpassValid. After Default they are 0.0 with the
// flag false, so the flag is what separates an unset band from a stored one.
double zvkreduceSourceInfo_bandpassStart(zvkreduceSourceInfoHandle h) {
  return Member<double>(h, &CSourceInfoReduceObject::bandpassStart);
}
double zvkreduceSourceInfo_bandpassEnd(zvkreduceSourceInfoHandle h) {
  return Member<double>(h, &CSourceInfoReduceObject::bandpassEnd);
}
bool zvkreduceSourceInfo_bandpassValid(zvkreduceSourceInfoHandle h) {
  return Member<bool>(h, &CSourceInfoReduceObject::bandpassValid);
}
double zvkreduceSourceInfo_iHFov(zvkreduceSourceInfoHandle h) { return Member<double>(h, &CSourceInfoReduceObject::iHFov); }
double zvkreduceSourceInfo_iVFov(zvkreduceSourceInfoHandle h) { return Member<double>(h, &CSourceInfoReduceObject::iVFov); }
bool zvkreduceSourceInfo_fovValid(zvkreduceSourceInfoHandle h) { return Member<bool>(h, &CSourceInfoReduceObject::fovValid); }

// Validity is computed by the GPS block rather than held as a member, so Member does not fit. The
// null test comes first and keeps isValid from running on no record.
bool zvkreduceSourceInfo_gpsValid(zvkreduceSourceInfoHandle h) {
  const CSourceInfoReduceObject* record = Record(h);
  return record != nullptr && record->gps.isValid();
}
// An invalidated block stores -1.0 as its latitude, and SignedCoordinate passes that through
// unchanged. It looks like a real position just south of the equator, so check gpsValid before
// using the value.
double zvkreduceSourceInfo_gpsLatitude(zvkreduceSourceInfoHandle h) {
  const CSourceInfoReduceObject* record = Record(h);
  return record != nullptr ? SignedCoordinate(record->gps.latitude(), record->gps.latitudeRef(), 'S') : 0.0;
}
// A stored 117.25 with the letter W reads as -117.25. With a letter other than W in either case, a
// zero byte included, the value comes back as stored.
double zvkreduceSourceInfo_gpsLongitude(zvkreduceSourceInfoHandle h) {
  const CSourceInfoReduceObject* record = Record(h);
  return record != nullptr ? SignedCoordinate(record->gps.longitude(), record->gps.longitudeRef(), 'W') : 0.0;
}

}  // extern "C"
