#include <string>

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk::reduce {

namespace {

bool IsFixedName(const std::string& name) {
  for (const char* fixed : {"Time", "FrameNumber", "Preset", "TimeSource"}) {
    if (ascii_case_equals(name, fixed)) return true;
  }
  return false;
}

}  // namespace

// ---- CFrameInfoExtra --------------------------------------------------------------

const CFrameInfoExtra::SEntry* CFrameInfoExtra::Find(const std::string& name) const {
  const int index = FindValue(name);
  return index < 0 ? nullptr : &m_entries[static_cast<size_t>(index)];
}

CFrameInfoExtra::SEntry* CFrameInfoExtra::Writable(const std::string& name) {
  if (IsFixedName(name)) return nullptr;
  const int index = FindValue(name);
  if (index >= 0) return &m_entries[static_cast<size_t>(index)];
  m_entries.push_back(SEntry{name, {}, {}, {}, {}});
  return &m_entries.back();
}

void CFrameInfoExtra::Add(const std::string& name, const std::string& value, const std::string& unit,
                          const std::string& type) {
  if (SEntry* entry = Writable(name)) {
    entry->value = value;
    entry->unit = unit;
    entry->type = type;
  }
}

void CFrameInfoExtra::AddPlaceholder(const std::string& name, const std::string& unit, const std::string& type) {
  if (SEntry* entry = Writable(name)) {
    entry->unit = unit;
    entry->type = type;
  }
}

void CFrameInfoExtra::SetValue(const std::string& name, const std::string& value, const std::string& unit,
                               const std::string& type) {
  Add(name, value, unit, type);
}

void CFrameInfoExtra::SetValue(const std::string& name, const std::string& value) {
  if (SEntry* entry = Writable(name)) entry->value = value;
}

void CFrameInfoExtra::SetUnit(const std::string& name, const std::string& unit) {
  if (SEntry* entry = Writable(name)) entry->unit = unit;
}

void CFrameInfoExtra::SetType(const std::string& name, const std::string& type) {
  if (SEntry* entry = Writable(name)) entry->type = type;
}

void CFrameInfoExtra::SetClass(const std::string& name, const std::string& text) {
  if (SEntry* entry = Writable(name)) entry->cls = text;
}

std::string CFrameInfoExtra::GetValue(const std::string& name) const {
  const SEntry* entry = Find(name);
  return entry ? entry->value : std::string();
}

std::string CFrameInfoExtra::GetUnit(const std::string& name) const {
  const SEntry* entry = Find(name);
  return entry ? entry->unit : std::string();
}

std::string CFrameInfoExtra::GetType(const std::string& name) const {
  const SEntry* entry = Find(name);
  return entry ? entry->type : std::string();
}

std::string CFrameInfoExtra::GetClass(const std::string& name) const {
  const SEntry* entry = Find(name);
  return entry ? entry->cls : std::string();
}

int CFrameInfoExtra::FindValue(const std::string& name) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (ascii_case_equals(m_entries[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

void CFrameInfoExtra::Remove(const std::string& name) {
  const int index = FindValue(name);
  if (index >= 0) m_entries.erase(m_entries.begin() + index);
}

CFrameInfoExtra::CEntry CFrameInfoExtra::operator[](int index) {
  if (index < 0 || index >= nValues()) return CEntry(this, std::string());
  return CEntry(this, m_entries[static_cast<size_t>(index)].name);
}

// ---- CFrameInfoExtra::CEntry ------------------------------------------------------

bool CFrameInfoExtra::CEntry::Exists() const { return m_owner->FindValue(m_name) >= 0; }
std::string CFrameInfoExtra::CEntry::getValue() const { return m_owner->GetValue(m_name); }
std::string CFrameInfoExtra::CEntry::getUnit() const { return m_owner->GetUnit(m_name); }
std::string CFrameInfoExtra::CEntry::getType() const { return m_owner->GetType(m_name); }
std::string CFrameInfoExtra::CEntry::getClass() const { return m_owner->GetClass(m_name); }

std::string CFrameInfoExtra::CEntry::setValue(std::string value) {
  m_owner->SetValue(m_name, value);
  return value;
}

std::string CFrameInfoExtra::CEntry::setUnit(std::string unit) {
  m_owner->SetUnit(m_name, unit);
  return unit;
}

std::string CFrameInfoExtra::CEntry::setType(std::string type) {
  m_owner->SetType(m_name, type);
  return type;
}

std::string CFrameInfoExtra::CEntry::setClass(std::string text) {
  m_owner->SetClass(m_name, text);
  return text;
}

CFrameInfoExtra::CEntry& CFrameInfoExtra::CEntry::operator=(const std::string& value) {
  m_owner->SetValue(m_name, value);
  return *this;
}

CFrameInfoExtra::CEntry& CFrameInfoExtra::CEntry::operator=(int value) { return *this = Format("{}", value); }
CFrameInfoExtra::CEntry& CFrameInfoExtra::CEntry::operator=(long value) { return *this = Format("{}", value); }
CFrameInfoExtra::CEntry& CFrameInfoExtra::CEntry::operator=(double value) { return *this = Format("{}", value); }

CFrameInfoExtra::CEntry::operator int() const { return std::stoi(getValue()); }
CFrameInfoExtra::CEntry::operator long() const { return std::stoll(getValue()); }
CFrameInfoExtra::CEntry::operator double() const { return std::stod(getValue()); }

// The non-throwing readings keep the exact rules of the throwing ones by wrapping them.
std::optional<int> CFrameInfoExtra::CEntry::toInt() const noexcept {
  try {
    return std::stoi(getValue());
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<long> CFrameInfoExtra::CEntry::toLong() const noexcept {
  try {
    return std::stoll(getValue());
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<double> CFrameInfoExtra::CEntry::toDouble() const noexcept {
  try {
    return std::stod(getValue());
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace zvk::reduce
