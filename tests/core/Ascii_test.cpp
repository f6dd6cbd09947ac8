/*
 * Holds the ASCII-only text helpers to exact results: case folding, comparison, search,
 * replacement, and reading booleans, integers and floating-point numbers from the front of a text.
 * Most tests walk a table of inputs, and many repeat a call with wide text, since both character
 * widths must obey the same rules. Integers are checked through the wrappers that return a bare
 * value and through from_chars_int::from_chars, which also reports where it stopped and why. That
 * function is then set against std::from_chars on random text, leaving out the places where the
 * two differ by design. The tests share no state, so their order does not matter.
 */
#include "zvk/Ascii.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

using namespace std::string_view_literals;

namespace zvk {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiCapitals) {
  EXPECT_EQ(ascii_tolower('A'), 'a');
  EXPECT_EQ(ascii_tolower('Z'), 'z');
  EXPECT_EQ(ascii_tolower('@'), '@');  // just below 'A'
  EXPECT_EQ(ascii_tolower('['), '[');  // just above 'Z'
  // In Latin-1 this code is a capital E acute, which a locale-aware tolower may turn into 0xE9.
  // Here it has to come back unchanged, as does a negative code.
  EXPECT_EQ(ascii_tolower(0xC9), 0xC9);
  EXPECT_EQ(ascii_tolower(-1), -1);
  // Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. Running through
  // 255 also proves that 0xA0, the Latin-1 no-break space, does not count as a blank.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(ascii_isspace(c), c == ' ' || (c >= 9 && c <= 13)) << c;
  }
}

TEST(AsciiCase, EqualsStartsEnds) {
  EXPECT_TRUE(ascii_case_equals("Grayscale", "GRAYSCALE"));
  // The lengths must agree as well, so a trailing blank is enough to make two texts differ.
  EXPECT_FALSE(ascii_case_equals("Grayscale", "GRAYSCALE "));
  EXPECT_TRUE(ascii_case_equals("", ""));
  // A sharp s (UTF-8 C3 9F) never matches SS: only A to Z fold.
  EXPECT_FALSE(ascii_case_equals("Stra\xC3\x9F" "e", "STRASSE"));
  // The second bytes, 0x89 and 0xA9, differ by just 0x20, the distance between 'A' and 'a'. A fold
  // that sets that bit without checking for a letter would wrongly match them.
  EXPECT_FALSE(ascii_case_equals("\xC3\x89", "\xC3\xA9"));  // E acute against e acute
  EXPECT_TRUE(ascii_case_equals(L"Grayscale"sv, L"gRAYSCALE"sv));
  EXPECT_FALSE(ascii_case_equals(L"\u00C9"sv, L"\u00E9"sv));

  EXPECT_TRUE(ascii_case_starts_with("Image.TIF", "image"));
  EXPECT_TRUE(ascii_case_starts_with("abc", ""));
  EXPECT_FALSE(ascii_case_starts_with("ab", "abc"));
  EXPECT_TRUE(ascii_case_ends_with("Image.TIF", ".tif"));
  // The suffix is longer than the text. The length has to be tested first, because 3 - 4 in size_t
  // would wrap to a huge start index.
  EXPECT_FALSE(ascii_case_ends_with("tif", ".tif"));
  EXPECT_TRUE(ascii_case_ends_with(L"movie.SFMOV"sv, L".sfmov"sv));
  EXPECT_TRUE(ascii_case_starts_with(L"Movie"sv, L"MO"sv));
}

// At the first mismatch the result is the difference of the two lower-case codes, and if one text
// is a prefix of the other it is -1 or 1. So "Z" against "a" gives 'z' - 'a' = 25, where the
// unfolded codes would give a negative number.
TEST(AsciiCase, CompareGivesDifferenceOrLengthOrder) {
  struct Case {
    std::string_view a, b;
    int expected;
  } cases[] = {
      {"abc", "ABD", 'c' - 'd'}, {"ab", "abc", -1}, {"abc", "ab", 1}, {"b", "A", 1},
      {"HELLO", "hello", 0},     {"", "", 0},       {"", "x", -1},    {"Z", "a", 'z' - 'a'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ascii_case_cmp(c.a, c.b), c.expected) << c.a << " / " << c.b;
  }
  // Bytes from 0x80 up compare as negative values.
  EXPECT_LT(ascii_case_cmp("\xE9", "a"), 0);
  // As a signed char 0xE9 is -23, so the result is -23 - 97 = -120. The cast keeps the expected
  // value the same on platforms where plain char is unsigned.
  EXPECT_EQ(ascii_case_cmp("\xE9", "a"), static_cast<signed char>('\xE9') - 'a');

  EXPECT_EQ(ascii_case_cmp(L"abc"sv, L"ABD"sv), -1);
  EXPECT_GT(ascii_case_cmp(L"\u00E9"sv, L"a"sv), 0);  // wide characters are 32-bit values
  // Far-apart wide codes must not overflow the int result.
  const wchar_t lo[] = {static_cast<wchar_t>(std::numeric_limits<int32_t>::min()), 0};
  const wchar_t hi[] = {static_cast<wchar_t>(std::numeric_limits<int32_t>::max()), 0};
  // The true difference is 2^32 - 1, which no 32-bit int can hold. The result is clamped to the
  // nearest limit, so its sign still gives the right order.
  EXPECT_EQ(ascii_case_cmp(std::wstring_view(hi), std::wstring_view(lo)), std::numeric_limits<int>::max());
  EXPECT_EQ(ascii_case_cmp(std::wstring_view(lo), std::wstring_view(hi)), std::numeric_limits<int>::min());
}

