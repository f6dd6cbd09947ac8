#pragma once
/// \file
/// Text formatting with fmt's brace syntax. Only fmt's light core header is pulled in; the
/// formatting itself runs in one compiled function.

#include <fmt/core.h>

#include <string>

namespace zvk {

namespace detail {
/// Formats into a buffer with 500 bytes of inline storage and returns the text.
std::string VFormat(fmt::string_view pattern, fmt::format_args args);
}  // namespace detail

/// Formats `args` by the fmt pattern `pattern` ("{}", "{:08X}", "{:0.2f}", "{{" ...).
/// `signed char` and `unsigned char` (int8_t, uint8_t) print as numbers, `bool` as
/// "true"/"false", and `{}` gives a float or double in the shortest text that reads back
/// to the same value. A pattern that does not fit its arguments throws fmt::format_error
/// (a std::runtime_error, declared in <fmt/format.h>), which is not caught here.
/// A null pattern formats as the empty text. Thread-safe; no locale is used unless the
/// pattern asks for it with 'L'.
template <typename... Args>
std::string Format(const char* pattern, const Args&... args) {
  return detail::VFormat(fmt::string_view(pattern ? pattern : ""), fmt::make_format_args(args...));
}

}  // namespace zvk
