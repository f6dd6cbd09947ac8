#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "zvk/StringUtils.h"

using namespace std::string_literals;

namespace {

TEST(StringTrim, RemovesOnlyOuterWhitespace) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  a b  ", "a b"},
      {"\tvalue\r\n", "value"},
      {"x", "x"},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // a UTF-8 no-break space is no whitespace
  };
  for (const auto& c : cases) EXPECT_EQ(zvk::Trim(c.in), c.out) << c.in;
}

TEST(StrCpy, CutsToTheFieldAndLeavesTheRestAlone) {
  const struct {
    const char* src;
    int size;
    const char* expected;  // whole 8-byte field, '#' marks untouched bytes
  } cases[] = {
      {"ABCDEFGHIJ", 8, "ABCDEFG\0"},
      {"ABCDEFGH", 8, "ABCDEFG\0"},
      {"ABCDEFG", 8, "ABCDEFG\0"},
      {"ABC", 8, "ABC\0####"},
      {"", 8, "\0#######"},
      {"ABC", 1, "\0#######"},
      {"ABC", 0, "########"},
  };
  for (const auto& c : cases) {
    char field[8];
    std::memset(field, '#', sizeof field);
    EXPECT_EQ(zvk::StrCpy(field, c.src, c.size), field);
    EXPECT_EQ(std::string(field, 8), std::string(c.expected, 8)) << c.src << " size " << c.size;
  }

  wchar_t wide[4] = {L'#', L'#', L'#', L'#'};
  zvk::StrCpy(wide, L"\x20AC\x20AC\x20AC\x20AC", 4);
  EXPECT_EQ(std::wstring(wide, 4), L"\x20AC\x20AC\x20AC\0"s);
}

TEST(StrCat, AppendsWithinTheField) {
  const struct {
    const char* dst;
    const char* src;
    const char* expected;
  } cases[] = {
      {"AB", "CD", "ABCD"},
      {"ABC", "DEFG", "ABCDEFG"},    // exactly fills 8 (L + M = size - 1)
      {"ABC", "DEFGH", "ABCDEFG"},   // one too many
      {"", "0123456789", "0123456"},
      {"ABCDEFG", "X", "ABCDEFG"},
      {"AB", "", "AB"},
  };
  for (const auto& c : cases) {
    char field[9];
    std::memset(field, '#', sizeof field);
    std::strcpy(field, c.dst);
    zvk::StrCat(field, c.src, 8);
    EXPECT_STREQ(field, c.expected) << c.dst << " + " << c.src;
    EXPECT_EQ(field[8], '#') << "wrote past the field";
  }
  wchar_t wide[6] = L"ab";
  zvk::StrCat(wide, L"cdefg", 6);
  EXPECT_STREQ(wide, L"abcde");
}

TEST(StrCompare, ThreeWayAndCaseFolding) {
  EXPECT_EQ(zvk::StrCmp("abc", "abc"), 0);
  EXPECT_LT(zvk::StrCmp("ABC", "abc"), 0);
  EXPECT_GT(zvk::StrCmp(L"b", L"a"), 0);
  EXPECT_EQ(zvk::StrICmp("Grayscale", "GRAYSCALE"), 0);
  EXPECT_EQ(zvk::StrICmp(L"Grayscale", L"GRAYSCALE"), 0);
  EXPECT_LT(zvk::StrICmp("abc", "ABD"), 0);
  EXPECT_GT(zvk::StrICmp("abcd", "ABC"), 0);
  EXPECT_GT(zvk::StrICmp("\xE9", "a"), 0);             // bytes compare unsigned
  EXPECT_NE(zvk::StrICmp(L"\x00C4", L"\x00E4"), 0);    // in the C locale only A to Z fold
  EXPECT_NE(zvk::StrICmp("[", "{"), 0);                // no folding outside the letters
  EXPECT_EQ(zvk::StrNCmp("SEQ-VFF", "SEQ-IDG", 4), 0);
  EXPECT_NE(zvk::StrNCmp("SEQ-VFF", "SEQ-IDG", 5), 0);
  EXPECT_EQ(zvk::StrNCmp(L"abX", L"abY", 2), 0);

  // Wide text folds as wcscasecmp does under the character-type locale; narrow UTF-8 bytes
  // are no letters there and still compare exactly.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8")) {
    const int wide = zvk::StrICmp(L"\x00C4rger", L"\x00E4RGER");
    const int narrow = zvk::StrICmp("\xC3\x84", "\xC3\xA4");
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ(wide, 0);
    EXPECT_NE(narrow, 0);
  }
}

