#pragma once
/// \file
/// The converter registry: every unit converter by name and GUID, the units that can be
/// offered for a recording and the converter that serves a unit.

#include <memory>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/Converter.h"
#include "zvk/reduce/NamedClassFactory.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

class CReduceObjectArray;

/// A converter's supported-units function: appends the output units it can produce for a
/// recording of `baseUnit` with records `objs` and returns true when it offers any. It
/// only reads the records and never removes units from the vector.
using SupportedUnitsFn = bool (*)(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);

/// The converter registry's extra record: the converter's GUID and supported-units
/// function (both zero by default).
struct SConverterFactoryExtraStuff {
  SGuid id{};
  SupportedUnitsFn supportedUnits = nullptr;
};

/// One answer of `GetConverterUnits`: a converter and the units it offers.
struct SConverterUnits {
  SGuid id{};
  std::vector<EUnit> units;
};

/// The converter registry. The process instance, `converterFactory()`, is filled by the
/// type registration before any thread can use it and only read afterwards (no lock).
/// Unknown names and GUIDs give empty answers without a log line. The forms without a
/// base unit take it from the array's source information on stream 0 and answer false,
/// the zero GUID or an empty pointer without one.
class CConverterFactory {
 public:
  virtual ~CConverterFactory() = default;

  /// A new converter registered as `name` (exact, case-sensitive); empty when unknown.
  virtual std::shared_ptr<IConverter> CreateByName(const std::string& name) = 0;
  /// A new converter of the first entry with `id`; empty when unknown.
  virtual std::shared_ptr<IConverter> CreateByGUID(SGuid id) = 0;
  /// Clears `names`, then appends every name in registration order.
  virtual void GetNames(std::vector<std::string>& names) = 0;
  virtual bool IsRegistered(const std::string& name) = 0;
  /// The GUID of the first entry named `name`, or zero.
  virtual SGuid GetGUIDFromName(const std::string& name) = 0;
  /// The name of the first entry with `id`, or empty.
  virtual std::string GetNameFromGUID(SGuid id) = 0;
  /// Appends, in registration order, each converter that offers units for `baseUnit`
  /// (`out` is not cleared); true when `out` is not empty afterwards.
  virtual bool GetConverterUnits(std::vector<SConverterUnits>& out, EUnit baseUnit, CReduceObjectArray& objs) = 0;
  /// Every offered unit once, at its first occurrence; the source information's base
  /// unit alone when no converter offers anything. True when the list is not empty.
  virtual bool GetSupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) = 0;
  virtual bool IsUnitSupported(EUnit unit, EUnit baseUnit, CReduceObjectArray& objs) = 0;
  /// A new converter of the first registered converter that offers `unit`; empty when
  /// none does.
  virtual std::shared_ptr<IConverter> ConverterForUnit(EUnit baseUnit, CReduceObjectArray& objs, EUnit unit) = 0;
  /// The GUID of the first registered converter that offers `unit`, or zero.
  virtual SGuid ConverterGUIDForUnit(EUnit baseUnit, CReduceObjectArray& objs, EUnit unit) = 0;
  virtual bool GetConverterUnits(std::vector<SConverterUnits>& out, CReduceObjectArray& objs) = 0;
  virtual bool GetSupportedUnits(std::vector<EUnit>& units, CReduceObjectArray& objs) = 0;
  virtual bool IsUnitSupported(EUnit unit, CReduceObjectArray& objs) = 0;
  virtual std::shared_ptr<IConverter> ConverterForUnit(CReduceObjectArray& objs, EUnit unit) = 0;
  virtual SGuid ConverterGUIDForUnit(CReduceObjectArray& objs, EUnit unit) = 0;
  /// Appends an entry; false, with nothing changed or logged, for a name already
  /// registered. A GUID already registered is accepted.
  virtual bool Register(const std::string& name, SGuid id, SupportedUnitsFn supportedUnits, IConverter* (*create)(),
                        void (*destroy)(IConverter*)) = 0;

  /// Registers converter class `T` in the process registry with create and destroy
  /// functions made for it.
  template <class T>
  static bool Register(const std::string& name, SGuid id, SupportedUnitsFn supportedUnits);
};

/// The registry implementation; other instances than the process one serve tests.
class CConverterFactoryImpl : public CConverterFactory {
 public:
  using Factory = TNamedClassFactory<IConverter, TNamedClassFactorySharedPtrCreatePolicy<IConverter>,
                                     SConverterFactoryExtraStuff>;

  std::shared_ptr<IConverter> CreateByName(const std::string& name) override;
  std::shared_ptr<IConverter> CreateByGUID(SGuid id) override;
  void GetNames(std::vector<std::string>& names) override;
  bool IsRegistered(const std::string& name) override;
  SGuid GetGUIDFromName(const std::string& name) override;
  std::string GetNameFromGUID(SGuid id) override;
  bool GetConverterUnits(std::vector<SConverterUnits>& out, EUnit baseUnit, CReduceObjectArray& objs) override;
  bool GetSupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) override;
  bool IsUnitSupported(EUnit unit, EUnit baseUnit, CReduceObjectArray& objs) override;
  std::shared_ptr<IConverter> ConverterForUnit(EUnit baseUnit, CReduceObjectArray& objs, EUnit unit) override;
  SGuid ConverterGUIDForUnit(EUnit baseUnit, CReduceObjectArray& objs, EUnit unit) override;
  bool GetConverterUnits(std::vector<SConverterUnits>& out, CReduceObjectArray& objs) override;
  bool GetSupportedUnits(std::vector<EUnit>& units, CReduceObjectArray& objs) override;
  bool IsUnitSupported(EUnit unit, CReduceObjectArray& objs) override;
  std::shared_ptr<IConverter> ConverterForUnit(CReduceObjectArray& objs, EUnit unit) override;
  SGuid ConverterGUIDForUnit(CReduceObjectArray& objs, EUnit unit) override;
  bool Register(const std::string& name, SGuid id, SupportedUnitsFn supportedUnits, IConverter* (*create)(),
                void (*destroy)(IConverter*)) override;

 private:
  Factory m_factory;
};

/// The one converter registry, complete with every built-in converter. Safe to call from
/// any thread (a racing first call waits for the type registration).
CConverterFactory* converterFactory();

template <class T>
bool CConverterFactory::Register(const std::string& name, SGuid id, SupportedUnitsFn supportedUnits) {
  struct CInner {
    static IConverter* Create() { return new T(); }
    static void Destroy(IConverter* converter) {
      if (converter == nullptr) return;
      // An object of another class is not this entry's to delete.
      if (T* typed = dynamic_cast<T*>(converter)) delete typed;
    }
  };
  return converterFactory()->Register(name, id, supportedUnits, &CInner::Create, &CInner::Destroy);
}

}  // namespace zvk::reduce
