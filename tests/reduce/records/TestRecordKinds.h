#pragma once
// Record kinds of the record tests: one with a small counted body, one without a body, and
// one that claims another kind's GUID. They register themselves in the process registry
// on first use, under names no real kind has.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/IFile.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::reduce::test {

/// A body of a count and that many int32 values; counts the live objects.
class CCountedTestRecord : public IReduceObject {
 public:
  static constexpr SGuid typeID = {0x7E570001, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
  static inline std::atomic<int> alive{0};

  std::vector<int32_t> values;

  CCountedTestRecord() {
    version = 0x10002;
    ++alive;
  }
  ~CCountedTestRecord() override { --alive; }

  static SGuid classTypeID() { return typeID; }
  static bool Register() { return CReduceObjectFactory::Register<CCountedTestRecord>("TestCounted", typeID); }
  static void EnsureRegistered() {
    static const bool once = (Register(), true);
    (void)once;
  }

  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "TestCounted"; }
  std::shared_ptr<IReduceObject> Duplicate() override {
    auto copy = std::dynamic_pointer_cast<CCountedTestRecord>(reduceObjectFactory()->CreateByTypeID(typeID));
    if (!copy) return copy;
    CopyBaseTo(*copy);
    copy->values = values;
    return copy;
  }
  bool Save(IFile* file, uint32_t) override {
    if (!file->PutUInt32(static_cast<uint32_t>(values.size()))) return false;
    for (int32_t v : values)
      if (!file->PutInt32(v)) return false;
    return true;
  }
  bool Load(IFile* file, uint32_t, uint32_t) override {
    uint32_t n = 0;
    if (!file->GetUInt32(n) || uint64_t{n} * 4 > static_cast<uint64_t>(file->GetRemaining())) return false;
    values.assign(n, 0);
    for (int32_t& v : values)
      if (!file->GetInt32(v)) return false;
    return true;
  }
};

/// A kind without a saved body.
class CBodilessTestRecord : public IReduceObject {
 public:
  static constexpr SGuid typeID = {0x7E570002, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};

  CBodilessTestRecord() { persist = false; }
  static SGuid classTypeID() { return typeID; }
  static void EnsureRegistered() {
    static const bool once = (CReduceObjectFactory::Register<CBodilessTestRecord>("TestBodiless", typeID), true);
    (void)once;
  }
  SGuid GetTypeID() override { return typeID; }
  const char* GetName() override { return "TestBodiless"; }
  std::shared_ptr<IReduceObject> Duplicate() override {
    auto copy = reduceObjectFactory()->CreateByTypeID(typeID);
    if (copy) CopyBaseTo(*copy);
    return copy;
  }
};

/// A class that is not the kind its GUID names (to show typed getters refuse it).
class CImpostorRecord : public IReduceObject {
 public:
  explicit CImpostorRecord(SGuid type) : m_type(type) {}
  SGuid GetTypeID() override { return m_type; }
  const char* GetName() override { return "Impostor"; }
  std::shared_ptr<IReduceObject> Duplicate() override { return std::make_shared<CImpostorRecord>(m_type); }

 private:
  SGuid m_type;
};

}  // namespace zvk::reduce::test
