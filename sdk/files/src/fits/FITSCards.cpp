// Card parsing and formatting for the FITS reader and writer.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "FITSLayout.h"
#include "zvk/StringUtils.h"

namespace zvk::file::fits {

namespace {

// Splits header cards into keyword and value text, converts such text to numbers and builds cards
// for writing. ParseCard tries the fixed column layout first and falls back to SAF_ScanLine; both
// routes clean the value with ValueField. Number conversion is a separate step, so a malformed
// number does not stop a card from parsing.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The value field from its first character: a quoted string (with '' standing for one
// quote) or everything up to the comment slash.
std::string ValueField(const std::string& field) {
  const std::string trimmed = Trim(field);
  if (!trimmed.empty() && trimmed[0] == '\'') {
    std::string text;
    size_t i = 1;
    for (; i < trimmed.size(); ++i) {
      if (trimmed[i] != '\'') {
        text += trimmed[i];
      } else if (i + 1 < trimmed.size() && trimmed[i + 1] == '\'') {
        text += '\'';
        ++i;
      } else {
        // A lone quote closes the string and drops what follows; an unclosed string runs to the
        // end of the field.
        break;
      }
    }
    // Trailing blanks of a string are not significant; leading ones are.
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  const size_t slash = trimmed.find('/');
  return Trim(trimmed.substr(0, slash));
}

}  // namespace

// Returns 0 without a name, 1 for a name alone and 2 when an '=' follows it.
int SAF_ScanLine(const std::string& line, std::string& name, std::string& value) {
  const size_t eq = line.find('=');
  name = Trim(line.substr(0, eq));
  value = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
  if (name.empty()) return 0;
  return eq == std::string::npos ? 1 : 2;
}

SCard ParseCard(const char* card) {
  SCard result;
  // Takes exactly kCardBytes characters, so the card needs no terminator.
  const std::string text(card, kCardBytes);
  const std::string head = Upper(Trim(text.substr(0, 8)));
  if (head.empty() || head == "COMMENT" || head == "HISTORY") {
    result.keyword = head;
    return result;
  }
  if (text[8] == '=' && text[9] == ' ') {
    result.keyword = head;
    result.value = ValueField(text.substr(10));
    result.hasValue = true;
    return result;
  }
  std::string name, value;
  const int parts = SAF_ScanLine(text, name, value);
  // An END card arrives here: with no '=', the whole trimmed text becomes the keyword and hasValue
  // stays unset.
  result.keyword = Upper(parts == 0 ? head : name);
  if (parts == 2) {
    result.value = ValueField(value);
    result.hasValue = true;
  }
  return result;
}

bool ParseInteger(const std::string& text, int64_t& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars does not accept a leading plus.
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // Trailing text fails too: "16.0" returns false, though value already holds 16.
  return error == std::errc() && end == last && first != last;
}

bool ParseReal(const std::string& text, double& value) {
  if (text.empty()) return false;
  std::string copy = text;
  // strtod does not know the Fortran exponent letter: "1.5D3" must become "1.5E3" to give 1500.
  std::replace(copy.begin(), copy.end(), 'D', 'E');
  std::replace(copy.begin(), copy.end(), 'd', 'e');
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

std::string FixedCard(const char* keyword, const std::string& value, bool isString) {
  std::string card(kCardBytes, ' ');
  std::memcpy(card.data(), keyword, std::min<size_t>(std::strlen(keyword), 8));
  card[8] = '=';
  const std::string field = value.substr(0, kCardBytes - 10);
  if (isString || field.size() >= 20) {
    card.replace(10, field.size(), field);
  } else {
    // Right-aligns short values to end at index 29: "512" starts at 27. A field of 21 characters
    // would overwrite index 9, hence the branch above.
    card.replace(30 - field.size(), field.size(), field);
  }
  return card;
}

}  // namespace zvk::file::fits
