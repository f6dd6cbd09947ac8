#pragma once
// Plain scalar reference of the temperature conversions, written from their rules as one
// interpreter over the element-type codes (nothing shared with the library). The kernels'
// results are compared with it bit for bit.

#include <cstdint>
#include <optional>

#include "zvk/TypedData.h"
#include "zvk/reduce/TempType.h"

namespace zvk::test {

/// The bits that converting one source element (of type src, at srcElement) from scale
/// `from` to scale `to` stores into an element of type dst, in the low end of a uint64.
/// Empty when the pair of codes has no formula and is not a copy (then a typed-array
/// conversion writes nothing; an indexed one copies, see `indexed`).
std::optional<uint64_t> TemperatureReference(EDataType dst, EDataType src,
                                             const void* srcElement, ETempType from,
                                             ETempType to, bool indexed = false);

}  // namespace zvk::test
