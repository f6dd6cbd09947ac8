// The converter registry: creation, unit queries and the converter chosen for a unit.

#include "zvk/reduce/ConverterFactory.h"

#include <algorithm>

#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

namespace {

bool Contains(const std::vector<EUnit>& units, EUnit unit) {
  return std::find(units.begin(), units.end(), unit) != units.end();
}

}  // namespace

std::shared_ptr<IConverter> CConverterFactoryImpl::CreateByName(const std::string& name) {
  return m_factory.Create(name);
}

std::shared_ptr<IConverter> CConverterFactoryImpl::CreateByGUID(SGuid id) {
  // An unknown GUID gives the empty name, which no entry has.
  return CreateByName(GetNameFromGUID(id));
}

void CConverterFactoryImpl::GetNames(std::vector<std::string>& names) { m_factory.GetNames(names); }

bool CConverterFactoryImpl::IsRegistered(const std::string& name) { return m_factory.IsRegistered(name); }

SGuid CConverterFactoryImpl::GetGUIDFromName(const std::string& name) { return m_factory.Lookup(name).extra.id; }

// A linear search in which the first entry with this GUID wins, so GUIDs have to be unique among
// the registered converters.
std::string CConverterFactoryImpl::GetNameFromGUID(SGuid id) {
  for (const auto& entry : m_factory.entries())
    if (entry.extra.id == id) return entry.name;
  return std::string();
}

// Asks each registered converter which units it can produce from baseUnit. Answers are appended to
// out, which is not cleared, and the result tells whether out holds anything; start with an empty
// vector if it is to mean that a converter answered.
bool CConverterFactoryImpl::GetConverterUnits(std::vector<SConverterUnits>& out, EUnit baseUnit,
                                              CReduceObjectArray& objs) {
  for (const auto& entry : m_factory.entries()) {
    // An entry may come without this callback. It can still be created by name or GUID but is
    // never offered for a unit.
    if (entry.extra.supportedUnits == nullptr) continue;
    SConverterUnits answer;
    answer.id = entry.extra.id;
    if (entry.extra.supportedUnits(answer.units, baseUnit, objs) && !answer.units.empty())
      out.push_back(std::move(answer));
  }
  return !out.empty();
}

// Merges the answers in entry order and drops duplicates: one converter offering A and B and
// another B and C give A, B, C. False is left for the case of no units and no source info either.
bool CConverterFactoryImpl::GetSupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs) {
  std::vector<SConverterUnits> answers;
  GetConverterUnits(answers, baseUnit, objs);
  units.clear();
  for (const SConverterUnits& answer : answers)
    for (EUnit unit : answer.units)
      if (!Contains(units, unit)) units.push_back(unit);
  if (units.empty()) {
    // Without any converter the recording is shown in its own unit, the record's.
    if (auto info = objs.GetSourceInfo(false)) units.push_back(info->baseUnit);
  }
  return !units.empty();
}

// Also true for the base unit that GetSupportedUnits falls back to, so a true answer does not
// promise that ConverterForUnit finds a converter. CConvertContext::SetUnit handles the base unit
// itself before it asks for one.
bool CConverterFactoryImpl::IsUnitSupported(EUnit unit, EUnit baseUnit, CReduceObjectArray& objs) {
  std::vector<EUnit> units;
  return GetSupportedUnits(units, baseUnit, objs) && Contains(units, unit);
}

std::shared_ptr<IConverter> CConverterFactoryImpl::ConverterForUnit(EUnit baseUnit, CReduceObjectArray& objs,
                                                                    EUnit unit) {
  return CreateByGUID(ConverterGUIDForUnit(baseUnit, objs, unit));
}

// If several converters offer the unit, the first in entry order is chosen, so the order of the
// entries decides between them.
SGuid CConverterFactoryImpl::ConverterGUIDForUnit(EUnit baseUnit, CReduceObjectArray& objs, EUnit unit) {
  std::vector<SConverterUnits> answers;
  GetConverterUnits(answers, baseUnit, objs);
  for (const SConverterUnits& answer : answers)
    if (Contains(answer.units, unit)) return answer.id;
  return SGuid{};
}

bool CConverterFactoryImpl::GetConverterUnits(std::vector<SConverterUnits>& out, CReduceObjectArray& objs) {
  auto info = objs.GetSourceInfo(false);
  return info && GetConverterUnits(out, info->baseUnit, objs);
}

// Takes the base unit from the recording, as the other overloads without a baseUnit do. Without
// source info it returns false and leaves units as it was, not cleared.
bool CConverterFactoryImpl::GetSupportedUnits(std::vector<EUnit>& units, CReduceObjectArray& objs) {
  auto info = objs.GetSourceInfo(false);
  return info && GetSupportedUnits(units, info->baseUnit, objs);
}

bool CConverterFactoryImpl::IsUnitSupported(EUnit unit, CReduceObjectArray& objs) {
  auto info = objs.GetSourceInfo(false);
  return info && IsUnitSupported(unit, info->baseUnit, objs);
}

std::shared_ptr<IConverter> CConverterFactoryImpl::ConverterForUnit(CReduceObjectArray& objs, EUnit unit) {
  auto info = objs.GetSourceInfo(false);
  return info ? ConverterForUnit(info->baseUnit, objs, unit) : std::shared_ptr<IConverter>();
}

SGuid CConverterFactoryImpl::ConverterGUIDForUnit(CReduceObjectArray& objs, EUnit unit) {
  auto info = objs.GetSourceInfo(false);
  return info ? ConverterGUIDForUnit(info->baseUnit, objs, unit) : SGuid{};
}

// The create and destroy functions are handed over as a pair, and the GUID and unit callback
// travel with the entry as its extra data, which the searches above read.
bool CConverterFactoryImpl::Register(const std::string& name, SGuid id, SupportedUnitsFn supportedUnits,
                                     IConverter* (*create)(), void (*destroy)(IConverter*)) {
  return m_factory.Add(name, create, destroy, SConverterFactoryExtraStuff{id, supportedUnits});
}

// The factory is built on the first call and belongs to this function, so callers must not delete
// it. It is complete before LoadDLLs runs, which happens on each call and not just the first.
CConverterFactory* converterFactory() {
  static CConverterFactoryImpl instance;
  priv::LoadDLLs();
  return &instance;
}

}  // namespace zvk::reduce
