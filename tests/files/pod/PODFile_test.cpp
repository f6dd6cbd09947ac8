// POD tables: loading with and without a SAF header, the row index, cells through the
// caches of parsed rows and edits (and the file behind them), column and row edits, saving
// and the corrupt-input table.

#include "zvk/files/PODFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "zvk/File.h"

namespace zvk {
namespace {

// Each test gets a directory of its own that TearDown deletes with everything in it, so names such
// as "t.pod" can be reused between tests, and within one test a second Write to a name replaces
// the first file.
class PODFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fileSystem()->CreateTempDirectory();
    // An empty directory name would turn Path("t.pod") into "/t.pod", at the file system root; the
    // fatal failure here keeps the test body from running.
    ASSERT_FALSE(m_dir.empty());
  }
  void TearDown() override { fileSystem()->RemoveDir(m_dir, true); }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  // The stream closes on return, so the bytes are in the file before a Load that takes this call
  // as its argument runs. Binary mode keeps each CR LF exactly as the case spells it.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << bytes;
    return Path(name);
  }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string m_dir;
};

// PNSize, PUSize and PCSize each announce one line ahead of the rows: names, units, comments.
// kDescriptions supplies the three in that order, so the two must change together; a header with
// PNSize alone is followed by a names line only.
const std::string kHeader =
    "HdSize auto\r\nKeyWrd POD\r\nNParam 2\r\nNumDPs auto\r\nPNSize 20\r\nPUSize 20\r\nPCSize 20\r\nDATA\r\n";
const std::string kDescriptions = "Time\tTemp\r\ns\tC\r\nwhen\twarmth\r\n";

// Two answers are kept apart here: a field missing from a short row reads as an empty string,
// while a column or row outside the table reads as null.
TEST_F(PODFile, RowsAreFoundByTheirLineEnds) {
  struct Case {
    const char* what;
    std::string rows;
    unsigned count;
    const char* last;  // GetValue(1, count - 1)
  };
  const Case cases[] = {
      {"CR LF after the last row", "1\t20\r\n2\t21\r\n", 2, "21"},
      {"no line end after the last row", "1\t20\r\n2\t21", 2, "21"},
      {"LF alone", "1\t20\n2\t21\n", 2, "21"},
      {"fewer fields read empty", "1\t20\r\n2\r\n", 2, ""},
      {"more fields are ignored", "1\t20\r\n2\t21\t22\r\n", 2, "21"},
      {"quoted field", "1\t20\r\n2\t\"a b,c\"\r\n", 2, "a b,c"},
      {"no rows", "", 0, nullptr},
  };
  for (const Case& c : cases) {
    CPODFile table;
    ASSERT_TRUE(table.Load(fileSystem(), Write("t.pod", kHeader + kDescriptions + c.rows), true)) << c.what;
    EXPECT_TRUE(table.IsOpen());
    EXPECT_EQ(table.nParams(), 2u) << c.what;
    ASSERT_EQ(table.nDPs(), c.count) << c.what;
    // The out pointers go name, comment, unit, which is not the order of the lines in the file
    // (name, unit, comment).
    char* name = nullptr;
    char* unit = nullptr;
    char* comment = nullptr;
    ASSERT_TRUE(table.GetColumnInfo(0, &name, &comment, &unit, nullptr));
    EXPECT_STREQ(name, "Time");
    EXPECT_STREQ(unit, "s");
    EXPECT_STREQ(comment, "when");
    if (c.count > 0) {
      EXPECT_STREQ(table.GetValue(1, c.count - 1), c.last) << c.what;
      EXPECT_STREQ(table.GetValue(0, 0), "1") << c.what;
    }
    // Indexes count from 0, so column 2 of 2 and row c.count are the first ones outside the table.
    EXPECT_EQ(table.GetValue(2, 0), nullptr);
    EXPECT_EQ(table.GetValue(0, c.count), nullptr);
  }
}

