#pragma once
/// \file
/// The value of a frame-information item of type "int", read alike on the GUI side and on
/// the worker side.

#include <cstdint>
#include <string_view>

namespace zvk {

/// The whole text as a signed 64-bit integer in base 0: an optional sign, then "0x"/"0X"
/// for hexadecimal, "0" for octal or decimal digits; no white space. Text that is not all
/// such a number, or lies outside the signed 64-bit range, gives 0.
int64_t FrameInfoIntegerValue(std::string_view text);

}  // namespace zvk
