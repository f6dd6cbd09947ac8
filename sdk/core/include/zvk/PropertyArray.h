#pragma once
/// \file
/// Named text values: the plain pair SNameValuePair and the ordered list CPropertyArray.

#include <string>
#include <utility>
#include <vector>

namespace zvk {

/// A name and a value, both text.
struct SNameValuePair {
  std::string name;
  std::string value;

  SNameValuePair() = default;
  SNameValuePair(std::string name_, std::string value_) : name(std::move(name_)), value(std::move(value_)) {}
};

/// An ordered list of named properties whose values are kept as text. Names compare with
/// ascii_case_equals (only A-Z fold), the first match wins, and no two entries share a
/// name because SetValue replaces an existing match (which keeps its first spelling and
/// place). A value type: copies are deep. No locking: one thread at a time.
class CPropertyArray {
 public:
  /// One stored property.
  struct ENTRY {
    std::string name;
    std::string value;
  };

  /// A handle on one named property, valid while its list lives. Creating it adds nothing;
  /// assigning through it calls SetValue. Every read looks the name up afresh.
  ///
  /// The typed reads skip leading blanks, take an optional sign and the longest number
  /// at the front, and ignore the rest, without regard to the process locale. Text that
  /// does not begin with a number (a missing property's empty text included) throws
  /// std::invalid_argument; a number outside the target's range throws std::out_of_range.
  /// Test exists() first.
  class CEntry {
   public:
    CEntry(const CEntry&) = default;

    /// Assigns the other handle's value (like std::bitset::reference), so that
    /// `a["x"] = b["y"]` copies the property rather than rebinding a temporary handle.
    CEntry& operator=(const CEntry& other) { return *this = other.value(); }

    /// The name this handle looks up (for an index handle, that entry's stored spelling).
    const std::string& name() const { return m_name; }
    /// True when the list holds a property of this name.
    bool exists() const;
    /// The value text; empty when the property is missing.
    std::string value() const;
    operator std::string() const { return value(); }
    /// The value read as a decimal 32-bit int.
    operator int() const;
    /// The value read as a decimal 64-bit integer.
    operator long() const;
    /// The value read as a double ("inf" and "nan" included; "1e400" is out of range).
    operator double() const;
    /// The value read as a hexadecimal unsigned 64-bit number with optional "0x".
    operator void*() const;

    CEntry& operator=(const std::string& text);
    /// Stored in decimal.
    CEntry& operator=(int v);
    CEntry& operator=(long v);
    /// Stored in the shortest text that reads back to the same value (90.0 gives "90").
    CEntry& operator=(double v);
    /// Stored as upper-case hexadecimal digits without prefix or leading zeros.
    CEntry& operator=(void* address);

   private:
    friend class CPropertyArray;
    CEntry(CPropertyArray* list, std::string name) : m_list(list), m_name(std::move(name)) {}

    CPropertyArray* m_list;
    std::string m_name;
  };

  CPropertyArray() = default;
  CPropertyArray(const CPropertyArray&) = default;
  CPropertyArray& operator=(const CPropertyArray&) = default;

  /// Index of the first entry whose name matches, -1 when none.
  int FindValue(const std::string& name) const;
  /// The value of the first match; empty when none.
  std::string GetValue(const std::string& name) const;
  /// Replaces the value of the first match, else appends a new entry.
  void SetValue(const std::string& name, const std::string& value);
  /// Number of entries.
  long nValues() const { return static_cast<long>(m_entries.size()); }
  /// A handle on the named property.
  CEntry operator[](const std::string& name) { return CEntry(this, name); }
  /// A handle named after entry `i`; outside 0..nValues()-1 the handle's name is empty.
  CEntry operator[](int i);
  /// Removes every entry.
  void Clear() { m_entries.clear(); }

 private:
  std::vector<ENTRY> m_entries;
};

}  // namespace zvk