// Without a header the first three lines are taken as names, units and comments, so these five
// lines give two rows, and the names line sets the three columns. The lookup of "b B" finds "B b"
// because case is ignored.
TEST_F(PODFile, HeaderlessTextLoadsWhenAllowed) {
  const std::string path = Write("plain.txt", "\"A\"\t\"B b\"\t\"C\"\r\nu1\tu2\tu3\r\nc1\tc2\tc3\r\n1\t2\t3\r\n4\t5\t6\r\n");
  CPODFile strict;
  EXPECT_FALSE(strict.Load(fileSystem(), path, true));
  CPODFile table;
  ASSERT_TRUE(table.Load(fileSystem(), path, false));
  EXPECT_EQ(table.nParams(), 3u);
  EXPECT_EQ(table.nDPs(), 2u);
  unsigned column = 0;
  EXPECT_TRUE(table.FindColumn("b B", column));
  EXPECT_EQ(column, 1u);
  EXPECT_STREQ(table.GetValue(2, 1), "6");
}

// Unused entries up to maxFields must point at empty strings, since each entry is compared as
// text. A run such as " ,; " separates once, but a leading tab opens an empty field. With a quoted
// part only that part counts: x"q r"y yields q r.
TEST(PODScanLine, Table) {
  struct Case {
    const char* line;
    int maxFields;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a\tb", 4, {"a", "b", "", ""}},
      {"", 2, {"", ""}},
      {"\ta", 3, {"", "a", ""}},
      {"a ,; b\r\n", 3, {"a", "b", ""}},
      {"x\"q r\"y z", 3, {"q r", "z", ""}},
      {"\"\"\tb", 2, {"", "b"}},
      {"\"open to the end", 2, {"open to the end", ""}},
      {"a b c d", 2, {"a", "b"}},
  };
  for (const Case& c : cases) {
    // ScanLine takes a writable buffer, so it gets a copy instead of the literal.
    std::string line = c.line;
    std::vector<char*> fields(static_cast<size_t>(c.maxFields));
    ScanLine(line.data(), fields.data(), c.maxFields);
    for (int i = 0; i < c.maxFields; ++i) EXPECT_EQ(fields[static_cast<size_t>(i)], c.fields[static_cast<size_t>(i)]) << c.line << " " << i;
  }
  std::string line = "a b";
  std::vector<char*> fields(3);
  // The result counts the fields found, 2 here, and not the 3 entries offered.
  EXPECT_EQ(ScanLine(line.data(), fields.data(), 3), 2);
}

// An edited cell moves from the cache of parsed rows to the edit cache and on to the edit file.
// CellState tells where it is: 3 is the edit cache, 4 the edit file. The text must be the same
// wherever it is read from.
TEST_F(PODFile, EditsSurviveBothCachesAndTheFileBehindThem) {
  CPODFile table;
  ASSERT_TRUE(table.New());
  table.AddColumn("A", "", "", "");
  table.AddColumn("B", "", "", "");
  table.AllocRows(200);
  ASSERT_EQ(table.nDPs(), 200u);
  // One row more than the 64 that the row cache holds, so exactly the oldest, row 0, has to leave
  // it.
  for (unsigned row = 0; row < 65; ++row) ASSERT_TRUE(table.PutValue(0, row, std::to_string(row * 3).c_str()));
  EXPECT_EQ(table.CellState(0, 0), 3u) << "the 65th row pushed the first into the edit cache";
  EXPECT_STREQ(table.GetValue(0, 0), "0");
  // 33 evicted edited cells push the first edit-cache entry into the edit file.
  for (unsigned row = 100; row < 200; ++row) table.PutValue(1, row, ("b" + std::to_string(row)).c_str());
  unsigned inFile = 0;
  for (unsigned row = 100; row < 200; ++row) inFile += table.CellState(1, row) == 4;
  // Asks only that some cells reached the file, which leaves the exact number to the cache sizes;
  // without this check the reads below could pass without touching the file.
  EXPECT_GT(inFile, 0u);
  for (unsigned row = 0; row < 65; ++row) EXPECT_EQ(std::string(table.GetValue(0, row)), std::to_string(row * 3)) << row;
  for (unsigned row = 100; row < 200; ++row) EXPECT_EQ(std::string(table.GetValue(1, row)), "b" + std::to_string(row)) << row;
  // Editing a cell again after it went to the file and back.
  for (int round = 0; round < 3; ++round) {
    for (unsigned row = 100; row < 200; ++row) table.PutValue(1, row, ("r" + std::to_string(round * 1000 + row)).c_str());
    // Reading 100 other rows drives the fresh edits out of the row cache, so the next round edits
    // cells that are stored elsewhere. The texts differ by round (r100, r1100, r2100), which would
    // expose a stale copy.
    for (unsigned row = 0; row < 100; ++row) table.GetValue(0, row);
  }
  for (unsigned row = 100; row < 200; ++row) EXPECT_EQ(std::string(table.GetValue(1, row)), "r" + std::to_string(2000 + row)) << row;
  EXPECT_TRUE(table.IsModified());
}

