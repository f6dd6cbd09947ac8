#pragma once
// A new record of kind T for Duplicate: through the record registry, as every copy is
// made, or a plain one should the kind somehow be missing from it, so no copy is lost.

#include <memory>

#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce::priv {

template <class T>
std::shared_ptr<T> NewRecordOfKind() {
  std::shared_ptr<T> record = std::dynamic_pointer_cast<T>(reduceObjectFactory()->CreateByTypeID(T::typeID));
  if (!record) record = std::make_shared<T>();
  return record;
}

}  // namespace zvk::reduce::priv
