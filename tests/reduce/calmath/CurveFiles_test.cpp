/*
 * Checks what the text curve readers accept, what they return and what they leave in their output
 * vectors. Each text goes into an in-memory stream, a reader parses it, and the result flag and
 * vectors are compared; the last test does the same through a real file. The cases share one
 * contract: old vector contents are dropped, points read before a bad line are kept, and a text
 * that yields no point counts as a failure. The two- and three-column readers hand numbers over as
 * written, while the MODTRAN reader converts units and reverses the rows.
 */
#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/CalibrationMath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace zvk {
namespace {

// A stream over `text`, positioned at its start.
class CTextFile : public CMemFile {
 public:
  explicit CTextFile(const std::string& text) {
    // Written by length, not up to a terminator, so texts with embedded NUL bytes reach the
    // readers whole.
    Write(text.data(), static_cast<uint32_t>(text.size()));
    // Writing leaves the position behind the text; without the rewind a reader would start at the
    // end and find nothing.
    SeekToBegin();
  }
};

using TPoints = std::vector<double>;

// When `ok` is false, `x` and `y` hold the points read before the line that failed.
struct SXYCase {
  const char* name;
  std::string text;
  bool ok;
  TPoints x, y;
};

TEST(ReadXYFile, LinesCommentsAndSeparators) {
  // A # marks a comment only in the first column; after spaces it is parsed as text, which reads
  // as 0. A line of spaces is not empty, so it is parsed and fails for want of two numbers. "1\r
  // 2" is cut at the CR, leaving a single number.
  const SXYCase cases[] = {
      {"comma, tab and space runs", "1,2\n3 \t, 4\n  5\t6  \n", true, {1, 3, 5}, {2, 4, 6}},
      {"CR LF and last line without LF", "1 2\r\n3 4", true, {1, 3}, {2, 4}},
      {"comments and empty lines skipped", "# header\n\n1 2\n#3 4\n", true, {1}, {2}},
      {"indented # reads as a point", "  # word\n", true, {0}, {0}},
      {"extra columns ignored", "1 2 3 4\n", true, {1}, {2}},
      {"leading separators skipped", ",1,2,\n", true, {1}, {2}},
      {"exponents and signs", "-1.5e-3 2E2\n", true, {-1.5e-3}, {200}},
      {"text reads as 0", "abc 7\n", true, {0}, {7}},
      {"single number fails", "1 2\n5\n3 4\n", false, {1}, {2}},
      {"blank line with spaces fails", "1 2\n   \n", false, {1}, {2}},
      {"empty stream", "", false, {}, {}},
      {"only comments", "# a\n# b\n", false, {}, {}},
      {"text after a CR is dropped", "1\r 2\n", false, {}, {}},
  };
  for (const SXYCase& c : cases) {
    CTextFile file(c.text);
    // The stale 99 shows that a reader empties its outputs even when it fails.
    TPoints x = {99}, y = {99};
    EXPECT_EQ(ReadXYFile(x, y, &file), c.ok) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

TEST(ReadXYFile, LineLongerThanTheBufferEndsTheReading) {
  // 511 characters and the LF fit the 512-byte buffer; one more does not, and reading
  // stops there as at the end of the stream.
  const std::string fits = "1 2" + std::string(508, ' ') + "\n";
  const std::string tooLong = "3 4" + std::string(509, ' ') + "\n";
  CTextFile file(fits + tooLong + "5 6\n");
  TPoints x, y;
  EXPECT_TRUE(ReadXYFile(x, y, &file));
  EXPECT_EQ(x, TPoints{1});
  // With the long line first no point precedes the stop, so the call fails, and the 1 left in x by
  // the previous read has to go.
  CTextFile first(tooLong);
  EXPECT_FALSE(ReadXYFile(x, y, &first));
  EXPECT_TRUE(x.empty());
}

TEST(ReadXYYFile, ThreeColumns) {
  struct SCase {
    const char* name;
    std::string text;
    bool ok;
    TPoints x, y1, y2;
  };
  // "4 5" would satisfy the two-column reader; here it fails, and its 4 and 5 must not be stored,
  // so the three vectors keep equal lengths.
  const SCase cases[] = {
      {"three columns", "1 2 3\n4,5,6\n", true, {1, 4}, {2, 5}, {3, 6}},
      {"two columns fail", "1 2 3\n4 5\n", false, {1}, {2}, {3}},
      {"comment only", "#\n", false, {}, {}, {}},
  };
  for (const SCase& c : cases) {
    CTextFile file(c.text);
    TPoints x = {9}, y1 = {9}, y2 = {9};
    EXPECT_EQ(ReadXYYFile(x, y1, y2, &file), c.ok) << c.name;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y1, c.y1) << c.name;
    EXPECT_EQ(y2, c.y2) << c.name;
  }
}

TEST(ReadModtranFile, HeaderTableAndTerminator) {
  const std::string table =
      " MODTRAN-like run\n"
      " some header 1 2 3\n"
      "  freq  tot_trans  pth_thrml\n"
      "\n"
      "  2000.0  0.5  1.0e-6\n"
      "  2500.0  0.25  2.0e-6 extra\n"
      " -9999.  ignored\n"
      "  4000.0  0.9  9.0\n";
  CTextFile file(table);
  TPoints w, t, p;
  // Wavelength is 10000 / wavenumber: 2500 gives 4.0 and 2000 gives 5.0, hence the reversed rows.
  // The 4000 row follows the -9999 terminator and must not appear as 2.5.
  ASSERT_TRUE(ReadModtranFile(w, t, p, &file));
  // Ascending wavenumbers come out as ascending wavelengths.
  EXPECT_EQ(w, (TPoints{4.0, 5.0}));
  EXPECT_EQ(t, (TPoints{0.25, 0.5}));
  ASSERT_EQ(p.size(), 2u);
  // The third column is scaled by wavenumber² / 10000, here 625 × 2.0e-6 = 1.25e-3, and is
  // reversed along with the others.
  EXPECT_DOUBLE_EQ(p[0], 2500.0 * 2500.0 / 10000.0 * 2.0e-6);
  EXPECT_DOUBLE_EQ(p[1], 2000.0 * 2000.0 / 10000.0 * 1.0e-6);
}

TEST(ReadModtranFile, MalformedTables) {
  struct SCase {
    const char* name;
    std::string text;
    bool ok;
    size_t points;
  };
  // End of stream closes a table as well as the terminator does, provided a point was read.
  const SCase cases[] = {
      {"no FREQ line", "2000 0.5 1\n2500 0.5 1\n", false, 0},
      {"nothing after FREQ", "FREQ\n", false, 0},
      {"terminator at once", "FREQ\n-9999.\n2000 1 1\n", false, 0},
      {"tabs are not separators", "FREQ\n2000\t0.5\t1\n", false, 0},
      {"two fields fail, earlier kept", "FREQ\n2000 0.5 1\n2100 0.5\n", false, 1},
      {"no terminator", "FREQ\n2000 0.5 1\n2100 0.5 1", true, 2},
      {"zero wavenumber is not screened", "FREQ\n0 0.5 1\n", true, 1},
  };
  for (const SCase& c : cases) {
    CTextFile file(c.text);
    TPoints w = {9}, t, p;
    EXPECT_EQ(ReadModtranFile(w, t, p, &file), c.ok) << c.name;
    // Only lengths are compared, so the zero wavenumber row needs no expected wavelength.
    EXPECT_EQ(w.size(), c.points) << c.name;
    EXPECT_EQ(t.size(), c.points) << c.name;
    EXPECT_EQ(p.size(), c.points) << c.name;
  }
}

// Truncated, binary and oversized inputs: each reader fails or reads what is there,
// without crashing or reading past the data.
TEST(CurveReaders, CorruptInputs) {
  std::string binary;
  // As 37 is odd, 256 consecutive steps produce every byte value once; 4096 bytes repeat that
  // cycle 16 times.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) & 0xFF);
  const std::string inputs[] = {
      "",
      std::string(1, '\0'),
      std::string("1 2\0 3", 6),
      "FREQ\n2000",
      "1,",
      std::string(100000, 'x'),
      std::string(100000, '\n'),
      binary,
      "1e999999 -1e999999\nnan inf\n",
  };
  for (const std::string& input : inputs) {
    TPoints a, b, c;
    // Reading moves a stream's position, so each reader gets its own copy of the input.
    CTextFile f1(input), f2(input), f3(input);
    ReadXYFile(a, b, &f1);
    EXPECT_EQ(a.size(), b.size());
    ReadXYYFile(a, b, c, &f2);
    EXPECT_EQ(a.size(), c.size());
    ReadModtranFile(a, b, c, &f3);
    EXPECT_EQ(a.size(), c.size());
  }
  TPoints a = {1}, b = {1}, c = {1};
  EXPECT_FALSE(ReadXYFile(a, b, static_cast<IFile*>(nullptr)));
  EXPECT_FALSE(ReadModtranFile(a, b, c, static_cast<IFile*>(nullptr)));
  EXPECT_TRUE(a.empty());
}

TEST(CurveReaders, PathForms) {
  const std::string directory = fileSystem()->CreateTempDirectory();
  ASSERT_FALSE(directory.empty());
  const std::string path = directory + "/curve.txt";
  {
    // The inner block ends the handle's lifetime before the readers open the same path.
    auto file = fileSystem()->OpenFile(path, IFileSystem::kCreateAlways | IFileSystem::kWrite);
    ASSERT_TRUE(file);
    const std::string text = "1 2 3\n4 5 6\n";
    ASSERT_TRUE(file->WriteBytes(text.data(), static_cast<uint32_t>(text.size())));
  }
  TPoints x, y, z;
  EXPECT_TRUE(ReadXYFile(x, y, fileSystem(), path));
  EXPECT_EQ(y, (TPoints{2, 5}));
  EXPECT_TRUE(ReadXYYFile(x, y, z, fileSystem(), path));
  EXPECT_EQ(z, (TPoints{3, 6}));
  // The rows are valid numbers, but without a FREQ line no table begins.
  EXPECT_FALSE(ReadModtranFile(x, y, z, fileSystem(), path));
  EXPECT_FALSE(ReadXYFile(x, y, fileSystem(), directory + "/missing.txt"));
  EXPECT_TRUE(x.empty());
  EXPECT_FALSE(ReadXYYFile(x, y, z, nullptr, path));
  std::remove(path.c_str());
  // The file goes first, since a directory can be removed only once it is empty.
  std::remove(directory.c_str());
}

}  // namespace
}  // namespace zvk
