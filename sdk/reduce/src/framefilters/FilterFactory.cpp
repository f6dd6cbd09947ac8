// The frame-header filter registry: creation by name and lookup by pixel type.

#include "zvk/reduce/FilterFactory.h"

#include <algorithm>

#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce {

// Looks filters up in m_factory, either by name or by a pixel type that is first turned into a
// name. Creation for a pixel type and the handled test both go through GetPixelTypeHandler, so
// they agree on which filter serves a type.
std::shared_ptr<IFilter> CFilterFactoryImpl::Create(const std::string& name) { return m_factory.Create(name); }

std::shared_ptr<IFilter> CFilterFactoryImpl::CreateForPixelType(SGuid pixelType) {
  const std::string name = GetPixelTypeHandler(pixelType);
  // An empty name means no entry lists the type; the caller gets a null pointer and must test it.
  if (name.empty()) return std::shared_ptr<IFilter>();
  return Create(name);
}

void CFilterFactoryImpl::GetNames(std::vector<std::string>& names) { m_factory.GetNames(names); }

bool CFilterFactoryImpl::IsRegistered(const std::string& name) { return m_factory.IsRegistered(name); }

bool CFilterFactoryImpl::IsPixelTypeHandled(SGuid pixelType) { return !GetPixelTypeHandler(pixelType).empty(); }

std::string CFilterFactoryImpl::GetPixelTypeHandler(SGuid pixelType) {
  // The first registered filter wins, whatever later ones list the same type.
  for (const auto& entry : m_factory.entries()) {
    const auto& types = entry.extra.pixelTypes;
    if (std::find(types.begin(), types.end(), pixelType) != types.end()) return entry.name;
  }
  return std::string();
}

bool CFilterFactoryImpl::Register(const std::string& name, std::vector<SGuid> pixelTypes, IFilter* (*create)(),
                                  void (*destroy)(IFilter*)) {
  return m_factory.Add(name, create, destroy, SFilterFactoryExtraStuff(pixelTypes));
}

CFilterFactory* filterFactory() {
  // Built on the first call and shared by later ones; LoadDLLs runs on each call, once the
  // instance exists.
  static CFilterFactoryImpl instance;
  priv::LoadDLLs();
  return &instance;
}

}  // namespace zvk::reduce
