#include "zvk/Format.h"

#include <fmt/format.h>  // for fmt::format_error
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zvk {
namespace {

TEST(Format, PatternsUsedAcrossTheSystem) {
  struct Case {
    std::string actual, expected;
  } cases[] = {
      {Format("{}", 42), "42"},
      {Format("{:X}", 0xBEEFu), "BEEF"},
      {Format("{:02X}", 0x7), "07"},
      {Format("{:08X}", 0x12ABu), "000012AB"},
      {Format("{:0.2f}", 3.14159), "3.14"},
      {Format("{:0.4e}", 12345.678), "1.2346e+04"},
      {Format("{:20d}", 17), std::string(18, ' ') + "17"},
      {Format("ps{}.scg", 3), "ps3.scg"},
      {Format("{} = {}\r\n", std::string("key"), "value"), "key = value\r\n"},
      {Format("{{{}}}", 5), "{5}"},
      {Format("no arguments"), "no arguments"},
      {Format(""), ""},
      {Format(nullptr), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(Format, ArgumentTypes) {
  EXPECT_EQ(Format("{}", int8_t(-5)), "-5");
  EXPECT_EQ(Format("{}", uint8_t(65)), "65");  // a number, never the character 'A'
  EXPECT_EQ(Format("{}", static_cast<signed char>(-128)), "-128");
  EXPECT_EQ(Format("{} {}", true, false), "true false");
  EXPECT_EQ(Format("{}", INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(Format("{}", UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(Format("{}", 0.1f), "0.1");
  EXPECT_EQ(Format("{}", 100.0f), "100");
  EXPECT_EQ(Format("{}", 1e20f), "1e+20");
  EXPECT_EQ(Format("{}", 90.0), "90");
  const char* text = "c-string";
  const std::string a = "a", b = "b", c = "c";
  EXPECT_EQ(Format("{}/{}{}{}", text, a, b, c), "c-string/abc");
  // The argument index form and a text longer than the inline buffer.
  EXPECT_EQ(Format("{1}{0}", "x", "y"), "yx");
  const std::string longText(2000, 'z');
  EXPECT_EQ(Format("<{}>", longText), "<" + longText + ">");
}

TEST(Format, BadPatternThrowsFormatError) {
  const char* patterns[] = {"{:Q}", "{1}", "{} {}", "{:{}}", "{", "}", "{:d}"};
  for (const char* p : patterns) {
    // "{:d}" with a string argument is a type mismatch; the others fail on one integer.
    if (std::string(p) == "{:d}") {
      EXPECT_THROW(Format(p, std::string("text")), fmt::format_error) << p;
    } else {
      EXPECT_THROW(Format(p, 1), fmt::format_error) << p;
    }
  }
  // Callers may catch it as the standard base class.
  EXPECT_THROW(Format("{:Q}", 1), std::runtime_error);
}

}  // namespace
}  // namespace zvk
