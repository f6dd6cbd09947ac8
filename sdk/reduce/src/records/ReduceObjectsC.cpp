// Flat C form of the record array.

#include "zvk/reduce/ReduceObjectsC.h"

#include <new>

#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

using zvk::reduce::CReduceObjectArray;

namespace {

// A heap-held copy of the pointer, or null for an empty one.
template <class T>
std::shared_ptr<T>* ToHandle(std::shared_ptr<T> record) {
  if (!record) return nullptr;
  return new (std::nothrow) std::shared_ptr<T>(std::move(record));
}

}  // namespace

extern "C" {

zvkreduceReduceObjectsHandle zvkreduceReduceObjects_Alloc(void) { return new (std::nothrow) CReduceObjectArray(); }

void zvkreduceReduceObjects_Free(zvkreduceReduceObjectsHandle objs) { delete objs; }

zvkreduceSourceInfoHandle zvkreduceReduceObjects_GetSourceInfo(zvkreduceReduceObjectsHandle objs, bool create) {
  return objs != nullptr ? ToHandle(objs->GetSourceInfo(create)) : nullptr;
}

zvkreduceFrameInfoHandle zvkreduceReduceObjects_GetFrameInfo(zvkreduceReduceObjectsHandle objs, unsigned preset,
                                                             bool create) {
  // A preset beyond one byte names no slot; it must not wrap onto another preset.
  if (objs == nullptr || preset > 0xFF) return nullptr;
  return ToHandle(objs->GetFrameInfo(static_cast<uint8_t>(preset), create));
}

zvkreduceObjectParametersHandle zvkreduceReduceObjects_GetObjectParameters(zvkreduceReduceObjectsHandle objs,
                                                                           bool create) {
  return objs != nullptr ? ToHandle(objs->GetObjectParameters(create)) : nullptr;
}

}  // extern "C"