TEST_F(PODFile, RemovedRowsTakeTheirEditsWithThem) {
  CPODFile table;
  table.New();
  table.AddColumn("A", "", "", "");
  table.AllocRows(100);
  for (unsigned row = 0; row < 100; ++row) table.PutValue(0, row, std::to_string(row).c_str());
  table.RemoveRow(10);
  // The index refers to the table after the first removal, so this drops the row that was 81 at
  // the start. Afterwards row 79 holds "80" and row 80 holds "82".
  table.RemoveRow(80);
  ASSERT_EQ(table.nDPs(), 98u);
  for (unsigned row = 0; row < 98; ++row) {
    const unsigned was = row < 10 ? row : (row < 80 ? row + 1 : row + 2);
    EXPECT_EQ(std::string(table.GetValue(0, row)), std::to_string(was)) << row;
  }
  // Row 98 is one past the last, and removing it changes nothing.
  table.RemoveRow(98);
  EXPECT_EQ(table.nDPs(), 98u);
}

TEST_F(PODFile, ColumnsByNameAndRemoval) {
  CPODFile table;
  table.New();
  // A table without columns takes no row; 0xFFFFFFFF is the failure value.
  EXPECT_EQ(table.AddRow(), 0xFFFFFFFFu);
  // Indexing by an unknown name adds a column of that name with default texts, so even the bare
  // table["Other"] below changes the table. Names match whatever their case.
  EXPECT_EQ(table["Temp"].index(), 0u);
  EXPECT_STREQ(static_cast<const char*>(table["temp"].comment), "Unclassified");
  EXPECT_STREQ(static_cast<const char*>(table[0].unit), "None");
  EXPECT_STREQ(static_cast<const char*>(table[0].type), "");
  EXPECT_EQ(table.AddRow(), 0u);
  EXPECT_STREQ(table.GetValue(0, 0), "");
  table["Temp"][0] = 42;
  EXPECT_EQ(static_cast<int>(table["TEMP"][0]), 42);
  table["Other"];
  table["Third"];
  EXPECT_EQ(table.nParams(), 3u);
  table.RemoveCol(1);
  // A removed column keeps its place: index 1 stays dead instead of passing to "Third", so this
  // second call finds nothing to remove and the count stays 2.
  table.RemoveCol(1);
  EXPECT_EQ(table.nParams(), 2u) << "a removed column is not counted again";
  EXPECT_EQ(table.GetValue(1, 0), nullptr);
  EXPECT_FALSE(table.PutValue(1, 0, "x"));
  EXPECT_FALSE(table.UpdateColumn(1, "n", nullptr, nullptr, nullptr));
  table[0].name = "Renamed";
  unsigned column = 0;
  EXPECT_TRUE(table.FindColumn("renamed", column));
  EXPECT_FALSE(table.FindColumn("Other", column));
  // A failed search still writes to column: 3, one past the last place, with the removed column's
  // place included.
  EXPECT_EQ(column, 3u);
  std::string longName(128, 'n');
  table.UpdateColumn(0, longName.c_str(), nullptr, nullptr, nullptr);
  // A name of 128 characters is too long and is stored as empty, not cut short.
  EXPECT_STREQ(static_cast<const char*>(table[0].name), "");
  EXPECT_EQ(table.GetUnitConversionIndex("Any"), 0xFFFFFFFFu);
  // No conversion is known for "Any", so whatever unit is given counts as correct.
  EXPECT_TRUE(table.IsCorrectUnit("Any", "furlongs"));
  EXPECT_EQ(GetIndex("DEG"), 7u);
  EXPECT_EQ(GetIndex("umrad"), 14u);
  EXPECT_EQ(GetIndex("parsec"), 0xFFFFFFFFu);
}

