#include "zvk/Values.h"

#include "zvk/Ascii.h"
#include "zvk/Format.h"

#include <string_view>

namespace zvk {

namespace {

std::string_view textOf(const char* text) noexcept { return text ? std::string_view(text) : std::string_view(); }

}  // namespace

#define ZVK_DEFINE_INT_WRAPPER(Name, T, parser)                                                      \
  T Name::Parse(const char* text) noexcept { return parser(textOf(text), 10); }                      \
  T Name::ParseHex(const char* text) noexcept { return parser(textOf(text), 16); }                   \
  std::string Name::ToString(T value) { return Format("{}", value); }
ZVK_DEFINE_INT_WRAPPER(CInt8, int8_t, int8_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CInt16, int16_t, int16_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CInt32, int32_t, int32_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CInt64, int64_t, int64_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CUInt8, uint8_t, uint8_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CUInt16, uint16_t, uint16_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CUInt32, uint32_t, uint32_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CUInt64, uint64_t, uint64_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CIntPtr, int64_t, int64_from_ascii)
ZVK_DEFINE_INT_WRAPPER(CUIntPtr, uint64_t, uint64_from_ascii)
#undef ZVK_DEFINE_INT_WRAPPER

float CFlt32::Parse(const char* text) noexcept { return float_from_ascii(textOf(text)); }
std::string CFlt32::ToString(float value) { return Format("{}", value); }

double CFlt64::Parse(const char* text) noexcept { return double_from_ascii(textOf(text)); }
std::string CFlt64::ToString(double value) { return Format("{}", value); }

bool CBool::Parse(const char* text) noexcept { return bool_from_ascii(textOf(text)); }
std::string CBool::ToString(bool value) { return Format("{}", value); }

}  // namespace zvk
