#pragma once
/// \file
/// Flat C form of the record array. Handles are heap-held shared pointers to a record;
/// each is released by its kind's own _Free function. Null arrays are accepted and give
/// null handles.

#include <memory>

namespace zvk::reduce {
class CReduceObjectArray;
class CSourceInfoReduceObject;
class CFrameInfoReduceObject;
class CObjectParametersReduceObject;
}  // namespace zvk::reduce

typedef zvk::reduce::CReduceObjectArray* zvkreduceReduceObjectsHandle;
typedef std::shared_ptr<zvk::reduce::CSourceInfoReduceObject>* zvkreduceSourceInfoHandle;
typedef std::shared_ptr<zvk::reduce::CFrameInfoReduceObject>* zvkreduceFrameInfoHandle;
typedef std::shared_ptr<zvk::reduce::CObjectParametersReduceObject>* zvkreduceObjectParametersHandle;

extern "C" {
/// A new empty array.
zvkreduceReduceObjectsHandle zvkreduceReduceObjects_Alloc(void);
/// Releases every record and deletes the array; null is allowed.
void zvkreduceReduceObjects_Free(zvkreduceReduceObjectsHandle objs);
/// The source information of stream 0, or null.
zvkreduceSourceInfoHandle zvkreduceReduceObjects_GetSourceInfo(zvkreduceReduceObjectsHandle objs, bool create);
/// The frame information of stream 0 for `preset` (0..255, 0xFF all presets), or null.
zvkreduceFrameInfoHandle zvkreduceReduceObjects_GetFrameInfo(zvkreduceReduceObjectsHandle objs, unsigned preset,
                                                             bool create);
/// The object parameters of stream 0, or null.
zvkreduceObjectParametersHandle zvkreduceReduceObjects_GetObjectParameters(zvkreduceReduceObjectsHandle objs,
                                                                           bool create);
}
