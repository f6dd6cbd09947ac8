#pragma once
/// \file
/// Flat C form of the object-parameters record. Handles come from
/// `zvkreduceObjectParameters_Alloc` or `zvkreduceReduceObjects_GetObjectParameters` and
/// are released with `zvkreduceObjectParameters_Free`. A null handle, or one holding no
/// record, reads as zeros and ignores writes. Nothing throws.

#include "zvk/reduce/ReduceObjectsC.h"

extern "C" {
/// A new record from the record registry; the handle holds no record when the registry
/// made none.
zvkreduceObjectParametersHandle zvkreduceObjectParameters_Alloc(void);
/// Drops the handle's reference and deletes the handle; null is ignored.
void zvkreduceObjectParameters_Free(zvkreduceObjectParametersHandle handle);

bool zvkreduceObjectParameters_source(zvkreduceObjectParametersHandle handle);
float zvkreduceObjectParameters_emissivity(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setEmissivity(zvkreduceObjectParametersHandle handle, float value);
float zvkreduceObjectParameters_distance(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setDistance(zvkreduceObjectParametersHandle handle, float value);
float zvkreduceObjectParameters_reflectedTemp(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setReflectedTemp(zvkreduceObjectParametersHandle handle, float value);
float zvkreduceObjectParameters_atmosphereTemp(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setAtmosphereTemp(zvkreduceObjectParametersHandle handle, float value);
float zvkreduceObjectParameters_extOpticsTemp(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setExtOpticsTemp(zvkreduceObjectParametersHandle handle, float value);
float zvkreduceObjectParameters_extOpticsTransmission(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setExtOpticsTransmission(zvkreduceObjectParametersHandle handle, float value);
float zvkreduceObjectParameters_estAtmosphericTransmission(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setEstAtmosphericTransmission(zvkreduceObjectParametersHandle handle, float value);
/// The transmission in use; there is no setter.
float zvkreduceObjectParameters_atmosphericTransmission(zvkreduceObjectParametersHandle handle);
float zvkreduceObjectParameters_relativeHumidity(zvkreduceObjectParametersHandle handle);
void zvkreduceObjectParameters_setRelativeHumidity(zvkreduceObjectParametersHandle handle, float value);
}
