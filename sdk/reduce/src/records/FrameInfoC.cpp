#include "zvk/reduce/FrameInfoC.h"

#include <string>

#include "zvk/CoreC.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"

using zvk::reduce::CFrameInfoReduceObject;

namespace {

const CFrameInfoReduceObject* Record(zvkreduceFrameInfoHandle handle) {
  return handle != nullptr ? handle->get() : nullptr;
}

std::string Name(const char* name) { return name != nullptr ? std::string(name) : std::string(); }

// A negative index reads like one past the end: an absent entry with empty texts.
CFrameInfoReduceObject::SEntry EntryAt(zvkreduceFrameInfoHandle handle, int index) {
  const CFrameInfoReduceObject* record = Record(handle);
  if (record == nullptr || index < 0) return {};
  return record->GetAt(static_cast<uint32_t>(index));
}

CFrameInfoReduceObject::SEntry Entry(zvkreduceFrameInfoHandle handle, const char* name) {
  const CFrameInfoReduceObject* record = Record(handle);
  return record != nullptr ? record->Get(Name(name)) : CFrameInfoReduceObject::SEntry{};
}

char* Copy(const std::string& text) { return zvkStrDup(text.c_str()); }

}  // namespace

extern "C" {

zvkreduceFrameInfoHandle zvkreduceFrameInfo_Alloc(void) {
  return new std::shared_ptr<CFrameInfoReduceObject>(std::dynamic_pointer_cast<CFrameInfoReduceObject>(
      zvk::reduce::reduceObjectFactory()->CreateByTypeID(CFrameInfoReduceObject::typeID)));
}

void zvkreduceFrameInfo_Free(zvkreduceFrameInfoHandle handle) { delete handle; }

zvk::SDateTime zvkreduceFrameInfo_time(zvkreduceFrameInfoHandle h) {
  const CFrameInfoReduceObject* record = Record(h);
  return record != nullptr ? record->time.ToStruct() : zvk::CSDateTime();
}

uint64_t zvkreduceFrameInfo_frame(zvkreduceFrameInfoHandle h) {
  const CFrameInfoReduceObject* record = Record(h);
  return record != nullptr ? static_cast<uint64_t>(record->frame) : 0;
}

uint8_t zvkreduceFrameInfo_preset(zvkreduceFrameInfoHandle h) {
  const CFrameInfoReduceObject* record = Record(h);
  return record != nullptr ? record->preset : 0;
}

int zvkreduceFrameInfo_timeSource(zvkreduceFrameInfoHandle h) {
  const CFrameInfoReduceObject* record = Record(h);
  return record != nullptr ? static_cast<int>(record->timeSource) : 0;
}

uint32_t zvkreduceFrameInfo_numEntries(zvkreduceFrameInfoHandle h) {
  const CFrameInfoReduceObject* record = Record(h);
  return record != nullptr ? record->NumEntries() : 0;
}

int zvkreduceFrameInfo_GetIndex(zvkreduceFrameInfoHandle h, const char* name) {
  const CFrameInfoReduceObject* record = Record(h);
  return record != nullptr ? record->GetIndex(Name(name)) : -1;
}

char* zvkreduceFrameInfo_GetNameAt(zvkreduceFrameInfoHandle h, int i) { return Copy(EntryAt(h, i).name); }
char* zvkreduceFrameInfo_GetValueAt(zvkreduceFrameInfoHandle h, int i) { return Copy(EntryAt(h, i).value); }
char* zvkreduceFrameInfo_GetUnitAt(zvkreduceFrameInfoHandle h, int i) { return Copy(EntryAt(h, i).unit); }
char* zvkreduceFrameInfo_GetTypeAt(zvkreduceFrameInfoHandle h, int i) { return Copy(EntryAt(h, i).type); }
char* zvkreduceFrameInfo_GetValue(zvkreduceFrameInfoHandle h, const char* name) { return Copy(Entry(h, name).value); }
char* zvkreduceFrameInfo_GetUnit(zvkreduceFrameInfoHandle h, const char* name) { return Copy(Entry(h, name).unit); }
char* zvkreduceFrameInfo_GetType(zvkreduceFrameInfoHandle h, const char* name) { return Copy(Entry(h, name).type); }

}  // extern "C"
