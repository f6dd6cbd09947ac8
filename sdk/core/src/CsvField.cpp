/*
 * Writes one CSV field, quoting text that holds a comma, quote or line break and doubling inner
 * quotes: a"b becomes "a""b".
 */
#include "zvk/CsvField.h"

namespace zvk {

bool CsvNeedsQuotes(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

std::string CsvField(std::string_view text, bool always) {
  if (!always && !CsvNeedsQuotes(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

}  // namespace zvk
