#pragma once
/// \file
/// One field of a CSV record as RFC 4180 writes it, for every writer of comma-separated
/// text, so that a value holding a separator, a quote or a line break stays one field.

#include <string>
#include <string_view>

namespace zvk {

/// Whether `text` needs quotes as a CSV field: it holds a comma, a double quote, a
/// carriage return or a line feed.
bool CsvNeedsQuotes(std::string_view text);

/// `text` as one CSV field: enclosed in double quotes with each quote inside doubled when
/// it needs quotes (CsvNeedsQuotes) or when `always` is set; otherwise unchanged. Bytes are
/// copied as they are, so UTF-8 text stays UTF-8. Thread-safe.
std::string CsvField(std::string_view text, bool always = false);

}  // namespace zvk
