#pragma once
/// \file
/// The frame-header filter registry: filters by registry name, and the filter that
/// decodes a pixel type.

#include <memory>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"
#include "zvk/reduce/NamedClassFactory.h"

namespace zvk::reduce {

/// The filter registry's extra record: the pixel types the filter decodes, in the order
/// given at registration.
struct SFilterFactoryExtraStuff {
  std::vector<SGuid> pixelTypes;

  SFilterFactoryExtraStuff() = default;
  explicit SFilterFactoryExtraStuff(const std::vector<SGuid>& types) : pixelTypes(types) {}
  SFilterFactoryExtraStuff(const SFilterFactoryExtraStuff&) = default;
  SFilterFactoryExtraStuff& operator=(const SFilterFactoryExtraStuff&) = default;
};

/// The registry of frame-header filters. The process instance, `filterFactory()`, is
/// filled by the type registration before any thread can use it and only read afterwards
/// (no lock). Names compare exactly (case-sensitive).
class CFilterFactory {
 public:
  virtual ~CFilterFactory() = default;

  /// A new filter of the entry named `name`, owned by a pointer that destroys it through
  /// the entry's destroy function; empty when unknown.
  virtual std::shared_ptr<IFilter> Create(const std::string& name) = 0;
  /// A new filter of the entry `GetPixelTypeHandler(pixelType)` names; empty when no
  /// filter decodes the type.
  virtual std::shared_ptr<IFilter> CreateForPixelType(SGuid pixelType) = 0;
  /// Empties `names`, then appends every registered name in registration order.
  virtual void GetNames(std::vector<std::string>& names) = 0;
  virtual bool IsRegistered(const std::string& name) = 0;
  /// True when any entry lists `pixelType`.
  virtual bool IsPixelTypeHandled(SGuid pixelType) = 0;
  /// The name of the first entry, in registration order, that lists `pixelType`; empty
  /// when none does.
  virtual std::string GetPixelTypeHandler(SGuid pixelType) = 0;
  /// Appends an entry; false, with nothing added and nothing logged, for a name already
  /// registered.
  virtual bool Register(const std::string& name, std::vector<SGuid> pixelTypes, IFilter* (*create)(),
                        void (*destroy)(IFilter*)) = 0;

  /// Registers filter class `T` in the process registry with create and destroy
  /// functions made for it.
  template <class T>
  static bool Register(const std::string& name, std::vector<SGuid> pixelTypes);
};

/// The registry implementation; other instances than the process one serve tests.
class CFilterFactoryImpl : public CFilterFactory {
 public:
  using Factory =
      TNamedClassFactory<IFilter, TNamedClassFactorySharedPtrCreatePolicy<IFilter>, SFilterFactoryExtraStuff>;

  std::shared_ptr<IFilter> Create(const std::string& name) override;
  std::shared_ptr<IFilter> CreateForPixelType(SGuid pixelType) override;
  void GetNames(std::vector<std::string>& names) override;
  bool IsRegistered(const std::string& name) override;
  bool IsPixelTypeHandled(SGuid pixelType) override;
  std::string GetPixelTypeHandler(SGuid pixelType) override;
  bool Register(const std::string& name, std::vector<SGuid> pixelTypes, IFilter* (*create)(),
                void (*destroy)(IFilter*)) override;

 private:
  Factory m_factory;
};

/// The one filter registry, complete with every built-in filter. Safe to call from any
/// thread: a first call racing another thread's first call waits until the type
/// registration has finished.
CFilterFactory* filterFactory();

template <class T>
bool CFilterFactory::Register(const std::string& name, std::vector<SGuid> pixelTypes) {
  struct CInner {
    static IFilter* Create() { return new T(); }
    static void Destroy(IFilter* filter) {
      if (filter == nullptr) return;
      // An object of another class is not this entry's to delete.
      if (T* typed = dynamic_cast<T*>(filter)) delete typed;
    }
  };
  return filterFactory()->Register(name, std::move(pixelTypes), &CInner::Create, &CInner::Destroy);
}

}  // namespace zvk::reduce
