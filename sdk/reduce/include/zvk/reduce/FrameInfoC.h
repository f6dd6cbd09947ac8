#pragma once
/// \file
/// Flat C form of the frame-information record. Handles come from
/// `zvkreduceFrameInfo_Alloc` or `zvkreduceReduceObjects_GetFrameInfo` and are released
/// with `zvkreduceFrameInfo_Free`. A null handle, or one holding no record, reads as a
/// record without entries (0, empty texts, index -1); a null name reads as the empty name.
/// Texts are `zvkStrDup` copies owned by the caller. Nothing throws.

#include <cstdint>

#include "zvk/DateTime.h"
#include "zvk/reduce/ReduceObjectsC.h"

extern "C" {
/// A new record from the record registry; the handle holds no record when the registry
/// made none.
zvkreduceFrameInfoHandle zvkreduceFrameInfo_Alloc(void);
/// Drops the handle's reference and deletes the handle; null is ignored.
void zvkreduceFrameInfo_Free(zvkreduceFrameInfoHandle handle);

zvk::SDateTime zvkreduceFrameInfo_time(zvkreduceFrameInfoHandle handle);
uint64_t zvkreduceFrameInfo_frame(zvkreduceFrameInfoHandle handle);
uint8_t zvkreduceFrameInfo_preset(zvkreduceFrameInfoHandle handle);
int zvkreduceFrameInfo_timeSource(zvkreduceFrameInfoHandle handle);
uint32_t zvkreduceFrameInfo_numEntries(zvkreduceFrameInfoHandle handle);
int zvkreduceFrameInfo_GetIndex(zvkreduceFrameInfoHandle handle, const char* name);
/// The texts of entry `index`; empty for a negative index or one past the end.
char* zvkreduceFrameInfo_GetNameAt(zvkreduceFrameInfoHandle handle, int index);
char* zvkreduceFrameInfo_GetValueAt(zvkreduceFrameInfoHandle handle, int index);
char* zvkreduceFrameInfo_GetUnitAt(zvkreduceFrameInfoHandle handle, int index);
char* zvkreduceFrameInfo_GetTypeAt(zvkreduceFrameInfoHandle handle, int index);
char* zvkreduceFrameInfo_GetValue(zvkreduceFrameInfoHandle handle, const char* name);
char* zvkreduceFrameInfo_GetUnit(zvkreduceFrameInfoHandle handle, const char* name);
char* zvkreduceFrameInfo_GetType(zvkreduceFrameInfoHandle handle, const char* name);
}