// A hit is reported as an index into the whole text and not relative to pos: looking for "o" in
// "Hello World" from 5 gives 7, not 2.
TEST(AsciiCase, Find) {
  struct Case {
    std::string_view s, part;
    size_t pos, expected;
  } cases[] = {
      {"abc", "", 7, 7},  // an empty part gives pos, even past the end
      {"Hello World", "WORLD", 0, 6},
      {"Hello World", "o", 5, 7},
      {"Hello World", "o", 8, std::string_view::npos},
      {"abc", "abcd", 0, std::string_view::npos},
      {"abc", "c", 2, 2},
      {"abc", "c", 3, std::string_view::npos},
      {"abc", "a", std::string_view::npos, std::string_view::npos},  // pos + len must not wrap
      {"aaa", "AA", 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ascii_case_find(c.s, c.part, c.pos), c.expected) << c.s << " / " << c.part << " @" << c.pos;
  }
  EXPECT_EQ(ascii_case_find(L"Hello World"sv, L"world"sv, 0), 6u);
  EXPECT_TRUE(ascii_case_contains("Radiance [W/sr]", "w/SR"));
  EXPECT_FALSE(ascii_case_contains("Radiance", "rad "));
  EXPECT_TRUE(ascii_case_contains(L"Radiance"sv, L"DIAN"sv));
}

// The pattern matches in any case, while the replacement goes in exactly as written. After a hit
// the search resumes behind the matched part of the source, so "aaaa" with "AA" has hits at 0 and
// 2 only.
TEST(AsciiCase, Replace) {
  struct Case {
    std::string_view s, from, to, expected;
  } cases[] = {
      {"aXbxc", "x", "--", "a--b--c"},
      {"aaaa", "AA", "b", "bb"},                  // occurrences do not overlap
      {"abc", "b", "bbb", "abbbc"},               // inserted text is not searched again
      {"Temp TEMP temp", "temp", "T", "T T T"},
      {"none here", "zz", "y", "none here"},
      {"", "x", "y", ""},
      {"xx", "x", "", ""},
      {"keep", "", "y", "keep"},                  // empty pattern: unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ascii_case_replace(c.s, c.from, c.to), c.expected) << c.s;
  }
}

TEST(AsciiBool, WordsAndDigits) {
  // Words match in any case, and text that starts with digits is true when their number is not
  // zero. 256 would become zero if it were narrowed to 8 bits, and the twenty nines exceed 64
  // bits, so neither may wrap on the way to the answer.
  for (std::string_view t : {"TRUE", "Y", "t", "yes", "YeS", "1", "7x", "300", "0001", "256", "99999999999999999999"}) {
    EXPECT_TRUE(bool_from_ascii(t)) << t;
  }
  // Nothing is skipped in front of the digits, neither a blank nor a sign, which makes "-1" false.
  // "0x1" stops at the x with a value of 0, and "truex" fails because a word has to match as a
  // whole.
  for (std::string_view f : {"No", "0", "00", "", "abc", "-1", " 1", "+1", "false", "F", "n", "0x1", "truex"}) {
    EXPECT_FALSE(bool_from_ascii(f)) << f;
  }
  EXPECT_TRUE(bool_from_ascii(L"Yes"sv));
  EXPECT_TRUE(bool_from_ascii(L"42"sv));
  EXPECT_FALSE(bool_from_ascii(L"no"sv));
  // A wide character whose low byte is '1' is no digit.
  const wchar_t fake[] = {static_cast<wchar_t>(0x100 + '1'), 0};
  EXPECT_FALSE(bool_from_ascii(std::wstring_view(fake)));
}

