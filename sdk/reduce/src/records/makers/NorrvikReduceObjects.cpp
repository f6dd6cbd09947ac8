// The Norrvik records: camera information, factory calibration and fusion calibration,
// each stored form walked field by field for saving, loading and clearing.
#include "zvk/reduce/NorrvikReduceObjects.h"

#include <cstring>

#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

namespace {

// The typed reads and writes of the stored forms, by field type.
struct SFieldReader {
  // The overload follows from the member's type, so the type fixes how many bytes a field takes in
  // the stored form.
  IFile* file;
  bool operator()(float& v) const { return file->GetFlt32(v); }
  bool operator()(int32_t& v) const { return file->GetInt32(v); }
  bool operator()(uint16_t& v) const { return file->GetUInt16(v); }
};

struct SFieldWriter {
  IFile* file;
  bool operator()(float& v) const { return file->PutFlt32(v); }
  bool operator()(int32_t& v) const { return file->PutInt32(v); }
  bool operator()(uint16_t& v) const { return file->PutUInt16(v); }
};

// The factory calibration's fields in stored order.
template <class FNumeric>
bool VisitCalFields(CNorrvikFactoryCalReduceObject& r, FNumeric&& numeric) {
  // The sequence in this function is the stored layout, shared by Load, Save and Default. Moving a
  // field would make existing bodies load into the wrong members, with no error to show it.
  if (!numeric(r.nonLinCoeff) || !numeric(r.nonLinRef) || !numeric(r.offset) || !numeric(r.gain)) return false;
  for (uint16_t* v : {&r.nonLinear, &r.minCounts, &r.maxCounts})
    if (!numeric(*v)) return false;
  for (float* v : {&r.R, &r.B, &r.F, &r.atmAlpha1, &r.atmAlpha2, &r.atmBeta1, &r.atmBeta2, &r.atmX,
                   &r.hardUpperLimit, &r.softUpperLimit, &r.softLowerLimit, &r.hardLowerLimit, &r.extraValue1,
                   &r.extraValue2})
    if (!numeric(*v)) return false;
  return true;
}

// The fusion body is seven floats in this order, with no count or header in front.
template <class FNumeric>
bool VisitFusionFields(CNorrvikFusionCalReduceObject& r, FNumeric&& numeric) {
  for (float* v : {&r.distanceOffset, &r.parallaxX, &r.parallaxY, &r.offsetX, &r.offsetY, &r.scale, &r.scaleDistance})
    if (!numeric(*v)) return false;
  return true;
}

// Unlike a plain reset, this also sets `persist` to true, which the three constructors rely on.
// The version differs per record: 0x10001 for the camera information and 0x10000 for the two
// calibrations.
template <class T>
void StartAsEveryFrame(T& r, uint32_t version) {
  r.frame = -1;
  r.preset = 0xFF;
  r.stream = 0;
  r.version = version;
  r.valid = false;
  r.persist = true;
}

// A copy through the registry with every member but the copy's own version; empty when
// the registry cannot make the kind (the fusion calibration, which is never registered).
template <class T>
std::shared_ptr<IReduceObject> DuplicateOf(const T& from) {
  // The cast yields an empty pointer both when nothing was created and when the created record is
  // of another class, so the one test below covers both.
  auto copy = std::dynamic_pointer_cast<T>(reduceObjectFactory()->CreateByTypeID(T::typeID));
  if (!copy) return nullptr;
  // The assignment overwrites the version, so it has to be read before and restored after.
  const uint32_t ownVersion = copy->version;
  *copy = from;
  copy->version = ownVersion;
  return copy;
}

// Only a byte of 1 counts as true; a stored 2 reads as false. The result reports whether the read
// worked, not the value, so callers have to check it separately from `v`.
bool GetBool(IFile* file, bool& v) {
  uint8_t b = 0;
  const bool ok = file->GetUInt8(b);
  v = b == 1;
  return ok;
}

}  // namespace

// ---- Camera information -----------------------------------------------------------------

CNorrvikCameraInfoReduceObject::CNorrvikCameraInfoReduceObject() { StartAsEveryFrame(*this, 0x10001); }

bool CNorrvikCameraInfoReduceObject::Register() {
  return CReduceObjectFactory::Register<CNorrvikCameraInfoReduceObject>("NorrvikCameraInfo", typeID);
}

void CNorrvikCameraInfoReduceObject::Default() {
  valid = false;
  basicData = SBasicData{};
  basicDataFlag = false;
  std::memset(headerBlock, 0, sizeof headerBlock);
  headerBlockValid = false;
  // An empty optional means that no value was stored, which differs from a stored 0.0. Clearing it
  // here keeps an earlier value from surviving the load of a 0x10000 body.
  overrideValue.reset();
}

std::shared_ptr<IReduceObject> CNorrvikCameraInfoReduceObject::Duplicate() { return DuplicateOf(*this); }

bool CNorrvikCameraInfoReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  Default();
  if (file == nullptr) return false;
  // Two exact versions are accepted, not a range. The log shows the number in decimal, so 0x10002
  // appears as 65538.
  if (bodyVersion != 0x10000 && bodyVersion != 0x10001) {
    logger().WriteLine("NorrvikCameraInfo: version " + std::to_string(bodyVersion) + " is not supported");
    return false;
  }
  // The && chain fixes the order of the reads and ends at the first failure, so nothing behind a
  // short field is consumed.
  bool ok = file->ReadBytes(basicData.bytes, sizeof basicData.bytes) && GetBool(file, basicDataFlag) &&
            file->ReadBytes(headerBlock, sizeof headerBlock) && GetBool(file, headerBlockValid);
  if (ok && bodyVersion == 0x10001) {
    bool present = false;
    double value = 0.0;
    // The number is read even when the presence byte says there is none, because Save writes it in
    // both cases. The 0x10001 part thus has a fixed length of 9 bytes.
    ok = GetBool(file, present) && file->GetFlt64(value);
    // The value goes into the record only after both reads worked, so a body cut off inside the
    // number leaves the optional empty.
    if (ok && present) overrideValue = value;
  }
  if (!ok) logger().WriteLine("NorrvikCameraInfo: the stored fields are short");
  return ok;
}

// The layout written is that of 0x10001 whatever `version` holds. An empty overrideValue is stored
// as a 0 byte followed by 0.0, and a present 2.5 as a 1 byte followed by 2.5.
bool CNorrvikCameraInfoReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  return file != nullptr && file->WriteBytes(basicData.bytes, sizeof basicData.bytes) &&
         file->PutUInt8(basicDataFlag ? 1 : 0) && file->WriteBytes(headerBlock, sizeof headerBlock) &&
         file->PutUInt8(headerBlockValid ? 1 : 0) && file->PutUInt8(overrideValue ? 1 : 0) &&
         file->PutFlt64(overrideValue.value_or(0.0));
}

// ---- Factory calibration ----------------------------------------------------------------

CNorrvikFactoryCalReduceObject::CNorrvikFactoryCalReduceObject() { StartAsEveryFrame(*this, 0x10000); }

bool CNorrvikFactoryCalReduceObject::Register() {
  return CReduceObjectFactory::Register<CNorrvikFactoryCalReduceObject>("NorrvikFactoryCal", typeID);
}

void CNorrvikFactoryCalReduceObject::Default() {
  valid = false;
  VisitCalFields(*this, [](auto& v) {
    v = 0;
    return true;
  });
}

std::shared_ptr<IReduceObject> CNorrvikFactoryCalReduceObject::Duplicate() { return DuplicateOf(*this); }

// The record is cleared before any test, so a null file or a refused version leaves it zeroed with
// `valid` false. A successful load does not set `valid` either.
bool CNorrvikFactoryCalReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  Default();
  if (file == nullptr) return false;
  // The fields carry no size or version of their own, so bodyVersion is the only sign that the
  // layout fits.
  if (bodyVersion != 0x10000) {
    logger().WriteLine("NorrvikFactoryCal: version " + std::to_string(bodyVersion) + " is not supported");
    return false;
  }
  const bool ok = VisitCalFields(*this, SFieldReader{file});
  if (!ok) logger().WriteLine("NorrvikFactoryCal: the stored fields are short");
  return ok;
}

bool CNorrvikFactoryCalReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  // A false result can come after some fields were written, since the walk stops at the first
  // failed write and takes nothing back.
  return file != nullptr && VisitCalFields(*this, SFieldWriter{file});
}

// ---- Fusion calibration -----------------------------------------------------------------

CNorrvikFusionCalReduceObject::CNorrvikFusionCalReduceObject() { StartAsEveryFrame(*this, 0x10000); }

bool CNorrvikFusionCalReduceObject::Register() {
  return CReduceObjectFactory::Register<CNorrvikFusionCalReduceObject>("NorrvikFusionCal", typeID);
}

// The lambda can take float& directly because this walk visits floats only.
void CNorrvikFusionCalReduceObject::Default() {
  valid = false;
  VisitFusionFields(*this, [](float& v) {
    v = 0.0f;
    return true;
  });
}

std::shared_ptr<IReduceObject> CNorrvikFusionCalReduceObject::Duplicate() { return DuplicateOf(*this); }

bool CNorrvikFusionCalReduceObject::Load(IFile* file, uint32_t bodyVersion, uint32_t /*flags*/) {
  Default();
  // A null file and an unknown version are both refused without a log line, and so is a short body
  // below; the caller has only the false result.
  if (file == nullptr || bodyVersion != 0x10000) return false;
  return VisitFusionFields(*this, SFieldReader{file});
}

bool CNorrvikFusionCalReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  return file != nullptr && VisitFusionFields(*this, SFieldWriter{file});
}

}  // namespace zvk::reduce
