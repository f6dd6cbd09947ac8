#include "zvk/reduce/CorrectionCfgReduceObject.h"

#include "NewRecordOfKind.h"

namespace zvk::reduce {

const SGuid CCorrectionCfgReduceObject::typeID{
    0x191F2684, 0x72A2, 0x407C, {0x8D, 0xEC, 0x39, 0xDD, 0x57, 0xB9, 0xAB, 0xE0}};

CCorrectionCfgReduceObject::CCorrectionCfgReduceObject() {
  valid = true;
  version = 0x10000;
  persist = false;
}

bool CCorrectionCfgReduceObject::Register() {
  return CReduceObjectFactory::Register<CCorrectionCfgReduceObject>("CorrectionCfg", typeID);
}

std::shared_ptr<IReduceObject> CCorrectionCfgReduceObject::Duplicate() {
  auto copy = priv::NewRecordOfKind<CCorrectionCfgReduceObject>();
  CopyBaseTo(*copy);
  copy->applyNUC = applyNUC;
  copy->applyBP = applyBP;
  copy->clamp = clamp;
  copy->clampMin = clampMin;
  copy->clampMax = clampMax;
  return copy;
}

void CCorrectionCfgReduceObject::Default() {
  valid = true;
  applyNUC = applyBP = clamp = true;
  clampMin = 0.0;
  clampMax = 16383.0;
}

}  // namespace zvk::reduce
