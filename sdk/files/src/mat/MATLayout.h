#pragma once
// The matrix header of a MATLAB version 4 file: five integers (type, rows, columns,
// imaginary flag, name length), then the name, then rows x columns little-endian doubles
// in column order.

#include <cstdint>

namespace zvk::file::mat {

inline constexpr uint32_t kHeaderIntegers = 5;
// Type 0: little-endian, double precision, full numeric matrix.
inline constexpr int64_t kDoubleFull = 0;
inline constexpr const char* kDateTimeSuffix = "_DateTime";
inline constexpr const char* kObjectParamSuffix = "_ObjectParam";

}  // namespace zvk::file::mat
