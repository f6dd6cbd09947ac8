// The record array's named getters of the kinds that have their own classes.

#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

// The preset of -1 has the low byte 0xFF, so this asks for the all-presets record of stream 0;
// with create false an absent record gives an empty pointer.
std::shared_ptr<CSourceInfoReduceObject> CReduceObjectArray::GetSourceInfo(bool create) {
  return GetObjectByTypeForStream<CSourceInfoReduceObject>(0, -1, create);
}

std::shared_ptr<CSourceInfoReduceObject> CReduceObjectArray::GetSourceInfoForStream(uint16_t stream, bool create) {
  return GetObjectByTypeForStream<CSourceInfoReduceObject>(stream, -1, create);
}

// Preset 0xFF names the all-presets record itself (the general lookup matches by preset
// byte), so asking for it with create never adds a second one beside an existing one.
std::shared_ptr<CFrameInfoReduceObject> CReduceObjectArray::GetFrameInfo(uint8_t preset, bool create) {
  return GetObjectByTypeForStream<CFrameInfoReduceObject>(0, preset, create);
}

// The byte-wide preset cannot hold -1; callers pass 0xFF to name the all-presets record.
std::shared_ptr<CFrameInfoReduceObject> CReduceObjectArray::GetFrameInfoForStream(uint16_t stream, uint8_t preset,
                                                                                  bool create) {
  return GetObjectByTypeForStream<CFrameInfoReduceObject>(stream, preset, create);
}

// The record is shared with the array, so changes made through the pointer are seen by later
// lookups.
std::shared_ptr<CObjectParametersReduceObject> CReduceObjectArray::GetObjectParameters(bool create) {
  return GetObjectByTypeForStream<CObjectParametersReduceObject>(0, -1, create);
}

// Streams are looked up apart: a record on stream 0 does not stand in for a missing one on another
// stream.
std::shared_ptr<CObjectParametersReduceObject> CReduceObjectArray::GetObjectParametersForStream(uint16_t stream,
                                                                                                bool create) {
  return GetObjectByTypeForStream<CObjectParametersReduceObject>(stream, -1, create);
}

std::shared_ptr<CCorrectionCfgReduceObject> CReduceObjectArray::GetCorrectionCfg(bool create) {
  return GetObjectByTypeForStream<CCorrectionCfgReduceObject>(0, -1, create);
}

// Kept per preset: without create, a preset that has no record of its own gets the all-presets one
// if that exists, while with create it gets a new record of its own.
std::shared_ptr<CCorrectionReduceObject> CReduceObjectArray::GetCorrection(uint8_t preset, bool create) {
  return GetObjectByTypeForStream<CCorrectionReduceObject>(0, preset, create);
}

// Looks on stream 0 only, for the one record that covers all presets.
std::shared_ptr<CAbateCfgReduceObject> CReduceObjectArray::GetAbateCfg(bool create) {
  return GetObjectByTypeForStream<CAbateCfgReduceObject>(0, -1, create);
}

}  // namespace zvk::reduce
