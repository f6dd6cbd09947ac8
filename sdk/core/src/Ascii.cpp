#include "zvk/Ascii.h"

#include <fast_float/fast_float.h>

#include <climits>
#include <limits>
#include <type_traits>

namespace zvk {

namespace {

// Narrow characters take part as signed bytes, so 0xE9 sorts below 'a' whatever the
// signedness of plain char on the target.
inline int charCode(char c) noexcept { return static_cast<signed char>(c); }
inline int charCode(wchar_t c) noexcept { return static_cast<int>(c); }

template <typename CharT>
inline int folded(CharT c) noexcept {
  return ascii_tolower(charCode(c));
}

template <typename CharT>
bool caseEqualRange(const CharT* a, const CharT* b, size_t n) noexcept {
  for (size_t i = 0; i < n; ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

template <typename CharT>
bool caseEquals(std::basic_string_view<CharT> a, std::basic_string_view<CharT> b) noexcept {
  return a.size() == b.size() && caseEqualRange(a.data(), b.data(), a.size());
}

template <typename CharT>
bool caseStartsWith(std::basic_string_view<CharT> s, std::basic_string_view<CharT> prefix) noexcept {
  return s.size() >= prefix.size() && caseEqualRange(s.data(), prefix.data(), prefix.size());
}

template <typename CharT>
bool caseEndsWith(std::basic_string_view<CharT> s, std::basic_string_view<CharT> suffix) noexcept {
  return s.size() >= suffix.size() &&
         caseEqualRange(s.data() + (s.size() - suffix.size()), suffix.data(), suffix.size());
}

template <typename CharT>
int caseCmp(std::basic_string_view<CharT> a, std::basic_string_view<CharT> b) noexcept {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // 64-bit difference: two 32-bit wide characters can be further apart than an int holds.
    const int64_t d = int64_t(folded(a[i])) - int64_t(folded(b[i]));
    if (d != 0) {
      if (d > INT_MAX) return INT_MAX;
      if (d < INT_MIN) return INT_MIN;
      return static_cast<int>(d);
    }
  }
  if (a.size() == b.size()) return 0;
  return a.size() > b.size() ? 1 : -1;
}

template <typename CharT>
size_t caseFind(std::basic_string_view<CharT> s, std::basic_string_view<CharT> part, size_t pos) noexcept {
  if (part.empty()) return pos;
  // Written as two comparisons so that a huge pos cannot wrap the sum.
  if (pos > s.size() || part.size() > s.size() - pos) return std::string_view::npos;
  const size_t lastStart = s.size() - part.size();
  for (size_t p = pos; p <= lastStart; ++p) {
    if (caseEqualRange(s.data() + p, part.data(), part.size())) return p;
  }
  return std::string_view::npos;
}

template <typename CharT>
bool boolFromAscii(std::basic_string_view<CharT> s) noexcept {
  static constexpr std::string_view kTrue[] = {"true", "yes", "y", "t"};
  static constexpr std::string_view kFalse[] = {"false", "no", "f", "n"};
  const auto wordIs = [s](std::string_view word) {
    if (s.size() != word.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (folded(s[i]) != word[i]) return false;
    }
    return true;
  };
  for (std::string_view w : kTrue) {
    if (wordIs(w)) return true;
  }
  for (std::string_view w : kFalse) {
    if (wordIs(w)) return false;
  }
  // Any non-zero digit makes the number non-zero; no need to build its value, which
  // could be arbitrarily long.
  for (CharT c : s) {
    const int code = charCode(c);
    if (code < '0' || code > '9') break;
    if (code != '0') return true;
  }
  return false;
}

template <typename T, typename CharT>
T intFromAscii(std::basic_string_view<CharT> s, int base) noexcept {
  T value = 0;
  from_chars_int::from_chars<7>(s.data(), s.data() + s.size(), value, base);
  return value;
}

template <typename T>
T floatFromAscii(std::string_view s) noexcept {
  T value = 0;
  const fast_float::parse_options options{fast_float::chars_format::general, '.'};
  const auto result = fast_float::from_chars_advanced(s.data(), s.data() + s.size(), value, options);
  if (result.ec != std::errc()) value = 0;
  return value;
}

}  // namespace

bool ascii_case_equals(std::string_view a, std::string_view b) noexcept { return caseEquals(a, b); }
bool ascii_case_equals(std::wstring_view a, std::wstring_view b) noexcept { return caseEquals(a, b); }

bool ascii_case_starts_with(std::string_view s, std::string_view prefix) noexcept {
  return caseStartsWith(s, prefix);
}
bool ascii_case_starts_with(std::wstring_view s, std::wstring_view prefix) noexcept {
  return caseStartsWith(s, prefix);
}

bool ascii_case_ends_with(std::string_view s, std::string_view suffix) noexcept {
  return caseEndsWith(s, suffix);
}
bool ascii_case_ends_with(std::wstring_view s, std::wstring_view suffix) noexcept {
  return caseEndsWith(s, suffix);
}

int ascii_case_cmp(std::string_view a, std::string_view b) noexcept { return caseCmp(a, b); }
int ascii_case_cmp(std::wstring_view a, std::wstring_view b) noexcept { return caseCmp(a, b); }

size_t ascii_case_find(std::string_view s, std::string_view part, size_t pos) noexcept {
  return caseFind(s, part, pos);
}
size_t ascii_case_find(std::wstring_view s, std::wstring_view part, size_t pos) noexcept {
  return caseFind(s, part, pos);
}

bool ascii_case_contains(std::string_view s, std::string_view part) noexcept {
  return caseFind(s, part, 0) != std::string_view::npos;
}
bool ascii_case_contains(std::wstring_view s, std::wstring_view part) noexcept {
  return caseFind(s, part, 0) != std::wstring_view::npos;
}

std::string ascii_case_replace(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position without advancing.
  if (from.empty()) return std::string(s);
  std::string result;
  result.reserve(s.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = caseFind(s, from, pos);
    if (hit == std::string_view::npos) break;
    result.append(s.substr(pos, hit - pos));
    result.append(to);
    pos = hit + from.size();
  }
  result.append(s.substr(pos));
  return result;
}

bool bool_from_ascii(std::string_view s) noexcept { return boolFromAscii(s); }
bool bool_from_ascii(std::wstring_view s) noexcept { return boolFromAscii(s); }

#define ZVK_INT_FROM_ASCII(name, T)                                                  \
  T name(std::string_view s, int base) noexcept { return intFromAscii<T>(s, base); } \
  T name(std::wstring_view s, int base) noexcept { return intFromAscii<T>(s, base); }
ZVK_INT_FROM_ASCII(int8_from_ascii, int8_t)
ZVK_INT_FROM_ASCII(int16_from_ascii, int16_t)
ZVK_INT_FROM_ASCII(int32_from_ascii, int32_t)
ZVK_INT_FROM_ASCII(int64_from_ascii, int64_t)
ZVK_INT_FROM_ASCII(uint8_from_ascii, uint8_t)
ZVK_INT_FROM_ASCII(uint16_from_ascii, uint16_t)
ZVK_INT_FROM_ASCII(uint32_from_ascii, uint32_t)
ZVK_INT_FROM_ASCII(uint64_from_ascii, uint64_t)
#undef ZVK_INT_FROM_ASCII

float float_from_ascii(std::string_view s) noexcept { return floatFromAscii<float>(s); }
double double_from_ascii(std::string_view s) noexcept { return floatFromAscii<double>(s); }

namespace from_chars_int {

namespace {

// The table read for one character; a wide character beyond one byte is no digit.
template <typename CharT>
inline unsigned digitOf(CharT c) noexcept {
  const auto code = static_cast<std::make_unsigned_t<CharT>>(c);
  return code < 256 ? digitValueTable[code] : 64u;
}

template <typename CharT>
inline bool isChar(const CharT* p, const CharT* last, char c) noexcept {
  return p != last && *p == static_cast<CharT>(c);
}

template <typename CharT>
inline bool isEither(const CharT* p, const CharT* last, char lower) noexcept {
  return isChar(p, last, lower) || isChar(p, last, static_cast<char>(lower - 32));
}

// Resolves base 0 from the text and skips the prefixes of bases 16 and 2. Returns false
// when the text is settled without digits (a lone or non-octal leading zero: value 0).
template <typename CharT>
bool resolveBase(const CharT*& p, const CharT* last, int& base) noexcept {
  if (base == 0) {
    if (!isChar(p, last, '0')) {
      base = 10;
      return true;
    }
    const CharT* next = p + 1;
    if (isEither(next, last, 'x')) {
      base = 16, p += 2;
    } else if (isEither(next, last, 'b')) {
      base = 2, p += 2;
    } else if (isEither(next, last, 'o')) {
      base = 8, p += 2;
    } else if (next != last && *next >= CharT('0') && *next <= CharT('7')) {
      base = 8, p += 1;
    } else {
      p = next;
      return false;
    }
    return true;
  }
  if (last - p >= 2 && *p == CharT('0')) {
    if ((base == 16 && isEither(p + 1, last, 'x')) || (base == 2 && isEither(p + 1, last, 'b'))) p += 2;
  }
  return true;
}

}  // namespace

const uint8_t digitValueTable[256] = {
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 64, 64, 64, 64, 64, 64,
    64, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 64, 64, 64, 64, 64,
    64, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
};

template <int Revision, typename CharT, typename T>
from_chars_result<CharT> from_chars(const CharT* first, const CharT* last, T& value, int base) noexcept {
  static_assert(Revision == 7, "only revision 7 of the integer rules exists");
  using U = std::make_unsigned_t<T>;
  const CharT* p = first;
  bool negative = false;
  if constexpr (std::is_signed_v<T>) {
    if (isChar(p, last, '-')) negative = true, ++p;
  }
  if (base == 0 && p == last) {
    value = 0;
    return {first, std::errc::invalid_argument};
  }
  if (!resolveBase(p, last, base)) {
    value = 0;
    return {p, std::errc()};
  }
  if (base < 2 || base > 36) {
    value = 0;
    return {first, std::errc::invalid_argument};
  }
  const U limit = negative ? U(U(std::numeric_limits<T>::max()) + 1u) : U(std::numeric_limits<T>::max());
  const U ubase = static_cast<U>(base);
  const U maxBeforeDigit = static_cast<U>(limit / ubase);
  const U maxLastDigit = static_cast<U>(limit % ubase);
  const CharT* digitsBegin = p;
  U acc = 0;
  bool overflow = false;
  for (; p != last; ++p) {
    const unsigned d = digitOf(*p);
    if (d >= static_cast<unsigned>(base)) break;
    if (overflow) continue;  // keep consuming digits so ptr ends behind the number
    if (acc > maxBeforeDigit || (acc == maxBeforeDigit && d > maxLastDigit)) {
      overflow = true;
      continue;
    }
    acc = static_cast<U>(acc * ubase + d);
  }
  if (p == digitsBegin) {
    value = 0;
    return {first, std::errc::invalid_argument};
  }
  if (overflow) {
    value = negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    return {p, std::errc::value_too_large};
  }
  // Negating in the unsigned type is defined for every value, the smallest of T included.
  value = static_cast<T>(negative ? U(U(0) - acc) : acc);
  return {p, std::errc()};
}

#define ZVK_FROM_CHARS_DEFINE(CharT, T) \
  template from_chars_result<CharT> from_chars<7, CharT, T>(const CharT*, const CharT*, T&, int) noexcept;
#define ZVK_FROM_CHARS_DEFINE_ALL(CharT) \
  ZVK_FROM_CHARS_DEFINE(CharT, int8_t)   \
  ZVK_FROM_CHARS_DEFINE(CharT, int16_t)  \
  ZVK_FROM_CHARS_DEFINE(CharT, int32_t)  \
  ZVK_FROM_CHARS_DEFINE(CharT, int64_t)  \
  ZVK_FROM_CHARS_DEFINE(CharT, uint8_t)  \
  ZVK_FROM_CHARS_DEFINE(CharT, uint16_t) \
  ZVK_FROM_CHARS_DEFINE(CharT, uint32_t) \
  ZVK_FROM_CHARS_DEFINE(CharT, uint64_t)
ZVK_FROM_CHARS_DEFINE_ALL(char)
ZVK_FROM_CHARS_DEFINE_ALL(wchar_t)
#undef ZVK_FROM_CHARS_DEFINE_ALL
#undef ZVK_FROM_CHARS_DEFINE

}  // namespace from_chars_int

}  // namespace zvk
