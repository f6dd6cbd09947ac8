// The record of the verbatim R9100 header words.

#include "zvk/reduce/MurrelFrameInfoReduceObject.h"

#include <algorithm>
#include <cstring>

#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

CMurrelFrameInfoReduceObject::CMurrelFrameInfoReduceObject() {
  valid = false;
  frame = -1;
  preset = 0xFF;
  persist = false;
}

bool CMurrelFrameInfoReduceObject::Register() {
  return CReduceObjectFactory::Register<CMurrelFrameInfoReduceObject>("MurrelFrameInfo", typeID);
}

void CMurrelFrameInfoReduceObject::Default() {
  valid = false;
  std::memset(headerWords, 0, sizeof headerWords);
  headerWordCount = 0;
}

std::shared_ptr<IReduceObject> CMurrelFrameInfoReduceObject::Duplicate() {
  auto copy = std::dynamic_pointer_cast<CMurrelFrameInfoReduceObject>(reduceObjectFactory()->CreateByTypeID(typeID));
  if (!copy) return nullptr;
  CopyBaseTo(*copy);
  copy->headerWordCount = headerWordCount;
  // A count above 96 (set by hand) never reads past the array.
  std::memcpy(copy->headerWords, headerWords, 2 * static_cast<size_t>(std::min(headerWordCount, kMaxWords)));
  return copy;
}

}  // namespace zvk::reduce