// With base 0 the prefix picks the base: 0x gives 16, 0b gives 2, 0o or a bare leading zero gives
// 8, and anything else is decimal. Thus "017" is 1 * 8 + 7 = 15, and "09" is 0 because 9 is no
// octal digit. Bases 16 and 2 accept their own prefix too, but base 8 does not accept 0o. Reading
// ends at the first character that is no digit of the base, and values out of range stop at the
// nearest limit.
TEST(AsciiInt, SignedBaseZeroAndPrefixes) {
  struct Case {
    std::string_view text;
    int base;
    int32_t expected;
  } cases[] = {
      {"0x1F", 0, 31},  {"-0x10", 0, -16}, {"017", 0, 15},   {"0o17", 0, 15},  {"0b101", 0, 5},
      {"09", 0, 0},     {"0x", 0, 0},      {"12abc", 0, 12}, {" 12", 0, 0},    {"+5", 0, 0},
      {"0", 0, 0},      {"-0", 0, 0},      {"", 0, 0},       {"-", 0, 0},      {"0B11", 0, 3},
      {"0XfF", 0, 255}, {"-017", 0, -15},  {"0O7", 0, 7},    {"0z", 0, 0},     {"--1", 0, 0},
      {"42", 10, 42},   {"-42", 10, -42},  {"0x10", 10, 0},  {"ff", 16, 255},  {"0xFF", 16, 255},
      {"0x", 16, 0},    {"0b11", 2, 3},    {"12", 2, 1},     {"z", 36, 35},    {"Zz", 36, 35 * 36 + 35},
      {"0o7", 8, 0},    {"777", 8, 511},   {"2147483647", 10, 2147483647},
      {"-2147483648", 10, std::numeric_limits<int32_t>::min()},
      {"2147483648", 10, 2147483647},     {"-2147483649", 10, std::numeric_limits<int32_t>::min()},
      {"99999999999999999999999999", 10, 2147483647},
      {"7fffffff", 16, 2147483647},       {"80000000", 16, 2147483647},
      {"12", 1, 0},     {"12", 37, 0},     {"12", -5, 0},   // undefined bases read nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(int32_from_ascii(c.text, c.base), c.expected) << c.text << " base " << c.base;
    // Copying char by char is a valid widening here because the table holds nothing but ASCII
    // text.
    const std::wstring wide(c.text.begin(), c.text.end());
    EXPECT_EQ(int32_from_ascii(std::wstring_view(wide), c.base), c.expected) << c.text << " (wide)";
  }
}

