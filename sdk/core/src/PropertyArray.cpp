#include "zvk/PropertyArray.h"

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/Guid.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace zvk {

namespace {

// The typed reads follow the std::sto* rules, but locale-free: the application sets the
// user's locale at start, under which strtod would stop at the '.' of "0.5".

[[noreturn]] void throwNotANumber(const std::string& name) {
  throw std::invalid_argument("property \"" + name + "\" does not hold a number");
}

[[noreturn]] void throwOutOfRange(const std::string& name) {
  throw std::out_of_range("property \"" + name + "\" holds a number out of range");
}

// Skips leading blanks and one sign; returns the rest.
std::string_view skipBlanksAndSign(std::string_view s, bool& negative) {
  size_t i = 0;
  while (i < s.size() && ascii_isspace(static_cast<unsigned char>(s[i]))) ++i;
  negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  return s.substr(i);
}

// The magnitude of the leading digit run of `digits` in `base`; false when there is none.
bool readMagnitude(std::string_view digits, int base, uint64_t& magnitude, bool& overflow) {
  const auto r = from_chars_int::from_chars<7>(digits.data(), digits.data() + digits.size(), magnitude, base);
  overflow = r.ec == std::errc::value_too_large;
  return r.ec != std::errc::invalid_argument;
}

int64_t readSigned(const std::string& text, int64_t min, int64_t max, const std::string& name) {
  bool negative = false;
  std::string_view rest = skipBlanksAndSign(text, negative);
  // Only decimal digits: base 10 skips no prefix and takes no second sign.
  uint64_t magnitude = 0;
  bool overflow = false;
  if (!readMagnitude(rest, 10, magnitude, overflow)) throwNotANumber(name);
  const uint64_t limit = negative ? uint64_t(-(min + 1)) + 1 : uint64_t(max);
  if (overflow || magnitude > limit) throwOutOfRange(name);
  return negative ? static_cast<int64_t>(uint64_t(0) - magnitude) : static_cast<int64_t>(magnitude);
}

uint64_t readHexAddress(const std::string& text, const std::string& name) {
  bool negative = false;
  std::string_view rest = skipBlanksAndSign(text, negative);
  // "0x" counts as a prefix only when a hexadecimal digit follows; "0xg" reads as 0.
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') && IsHexDigit(rest[2])) {
    rest.remove_prefix(2);
  }
  size_t run = 0;
  while (run < rest.size() && IsHexDigit(rest[run])) ++run;
  uint64_t magnitude = 0;
  bool overflow = false;
  if (!readMagnitude(rest.substr(0, run), 16, magnitude, overflow)) throwNotANumber(name);
  if (overflow) throwOutOfRange(name);
  // As strtoull does, a minus sign negates in the unsigned type.
  return negative ? uint64_t(0) - magnitude : magnitude;
}

double readDouble(const std::string& text, const std::string& name) {
  bool negative = false;
  std::string_view rest = skipBlanksAndSign(text, negative);
  // fast_float takes a '-' of its own; a second sign is no number.
  if (rest.empty() || rest[0] == '-' || rest[0] == '+') throwNotANumber(name);
  double value = 0;
  const fast_float::parse_options options{fast_float::chars_format::general, '.'};
  const auto r = fast_float::from_chars_advanced(rest.data(), rest.data() + rest.size(), value, options);
  if (r.ec != std::errc()) throwNotANumber(name);
  // Infinity from digits means the magnitude overflowed; spelled out it is a value.
  const bool spelled = rest[0] == 'i' || rest[0] == 'I';
  if (std::isinf(value) && !spelled) throwOutOfRange(name);
  return negative ? -value : value;
}

}  // namespace

bool CPropertyArray::CEntry::exists() const { return m_list->FindValue(m_name) >= 0; }

std::string CPropertyArray::CEntry::value() const { return m_list->GetValue(m_name); }

CPropertyArray::CEntry::operator int() const {
  return static_cast<int>(
      readSigned(value(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), m_name));
}

CPropertyArray::CEntry::operator long() const {
  static_assert(sizeof(long) == sizeof(int64_t), "long holds a 64-bit integer on the supported platforms");
  return static_cast<long>(
      readSigned(value(), std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), m_name));
}

CPropertyArray::CEntry::operator double() const { return readDouble(value(), m_name); }

CPropertyArray::CEntry::operator void*() const {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(readHexAddress(value(), m_name)));
}

CPropertyArray::CEntry& CPropertyArray::CEntry::operator=(const std::string& text) {
  m_list->SetValue(m_name, text);
  return *this;
}

CPropertyArray::CEntry& CPropertyArray::CEntry::operator=(int v) { return *this = Format("{}", v); }

CPropertyArray::CEntry& CPropertyArray::CEntry::operator=(long v) { return *this = Format("{}", v); }

CPropertyArray::CEntry& CPropertyArray::CEntry::operator=(double v) { return *this = Format("{}", v); }

CPropertyArray::CEntry& CPropertyArray::CEntry::operator=(void* address) {
  return *this = Format("{:X}", reinterpret_cast<uintptr_t>(address));
}

int CPropertyArray::FindValue(const std::string& name) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (ascii_case_equals(m_entries[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

std::string CPropertyArray::GetValue(const std::string& name) const {
  const int i = FindValue(name);
  return i < 0 ? std::string() : m_entries[static_cast<size_t>(i)].value;
}

void CPropertyArray::SetValue(const std::string& name, const std::string& value) {
  const int i = FindValue(name);
  if (i >= 0) {
    m_entries[static_cast<size_t>(i)].value = value;
  } else {
    m_entries.push_back(ENTRY{name, value});
  }
}

CPropertyArray::CEntry CPropertyArray::operator[](int i) {
  if (i < 0 || static_cast<size_t>(i) >= m_entries.size()) return CEntry(this, std::string());
  return CEntry(this, m_entries[static_cast<size_t>(i)].name);
}

}  // namespace zvk
