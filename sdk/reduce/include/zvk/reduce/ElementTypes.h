#pragma once
/// \file
/// The scalar element types of the typed-pixel families and the C++ type behind each
/// `EDataType` code. This list is the only one: the build generates each family's
/// per-source translation units from it, and the dispatch tables are indexed by it.

#include <cstdint>

#include "zvk/TypedData.h"

/// Applies `X(code, name, type)` to every scalar element type in code order. The build
/// reads the entries of this list, one a line, to name its generated files: keep the form.
#define ZVK_SCALAR_ELEMENT_TYPES(X) \
  X(0, int8, signed char)           \
  X(1, uint8, unsigned char)        \
  X(2, int16, short)                \
  X(3, uint16, unsigned short)      \
  X(4, int32, int)                  \
  X(5, uint32, unsigned int)        \
  X(6, int64, long)                 \
  X(7, uint64, unsigned long)       \
  X(8, float, float)                \
  X(9, double, double)

namespace zvk::reduce {

/// Number of scalar element codes (0 to 9); codes from here on are refused by every family.
inline constexpr uint32_t kScalarTypeCount = 10;

/// `TElementOf<code>::type` is the element type of a scalar code.
template <EDataType Code>
struct TElementOf;

#define ZVK_DEFINE_ELEMENT_OF(code, name, T) \
  template <>                                \
  struct TElementOf<EDataType(code)> {       \
    using type = T;                          \
  };
ZVK_SCALAR_ELEMENT_TYPES(ZVK_DEFINE_ELEMENT_OF)
#undef ZVK_DEFINE_ELEMENT_OF

/// The element type of a scalar code.
template <EDataType Code>
using TElement = typename TElementOf<Code>::type;

/// The scalar code of an element type; InvalidDataType for any other type.
template <typename T>
inline constexpr EDataType kElementCode = InvalidDataType;

#define ZVK_DEFINE_ELEMENT_CODE(code, name, T) \
  template <>                                  \
  inline constexpr EDataType kElementCode<T> = EDataType(code);
ZVK_SCALAR_ELEMENT_TYPES(ZVK_DEFINE_ELEMENT_CODE)
#undef ZVK_DEFINE_ELEMENT_CODE

static_assert(sizeof(long) == 8, "int64 elements are long: the SDK targets LP64 platforms");

}  // namespace zvk::reduce