TEST(ConvertToUTF8, WideEncodingTable) {
  const struct {
    std::wstring in;
    std::string out;
  } cases[] = {
      {L"A", "A"},
      {L"\x00E9", "\xC3\xA9"},
      {L"\x0100", "\xC4\x80"},
      {L"\x20AC", "\xE2\x82\xAC"},
      {L"\xD800", "\xED\xA0\x80"},  // surrogate values encode like any other
      {L"\x1F600", "\xF0\x9F\x98\x80"},
      {std::wstring(1, static_cast<wchar_t>(0x200000)), "\xF8\x88\x80\x80\x80"},
      {std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)), "\xFD\xBF\xBF\xBF\xBF\xBF"},
      {std::wstring(1, static_cast<wchar_t>(-1)), "\xFF"},
      {L"a\0b"s, "a\0"s},  // a 0 character ends the text and is kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zvk::toutf8(std::wstring_view(c.in)), c.out);
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    const int n = ConvertToUTF8(c.in.data(), static_cast<int>(c.in.size()), buf, sizeof buf);
    ASSERT_EQ(n, static_cast<int>(c.out.size()));
    EXPECT_EQ(std::string(buf, n), c.out);
    EXPECT_EQ(buf[n], '\0');
  }
}

TEST(ConvertToUTF8, WideRoomAndTerminator) {
  // A negative count converts the terminator too.
  char buf[8];
  EXPECT_EQ(ConvertToUTF8(L"ab", -1, buf, 8), 3);
  EXPECT_EQ(std::string(buf, 3), "ab\0"s);
  EXPECT_EQ(ConvertToUTF8(L"ab", -1, nullptr, 0), 3);

  // Too little room for the two-byte character: it is skipped, the ASCII one behind it
  // still goes in, and the total tells the size really needed.
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(ConvertToUTF8(L"a\x00E9z", 3, buf, 2), 4);
  EXPECT_EQ(std::string(buf, 3), "az#");

  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(ConvertToUTF8(L"\x20AC", 1, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 4), "\xE2\x82\xAC#");  // no room for the terminator

  EXPECT_EQ(ConvertToUTF8(static_cast<const wchar_t*>(nullptr), -1, buf, 8), 0);
  EXPECT_EQ(buf[0], '\0');
}

TEST(ConvertToUTF8, Utf16Table) {
  const struct {
    std::u16string in;
    std::string out;
  } cases[] = {
      {u"A\x00E9\x20AC", "A\xC3\xA9\xE2\x82\xAC"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},      // valid pair: four bytes
      {u"\xD83D" u"A" u"B", "B"},                  // high surrogate + ordinary unit: both lost
      {u"\xDC00" u"x", "\xED\xB0\x80x"},           // lone low surrogate: three bytes
      {u"ab\xD83D", "ab"},                         // trailing high surrogate is dropped
      {u"a\0b"s, "a\0b"s},                         // an explicit count converts a 0 unit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zvk::toutf8(std::u16string_view(c.in)), c.out);
    char buf[16];
    const int n = ConvertToUTF8(c.in.data(), static_cast<int>(c.in.size()), buf, sizeof buf);
    ASSERT_EQ(n, static_cast<int>(c.out.size()));
    EXPECT_EQ(std::string(buf, n), c.out);
  }
  char buf[8];
  EXPECT_EQ(ConvertToUTF8(u"xyz", -1, buf, 8), 3);  // -1 stops before the terminator
  EXPECT_STREQ(buf, "xyz");
  EXPECT_EQ(ConvertToUTF8(u"xyz", -2, buf, 8), 0);
  EXPECT_EQ(zvk::u16len(u"abc"), 3u);
  EXPECT_EQ(zvk::u16len(u""), 0u);
}

