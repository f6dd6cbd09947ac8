#include "zvk/reduce/FrameHeaderReduceObject.h"

#include "NewRecordOfKind.h"

namespace zvk::reduce {

const SGuid CFrameHeaderReduceObject::typeID{
    0xABB88590, 0x614E, 0x41F8, {0x9C, 0xE0, 0x6A, 0xCA, 0x00, 0xBB, 0xA5, 0x14}};

CFrameHeaderReduceObject::CFrameHeaderReduceObject() {
  version = 0x10000;
  valid = false;
  persist = false;
}

bool CFrameHeaderReduceObject::Register() {
  return CReduceObjectFactory::Register<CFrameHeaderReduceObject>("FrameHeader", typeID);
}

std::shared_ptr<IReduceObject> CFrameHeaderReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CFrameHeaderReduceObject>();
  // This kind's copy carries the version as well.
  *copy = *this;
  return copy;
}

void CFrameHeaderReduceObject::Default() {
  valid = false;
  preset = 0xFF;
  frame = -1;
  persist = false;
  version = 0x10000;
  headerType = SGuid{};
  header.clear();
}

}  // namespace zvk::reduce
