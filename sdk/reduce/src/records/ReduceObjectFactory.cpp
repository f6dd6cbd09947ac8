// The record-kind registry.

#include "zvk/reduce/ReduceObjectFactory.h"

#include "zvk/Format.h"
#include "zvk/Log.h"

namespace zvk::reduce {

// The GUID travels as extra data on the name entry, so the name is the key and GUID lookups go
// through the entry list. A refused entry is logged and answered with false.
bool CReduceObjectFactory::Register(const std::string& name, SGuid type, IReduceObject* (*create)(),
                                    void (*destroy)(IReduceObject*)) {
  if (m_factory.Add(name, create, destroy, SReduceObjectFactoryExtraStuff{type})) return true;
  logger().WriteLine(
      Format("CReduceObjectFactory::Register: Failed to register {} as id {}", name, CGUID::ToString(type)));
  return false;
}

std::shared_ptr<IReduceObject> CReduceObjectFactory::CreateByName(const std::string& name) const {
  return m_factory.Create(name);
}

std::shared_ptr<IReduceObject> CReduceObjectFactory::CreateByTypeID(SGuid type) const {
  // An unknown GUID gives the empty name, which no entry has.
  return CreateByName(GetNameFromTypeID(type));
}

void CReduceObjectFactory::GetNames(std::vector<std::string>& names) const { m_factory.GetNames(names); }

bool CReduceObjectFactory::IsRegistered(const std::string& name) const { return m_factory.IsRegistered(name); }

SGuid CReduceObjectFactory::GetTypeIDFromName(const std::string& name) const {
  return m_factory.Lookup(name).extra.type;
}

// Linear search in entry order; the first entry with the GUID decides.
std::string CReduceObjectFactory::GetNameFromTypeID(SGuid type) const {
  for (const auto& entry : m_factory.entries())
    if (entry.extra.type == type) return entry.name;
  return std::string();
}

CReduceObjectFactory* reduceObjectFactory() {
  // Built on first use, so kinds can register during static initialisation whatever the order of
  // the source files; LoadDLLs runs on each call, after the instance exists and before the pointer
  // is handed out.
  static CReduceObjectFactory instance;
  priv::LoadDLLs();
  return &instance;
}

}  // namespace zvk::reduce
