#include "zvk/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvk {
namespace {

std::string encode(const std::string& bytes, bool singleLine) {
  return Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                      singleLine);
}

std::string decode(const std::string& text) {
  std::vector<unsigned char> out(Base64DecodedSize(text));
  Base64Decode(text, out.data(), static_cast<unsigned>(out.size()));
  return std::string(out.begin(), out.end());
}

TEST(Base64, EncodesGroupsAndPadding) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", "\r\n"},           {"a", "YQ==\r\n"},        {"ab", "YWI=\r\n"},
      {"abc", "YWJj\r\n"},    {"abcd", "YWJjZA==\r\n"}, {std::string("\0\xFF\xFE", 3), "AP/+\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.bytes, false), c.text);
    EXPECT_EQ(encode(c.bytes, true), c.text);
  }
  EXPECT_EQ(Base64Encode(nullptr, 5, false), "\r\n");
}

TEST(Base64, BreaksLinesEvery76Characters) {
  const std::string b57(57, 'x'), b58(58, 'x');
  const std::string e57 = encode(b57, false);
  EXPECT_EQ(e57.size(), 78u);  // 76 characters and CR LF, no break inside
  EXPECT_EQ(e57.find('\r'), 76u);
  const std::string e58 = encode(b58, false);
  ASSERT_EQ(e58.size(), 76u + 2 + 4 + 2);
  EXPECT_EQ(e58.substr(76, 2), "\r\n");
  EXPECT_EQ(e58.substr(78), "eA==\r\n");
  EXPECT_EQ(encode(b58, true).find('\r'), 80u);  // one line
  EXPECT_EQ(encode(b57, true), e57);
  // Longer input: every line holds 76 characters and the last one the rest.
  const std::string e200 = encode(std::string(200, '\x5A'), false);
  size_t lineStart = 0, lines = 0;
  while (lineStart < e200.size()) {
    const size_t end = e200.find("\r\n", lineStart);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(end - lineStart, e200.size() - end == 2 ? 268u - 76u * 3u : 76u);
    lineStart = end + 2;
    ++lines;
  }
  EXPECT_EQ(lines, 4u);  // 67 groups: 19 + 19 + 19 + 10
}

TEST(Base64, RoundTripsEveryLength) {
  std::string bytes;
  for (int n = 0; n < 300; ++n) {
    for (bool single : {false, true}) {
      EXPECT_EQ(decode(encode(bytes, single)), bytes) << n;
    }
    bytes.push_back(static_cast<char>(n * 37 + 11));
  }
}

TEST(Base64, DecodeSkipsForeignCharactersAndContinuesAfterPadding) {
  const std::string text = "YQ==\r\nYWI=";
  EXPECT_EQ(Base64DecodedSize(text), 3u);
  EXPECT_EQ(decode(text), "aab");
  struct Case {
    std::string text;
    unsigned size;
    std::string bytes;
  } cases[] = {
      {"Y W\tJ\nj", 3, "abc"},      // blanks and controls are skipped
      {"YWJ", 0, ""},               // an incomplete four counts nothing
      {"YWJjYW", 3, "abc"},
      {"", 0, ""},
      {"!!**..", 0, ""},
      {std::string("YWJj\0YWJj", 9), 3, "abc"},  // the walk ends at the first zero character
      {"\xC3\xA9YWJj", 3, "abc"},   // bytes from 0x80 up are foreign too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64DecodedSize(c.text), c.size) << c.text;
    EXPECT_EQ(decode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64, DecodeNeverWritesPastOutSize) {
  unsigned char out[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  Base64Decode("YWJj", out, 2);  // three bytes do not fit in two: nothing is written
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(out[1], 0xEE);
  Base64Decode("YWJjZGVm", out, 5);  // the second group does not fit: stops after "abc"
  EXPECT_EQ(std::string(out, out + 3), "abc");
  EXPECT_EQ(out[3], 0xEE);
  Base64Decode("YWJj", out, 0);
  Base64Decode("YWJj", nullptr, 100);
  EXPECT_EQ(out[0], 'a');
}

}  // namespace
}  // namespace zvk
