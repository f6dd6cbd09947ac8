/*
 * Carries cal as a reduce record, handing loading, saving and defaults to it; a null file is
 * refused before cal is reached.
 */
#include "zvk/reduce/KeloReduceObject.h"

#include "NewRecordOfKind.h"

namespace zvk::reduce {

const SGuid CKeloReduceObject::typeID{0xE5D7371A, 0xBD64, 0x448F, {0x82, 0x40, 0x6F, 0xDF, 0xA6, 0xFC, 0x01, 0x10}};

CKeloReduceObject::CKeloReduceObject() {
  version = 0x10000;
  valid = false;
}

bool CKeloReduceObject::Register() { return CReduceObjectFactory::Register<CKeloReduceObject>("Kelo", typeID); }

std::shared_ptr<IReduceObject> CKeloReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CKeloReduceObject>();
  // The base fields and cal are carried over one by one; CopyBaseTo leaves version out, so the
  // copy keeps the one it was created with.
  CopyBaseTo(*copy);
  copy->cal = cal;
  return copy;
}

void CKeloReduceObject::Default() {
  valid = false;
  cal.DefaultCal();
}

bool CKeloReduceObject::Load(IFile* file, uint32_t /*version*/, uint32_t /*flags*/) {
  return file != nullptr && cal.Load(file, 0);
}

bool CKeloReduceObject::Save(IFile* file, uint32_t /*flags*/) { return file != nullptr && cal.Save(file, 0); }

}  // namespace zvk::reduce