TEST_F(PODFile, SaveWritesColumnsInUseAndReloads) {
  CPODFile table;
  ASSERT_TRUE(table.Load(fileSystem(), Write("t.pod",
      "HdSize auto\r\nKeyWrd POD\r\nNParam 3\r\nNumDPs auto\r\nPNSize 20\r\nDATA\r\nA\tB\tC\r\n1\t2\t3\r\n4\t\"x, y\"\t6\r\n"), true));
  table.RemoveCol(1);
  // Until the save, column C is still index 2 although B is gone. The save closes the gap, and
  // from then on C is column 1.
  table.PutValue(2, 0, "has\"quote\r\nand lines");
  // This is the file the table was loaded from, so the save replaces the data behind it, and the
  // reads that follow must come from the new rows.
  const std::string path = Path("t.pod");
  ASSERT_TRUE(table.Save(fileSystem(), path, false, false));
  EXPECT_FALSE(table.IsModified());
  EXPECT_EQ(table.nParams(), 2u);
  EXPECT_EQ(table.GetHeader()["NParam"].ToString(), "2");
  EXPECT_EQ(table.GetHeader()["NumDPs"].ToString(), "2");
  ASSERT_EQ(table.nDPs(), 2u);
  // The quote, the CR and the LF each become one space, hence two spaces before "and".
  EXPECT_STREQ(table.GetValue(1, 0), "has quote  and lines");
  EXPECT_STREQ(table.GetValue(1, 1), "6");
  const std::string bytes = Read(path);
  EXPECT_NE(bytes.find("A\tC\r\n1\t\"has quote  and lines\"\r\n4\t6\r\n"), std::string::npos) << bytes;

  CPODFile fresh;
  fresh.New();
  fresh.AddColumn("Only", "c", "u", "t");
  fresh.AddRow();
  ASSERT_TRUE(fresh.Save(fileSystem(), Path("new.pod"), false, true));
  EXPECT_EQ(Read(Path("new.pod")).find("t\r\n"), std::string::npos) << "no types line without \"PTSize\"";
  EXPECT_STREQ(fresh.GetValue(0, 0), "");

  // The header stored at the target replaces the table's own.
  const std::string other = Write("other.pod", "HdSize auto\r\nKeyWrd POD\r\nNParam 1\r\nNumDPs auto\r\nOwner me\r\nDATA\r\n");
  ASSERT_TRUE(fresh.Save(fileSystem(), other, true, false));
  EXPECT_EQ(fresh.GetHeader()["Owner"].ToString(), "me");
  EXPECT_EQ(fresh.nDPs(), 1u);
  EXPECT_NE(Read(other).find("\"\"\r\n"), std::string::npos) << "names line absent, one empty row";
  // Taking the header from the target needs a file there, so an absent one makes the save fail.
  EXPECT_FALSE(fresh.Save(fileSystem(), Path("absent.pod"), true, false));

  // A save that cannot write leaves the table and its data file as they were.
  EXPECT_FALSE(table.Save(fileSystem(), Path("missing/dir/t.pod"), false, false));
  EXPECT_STREQ(table.GetValue(0, 1), "4");
}

