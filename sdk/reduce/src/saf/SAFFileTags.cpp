// The tag list of a SAF header: lookups, edits, the typed value view and the sorting of
// tags into the groups of the tag dictionary's categories.

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/reduce/SAFFile.h"
#include "zvk/reduce/TagFile.h"

namespace zvk {

namespace {

constexpr int kGroups = 17;
constexpr int kCommentCategory = 17;

// A string's position is its category number: GroupToIndex looks it up and SortByGroups writes the
// text back, so the order must match the dictionary's categories.
const char* const g_szCategories[] = {
    "Misc Tags",          "File Info",        "Classification Info", "Mission Info",     "Time Info",
    "EUD Info",           "Sensor Info",      "Target Info",         "Instrument Info",  "Referenced Files",
    "Impact/Launch Info", "Uncertainty Info", "Imager Tags",         "Data Tags",        "Active Source Tags",
    "Atmospheric Tags",   "KFX Tags",         "Comment Tags",        nullptr};

int GroupToIndex(const std::string& name) {
  for (int i = 0; g_szCategories[i] != nullptr; ++i) {
    if (ascii_case_equals(name, g_szCategories[i])) return i;
  }
  return -1;
}

// Makes room for one line added to the group that starts at position. The strict test keeps that
// group's own start and leaves absent groups at -1: starts 3, 6, -1 with position 3 become 3, 7,
// -1.
template <class Table>
void UpStart(Table& table, int32_t position) {
  for (int32_t& v : table) {
    if (v > position) ++v;
  }
}

// Includes equality because an end is one past the group's last line, so the group that receives
// the line grows too: ends 5, 8, -1 with position 5 become 6, 9, -1.
template <class Table>
void UpEnd(Table& table, int32_t position) {
  for (int32_t& v : table) {
    if (v >= position) ++v;
  }
}

template <class Table>
int32_t Last(const Table& table, bool flag) {
  // With no groups every entry is -1, so the floor decides: false gives 1, the slot right after
  // the first tag.
  int32_t m = flag ? 0 : 1;
  for (int32_t v : table) m = std::max(m, v);
  return m;
}

// Skips leading white space and one '+', which the standard conversions accept but
// from_chars does not.
const char* NumberStart(const std::string& s) {
  const char* p = s.c_str();
  while (*p != '\0' && ascii_isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' && p[1] != '-') ++p;
  return p;
}

}  // namespace

bool CSAFFile::CTagValue::Exists() const {
  unsigned index = 0;
  return m_owner->FindTag(m_name, index);
}

std::string CSAFFile::CTagValue::ToString() const { return m_owner->GetTagValue(m_name).value_or(std::string()); }

long CSAFFile::CTagValue::ToLong(int defaultValue) const {
  const auto value = m_owner->GetTagValue(m_name);
  if (!value) return defaultValue;
  const char* p = NumberStart(*value);
  int number = 0;
  // Parsing stops at the first character that does not fit, so "12 km" gives 12. No digits, or a
  // number outside int, gives the default.
  const auto [end, ec] = std::from_chars(p, value->c_str() + value->size(), number, 10);
  return ec == std::errc() ? number : defaultValue;
}

double CSAFFile::CTagValue::ToDouble(double defaultValue) const {
  const auto value = m_owner->GetTagValue(m_name);
  if (!value) return defaultValue;
  const char* p = NumberStart(*value);
  double number = 0;
  const auto [end, ec] = std::from_chars(p, value->c_str() + value->size(), number);
  return ec == std::errc() ? number : defaultValue;
}

CSAFFile::CTagValue& CSAFFile::CTagValue::operator=(const std::string& text) {
  m_owner->SetTagValue(m_name, text);
  return *this;
}

CSAFFile::CTagValue& CSAFFile::CTagValue::operator=(int number) { return *this = Format("{}", number); }

CSAFFile::CTagValue& CSAFFile::CTagValue::operator=(double number) { return *this = Format("{}", number); }

bool CSAFFile::FindTag(const std::string& name, SAF_TAG*& tag) {
  unsigned index = 0;
  if (!FindTag(name, index)) return false;
  tag = &m_tags[index];
  return true;
}

bool CSAFFile::FindTag(const std::string& name, unsigned& index) const {
  for (size_t i = 0; i < m_tags.size(); ++i) {
    if (ascii_case_equals(m_tags[i].name, name)) {
      index = static_cast<unsigned>(i);
      return true;
    }
  }
  return false;
}

std::optional<std::string> CSAFFile::GetTagValue(const std::string& name) const {
  unsigned index = 0;
  if (!FindTag(name, index)) return std::nullopt;
  return m_tags[index].value;
}

bool CSAFFile::SetTagValue(const std::string& name, const std::string& value) {
  unsigned index = 0;
  if (FindTag(name, index)) {
    m_tags[index].value = value;
    return true;
  }
  return AddTag(name, value);
}

bool CSAFFile::SetTagValue(unsigned index, const std::string& value) {
  if (index >= m_tags.size()) return false;
  m_tags[index].value = value;
  return true;
}

bool CSAFFile::AddTag(const std::string& name, const std::string& value) {
  if (m_tags.empty()) return false;
  // New tags go in just before the last tag, which stays last. An empty list has no such tag and
  // refuses the add.
  m_tags.insert(m_tags.end() - 1, SAF_TAG{name, value});
  return true;
}

bool CSAFFile::RemoveTag(const std::string& name) {
  unsigned index = 0;
  return FindTag(name, index) && RemoveTag(index);
}

bool CSAFFile::RemoveTag(unsigned index) {
  if (index >= m_tags.size()) return false;
  m_tags.erase(m_tags.begin() + index);
  return true;
}

void CSAFFile::MoveTag(size_t from, size_t to) {
  if (from == to) return;
  SAF_TAG tag = std::move(m_tags[from]);
  m_tags.erase(m_tags.begin() + static_cast<std::ptrdiff_t>(from));
  m_tags.insert(m_tags.begin() + static_cast<std::ptrdiff_t>(to), std::move(tag));
}

// Collects group lines and their comments from slot 1 on and returns the first slot after them.
// Start is the index of a group line, end is one past its last comment, and both are -1 for an
// absent group.
int32_t CSAFFile::GatherGroups(Positions& start, Positions& end) {
  start.fill(-1);
  end.fill(-1);
  int32_t m = 1;
  int current = -1;
  for (size_t i = 1; i + 1 < m_tags.size(); ++i) {
    if (ascii_case_equals(m_tags[i].name, "group")) {
      const int c = GroupToIndex(m_tags[i].value);
      // The comment category has no group.
      if (c < 0 || c >= kGroups) {
        current = -1;
        continue;
      }
      std::swap(m_tags[i], m_tags[static_cast<size_t>(m)]);
      start[c] = m;
      end[c] = m + 1;
      ++m;
      current = c;
    } else if (ascii_case_equals(m_tags[i].name, "groupcomment") && current >= 0) {
      std::swap(m_tags[i], m_tags[static_cast<size_t>(m)]);
      // The latest group ends at m, so only its end grows. The position is passed by value, which
      // keeps the threshold fixed while the entry changes.
      UpEnd(end, end[current]);
      ++m;
    }
  }
  return m;
}

bool CSAFFile::BubbleGroups() {
  if (m_tags.size() < 3) return true;
  Positions start{};
  Positions end{};
  GatherGroups(start, end);
  return true;
}

bool CSAFFile::SortByGroups(bool regroup) {
  if (m_tags.size() < 3) return true;
  Positions start{};
  Positions end{};
  const int32_t m = GatherGroups(start, end);
  // From here a start means the first slot after the group line and its comments, so member tags
  // are placed behind both and each group begins as an empty range.
  start = end;
  const CTagFile& dictionary = *m_tagFile;
  size_t waiting = 0;
  for (size_t cur = static_cast<size_t>(m); cur + 1 < m_tags.size(); ++cur) {
    int c = 0;
    unsigned found = 0;
    if (dictionary.FindTag(m_tags[cur].name, found)) {
      c = dictionary[found].GetCategory();
      if (c < 0 || c > kCommentCategory) c = 0;
    }
    if (c == kCommentCategory) {
      // A comment waits here and moves together with the next tag that is not one.
      ++waiting;
      continue;
    }
    int32_t g = start[c];
    if (g == -1) {
      if (!regroup) {
        waiting = 0;
        continue;
      }
      const int32_t at = Last(end, false);
      // The new group line goes behind the last group, so no other range shifts. Everything from
      // there on moves up by one, and cur is stepped to stay on the same tag.
      m_tags.insert(m_tags.begin() + at, SAF_TAG{"Group", g_szCategories[c]});
      start[c] = end[c] = at + 1;
      g = at + 1;
      ++cur;
    }
    int32_t e = end[c];
    size_t ins = static_cast<size_t>(g);
    // The slot follows the last smaller member, not the comments after it. With members A,
    // comment, C, a new B lands right behind A, so the comment keeps leading C.
    for (size_t i = static_cast<size_t>(g); i < static_cast<size_t>(e); ++i) {
      if (dictionary.IsComment(m_tags[i].name)) continue;
      if (dictionary.CompareTags(m_tags[cur].name, m_tags[i].name) <= 0) break;
      ins = i + 1;
    }
    if (waiting > 0 && ins + waiting <= cur) {
      for (size_t k = 0; k < waiting; ++k) {
        MoveTag(cur - waiting + k, ins + k);
        UpStart(start, g);
        UpEnd(end, e);
        g = start[c];
        e = end[c];
      }
      ins += waiting;
    }
    if (ins < cur) MoveTag(cur, ins);
    // The tag joins the group even if it already stood in the right slot, so the ranges grow
    // either way.
    UpStart(start, g);
    UpEnd(end, e);
    waiting = 0;
  }
  return true;
}

}  // namespace zvk
