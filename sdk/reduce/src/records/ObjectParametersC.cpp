/*
 * Gives C callers access to one object-parameters record through a handle, which is a heap-held
 * shared pointer. Each float getter and setter names a member of the record and passes it to Get
 * or Set, which resolve the handle through Record; that one step covers both a null handle and a
 * handle whose pointer is empty. Reads then give zero or false and writes do nothing, so a caller
 * gets no error from either. A handle from Alloc stays usable until it is passed to Free.
 */
#include "zvk/reduce/ObjectParametersC.h"

#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"

using zvk::reduce::CObjectParametersReduceObject;

namespace {

// The result is borrowed: it stays valid while the handle or another owner keeps the record alive.
CObjectParametersReduceObject* Record(zvkreduceObjectParametersHandle handle) {
  return handle != nullptr ? handle->get() : nullptr;
}

// A pointer to member picks the field, so the null handling is written once for the float values;
// 0.0f can mean a stored zero as well as no record.
float Get(zvkreduceObjectParametersHandle handle, float CObjectParametersReduceObject::*member) {
  const CObjectParametersReduceObject* record = Record(handle);
  return record != nullptr ? record->*member : 0.0f;
}

// The value is stored as given, with no range check.
void Set(zvkreduceObjectParametersHandle handle, float CObjectParametersReduceObject::*member, float value) {
  if (CObjectParametersReduceObject* record = Record(handle)) record->*member = value;
}

}  // namespace

extern "C" {

// The cast gives an empty pointer if the registry yields no record of this kind; the handle itself
// is then still non-null and must still be freed.
zvkreduceObjectParametersHandle zvkreduceObjectParameters_Alloc(void) {
  return new std::shared_ptr<CObjectParametersReduceObject>(std::dynamic_pointer_cast<CObjectParametersReduceObject>(
      zvk::reduce::reduceObjectFactory()->CreateByTypeID(CObjectParametersReduceObject::typeID)));
}

// Drops this handle's share only; a record that an array or another handle also holds lives on.
// Null is accepted, since deleting null does nothing.
void zvkreduceObjectParameters_Free(zvkreduceObjectParametersHandle handle) { delete handle; }

bool zvkreduceObjectParameters_source(zvkreduceObjectParametersHandle h) {
  const CObjectParametersReduceObject* record = Record(h);
  return record != nullptr && record->source;
}

float zvkreduceObjectParameters_emissivity(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::emissivity);
}
void zvkreduceObjectParameters_setEmissivity(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::emissivity, v);
}
float zvkreduceObjectParameters_distance(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::distance);
}
void zvkreduceObjectParameters_setDistance(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::distance, v);
}
float zvkreduceObjectParameters_reflectedTemp(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::reflectedTemp);
}
void zvkreduceObjectParameters_setReflectedTemp(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::reflectedTemp, v);
}
float zvkreduceObjectParameters_atmosphereTemp(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::atmosphereTemp);
}
void zvkreduceObjectParameters_setAtmosphereTemp(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::atmosphereTemp, v);
}
float zvkreduceObjectParameters_extOpticsTemp(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::extOpticsTemp);
}
void zvkreduceObjectParameters_setExtOpticsTemp(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::extOpticsTemp, v);
}
float zvkreduceObjectParameters_extOpticsTransmission(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::extOpticsTransmission);
}
void zvkreduceObjectParameters_setExtOpticsTransmission(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::extOpticsTransmission, v);
}
float zvkreduceObjectParameters_estAtmosphericTransmission(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::estAtmosphericTransmission);
}
void zvkreduceObjectParameters_setEstAtmosphericTransmission(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::estAtmosphericTransmission, v);
}
// Read-only in this interface: unlike the other float values it has no setter.
float zvkreduceObjectParameters_atmosphericTransmission(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::atmosphericTransmission);
}
float zvkreduceObjectParameters_relativeHumidity(zvkreduceObjectParametersHandle h) {
  return Get(h, &CObjectParametersReduceObject::relativeHumidity);
}
void zvkreduceObjectParameters_setRelativeHumidity(zvkreduceObjectParametersHandle h, float v) {
  Set(h, &CObjectParametersReduceObject::relativeHumidity, v);
}

}  // extern "C"
