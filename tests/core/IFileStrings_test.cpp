/*
 * Checks how IFile reads and writes strings, fixed fields, lines and zero fill, comparing the
 * results with byte layouts spelled out in the tests. Records are either written, rewound and read
 * back, or built by hand with counts that promise more than the stream holds. CTestMemoryStream
 * exposes its bytes, position and write sizes for direct inspection, and its budgets make a
 * transfer stop at a chosen byte. For false counts the allocation probe is reset before the reads,
 * so a buffer sized from the count would show.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "IFileTestStreams.h"
#include "zvk/IFile.h"

namespace {

using zvk::IFile;
using zvk::test::Bytes;
using zvk::test::CTestMemoryStream;
using zvk::test::kTestGuid;
using zvk::test::LargestAllocation;
using zvk::test::Letters;
using zvk::test::ResetLargestAllocation;

// Anything a refused record allocates stays far below this.
constexpr size_t kSmallAllocation = 64 * 1024;

// ---- Length-prefixed and archive strings ------------------------------------------------

TEST(IFileStrings, LengthPrefixedRecords) {
  CTestMemoryStream f;
  // A null pointer is written as an empty record, a count of zero, and reported as success.
  EXPECT_TRUE(f.PutString(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(f.PutString(std::string("ab\0cd", 5)));
  // The first four bytes are the null record. The second record is a 32-bit count of 2, low byte
  // first, and two letters with no terminator stored.
  EXPECT_EQ(f.bytes, (Bytes{0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'})) << "stops at the first zero byte";
  f.SeekToBegin();
  // Starts non-empty to prove that reading an empty record clears the string.
  std::string s = "x";
  EXPECT_TRUE(f.GetString(s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(f.SkipString());
  EXPECT_EQ(f.GetRemaining(), 0);

  // The char buffer must hold the text and its terminator.
  for (uint32_t n : {9u, 10u}) {
    CTestMemoryStream r;
    r.PutString(Letters(n));
    r.SeekToBegin();
    char buf[10];
    EXPECT_EQ(r.GetString(buf, 10), n < 10) << n;
    // Nine letters and the terminator fill the buffer, and the position ends at 4 + 9 = 13. Ten
    // letters would need 11 chars, so the record is refused and the position returns to 0.
    EXPECT_EQ(r.position, n < 10 ? 4 + n : 0);
    if (n < 10) {
      EXPECT_STREQ(buf, Letters(n).c_str());
    }
  }
}

TEST(IFileStrings, ArchivePrefixesAtTheirBoundaries) {
  const struct {
    size_t length;
    size_t prefix;
  } table[] = {{0, 1}, {254, 1}, {255, 3}, {65534, 3}, {65535, 7}, {70000, 7}};
  for (bool swapped : {false, true}) {
    for (const auto& row : table) {
      CTestMemoryStream f;
      // Writer and reader share the setting, so the round trip holds in both byte orders; the
      // exact swapped bytes are checked once after the loops.
      f.swapBytes = swapped;
      const std::string text = Letters(row.length);
      ASSERT_TRUE(f.PutArchiveString(text.c_str()));
      EXPECT_EQ(f.bytes.size(), row.prefix + row.length) << row.length;
      f.SeekToBegin();
      EXPECT_EQ(f.GetArchiveString(), text);
      f.SeekToBegin();
      EXPECT_TRUE(f.SkipArchiveString());
      EXPECT_EQ(f.GetRemaining(), 0);
    }
  }
  CTestMemoryStream swapped;
  swapped.swapBytes = true;
  swapped.PutArchiveString(Letters(65535).c_str());
  // Three marker bytes, then 65535 as 0x0000FFFF with the high byte first.
  EXPECT_EQ(Bytes(swapped.bytes.begin(), swapped.bytes.begin() + 7),
            (Bytes{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}));

  // The text ends at its first zero byte, but the whole record is consumed.
  CTestMemoryStream cut(Bytes{5, 'a', 'b', 0, 'c', 'd', 'z'});
  EXPECT_EQ(cut.GetArchiveString(), "ab");
  // One count byte plus five text bytes gives 6, which leaves the 'z' for the next read.
  EXPECT_EQ(cut.position, 6);
}

struct SHostileRecord {
  const char* what;
  // The whole stream content, prefix included.
  Bytes bytes;
};

// Appends filler as the text behind a prefix. A tail one shorter than the count gives a record
// that misses by a single byte.
Bytes WithTail(Bytes head, size_t tail) {
  head.resize(head.size() + tail, 'x');
  return head;
}

TEST(IFileStrings, HostileLengthPrefixedCountsFailWithoutAllocating) {
  const SHostileRecord table[] = {
      {"count 0xFFFFFFFF", WithTail({0xFF, 0xFF, 0xFF, 0xFF}, 200)},
      {"count 0x80000000", WithTail({0x00, 0x00, 0x00, 0x80}, 200)},
      {"count beyond the data", WithTail({100, 0, 0, 0}, 99)},
      {"truncated count", {5, 0}},
      {"empty", {}},
  };
  for (const auto& row : table) {
    // One stream serves all four calls, which works only because each refusal puts the position
    // back to 0.
    CTestMemoryStream f(row.bytes);
    // Reset after the stream has copied its bytes, so that copy is not measured.
    ResetLargestAllocation();
    std::string s;
    char small[16];
    EXPECT_FALSE(f.GetString(s)) << row.what;
    EXPECT_TRUE(s.empty());
    // The small buffer adds a second reason to refuse, but the outcome must be the same: false,
    // with the position back at the start.
    EXPECT_FALSE(f.GetString(small, sizeof small)) << row.what;
    EXPECT_EQ(f.GetString(), "") << row.what;
    EXPECT_FALSE(f.SkipString()) << row.what;
    EXPECT_EQ(f.position, 0) << row.what << ": a failed record leaves the position at its start";
    EXPECT_LT(LargestAllocation(), kSmallAllocation) << row.what;
  }
  // A truncated text is refused the same way, and a big buffer reads a fitting record.
  CTestMemoryStream ok(WithTail({3, 0, 0, 0}, 3));
  char big[64];
  EXPECT_TRUE(ok.GetString(big, sizeof big));
  EXPECT_STREQ(big, "xxx");
}

TEST(IFileStrings, HostileArchiveCountsFailWithoutAllocating) {
  // The counts in the middle rows are 65536 against 50 bytes, 256 against 255, and 5 against 4.
  // The later rows end inside the prefix itself.
  const SHostileRecord table[] = {
      {"32-bit 0xFFFFFFFF", WithTail({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 50)},
      {"32-bit 0x80000000", WithTail({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}, 50)},
      {"32-bit beyond the data", WithTail({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}, 50)},
      {"16-bit beyond the data", WithTail({0xFF, 0x00, 0x01}, 255)},
      {"8-bit beyond the data", WithTail({0x05}, 4)},
      {"truncated 16-bit prefix", {0xFF, 0x01}},
      {"truncated 32-bit prefix", {0xFF, 0xFF, 0xFF, 0x01, 0x00}},
      {"lone marker", {0xFF}},
      {"empty", {}},
  };
  for (const auto& row : table) {
    for (int form = 0; form < 3; ++form) {
      // A new stream for each form, since this test makes no demand on the position after a
      // refusal.
      CTestMemoryStream f(row.bytes);
      ResetLargestAllocation();
      // The "x" shows that a refused read clears the string. SkipArchiveString never touches s, so
      // that form starts empty to pass the shared check below.
      std::string s = form == 2 ? "" : "x";
      // The form that returns the string has no status, so a non-empty result counts as success.
      const bool ok = form == 0 ? f.GetArchiveString(s)
                                : form == 1 ? !(s = f.GetArchiveString()).empty() : f.SkipArchiveString();
      EXPECT_FALSE(ok) << row.what << " form " << form;
      EXPECT_TRUE(s.empty()) << row.what;
      EXPECT_LT(LargestAllocation(), kSmallAllocation) << row.what;
    }
  }
}

// ---- Fixed fields, raw text, lines, zero fill -------------------------------------------

TEST(IFileStrings, FixedFields) {
  CTestMemoryStream f;
  EXPECT_TRUE(f.PutFixedLengthString("abcdefgh", 4));
  EXPECT_EQ(f.Text(), "abcd") << "cut to the field, no terminator";
  f.writeSizes.clear();
  EXPECT_TRUE(f.PutFixedLengthString("ab", 1000));
  // Two bytes of text, then 998 bytes of padding in blocks of at most 512: 512 + 486.
  EXPECT_EQ(f.writeSizes, (std::vector<uint32_t>{2, 512, 486}));
  EXPECT_EQ(f.bytes.size(), 1004u);

  f.SeekToBegin();
  // Four characters and room for the terminator; the filler shows that ReadString writes it.
  char buf[5] = {'?', '?', '?', '?', '?'};
  EXPECT_TRUE(f.ReadString(buf, 4));
  EXPECT_STREQ(buf, "abcd");
  std::string s;
  EXPECT_TRUE(f.GetFixedLengthString(s, 1000));
  EXPECT_EQ(s.size(), 1000u) << "the padding stays inside the string";
  EXPECT_STREQ(s.c_str(), "ab");

  // Short field: the first character is cleared and the length kept.
  CTestMemoryStream shortField(Bytes{'a', 'b', 'c'});
  // The stream holds the three bytes asked for, so a check against its size passes and the
  // shortage appears only during the read.
  shortField.readBudget = 2;
  EXPECT_FALSE(shortField.GetFixedLengthString(s, 3));
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], '\0');
  // A field longer than the stream is refused before anything is allocated.
  ResetLargestAllocation();
  EXPECT_FALSE(shortField.GetFixedLengthString(s, 0xFFFFFFFFu));
  // Refused up front the string is emptied, whereas the short read above keeps its length of 3.
  EXPECT_TRUE(s.empty());
  EXPECT_LT(LargestAllocation(), kSmallAllocation);
  shortField.SeekToBegin();
  EXPECT_FALSE(shortField.GetFixedLengthString(buf, 4));
  EXPECT_EQ(buf[4], '\0');
}

TEST(IFileStrings, RawText) {
  CTestMemoryStream f;
  EXPECT_TRUE(f.WriteString("ab"));
  EXPECT_TRUE(f.WriteString(static_cast<const char*>(nullptr)));
  // The std::string form writes by size and keeps the zero byte, unlike PutString, which stops
  // there.
  EXPECT_TRUE(f.WriteString(std::string("c\0d", 3)));
  EXPECT_EQ(f.Text(), std::string("abc\0d", 5));
}

TEST(IFileLines, SplitsOnLfAndCutsAtCr) {
  CTestMemoryStream f(Bytes{'a', 'b', '\r', '\n', 'c', 'd'});
  char buf[16];
  ASSERT_TRUE(f.GetLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "ab");
  // CR and LF are both consumed although neither reaches the buffer.
  EXPECT_EQ(f.position, 4);
  ASSERT_TRUE(f.GetLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "cd");
  EXPECT_FALSE(f.GetLine(buf, sizeof buf));

  // The size includes the terminator, so 4 takes "abc" but refuses "abcd", leaving an empty buffer
  // and the position at 0. In "x\ry\nz" the line is cut at the CR, yet the position moves past the
  // LF to 4, so the 'y' is dropped.
  const struct {
    const char* text;
    int size;
    bool ok;
    const char* line;
    int64_t position;
  } table[] = {
      {"one\ntwo\n", 16, true, "one", 4}, {"x\ry\nz", 16, true, "x", 4},
      {"\n", 4, true, "", 1},             {"abc\n", 4, true, "abc", 4},
      {"abcd\n", 4, false, "", 0},        {"abcd", 4, false, "", 0},
      {"abc", 4, true, "abc", 3},
  };
  for (const auto& row : table) {
    CTestMemoryStream s(Bytes(row.text, row.text + std::strlen(row.text)));
    char line[16];
    EXPECT_EQ(s.GetLine(line, row.size), row.ok) << row.text;
    EXPECT_STREQ(line, row.line) << row.text;
    EXPECT_EQ(s.position, row.position) << row.text;
  }
}

TEST(IFileZeros, WholeBlocksThenTheRemainder) {
  CTestMemoryStream f;
  EXPECT_TRUE(f.WriteZeros(1300));
  EXPECT_EQ(f.writeSizes, (std::vector<uint32_t>{512, 512, 276}));
  EXPECT_EQ(f.bytes, Bytes(1300, 0));
}

// ---- Failing streams for every writer ---------------------------------------------------

TEST(IFileWriters, EveryWriterReportsShortWrites) {
  // Some of the writers below hold these by reference and run later, so the strings must stay
  // alive until the loop ends.
  const std::string archive254 = Letters(254), archive255 = Letters(255), archive65535 = Letters(65535);
  const struct {
    const char* what;
    // Bytes in the complete record, prefix included: 4 + 5 = 9 for PutString, 3 + 255 = 258 for
    // the archive form.
    size_t length;
    std::function<bool(IFile&)> write;
  } table[] = {
      {"PutString(char*)", 9, [](IFile& f) { return f.PutString("hello"); }},
      {"PutString(string)", 9, [](IFile& f) { return f.PutString(std::string("hello")); }},
      {"PutArchiveString 0", 1, [](IFile& f) { return f.PutArchiveString(""); }},
      {"PutArchiveString 254", 255, [&](IFile& f) { return f.PutArchiveString(archive254.c_str()); }},
      {"PutArchiveString 255", 258, [&](IFile& f) { return f.PutArchiveString(archive255.c_str()); }},
      {"PutArchiveString 65535", 65542, [&](IFile& f) { return f.PutArchiveString(archive65535.c_str()); }},
      {"PutFixedLengthString", 1000, [](IFile& f) { return f.PutFixedLengthString("ab", 1000); }},
      {"WriteString(char*)", 5, [](IFile& f) { return f.WriteString("hello"); }},
      {"WriteString(string)", 3, [](IFile& f) { return f.WriteString(std::string("a\0b", 3)); }},
      {"PutUTF8Character", 4, [](IFile& f) { return f.PutUTF8Character(0x10FFFF); }},
      {"PutGUID", 16, [](IFile& f) { return f.PutGUID(kTestGuid); }},
      {"WriteZeros", 1300, [](IFile& f) { return f.WriteZeros(1300); }},
  };
  for (const auto& row : table) {
    // The budgets stop inside prefixes, inside text and, for several rows, one byte before the
    // end: 8 of 9, 15 of 16, 257 of 258, 65541 of 65542.
    for (size_t budget : {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 257, 513, 1024, 1299, 65541}) {
      if (budget >= row.length) continue;
      CTestMemoryStream f;
      f.writeBudget = static_cast<int64_t>(budget);
      EXPECT_FALSE(row.write(f)) << row.what << " with " << budget << " bytes writable";
    }
    CTestMemoryStream f;
    // A budget of exactly the record's length must be enough, which also confirms the length in
    // the table.
    f.writeBudget = static_cast<int64_t>(row.length);
    EXPECT_TRUE(row.write(f)) << row.what;
    EXPECT_EQ(f.bytes.size(), row.length) << row.what;
  }
  // The length-prefixed writer leaves the position where its record began.
  CTestMemoryStream f(Bytes{'z'});
  f.position = 1;
  // Enough for the count and two letters, so the failure comes in the middle of the text.
  f.writeBudget = 6;
  EXPECT_FALSE(f.PutString("hello"));
  EXPECT_EQ(f.position, 1);
}

}  // namespace
