#pragma once
/// \file
/// Locale-free text helpers: ASCII case folding, case-insensitive comparison, search and
/// replacement, and the reading of booleans and numbers from text.
///
/// Only the 26 capitals 'A'..'Z' fold; every other character (bytes from 0x80 up and wide
/// characters included) compares exactly. Narrow characters compare as signed 8-bit values,
/// wide ones as 32-bit values. Nothing here depends on the process locale, and nothing
/// allocates except ascii_case_replace. All functions may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace zvk {

/// Folds 'A'..'Z' to 'a'..'z'; returns every other value unchanged.
constexpr int ascii_tolower(int c) noexcept { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

/// True for tab, line feed, vertical tab, form feed, carriage return (9 to 13) and space.
constexpr bool ascii_isspace(int c) noexcept { return (c >= 9 && c <= 13) || c == 32; }

/// Same length and equal after folding.
bool ascii_case_equals(std::string_view a, std::string_view b) noexcept;
bool ascii_case_equals(std::wstring_view a, std::wstring_view b) noexcept;

/// `s` is at least as long as `prefix` and begins with it after folding.
bool ascii_case_starts_with(std::string_view s, std::string_view prefix) noexcept;
bool ascii_case_starts_with(std::wstring_view s, std::wstring_view prefix) noexcept;

/// `s` is at least as long as `suffix` and ends with it after folding.
bool ascii_case_ends_with(std::string_view s, std::string_view suffix) noexcept;
bool ascii_case_ends_with(std::wstring_view s, std::wstring_view suffix) noexcept;

/// Three-way comparison after folding. At the first differing position the result is the
/// difference of the folded characters (not just its sign); when one text is a prefix of
/// the other, 1 if `a` is longer, -1 if `b` is longer, 0 when equal.
/// The wide form clamps a difference that does not fit an int to INT_MIN or INT_MAX.
int ascii_case_cmp(std::string_view a, std::string_view b) noexcept;
int ascii_case_cmp(std::wstring_view a, std::wstring_view b) noexcept;

/// First position at or after `pos` where `part` occurs after folding, else npos.
/// An empty `part` gives `pos` whatever the length of `s`.
size_t ascii_case_find(std::string_view s, std::string_view part, size_t pos) noexcept;
size_t ascii_case_find(std::wstring_view s, std::wstring_view part, size_t pos) noexcept;

/// ascii_case_find(s, part, 0) != npos.
bool ascii_case_contains(std::string_view s, std::string_view part) noexcept;
bool ascii_case_contains(std::wstring_view s, std::wstring_view part) noexcept;

/// `s` with every non-overlapping occurrence of `from` (found after folding) replaced by
/// `to`; the inserted text is not searched again. An empty `from` returns `s` unchanged.
std::string ascii_case_replace(std::string_view s, std::string_view from, std::string_view to);

/// "true", "yes", "y", "t" give true and "false", "no", "f", "n" false (any case);
/// otherwise the leading decimal digits are read (no sign, no blanks) and the result is
/// whether they are non-zero. Text that begins with no digit gives false.
bool bool_from_ascii(std::string_view s) noexcept;
bool bool_from_ascii(std::wstring_view s) noexcept;

/// Integer parsers: the integer that `s` begins with, in `base` (0 picks it from a "0x",
/// "0b", "0o" or "0" prefix; 16 and 2 skip their own prefix; otherwise 2 to 36).
/// A leading '-' is accepted by the signed types only; '+' and leading blanks never.
/// Text without a number gives 0, a number beyond the type's range the nearest limit,
/// and whatever follows the number is ignored.
int8_t int8_from_ascii(std::string_view s, int base = 10) noexcept;
int8_t int8_from_ascii(std::wstring_view s, int base = 10) noexcept;
int16_t int16_from_ascii(std::string_view s, int base = 10) noexcept;
int16_t int16_from_ascii(std::wstring_view s, int base = 10) noexcept;
int32_t int32_from_ascii(std::string_view s, int base = 10) noexcept;
int32_t int32_from_ascii(std::wstring_view s, int base = 10) noexcept;
int64_t int64_from_ascii(std::string_view s, int base = 10) noexcept;
int64_t int64_from_ascii(std::wstring_view s, int base = 10) noexcept;
uint8_t uint8_from_ascii(std::string_view s, int base = 10) noexcept;
uint8_t uint8_from_ascii(std::wstring_view s, int base = 10) noexcept;
uint16_t uint16_from_ascii(std::string_view s, int base = 10) noexcept;
uint16_t uint16_from_ascii(std::wstring_view s, int base = 10) noexcept;
uint32_t uint32_from_ascii(std::string_view s, int base = 10) noexcept;
uint32_t uint32_from_ascii(std::wstring_view s, int base = 10) noexcept;
uint64_t uint64_from_ascii(std::string_view s, int base = 10) noexcept;
uint64_t uint64_from_ascii(std::wstring_view s, int base = 10) noexcept;

/// The number that `s` begins with, in fixed or scientific notation with '.' as the
/// decimal point ("inf" and "nan" included); 0 when nothing can be read. A magnitude beyond
/// the type's range reads as infinity of that sign. Whatever follows the number is ignored.
float float_from_ascii(std::string_view s) noexcept;
double double_from_ascii(std::string_view s) noexcept;

namespace from_chars_int {

/// Digit value of every byte: '0'..'9' are 0..9, letters of either case 10..35, all
/// other bytes 64 (a digit in no base).
extern const uint8_t digitValueTable[256];

/// Where reading stopped and why: no error, invalid_argument (no digit) or
/// value_too_large (the value was saturated).
template <typename CharT>
struct from_chars_result {
  const CharT* ptr;
  std::errc ec;
};

/// Reads an integer from [first, last) by the rules of the *_from_ascii parsers. `value`
/// is always stored: 0 with `ptr` = `first` when no digit was read, the nearest limit of
/// T with value_too_large on overflow. The leading argument is the revision of these rules;
/// only revision 7 exists, for char and wchar_t and the eight fixed-width integer types.
template <int Revision, typename CharT, typename T>
from_chars_result<CharT> from_chars(const CharT* first, const CharT* last, T& value, int base) noexcept;

#define ZVK_FROM_CHARS_DECLARE(CharT, T) \
  extern template from_chars_result<CharT> from_chars<7, CharT, T>(const CharT*, const CharT*, T&, int) noexcept;
#define ZVK_FROM_CHARS_DECLARE_ALL(CharT) \
  ZVK_FROM_CHARS_DECLARE(CharT, int8_t)   \
  ZVK_FROM_CHARS_DECLARE(CharT, int16_t)  \
  ZVK_FROM_CHARS_DECLARE(CharT, int32_t)  \
  ZVK_FROM_CHARS_DECLARE(CharT, int64_t)  \
  ZVK_FROM_CHARS_DECLARE(CharT, uint8_t)  \
  ZVK_FROM_CHARS_DECLARE(CharT, uint16_t) \
  ZVK_FROM_CHARS_DECLARE(CharT, uint32_t) \
  ZVK_FROM_CHARS_DECLARE(CharT, uint64_t)
ZVK_FROM_CHARS_DECLARE_ALL(char)
ZVK_FROM_CHARS_DECLARE_ALL(wchar_t)
#undef ZVK_FROM_CHARS_DECLARE_ALL
#undef ZVK_FROM_CHARS_DECLARE

}  // namespace from_chars_int

}  // namespace zvk
