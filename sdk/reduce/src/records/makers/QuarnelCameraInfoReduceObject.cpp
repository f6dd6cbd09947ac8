/*
 * Keeps six camera temperatures as a record that can be registered, duplicated, cleared, loaded
 * and saved. One table of member pointers drives all of these but the registration, so its order
 * is the stored layout and a value missing from it would be neither copied nor stored.
 */
#include "zvk/reduce/QuarnelCameraInfoReduceObject.h"

#include "records/NewRecordOfKind.h"
#include "zvk/IFile.h"

namespace zvk::reduce {

const SGuid CQuarnelCameraInfoReduceObject::typeID{
    0x84E9B7D2, 0x502D, 0x4473, {0x17, 0xAF, 0xE8, 0x21, 0x44, 0x31, 0x2F, 0x01}};

namespace {

// The six values in their body order.
constexpr float CQuarnelCameraInfoReduceObject::*kValues[6] = {
    &CQuarnelCameraInfoReduceObject::calibrationTemp, &CQuarnelCameraInfoReduceObject::lensTemp,
    &CQuarnelCameraInfoReduceObject::fpaTemp,         &CQuarnelCameraInfoReduceObject::coreTemp,
    &CQuarnelCameraInfoReduceObject::carrierTemp,     &CQuarnelCameraInfoReduceObject::cpuTemp,
};

}  // namespace

CQuarnelCameraInfoReduceObject::CQuarnelCameraInfoReduceObject() {
  version = 0x10000;
  valid = false;
}

bool CQuarnelCameraInfoReduceObject::Register() {
  return CReduceObjectFactory::Register<CQuarnelCameraInfoReduceObject>("QuarnelCameraInfo", typeID);
}

std::shared_ptr<IReduceObject> CQuarnelCameraInfoReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CQuarnelCameraInfoReduceObject>();
  CopyBaseTo(*copy);
  // The base members come from CopyBaseTo and the values from the table, so a member outside both
  // would not reach the copy.
  for (auto value : kValues) copy.get()->*value = this->*value;
  return copy;
}

void CQuarnelCameraInfoReduceObject::Default() {
  valid = false;
  for (auto value : kValues) this->*value = 0.0f;
}

// The version is ignored, as there is one layout of six floats.
bool CQuarnelCameraInfoReduceObject::Load(IFile* file, uint32_t /*version*/, uint32_t /*flags*/) {
  Default();
  if (file == nullptr) return false;
  for (auto value : kValues) {
    // Values read before the failure stay, and those behind it keep the zeros from Default.
    if (!file->GetFlt32(this->*value)) return false;
  }
  return true;
}

bool CQuarnelCameraInfoReduceObject::Save(IFile* file, uint32_t /*flags*/) {
  if (file == nullptr) return false;
  for (auto value : kValues) {
    if (!file->PutFlt32(this->*value)) return false;
  }
  return true;
}

}  // namespace zvk::reduce