TEST(ConvertToWide, DecodingTable) {
  const struct {
    std::string in;
    std::wstring out;
  } cases[] = {
      {"", L""},
      {"abc", L"abc"},
      {"\xC3\xA9", L"\x00E9"},
      {"\xC4\x80", L"\x0100"},
      {"\xE2\x82\xAC", L"\x20AC"},
      {"\xF0\x9F\x98\x80", L"\x1F600"},
      {"\xFD\xBF\xBF\xBF\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF))},
      {"a\xE2\x82", L"a\0"s},    // truncated at the end: a 0 stands in its place
      {"a\x80z", L"a\0"s},       // stray continuation byte
      {"a\xFEz", L"a\0"s},
      {"a\xFFz", L"a\0"s},
      {"a\xC3z", L"a\x00FA"},     // the byte behind a lead byte is taken as it comes
      {"\xE2\x82z!", L"\x20BA!"},
      {"a\0b"s, L"a\0"s},        // a decoded 0 ends the text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zvk::towide(c.in), c.out) << c.in;
    wchar_t buf[8];
    const int n = ConvertToWide(c.in.data(), static_cast<int>(c.in.size()), buf, 8);
    ASSERT_EQ(n, static_cast<int>(c.out.size())) << c.in;
    EXPECT_EQ(std::wstring(buf, n), c.out);
  }
}

TEST(ConvertToWide, NeverReadsPastTheCount) {
  // Heap copies without a terminator let the sanitizer catch any read past the end.
  const std::string inputs[] = {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xFD\xBF\xBF\xBF\xBF", "ok\xF8"};
  for (const std::string& in : inputs) {
    std::vector<char> bytes(in.begin(), in.end());
    wchar_t buf[8];
    const int n = ConvertToWide(bytes.data(), static_cast<int>(bytes.size()), buf, 8);
    ASSERT_GE(n, 1);
    EXPECT_EQ(buf[n - 1], L'\0');
  }
  // With a negative count the terminator bounds the text; a sequence cut by it ends there.
  wchar_t buf[8];
  EXPECT_EQ(ConvertToWide("ab", -1, buf, 8), 3);
  EXPECT_EQ(std::wstring(buf, 3), L"ab\0"s);
  EXPECT_EQ(ConvertToWide("a\xE2", -1, buf, 8), 2);
  EXPECT_EQ(std::wstring(buf, 2), L"a\0"s);
  EXPECT_EQ(ConvertToWide("a\xC3", -1, buf, 8), 2) << "the terminator completes the pair";
  EXPECT_EQ(std::wstring(buf, 2), L"a\x00C0");
  // Room: characters stop at bufLen, the count goes on.
  wchar_t small[2] = {L'#', L'#'};
  EXPECT_EQ(ConvertToWide("abcd", 4, small, 2), 4);
  EXPECT_EQ(std::wstring(small, 2), L"ab");
  EXPECT_EQ(ConvertToWide("abcd", 4, nullptr, 0), 4);
}

TEST(StringConversions, RoundTripUnicodeText) {
  const std::wstring text = L"Kalibrierung \x00FC\x00DF \x20AC \x1F321 \x4E2D";
  EXPECT_EQ(zvk::towide(zvk::toutf8(std::wstring_view(text))), text);
}

TEST(StringJoin, PutsTheSeparatorBetweenNeighbours) {
  EXPECT_EQ(zvk::Join({}, ", "), "");
  EXPECT_EQ(zvk::Join({"a"}, ", "), "a");
  EXPECT_EQ(zvk::Join({"a", "", "c"}, ", "), "a, , c");
  EXPECT_EQ(zvk::Join(std::vector<std::wstring>{L"x", L"y"}, L"|"), L"x|y");
}

TEST(StringAffixes, PrefixSuffixContains) {
  const struct {
    std::string s, arg;
    bool starts, ends, contains;
  } cases[] = {
      {"run.seq", "run", true, false, true},
      {"run.seq", ".seq", false, true, true},
      {"run.seq", ".SEQ", false, false, false},
      {"run.seq", "n.s", false, false, true},
      {"run", "run.seq", false, false, false},
      {"run", "", true, true, true},
      {"", "", true, true, true},
      {"", "a", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zvk::StartsWith(c.s, c.arg), c.starts) << c.s << " / " << c.arg;
    EXPECT_EQ(zvk::EndsWith(c.s, c.arg), c.ends) << c.s << " / " << c.arg;
    EXPECT_EQ(zvk::Contains(c.s, c.arg), c.contains) << c.s << " / " << c.arg;
    const std::wstring ws(c.s.begin(), c.s.end()), warg(c.arg.begin(), c.arg.end());
    EXPECT_EQ(zvk::StartsWith(ws, warg), c.starts);
    EXPECT_EQ(zvk::EndsWith(ws, warg), c.ends);
    EXPECT_EQ(zvk::Contains(ws, warg), c.contains);
  }
}

TEST(StringReplace, NonOverlappingLeftToRight) {
  const struct {
    std::string s, from, to, out;
  } cases[] = {
      {"aaa", "aa", "b", "ba"},
      {"a.b.c", ".", "::", "a::b::c"},
      {"abc", "x", "y", "abc"},
      {"abab", "ab", "abab", "abababab"},  // inserted text is not searched again
      {"xx", "x", "", ""},
      {"", "x", "y", ""},
      {"keep", "", "z", "keep"},           // empty pattern: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(zvk::Replace(c.s, c.from, c.to), c.out) << c.s;
}

TEST(Strprintf, FormatsLikePrintf) {
  EXPECT_EQ(zvk::strprintf("%d-%s-%05.1f", 42, "x", 2.25), "42-x-002.2");
  EXPECT_EQ(zvk::strprintf("%s", ""), "");
  const std::string longText(5000, 'z');
  EXPECT_EQ(zvk::strprintf("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(StringSplit, KeepsEmptyFields) {
  const struct {
    std::string s, seps;
    std::vector<std::string> fields;
  } cases[] = {
      {"", ",", {""}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a,", ",", {"a", ""}},
      {",a", ",", {"", "a"}},
      {"a;b,c", ",;", {"a", "b", "c"}},  // every character of the set separates
      {"a,b", "", {"a,b"}},
      {"*.seq|*.img|", "|", {"*.seq", "*.img", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zvk::Split(c.s, c.seps), c.fields) << c.s;
    const auto views = zvk::SplitView(c.s, c.seps);
    ASSERT_EQ(views.size(), c.fields.size());
    for (size_t i = 0; i < views.size(); ++i) {
      EXPECT_EQ(views[i], c.fields[i]);
      EXPECT_TRUE(views[i].data() >= c.s.data() && views[i].data() <= c.s.data() + c.s.size());
    }
  }
  EXPECT_EQ(zvk::Split(std::wstring_view(L"a||b"), L"|"), (std::vector<std::wstring>{L"a", L"", L"b"}));
  EXPECT_EQ(zvk::SplitView(std::wstring_view(L"a b"), L" ").size(), 2u);
}

}  // namespace
