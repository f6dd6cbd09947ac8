#pragma once
// Command-line pieces shared by the programs under tools/.

#include <charconv>
#include <cstdint>
#include <string_view>

namespace zvk::tools {

/// A whole decimal number, nothing before or after it.
inline bool ParseNumber(std::string_view text, uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace zvk::tools