// Rows never read are saved from their lines; rows read pass through the caches. Both must
// write the same bytes: short rows, fields too long for a cell, removed and added columns,
// quoting and an added row.
TEST_F(PODFile, RowsSavedUnreadEqualRowsSavedThroughTheCaches) {
  // B is always the column to be dropped. Row 3 is the first short row (3 % 7 == 3) and row 16 one
  // with a 300-character field (16 % 11 == 5); the checks at the end look for both.
  std::string text = "HdSize auto\r\nKeyWrd POD\r\nNParam 3\r\nNumDPs auto\r\nPNSize 20\r\nDATA\r\nA\tB\tC\r\n";
  for (int row = 0; row < 150; ++row) {
    if (row % 7 == 3) {
      text += std::to_string(row) + "\r\n";
    } else if (row % 11 == 5) {
      text += std::to_string(row) + "\t\"p q\"\t" + std::string(300, 'w') + "\r\n";
    } else {
      text += std::to_string(row) + "\t\"a, " + std::to_string(row) + "\"\tz|" + std::to_string(row % 5) + "\r\n";
    }
  }
  auto save = [&](const std::string& name, bool readEveryRow) {
    CPODFile table;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
    // returns the bytes.
    EXPECT_TRUE(table.Load(fileSystem(), Write(name, text), true));
    table.RemoveCol(1);
    table.AddColumn("D", "", "", "");
    table.AddRow();
    // Index 2 is still C after the removal of B, and D got index 3.
    table.PutValue(2, 40, "edited");
    if (readEveryRow) {
      for (unsigned row = 0; row < table.nDPs(); ++row) EXPECT_NE(table.GetValue(0, row), nullptr);
    }
    EXPECT_TRUE(table.Save(fileSystem(), Path(name), false, false));
    return Read(Path(name));
  };
  const std::string unread = save("unread.pod", false);
  EXPECT_EQ(unread, save("read.pod", true));
  EXPECT_NE(unread.find("\r\n3\t\"\"\t\"\"\r\n"), std::string::npos) << "a short row's missing fields are empty";
  EXPECT_NE(unread.find("\r\n16\t\"\"\t\"\"\r\n"), std::string::npos) << "a field too long for a cell is empty";
  EXPECT_NE(unread.find("\r\n40\tedited\t\"\"\r\n"), std::string::npos);
}

// A refused load must leave the table closed and without rows, not half filled. The 9000-character
// row comes with and without a line end because the end of the file can also finish a row.
TEST_F(PODFile, CorruptInput) {
  struct Case {
    const char* what;
    std::string bytes;
    bool requireHeader;
  };
  const std::string longRow(9000, 'x');
  const Case cases[] = {
      {"not POD", "HdSize auto\r\nKeyWrd IMG\r\nNParam 1\r\nNumDPs 1\r\nDATA\r\n1\r\n", true},
      {"no NParam", "HdSize auto\r\nKeyWrd POD\r\nNumDPs 1\r\nDATA\r\n1\r\n", true},
      {"empty NumDPs", "HdSize auto\r\nKeyWrd POD\r\nNParam 1\r\nNumDPs\r\nDATA\r\n1\r\n", true},
      {"NParam not a number", "HdSize auto\r\nKeyWrd POD\r\nNParam two\r\nNumDPs 1\r\nDATA\r\n1\r\n", true},
      {"NParam huge", "HdSize auto\r\nKeyWrd POD\r\nNParam 4000000000\r\nNumDPs 1\r\nDATA\r\n1\r\n", true},
      {"NParam beyond the limit", "HdSize auto\r\nKeyWrd POD\r\nNParam 5000\r\nNumDPs 1\r\nDATA\r\n1\r\n", true},
      {"size tag not a number", "HdSize auto\r\nKeyWrd POD\r\nNParam 1\r\nNumDPs 1\r\nPNSize x\r\nDATA\r\nA\r\n", true},
      {"description line missing", "HdSize auto\r\nKeyWrd POD\r\nNParam 1\r\nNumDPs 1\r\nPNSize 20\r\nDATA\r\n", true},
      {"row longer than the line buffer", "HdSize auto\r\nKeyWrd POD\r\nNParam 1\r\nNumDPs 1\r\nDATA\r\n" + longRow + "\r\n", true},
      {"last row longer than the line buffer", "HdSize auto\r\nKeyWrd POD\r\nNParam 1\r\nNumDPs 1\r\nDATA\r\n" + longRow, true},
      {"headerless empty file", "", false},
      {"not SAF and header required", "a\tb\r\n", true},
  };
  for (const Case& c : cases) {
    CPODFile table;
    EXPECT_FALSE(table.Load(fileSystem(), Write("bad.pod", c.bytes), c.requireHeader)) << c.what;
    EXPECT_FALSE(table.IsOpen()) << c.what;
    EXPECT_EQ(table.nDPs(), 0u) << c.what;
  }
  CPODFile table;
  EXPECT_FALSE(table.Load(fileSystem(), Path("absent.pod"), false));
}

}  // namespace
}  // namespace zvk
