// The dictionary's entries, name order, pattern matching and lookups. The file forms are
// in TagFileForms.cpp.

#include "zvk/reduce/TagFile.h"

#include <algorithm>
#include <cctype>

#include "zvk/Ascii.h"

namespace zvk {

// In each of these tables a string's position is its enum value. The binary form stores the
// numbers of categories, units, write modes and locations, so entries must keep their order. The
// closing null ends the scans.
const char* const CTagEntry::cszDataTypes[] = {"Text", "Int16", "Int32", "Flt32", "Flt64", nullptr};
const char* const CTagEntry::cszTextValuesModes[] = {"Disabled", "Use As Bounds", "Use As Suggestions", nullptr};
const char* const CTagEntry::cszCategories[] = {
    "Misc Tags",          "File Info",        "Classification Info", "Mission Info",     "Time Info",
    "EUD Info",           "Sensor Info",      "Target Info",         "Instrument Info",  "Referenced Files",
    "Impact/Launch Info", "Uncertainty Info", "Imager Tags",         "Data Tags",        "Active Source Tags",
    "Atmospheric Tags",   "KFX Tags",         "Comment Tags",        nullptr};
const char* const CTagEntry::cszWriteModes[] = {"Prompt For Update", "Change Current Only", "Change All", "Read Only",
                                                nullptr};
// The XML form stores these texts as they stand, so after a change of spelling, files with the
// former text would load as None.
const char* const CTagEntry::cszUnits[] = {
    "None",         "Years", "Days",    "Hours",      "Minutes", "Seconds", "Degrees",          "Meters",
    "Meters/Second", "Microns", "Microradians", "Klbf", "Percent", "Milimeters", "Hertz", "Kelvin",
    "Gram/Cubic Meter", "Milibar", "Parts/Million", "Kilometers", nullptr};
const char* const CTagEntry::cszLocations[] = {"Header", "Include", "Default", nullptr};

namespace {

// Pattern text beyond this length is ignored, in IsTag and GetVars alike, so that both see the
// same placeholders.
constexpr size_t kPatternLimit = 519;
constexpr size_t kCaptureLimit = 31;

int TableSize(const char* const* table) {
  int n = 0;
  while (table[n] != nullptr) ++n;
  return n;
}

std::string TableString(const char* const* table, int value, const char* fallback) {
  // Loaded enum bytes are not range-checked, so an unknown number can arrive here and gets the
  // fallback text.
  if (value < 0 || value >= TableSize(table)) return fallback;
  return table[value];
}

bool TableValue(const char* const* table, const std::string& text, int& value) {
  for (int i = 0; table[i] != nullptr; ++i) {
    if (ascii_case_equals(text, table[i])) {
      value = i;
      return true;
    }
  }
  value = 0;
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal number of a placeholder that begins with a digit.
long LeadingNumber(std::string_view text) {
  long n = 0;
  for (char c : text) {
    // The stop comes once n passes 1000000, so n is at most 10000009 and fits a 32-bit long.
    if (!IsDigit(c) || n > 1000000) break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Whether `name` matches `pattern`: literal text compared ASCII case-insensitively, and
// placeholders between two '%' standing for digits (a leading number is a fixed width).
bool IsTag(std::string_view name, std::string_view pattern) {
  if (pattern.size() > kPatternLimit) pattern = pattern.substr(0, kPatternLimit);
  size_t pos = 0;
  for (;;) {
    const size_t open = pattern.find('%');
    if (open == std::string_view::npos) break;
    const std::string_view literal = pattern.substr(0, open);
    if (name.size() - pos < literal.size() || !ascii_case_equals(name.substr(pos, literal.size()), literal))
      return false;
    pos += literal.size();
    const size_t close = pattern.find('%', open + 1);
    if (close == std::string_view::npos) return false;
    const std::string_view placeholder = pattern.substr(open + 1, close - open - 1);
    if (pos >= name.size() || !IsDigit(name[pos])) return false;
    // Only the leading number of such a placeholder counts. Pattern "CH%2%_X" takes CH07_X, but
    // refuses CH7_X for too few digits and CH007_X because a digit follows the two. Without a
    // number, the whole run of digits is taken.
    if (!placeholder.empty() && IsDigit(placeholder[0])) {
      const long width = LeadingNumber(placeholder);
      if (width < 1 || name.size() - pos < static_cast<size_t>(width)) return false;
      for (long i = 0; i < width; ++i) {
        if (!IsDigit(name[pos + static_cast<size_t>(i)])) return false;
      }
      pos += static_cast<size_t>(width);
      if (pos < name.size() && IsDigit(name[pos])) return false;
    } else {
      while (pos < name.size() && IsDigit(name[pos])) ++pos;
    }
    pattern = pattern.substr(close + 1);
  }
  return ascii_case_equals(name.substr(pos), pattern);
}

const CTagEntry& DefaultEntry() {
  static const CTagEntry entry;
  return entry;
}

}  // namespace

void CTagEntry::SetNumericBounds(bool use, double low, double high) {
  m_useBounds = use;
  m_low = low;
  m_high = high;
}

void CTagEntry::GetNumericBounds(bool& use, double& low, double& high) const {
  use = m_useBounds;
  low = m_low;
  high = m_high;
}

void CTagEntry::RemoveTextValue(unsigned index) {
  if (index < m_textValues.size()) m_textValues.erase(m_textValues.begin() + index);
}

std::string CTagEntry::GetTextValue(unsigned index) const {
  return index < m_textValues.size() ? m_textValues[index] : std::string();
}

std::string CTagEntry::DataTypeToStr(DATA_TYPE value) { return TableString(cszDataTypes, value, cszDataTypes[0]); }
std::string CTagEntry::TextValuesModeToStr(TEXT_VALUES_MODE value) {
  return TableString(cszTextValuesModes, value, cszTextValuesModes[0]);
}
std::string CTagEntry::CategoryToStr(CATEGORY value) { return TableString(cszCategories, value, cszCategories[0]); }
// The fallback is the second table entry, not the first as for the other tables.
std::string CTagEntry::LocationToStr(LOCATION value) { return TableString(cszLocations, value, "Include"); }
std::string CTagEntry::UnitsToStr(UNITS value) { return TableString(cszUnits, value, cszUnits[0]); }
std::string CTagEntry::WriteModeToStr(WRITE_MODE value) { return TableString(cszWriteModes, value, cszWriteModes[0]); }

// Makes two forms for each enum: one also tells whether the text was known, the other gives just
// the value. Text "meters" gives 7 for units in both; unknown text gives 0.
#define ZVK_TAG_STR_TO(Name, Type, table)                             \
  bool CTagEntry::StrTo##Name(const std::string& text, Type& value) { \
    int v = 0;                                                        \
    const bool found = TableValue(table, text, v);                    \
    value = static_cast<Type>(v);                                     \
    return found;                                                     \
  }                                                                   \
  CTagEntry::Type CTagEntry::StrTo##Name(const std::string& text) {   \
    Type value{};                                                     \
    StrTo##Name(text, value);                                         \
    return value;                                                     \
  }
ZVK_TAG_STR_TO(DataType, DATA_TYPE, cszDataTypes)
ZVK_TAG_STR_TO(TextValuesMode, TEXT_VALUES_MODE, cszTextValuesModes)
ZVK_TAG_STR_TO(Category, CATEGORY, cszCategories)
ZVK_TAG_STR_TO(Location, LOCATION, cszLocations)
ZVK_TAG_STR_TO(Units, UNITS, cszUnits)
ZVK_TAG_STR_TO(WriteMode, WRITE_MODE, cszWriteModes)
#undef ZVK_TAG_STR_TO

unsigned short CTagEntry::Flags() const {
  // One bit for each data type, in enum order, which CTagEntry::Load reads back. An Int32 entry
  // with numeric bounds gives 0x0004 | 0x2000 = 0x2004.
  static constexpr unsigned short kTypeBits[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010};
  unsigned short flags = 0;
  if (m_dataType >= 0 && m_dataType <= Flt64) flags |= kTypeBits[m_dataType];
  if (m_textValuesMode == UseAsBounds) flags |= 0x8000;
  if (m_textValuesMode == UseAsSuggestions) flags |= 0x4000;
  if (m_useBounds) flags |= 0x2000;
  // The text bit is needed for the value list to be saved. An Int16 entry with suggestions becomes
  // 0x4003 and still loads as Int16, because Load tests the numeric bits first.
  if ((flags & 0xC000) != 0) flags |= 0x0001;
  return flags;
}

const CTagEntry& CTagFile::GetTagEntry(unsigned index) const {
  return index < m_entries.size() ? m_entries[index] : DefaultEntry();
}

CTagEntry& CTagFile::GetTagEntry(unsigned index) {
  // Out of range the shared default answers; callers only read it.
  return index < m_entries.size() ? m_entries[index] : const_cast<CTagEntry&>(DefaultEntry());
}

// Refuses a name that differs only in ASCII case from one already held. The entry goes to the end,
// so Sort must run before FindTag can search by name order.
bool CTagFile::AddTagEntry(const CTagEntry& entry) {
  for (const CTagEntry& e : m_entries) {
    if (ascii_case_equals(e.name(), entry.name())) return false;
  }
  m_entries.push_back(entry);
  return true;
}

void CTagFile::RemoveTagEntry(unsigned index) {
  if (index < m_entries.size()) m_entries.erase(m_entries.begin() + index);
}

// Uses the same comparison as FindTag, whose halving depends on this order. Indexes obtained
// earlier may name other entries afterwards.
void CTagFile::Sort() {
  std::sort(m_entries.begin(), m_entries.end(),
            [](const CTagEntry& a, const CTagEntry& b) { return ascii_case_cmp(a.name(), b.name()) < 0; });
}

// Halves the sorted list, but tries each probed entry as a pattern first, so CH7 is accepted on
// reaching "CH%n%" though the texts differ.
bool CTagFile::FindTag(const std::string& name, unsigned& index) const {
  size_t lo = 0;
  size_t hi = m_entries.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const std::string& pattern = m_entries[mid].name();
    if (IsTag(name, pattern)) {
      index = static_cast<unsigned>(mid);
      return true;
    }
    const int c = ascii_case_cmp(name, pattern);
    // Needed for a name that equals the pattern text: "CH%n%" does not match itself, as its '%' is
    // not a digit.
    if (c == 0) {
      index = static_cast<unsigned>(mid);
      return true;
    }
    if (c < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return false;
}

bool CTagFile::IsComment(const std::string& name) const {
  unsigned index = 0;
  return FindTag(name, index) && m_entries[index].GetCategory() == CTagEntry::CommentTags;
}

// Walks the pattern as IsTag does but skips literals by length without comparing them, so the name
// should already match the entry. Numbers are appended: CH12_3 with "CH%n%_%n%" adds 12 and 3.
bool CTagFile::GetVars(const std::string& name, unsigned index, std::vector<int>& values) const {
  std::string_view pattern = GetTagEntry(index).name();
  if (pattern.size() > kPatternLimit) pattern = pattern.substr(0, kPatternLimit);
  size_t pos = 0;
  for (;;) {
    const size_t open = pattern.find('%');
    if (open == std::string_view::npos) return true;
    pos = std::min(name.size(), pos + open);
    const size_t close = pattern.find('%', open + 1);
    if (close == std::string_view::npos) return false;
    const std::string_view placeholder = pattern.substr(open + 1, close - open - 1);
    std::string capture;
    if (!placeholder.empty() && IsDigit(placeholder[0])) {
      const int64_t width = int64_from_ascii(placeholder, 0);
      // A width below 1 captures nothing, yet a number is still pushed, so each value keeps the
      // position of its placeholder.
      if (width >= 1) {
        const size_t take = std::min<size_t>(static_cast<size_t>(std::min<int64_t>(width, 1 << 20)), name.size() - pos);
        capture = name.substr(pos, take);
        pos += take;
      }
    } else {
      const size_t start = pos;
      while (pos < name.size() && IsDigit(name[pos])) ++pos;
      capture = name.substr(start, pos - start);
    }
    if (capture.size() > kCaptureLimit) capture.resize(kCaptureLimit);
    values.push_back(int32_from_ascii(capture, 0));
    pattern = pattern.substr(close + 1);
  }
}

int CTagFile::CompareTags(const std::string& a, const std::string& b) const {
  unsigned ia = 0;
  unsigned ib = 0;
  // Names of different entries, or unknown ones, compare as text. Two names of one entry compare
  // by their numbers, so CH9 comes before CH10.
  if (!FindTag(a, ia) || !FindTag(b, ib) || ia != ib) return ascii_case_cmp(a, b);
  std::vector<int> va;
  std::vector<int> vb;
  GetVars(a, ia, va);
  GetVars(b, ib, vb);
  // The last placeholder weighs most. With "CH%n%_%n%", CH2_1 gives 2, 1 and CH1_2 gives 1, 2; the
  // second numbers decide, so CH2_1 comes first.
  for (size_t i = std::min(va.size(), vb.size()); i-- > 0;) {
    if (va[i] != vb[i]) return va[i] < vb[i] ? -1 : 1;
  }
  return 0;
}

CTagFile* GetTagFile() {
  // Built on the first call and shared by the whole program; callers get a pointer they must not
  // delete.
  static CTagFile dictionary;
  return &dictionary;
}

}  // namespace zvk
