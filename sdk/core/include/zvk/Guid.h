#pragma once
/// \file
/// The 128-bit identifier that names pixel types, record kinds, converters and filters.

#include <cstdint>
#include <string>

namespace zvk {

/// A GUID in its usual binary layout: the first three fields little-endian in memory,
/// Data4 as eight bytes in order. The all-zero value means "no GUID".
struct SGuid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  friend bool operator==(const SGuid&, const SGuid&) = default;
};

static_assert(sizeof(SGuid) == 16, "SGuid must keep the 16-byte binary layout");

/// True exactly for '0'-'9', 'A'-'F' and 'a'-'f'.
constexpr bool IsHexDigit(char c) noexcept {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

/// Text and byte forms of SGuid. Stateless; every operation may be called from any thread.
class CGUID {
 public:
  /// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits of either case,
  /// the opening brace and each hyphen optional. Nothing after the last digit is examined
  /// (no closing brace is needed). Missing or non-hexadecimal digits, or a null text, give
  /// the empty GUID.
  static SGuid Parse(const char* text) noexcept;

  /// The GUID with the given fields, Data4 = b0..b7.
  static SGuid Create(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                      uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7) noexcept;

  /// Takes 16 bytes as the memory image of an SGuid: the first three fields little-endian,
  /// then Data4 in order. `bytes` must point at 16 readable bytes.
  static SGuid FromBytes(const uint8_t* bytes) noexcept;

  /// Upper-case hexadecimal in braces, 38 characters: "{000012AB-0001-0002-807F-00000000000C}".
  static std::string ToString(const SGuid& g);

  /// The all-zero GUID, which means "no GUID".
  static SGuid empty() noexcept { return SGuid{}; }
};

}  // namespace zvk
