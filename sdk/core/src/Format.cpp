#include "zvk/Format.h"

#include <fmt/format.h>

namespace zvk::detail {

std::string VFormat(fmt::string_view pattern, fmt::format_args args) {
  // Most texts are short: the inline storage keeps them off the heap until the result.
  fmt::basic_memory_buffer<char, 500> buffer;
  fmt::vformat_to(fmt::appender(buffer), pattern, args);
  return std::string(buffer.data(), buffer.size());
}

}  // namespace zvk::detail
