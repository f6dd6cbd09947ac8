/*
 * Keeps an ordered list of name and value pairs in which names match without regard to ASCII case
 * and the first match wins. Access by name goes through one linear search; a miss gives an empty
 * string to a read, appends on a write and changes nothing on a removal. References into the list
 * can go stale after a later append or removal.
 */
#include "zvk/reduce/TagArray.h"

#include "zvk/Ascii.h"
#include "zvk/Format.h"

namespace zvk {

CTagArray::TAG& CTagArray::TAG::operator=(const std::string& text) {
  value = text;
  return *this;
}

CTagArray::TAG& CTagArray::TAG::operator=(int number) {
  value = Format("{}", number);
  return *this;
}

CTagArray::TAG& CTagArray::TAG::operator=(double number) {
  value = Format("{}", number);
  return *this;
}

CTagArray::TAG& CTagArray::operator[](int index) {
  static TAG empty;
  if (index < 0 || static_cast<size_t>(index) >= m_tags.size()) return empty;
  return m_tags[static_cast<size_t>(index)];
}

// Even a plain read through this operator adds a missing name with an empty value; GetTagValue
// leaves the list unchanged.
CTagArray::TAG& CTagArray::operator[](const std::string& name) {
  const size_t at = FindTag(name);
  if (at != npos) return m_tags[at];
  m_tags.push_back(TAG{name, {}});
  return m_tags.back();
}

size_t CTagArray::FindTag(const std::string& name) const {
  for (size_t i = 0; i < m_tags.size(); ++i) {
    if (ascii_case_equals(m_tags[i].name, name)) return i;
  }
  return npos;
}

std::string CTagArray::GetTagValue(const std::string& name) const {
  const size_t at = FindTag(name);
  return at == npos ? std::string() : m_tags[at].value;
}

void CTagArray::SetTagValue(const std::string& name, const std::string& value) {
  const size_t at = FindTag(name);
  if (at != npos) {
    m_tags[at].value = value;
  } else {
    m_tags.push_back(TAG{name, value});
  }
}

void CTagArray::RemoveTag(const std::string& name) {
  const size_t at = FindTag(name);
  if (at != npos) m_tags.erase(m_tags.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace zvk
