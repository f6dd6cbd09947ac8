#pragma once
/// \file
/// The 128-bit identifier that names pixel types, record kinds, converters and filters.

#include <cstdint>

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

}  // namespace zvk
