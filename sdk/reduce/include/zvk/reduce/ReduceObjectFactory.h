#pragma once
/// \file
/// The record-kind registry: creates records by registered name or type GUID. Filled once,
/// on the first use of any reduce registry, by the type registration.

#include <memory>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/NamedClassFactory.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

/// The record registry's extra record: the kind's type GUID (all-zero by default).
struct SReduceObjectFactoryExtraStuff {
  SGuid type{};
};

/// The registry of record kinds. The one process instance is `reduceObjectFactory()`;
/// other instances serve tests. Not locked: the type registration fills the process
/// instance before any thread can look into it, and afterwards it is only read, from any
/// thread.
class CReduceObjectFactory {
 public:
  using Factory = TNamedClassFactory<IReduceObject, TNamedClassFactorySharedPtrCreatePolicy<IReduceObject>,
                                     SReduceObjectFactoryExtraStuff>;

  /// Adds a kind. A name already registered is refused with false and the log line
  /// "CReduceObjectFactory::Register: Failed to register <name> as id <GUID>". A second
  /// name with a GUID already registered is accepted.
  bool Register(const std::string& name, SGuid type, IReduceObject* (*create)(), void (*destroy)(IReduceObject*));
  /// A new record of the kind registered as `name` (exact, case-sensitive), owned by a
  /// pointer that destroys it through the kind's destroy function; empty when unknown.
  std::shared_ptr<IReduceObject> CreateByName(const std::string& name) const;
  /// A new record of the first kind registered with `type`; empty when unknown.
  std::shared_ptr<IReduceObject> CreateByTypeID(SGuid type) const;
  /// Empties `names`, then appends every registered name in registration order.
  void GetNames(std::vector<std::string>& names) const;
  bool IsRegistered(const std::string& name) const;
  /// The GUID of the first kind named `name`; all-zero when none.
  SGuid GetTypeIDFromName(const std::string& name) const;
  /// The name of the first kind with GUID `type`; empty when none.
  std::string GetNameFromTypeID(SGuid type) const;

  /// Registers kind `T` (default-constructible, derived from IReduceObject) in the process
  /// registry with create and destroy functions made for it.
  template <class T>
  static bool Register(const std::string& name, SGuid type);

 private:
  Factory m_factory;
};

/// The one record registry, complete with every built-in kind. Safe to call from any
/// thread: a first call that races another thread's first call waits until the type
/// registration has finished.
CReduceObjectFactory* reduceObjectFactory();

namespace priv {
/// Runs the type registration of every record kind, converter and frame-header filter,
/// once per process. Concurrent first callers wait for it to finish; a registration
/// re-entering it on the registering thread returns at once. Its fast path is one atomic
/// read.
void LoadDLLs();
}  // namespace priv

template <class T>
bool CReduceObjectFactory::Register(const std::string& name, SGuid type) {
  struct CInner {
    static IReduceObject* Create() { return new T(); }
    static void Destroy(IReduceObject* object) {
      if (object == nullptr) return;
      // An object of another class is not this entry's to delete.
      if (T* typed = dynamic_cast<T*>(object)) delete typed;
    }
  };
  return reduceObjectFactory()->Register(name, type, &CInner::Create, &CInner::Destroy);
}

}  // namespace zvk::reduce
