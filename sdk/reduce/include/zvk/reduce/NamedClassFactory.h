#pragma once
/// \file
/// The named-class registry that the record, converter and frame-header filter registries
/// are built on: entries in registration order, each a name, a create and a destroy
/// function and a registry-specific extra record.

#include <memory>
#include <string>
#include <vector>

namespace zvk {

/// Creation hands out a `std::shared_ptr<T>` whose deleter is the entry's destroy
/// function.
template <class T>
struct TNamedClassFactorySharedPtrCreatePolicy {
  using Result = std::shared_ptr<T>;
  static Result Empty() { return Result(); }
  /// Wraps `object`; if the shared pointer cannot be built, `destroy` runs on `object`
  /// and the failure is passed on.
  static Result Wrap(T* object, void (*destroy)(T*)) {
    if (object == nullptr) return Result();
    try {
      return Result(object, destroy);
    } catch (...) {
      destroy(object);
      throw;
    }
  }
};

/// Creation hands out the plain pointer; the caller owns it and hands it back to the
/// entry's destroy function.
template <class T>
struct TNamedClassFactoryRawPtrCreatePolicy {
  using Result = T*;
  static Result Empty() { return nullptr; }
  static Result Wrap(T* object, void (*)(T*)) { return object; }
};

/// Entries kept in registration order behind an empty entry that failed lookups by name
/// yield. Names compare byte for byte (case-sensitive). Holds no lock: callers fill it
/// before it is shared and only read it afterwards.
template <class T, class CreatePolicy, class Extra>
class TNamedClassFactory {
 public:
  using Result = typename CreatePolicy::Result;

  struct SEntry {
    std::string name;
    T* (*create)() = nullptr;
    void (*destroy)(T*) = nullptr;
    Extra extra{};
  };

  /// Appends an entry; false, with nothing changed, when `name` is already registered.
  bool Add(const std::string& name, T* (*create)(), void (*destroy)(T*), const Extra& extra) {
    if (Find(name) != nullptr) return false;
    m_entries.push_back(SEntry{name, create, destroy, extra});
    return true;
  }

  /// The first entry named `name`, or null.
  const SEntry* Find(const std::string& name) const {
    for (const SEntry& entry : m_entries)
      if (entry.name == name) return &entry;
    return nullptr;
  }

  /// The first entry named `name`, or the empty entry.
  const SEntry& Lookup(const std::string& name) const {
    const SEntry* entry = Find(name);
    return entry != nullptr ? *entry : m_empty;
  }

  /// A new object of the entry named `name`; empty when there is none.
  Result Create(const std::string& name) const {
    const SEntry* entry = Find(name);
    if (entry == nullptr || entry->create == nullptr) return CreatePolicy::Empty();
    return CreatePolicy::Wrap(entry->create(), entry->destroy);
  }

  /// Empties `names`, then appends every name in registration order.
  void GetNames(std::vector<std::string>& names) const {
    names.clear();
    names.reserve(m_entries.size());
    for (const SEntry& entry : m_entries) names.push_back(entry.name);
  }

  bool IsRegistered(const std::string& name) const { return Find(name) != nullptr; }

  /// The entries in registration order.
  const std::vector<SEntry>& entries() const { return m_entries; }

 private:
  SEntry m_empty{};
  std::vector<SEntry> m_entries;
};

}  // namespace zvk
