/*
 * Checks how CGUID converts between its fields, raw bytes and text. Parse is lenient about braces
 * and hyphens and reports refusal by returning CGUID::empty(), whereas ToString writes one fixed
 * form. The round trips at the end tie the two together.
 */
#include "zvk/Guid.h"

#include <gtest/gtest.h>

#include <string>

namespace zvk {
namespace {

const SGuid kSample = CGUID::Create(0x12345678, 0x1234, 0x1234, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC);

TEST(Guid, HexDigits) {
  // An int counter can reach 256 and end the loop. Where char is signed, values from 128 up arrive
  // negative and must still be rejected.
  for (int c = 0; c < 256; ++c) {
    const bool expected = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    EXPECT_EQ(IsHexDigit(static_cast<char>(c)), expected) << c;
  }
}

// Braces and hyphens may be left out, the latter only between the groups of 8, 4, 4, 4 and 12
// digits. Reading stops after the 32nd digit.
TEST(Guid, ParseAcceptsBracesAndOptionalHyphens) {
  const char* good[] = {
      "{12345678-1234-1234-1234-123456789ABC}",
      "12345678123412341234123456789abc",
      "12345678-12341234-1234123456789ABC",
      "{12345678-1234-1234-1234-123456789ABC",     // the closing brace is not checked
      "{12345678-1234-1234-1234-123456789abc}xyz",  // nor anything after the last digit
      "12345678-1234-1234-1234-123456789ABCDEF",
  };
  for (const char* text : good) {
    EXPECT_EQ(CGUID::Parse(text), kSample) << text;
  }
  const char* bad[] = {
      "",
      "{",
      "1234567-1234-1234-1234-123456789ABC",  // seven digits, then '-'
      "{12345678-1234-1234-1234-123456789AB}",
      "12345678--1234-1234-123456789ABC",
      "{{12345678-1234-1234-1234-123456789ABC}",
      "12345678-1234-1234-1234-123456789ABG",
      "12345678-1234-1234-12-34123456789ABC",   // a hyphen inside a group
      " 12345678-1234-1234-1234-123456789ABC",
      "0x12345678-1234-1234-1234-123456789ABC",
  };
  for (const char* text : bad) {
    EXPECT_EQ(CGUID::Parse(text), CGUID::empty()) << text;
  }
  EXPECT_EQ(CGUID::Parse(nullptr), CGUID::empty());
  // A text cut short anywhere stops at its terminating zero.
  const std::string full = "{12345678-1234-1234-1234-123456789ABC}";
  // The last cut has 36 characters. The one with 37 lacks just the closing brace, which Parse
  // accepts, so the bound leaves it out.
  for (size_t n = 0; n + 1 < full.size(); ++n) {
    const std::string cut = full.substr(0, n);
    EXPECT_EQ(CGUID::Parse(cut.c_str()), CGUID::empty()) << cut;
  }
}

TEST(Guid, ToStringFromBytesAndRoundTrip) {
  const SGuid g = CGUID::Create(0x12AB, 0x1, 0x2, 0x80, 0x7F, 0, 0, 0, 0, 0, 0x0C);
  EXPECT_EQ(CGUID::ToString(g), "{000012AB-0001-0002-807F-00000000000C}");
  EXPECT_EQ(CGUID::ToString(CGUID::empty()), "{00000000-0000-0000-0000-000000000000}");

  const uint8_t bytes[16] = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56,
                             0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  // The first three fields are stored low byte first: 78 56 34 12 reads as 12345678, 34 12 as
  // 1234. The last eight bytes keep their order.
  EXPECT_EQ(CGUID::ToString(CGUID::FromBytes(bytes)), "{12345678-1234-5678-0001-020304050607}");

  const SGuid samples[] = {
      kSample, g, CGUID::empty(),
      CGUID::Create(0xFFFFFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),
      CGUID::Create(0xDEADBEEF, 0xA, 0xB0, 1, 2, 3, 4, 5, 6, 7, 8),
  };
  for (const SGuid& s : samples) {
    const std::string text = CGUID::ToString(s);
    // 32 digits, four hyphens and two braces.
    EXPECT_EQ(text.size(), 38u);
    EXPECT_EQ(CGUID::Parse(text.c_str()), s) << text;
    EXPECT_EQ(CGUID::ToString(CGUID::Parse(text.c_str())), text);
  }
}

}  // namespace
}  // namespace zvk
