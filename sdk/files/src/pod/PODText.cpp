// The text side of POD tables: splitting lines into fields, the unit tables and checks,
// and the interface's views of columns and cells.

#include <cstdio>
#include <cstring>

#include "zvk/Ascii.h"
#include "zvk/files/PODFile.h"
#include "zvk/reduce/TagFile.h"

namespace zvk {

namespace {

// Lines are split in place into fields, unit names are matched against fixed tables, and small
// view objects make columns and cells read and assign like plain values. The views hold just a
// table pointer and indexes, and each use goes back to the table, so text they return belongs to
// the table. Unit checks start from the tag dictionary, whose unit value picks an entry in the
// tables here. This list and the short names below share their indexes and end in null, so they
// must change together.
const char* const g_szUnits[] = {"meters",      "milimeters", "kilometers",  "inches",      "feet",
                                 "miles",       "radians",    "degrees",     "miliseconds", "seconds",
                                 "minutes",     "hours",      "centimeters", "miliradians", "microradians",
                                 nullptr};
const char* const g_szShortUnits[] = {"m",  "mm",  "km", "in",  "ft",  "mi",   "rad",   "deg",
                                      "ms", "sec", "min", "hrs", "cm", "mrad", "umrad", nullptr};
const char* const g_szUnitToString[] = {
    "None",    "years",  "days",       "hours", "minutes",          "seconds", "degrees",
    "meters",  "meters/second", "microns", "microradians", "Klbf",  "percent", "milimeters",
    "hertz",   "kelvin", "gram/cubic meter", "milibar", "parts/million", "kilometers"};
// Maps a dictionary unit value to an index in g_szUnits, with -1 for no match: value 6, degrees,
// gives 7.
const int g_UnitToIndex[] = {-1, -1, -1, 11, 10, 9, 7, 0, -1, -1, 14, -1, -1, 1, -1, -1, -1, -1, -1, 2};
constexpr int kUnitValues = 20;

bool IsSeparator(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == ';' || c == '|';
}

// Stands in for missing fields and null lines. It is shared, so nothing but a terminator may be
// written to it.
char g_empty[1] = {'\0'};

int FindIn(const char* const* table, const char* text) {
  for (int i = 0; table[i] != nullptr; ++i) {
    if (ascii_case_equals(text, table[i])) return i;
  }
  return -1;
}

// The dictionary's unit value for `tag`, or -1 when it knows none (beyond 19 counts as none).
int DictionaryUnit(const CTagFile* dictionary, const char* tag) {
  unsigned index = 0;
  if (dictionary == nullptr || tag == nullptr || !dictionary->FindTag(tag, index)) return -1;
  const int units = (*dictionary)[index].GetUnits();
  // A value out of range becomes 0, None, and not -1, which is kept for a missing dictionary or
  // tag.
  return units >= 0 && units < kUnitValues ? units : 0;
}

}  // namespace

// Writes terminators into the line and returns pointers into it, so the line must outlive the
// fields. A run of separators counts as one: a,,b gives a and b. A leading separator gives an
// empty first field.
int ScanLine(char* line, char** fields, int maxFields) {
  if (fields == nullptr || maxFields <= 0) return 0;
  int n = 0;
  char* p = line == nullptr ? g_empty : line;
  for (;;) {
    char* text = p;
    char* textEnd = nullptr;
    while (*p != '\0' && !IsSeparator(*p)) {
      if (*p == '"') {
        // The field restarts after the quote, so text directly before it is dropped: ab"c d" gives
        // c d.
        text = p + 1;
        char* close = std::strchr(text, '"');
        if (close == nullptr) {
          // An unclosed quote takes the rest of the line, separators included.
          p = text + std::strlen(text);
          textEnd = p;
          break;
        }
        textEnd = close;
        p = close + 1;
        // What follows the closing quote up to the next separator is dropped.
        while (*p != '\0' && !IsSeparator(*p)) ++p;
        break;
      }
      ++p;
    }
    if (textEnd == nullptr) textEnd = p;
    fields[n++] = text;
    if (*p == '\0') {
      *textEnd = '\0';
      break;
    }
    // The separators are skipped before any terminator is written; for an unquoted field both
    // share one position, and ending it first would look like the end of the line.
    char* separator = p;
    while (*p != '\0' && IsSeparator(*p)) ++p;
    *textEnd = '\0';
    *separator = '\0';
    if (n == maxFields) break;
    if (*p == '\0') {
      // A line ending in separators, such as a line break, gets one more empty field if there is
      // room.
      fields[n++] = g_empty;
      break;
    }
  }
  for (int i = n; i < maxFields; ++i) fields[i] = g_empty;
  return n;
}

unsigned GetIndex(const char* unit) {
  if (unit == nullptr) return 0xFFFFFFFF;
  int i = FindIn(g_szUnits, unit);
  if (i < 0) i = FindIn(g_szShortUnits, unit);
  // No match turns -1 into 0xFFFFFFFF. Case is ignored, so MM and milimeters both give 1.
  return static_cast<unsigned>(i);
}

void IPODFile::SetError(const char* text) {
  if (text == nullptr || std::strlen(text) > 511) {
    m_error.clear();
  } else {
    m_error = text;
  }
}

IPODFile::CColumn IPODFile::operator[](const char* name) {
  unsigned column = 0;
  // Looking up an unknown name adds the column, even if the caller only meant to read.
  if (!FindColumn(name, column)) column = AddColumn(name, "Unclassified", "None", "");
  return CColumn(this, column);
}

unsigned IPODFile::GetUnitConversionIndex(const char* tag) {
  const int units = DictionaryUnit(GetTagFile(), tag);
  // A known unit without a conversion also gives 0xFFFFFFFF, as -1 is cast.
  return units < 0 ? 0xFFFFFFFF : static_cast<unsigned>(g_UnitToIndex[units]);
}

bool IPODFile::IsCorrectUnit(const char* tag, const char* unit) {
  const int units = DictionaryUnit(GetTagFile(), tag);
  // An unknown tag or one without a unit accepts anything, even null.
  if (units <= 0) return true;
  return unit != nullptr && ascii_case_equals(unit, g_szUnitToString[units]);
}

IPODFile::CColumn::CProperty::operator const char*() const {
  char* texts[4] = {};
  if (!m_table->GetColumnInfo(m_column, &texts[0], &texts[1], &texts[2], &texts[3])) return nullptr;
  // The kinds are 0 name, 1 comment, 2 unit and 3 type, in the order of the GetColumnInfo
  // arguments.
  return m_kind >= 0 && m_kind < 4 ? texts[m_kind] : nullptr;
}

IPODFile::CColumn::CProperty& IPODFile::CColumn::CProperty::operator=(const char* text) {
  const char* texts[4] = {};
  // The other three stay null, which UpdateColumn takes as unchanged.
  if (m_kind >= 0 && m_kind < 4) texts[m_kind] = text;
  m_table->UpdateColumn(m_column, texts[0], texts[1], texts[2], texts[3]);
  return *this;
}

IPODFile::CColumn::CValue::operator const char*() const { return m_table->GetValue(m_column, m_row); }

IPODFile::CColumn::CValue::operator int() const {
  const char* text = m_table->GetValue(m_column, m_row);
  return text == nullptr ? 0 : int32_from_ascii(text, 0);
}

IPODFile::CColumn::CValue& IPODFile::CColumn::CValue::operator=(const char* text) {
  m_table->PutValue(m_column, m_row, text);
  return *this;
}

IPODFile::CColumn::CValue& IPODFile::CColumn::CValue::operator=(int number) {
  // The longest value, -2147483648, needs 12 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  m_table->PutValue(m_column, m_row, text);
  return *this;
}

IPODFile::CColumn::CValue& IPODFile::CColumn::CValue::operator=(const CValue& other) {
  if (this == &other) return *this;
  // The other cell's text lives in the row cache, which the write may reuse.
  const char* text = other.m_table->GetValue(other.m_column, other.m_row);
  const std::string copy = text == nullptr ? std::string() : std::string(text);
  // Null is passed on as null, and PutValue stores it as an empty edit.
  m_table->PutValue(m_column, m_row, text == nullptr ? nullptr : copy.c_str());
  return *this;
}

}  // namespace zvk
