/*
 * Holds the object parameters and moves them between memory and two stored layouts. Save writes
 * one fixed-size body with the size, version, source flag, nine floats and editable flags at set
 * offsets; Load reads that body back, or for versions up to 0x10000 takes the members one by one
 * from the file through LoadTyped. The kValues table drives saving, both ways of loading and
 * Default, so its order is part of the stored format. Equals judges only the floats listed in
 * kCompared.
 */
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

const SGuid CObjectParametersReduceObject::typeID{0x616033EC, 0xED49, 0x485A, {0xB1, 0xFE, 0x4F, 0x56, 0x3D, 0xC2, 0x0F, 0x52}};

namespace {

static_assert(std::endian::native == std::endian::little, "stored bodies are the machine's little-endian bytes");

constexpr uint32_t kCurrentVersion = 0x10001;
constexpr size_t kSourceOffset = 8;
// The values start right after the one-byte flag and are therefore unaligned; nine of four bytes
// each end at 9 + 36 = 45, where the editable flags begin.
constexpr size_t kValuesOffset = 9;
constexpr size_t kEditableOffset = 45;

// The nine values in their body order (four bytes each from offset 9).
constexpr float CObjectParametersReduceObject::*kValues[9] = {
    &CObjectParametersReduceObject::emissivity,
    &CObjectParametersReduceObject::distance,
    &CObjectParametersReduceObject::reflectedTemp,
    &CObjectParametersReduceObject::atmosphereTemp,
    &CObjectParametersReduceObject::extOpticsTemp,
    &CObjectParametersReduceObject::extOpticsTransmission,
    &CObjectParametersReduceObject::estAtmosphericTransmission,
    &CObjectParametersReduceObject::atmosphericTransmission,
    &CObjectParametersReduceObject::relativeHumidity,
};

// The values `Equals` compares: all but the transmission in use.
constexpr float CObjectParametersReduceObject::*kCompared[8] = {
    &CObjectParametersReduceObject::emissivity,
    &CObjectParametersReduceObject::distance,
    &CObjectParametersReduceObject::reflectedTemp,
    &CObjectParametersReduceObject::atmosphereTemp,
    &CObjectParametersReduceObject::extOpticsTemp,
    &CObjectParametersReduceObject::extOpticsTransmission,
    &CObjectParametersReduceObject::estAtmosphericTransmission,
    &CObjectParametersReduceObject::relativeHumidity,
};

template <class T>
T GetAt(const uint8_t* body, size_t offset) {
  T value;
  std::memcpy(&value, body + offset, sizeof(T));
  return value;
}

template <class T>
void PutAt(uint8_t* body, size_t offset, T value) {
  std::memcpy(body + offset, &value, sizeof(T));
}

}  // namespace

CObjectParametersReduceObject::CObjectParametersReduceObject() {
  version = kCurrentVersion;
  valid = true;
}

bool CObjectParametersReduceObject::Register() {
  return CReduceObjectFactory::Register<CObjectParametersReduceObject>("ObjectParameters", typeID);
}

std::shared_ptr<IReduceObject> CObjectParametersReduceObject::Duplicate() {
  std::shared_ptr<CObjectParametersReduceObject> copy =
      std::dynamic_pointer_cast<CObjectParametersReduceObject>(reduceObjectFactory()->CreateByTypeID(typeID));
  // The kind is registered before any record exists; should the registry still yield
  // none, a plain record keeps the copy from being lost.
  if (!copy) copy = std::make_shared<CObjectParametersReduceObject>();
  const uint32_t copyVersion = copy->version;
  *copy = *this;
  copy->version = copyVersion;
  return copy;
}

void CObjectParametersReduceObject::Default() {
  // A fresh object supplies the initial values, so they are stated in one place; stream, frame,
  // preset and version of this record stay as they are.
  const CObjectParametersReduceObject defaults;
  valid = true;
  source = false;
  for (auto value : kValues) this->*value = defaults.*value;
  editableFlags = defaults.editableFlags;
}

bool CObjectParametersReduceObject::Save(IFile* file, uint32_t flags) {
  if (file == nullptr) return false;
  uint8_t body[kBodySize] = {};
  PutAt(body, 0, kBodySize);
  PutAt(body, 4, version);
  // Saving as source marks the stored body only; the record's own flag does not change.
  body[kSourceOffset] = (source || (flags & kSaveAsSource) != 0) ? 1 : 0;
  for (size_t i = 0; i < std::size(kValues); ++i) PutAt(body, kValuesOffset + 4 * i, this->*kValues[i]);
  PutAt(body, kEditableOffset, editableFlags);
  return file->WriteBytes(body, kBodySize);
}

bool CObjectParametersReduceObject::Load(IFile* file, uint32_t version, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  // The parameter, not the member of the same name, picks the layout.
  if (version <= 0x10000) return LoadTyped(file);
  uint8_t body[kBodySize];
  if (!file->ReadBytes(body, kBodySize)) {
    logger().WriteLine("CObjectParametersReduceObject::Load: body is truncated");
    return false;
  }
  const uint32_t storedSize = GetAt<uint32_t>(body, 0);
  const uint32_t storedVersion = GetAt<uint32_t>(body, 4);
  // Checked before any member is written, so a truncated or refused body leaves the record as it
  // was. Version 0x1FFFF is still taken, 0x20000 is not.
  if (storedSize != kBodySize || storedVersion > 0x1FFFF) {
    logger().WriteLine(Format("CObjectParametersReduceObject::Load: body of size {} and version {:#x} refused",
                              storedSize, storedVersion));
    return false;
  }
  source = body[kSourceOffset] != 0;
  for (size_t i = 0; i < std::size(kValues); ++i) this->*kValues[i] = GetAt<float>(body, kValuesOffset + 4 * i);
  editableFlags = GetAt<uint32_t>(body, kEditableOffset);
  return true;
}

// Members are filled as they are read, so a failure part way leaves the earlier ones changed. The
// read order has to stay source, the nine values, then the editable flags.
bool CObjectParametersReduceObject::LoadTyped(IFile* file) {
  if (!file->GetBool(source)) return false;
  for (auto value : kValues) {
    if (!file->GetFlt32(this->*value)) return false;
  }
  return file->GetUInt32(editableFlags);
}

// source, editableFlags and the base fields play no part. Near 0.95 neighbouring floats lie about
// 6e-8 apart, so one step already counts as different, while near 0.1 the step is about 7e-9 and
// passes as equal.
bool CObjectParametersReduceObject::Equals(const CObjectParametersReduceObject* other) const {
  if (other == nullptr) return false;
  for (auto value : kCompared) {
    // The difference is taken in single precision, its size judged in double; a NaN
    // fails the comparison.
    const float difference = this->*value - other->*value;
    if (!(std::fabs(static_cast<double>(difference)) < 1e-8)) return false;
  }
  return true;
}

void CObjectParametersReduceObject::CopyTo(CObjectParametersReduceObject* other) const {
  if (other == nullptr) return;
  // The target keeps its own stream and version, put aside here because the assignment overwrites
  // them.
  const uint16_t keptStream = other->stream;
  const uint32_t keptVersion = other->version;
  *other = *this;
  other->stream = keptStream;
  other->version = keptVersion;
}

}  // namespace zvk::reduce