TEST(AsciiInt, LimitsOfEveryWidth) {
  EXPECT_EQ(int8_from_ascii("127", 10), 127);
  EXPECT_EQ(int8_from_ascii("128", 10), 127);
  EXPECT_EQ(int8_from_ascii("-128", 10), -128);
  EXPECT_EQ(int8_from_ascii("-129", 10), -128);
  EXPECT_EQ(uint8_from_ascii("255", 10), 255);
  EXPECT_EQ(uint8_from_ascii("256", 10), 255);
  // An unsigned type knows no sign, so the minus ends the reading before any digit and the result
  // is 0. This is the "nothing read" result and not a clamped -1.
  EXPECT_EQ(uint8_from_ascii("-1", 10), 0);
  EXPECT_EQ(int16_from_ascii("-32768", 10), -32768);
  EXPECT_EQ(int16_from_ascii("40000", 10), 32767);
  EXPECT_EQ(uint16_from_ascii("0xFFFF", 16), 65535);
  EXPECT_EQ(uint16_from_ascii("10000", 16), 65535);
  EXPECT_EQ(uint32_from_ascii("0xff", 16), 255u);
  EXPECT_EQ(uint32_from_ascii("ff", 16), 255u);
  EXPECT_EQ(uint32_from_ascii("0x", 16), 0u);
  EXPECT_EQ(uint32_from_ascii("4294967296", 10), 4294967295u);
  EXPECT_EQ(int64_from_ascii("0b11", 2), 3);
  EXPECT_EQ(int64_from_ascii("0o7", 8), 0);
  EXPECT_EQ(int64_from_ascii("9223372036854775807", 10), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(int64_from_ascii("-9223372036854775808", 10), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(int64_from_ascii("9223372036854775808", 10), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(int64_from_ascii("-9223372036854775809", 10), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(uint64_from_ascii("18446744073709551615", 10), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(uint64_from_ascii("18446744073709551616", 10), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(uint64_from_ascii("ffffffffffffffff", 16), std::numeric_limits<uint64_t>::max());
  // This is 10^200, which overflows long before its last digit. Once the value has reached the
  // limit it must stay there, as further digits could otherwise wrap it back to something small.
  EXPECT_EQ(uint64_from_ascii("1" + std::string(200, '0'), 10), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(int8_from_ascii(L"-129"sv, 10), -128);
  EXPECT_EQ(uint64_from_ascii(L"18446744073709551616"sv, 10), std::numeric_limits<uint64_t>::max());
}

// Unlike std::from_chars, this function stores a value in every case: 0 when no digit was read and
// the nearest limit on overflow. On overflow it still consumes the remaining digits, so
// "99999999999x" stops at the x after 11 characters. A sign and a prefix count as consumed only if
// a digit follows them.
TEST(AsciiInt, FromCharsReportsPositionAndError) {
  using from_chars_int::from_chars;
  struct Case {
    std::string_view text;
    int base;
    int32_t value;
    size_t consumed;
    std::errc ec;
  } cases[] = {
      {"12abc", 10, 12, 2, std::errc()},
      {"abc", 10, 0, 0, std::errc::invalid_argument},
      {"", 0, 0, 0, std::errc::invalid_argument},
      {"-", 10, 0, 0, std::errc::invalid_argument},
      {"0x", 0, 0, 0, std::errc::invalid_argument},   // ptr back at the start, behind no prefix
      {"-0xg", 0, 0, 0, std::errc::invalid_argument},
      {"09", 0, 0, 1, std::errc()},                   // stops behind the leading zero
      {"0", 0, 0, 1, std::errc()},
      {"0x1Fz", 0, 31, 4, std::errc()},
      {"99999999999x", 10, 2147483647, 11, std::errc::value_too_large},
      {"-99999999999", 10, std::numeric_limits<int32_t>::min(), 12, std::errc::value_too_large},
  };
  for (const auto& c : cases) {
    // No row expects 77, so a value that was never written shows up as a failure.
    int32_t value = 77;
    const auto r = from_chars<7>(c.text.data(), c.text.data() + c.text.size(), value, c.base);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(static_cast<size_t>(r.ptr - c.text.data()), c.consumed) << c.text;
    EXPECT_EQ(r.ec, c.ec) << c.text;
  }
}

TEST(AsciiInt, DigitTableAndWideCodes) {
  using from_chars_int::digitValueTable;
  for (int i = 0; i < 256; ++i) {
    // Digits go up to 35, so 64 is not below any base up to 36, and one comparison with the base
    // is enough to reject a character.
    int expected = 64;
    if (i >= '0' && i <= '9') expected = i - '0';
    if (i >= 'A' && i <= 'Z') expected = i - 'A' + 10;
    if (i >= 'a' && i <= 'z') expected = i - 'a' + 10;
    EXPECT_EQ(digitValueTable[i], expected) << i;
  }
  // Characters above 255 are no digit, sign or prefix, even when their low byte would be.
  const wchar_t digitLike[] = {'1', static_cast<wchar_t>(0x100 + '2'), 0};
  EXPECT_EQ(int32_from_ascii(std::wstring_view(digitLike), 10), 1);
  const wchar_t minusLike[] = {static_cast<wchar_t>(0x100 + '-'), '5', 0};
  EXPECT_EQ(int32_from_ascii(std::wstring_view(minusLike), 10), 0);
  const wchar_t prefixLike[] = {'0', static_cast<wchar_t>(0x100 + 'x'), '1', 0};
  EXPECT_EQ(int32_from_ascii(std::wstring_view(prefixLike), 0), 0);
  const wchar_t negative[] = {static_cast<wchar_t>(-1), 0};
  // Where wchar_t is signed, this code would index in front of the table if it were used directly,
  // so the range check has to cover negative codes too.
  EXPECT_EQ(uint32_from_ascii(std::wstring_view(negative), 16), 0u);
  // Bytes from 0x80 up are no digit either.
  EXPECT_EQ(int32_from_ascii("1\xB2", 10), 1);
}

// Away from the base prefixes and overflow, the rules are those of std::from_chars; on
// overflow the value saturates where std::from_chars leaves it alone.
template <typename T>
void compareWithStdFromChars(std::mt19937& rng) {
  static constexpr char kAlphabet[] = "-0123456789abcdefxXbBoOzZ +";
  // sizeof counts the terminating zero, so the last character that may be drawn is at sizeof - 2.
  std::uniform_int_distribution<int> length(0, 24), pick(0, sizeof(kAlphabet) - 2);
  const int bases[] = {2, 8, 10, 16, 36};
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text.push_back(kAlphabet[pick(rng)]);
    const int base = bases[round % 5];
    // For unsigned types a leading '-' is an ordinary foreign character, which both functions must
    // refuse.
    const size_t signLength = (std::is_signed_v<T> && !text.empty() && text[0] == '-') ? 1 : 0;
    // A zero with something behind it may be a prefix: "0x1" in base 16 is 1 here, while
    // std::from_chars stops at the x with 0. Such texts are left out, and so are harmless ones
    // like "007".
    if (text.size() >= signLength + 2 && text[signLength] == '0') continue;  // prefix territory
    const char* first = text.data();
    const char* last = first + text.size();
    T expected = 0;
    const auto ref = std::from_chars(first, last, expected, base);
    T value = 99;
    const auto got = from_chars_int::from_chars<7>(first, last, value, base);
    if (ref.ec == std::errc()) {
      EXPECT_EQ(value, expected) << text << " base " << base;
      EXPECT_EQ(got.ptr, ref.ptr) << text;
      EXPECT_EQ(got.ec, std::errc()) << text;
    } else if (ref.ec == std::errc::result_out_of_range) {
      // Indexing the first character is valid here because a range error means that at least one
      // digit was read.
      const bool negative = std::is_signed_v<T> && text[0] == '-';
      EXPECT_EQ(value, negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max()) << text;
      EXPECT_EQ(got.ptr, ref.ptr) << text;
      EXPECT_EQ(got.ec, std::errc::value_too_large) << text;
    } else {
      // std::from_chars would leave the variable alone here, whereas this function resets it to 0.
      EXPECT_EQ(value, T(0)) << text;
      EXPECT_EQ(got.ptr, first) << text;
      EXPECT_EQ(got.ec, std::errc::invalid_argument) << text;
    }
  }
}

// The fixed seed makes a failing text come up again on the next run. All types draw from one
// generator, so adding or moving a call changes the texts of the calls after it.
TEST(AsciiInt, AgreesWithStdFromCharsOnRandomText) {
  std::mt19937 rng(20240711);
  compareWithStdFromChars<int8_t>(rng);
  compareWithStdFromChars<uint8_t>(rng);
  compareWithStdFromChars<int16_t>(rng);
  compareWithStdFromChars<int32_t>(rng);
  compareWithStdFromChars<uint32_t>(rng);
  compareWithStdFromChars<int64_t>(rng);
  compareWithStdFromChars<uint64_t>(rng);
}

// The longest valid number at the front counts. "1e" gives 1 because an exponent without digits is
// not taken, "12,5" stops at the comma, and a leading blank or plus sign leaves nothing to read.
TEST(AsciiFloat, ReadsLeadingNumber) {
  struct Case {
    std::string_view text;
    double expected;
  } cases[] = {
      {"1.5e3xyz", 1500.0}, {"abc", 0.0},   {"", 0.0},       {"-2.25", -2.25}, {".5", 0.5},
      {"3.", 3.0},          {"1e-3", 1e-3}, {"12,5", 12.0},  {" 1", 0.0},      {"+1", 0.0},
      {"1e", 1.0},          {"-", 0.0},     {"1E+2", 100.0}, {"0x10", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(double_from_ascii(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(float_from_ascii("0.1"), 0.1f);
  EXPECT_EQ(float_from_ascii("1.5e3abc"), 1500.0f);
  EXPECT_EQ(double_from_ascii("0.1"), 0.1);
  // Overflow gives an infinity with the sign of the text, not the largest finite value as an
  // integer reader might suggest. Underflow, as in 1e-400 below, gives zero.
  EXPECT_EQ(double_from_ascii("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(double_from_ascii("-1e400"), -std::numeric_limits<double>::infinity());
  // 1e39 is an ordinary double but lies above the largest float, about 3.4e38, so the limits must
  // be those of the requested type.
  EXPECT_EQ(float_from_ascii("1e39"), std::numeric_limits<float>::infinity());
  // This is the smallest subnormal double, which must not be flushed to zero.
  EXPECT_EQ(double_from_ascii("4.9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(double_from_ascii("1e-400"), 0.0);
  EXPECT_TRUE(std::isnan(double_from_ascii("nan")));
  EXPECT_EQ(double_from_ascii("-inf"), -std::numeric_limits<double>::infinity());
  // Many digits are fine and read in place.
  EXPECT_DOUBLE_EQ(double_from_ascii("1." + std::string(5000, '0') + "1"), 1.0);
}

}  // namespace
}  // namespace zvk
