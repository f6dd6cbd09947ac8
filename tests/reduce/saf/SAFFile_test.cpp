// SAF headers: the pad block and the in-place rules that keep 16 to 4096 spare bytes,
// saving under a new name with the data, loading older and damaged headers, the typed
// view and the group sort.

#include "zvk/reduce/SAFFile.h"

#include <gtest/gtest.h>

#include "saf_fixture.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"

namespace zvk {
namespace {

using saftest::ReadAll;
using saftest::WriteAll;

// Checks CSAFFile by writing headers, reading the raw bytes back and loading them again. Image and
// MakeFile build a known 31-byte header, with or without 2048 spare bytes and data, and Grow
// lengthens it by an exact amount, so that the expected data positions follow by addition. The
// file tests go through the temporary folder, while the load table and the update test use
// CMemFile. Saves of a loaded header depend on the file name and data position that Load or an
// earlier Save left in the object.
class SAFFile : public saftest::CTempFolder {};

// Adds tags whose lines (none longer than 107 bytes, so that they load again) make up
// exactly `bytes` bytes (at least 8).
void Grow(CSAFFile& h, size_t bytes) {
  size_t full = bytes / 100;
  size_t rest = bytes % 100;
  // A remainder under 8 is too short for the R line, so one full line is given up: 205 becomes one
  // line of 100 bytes and one of 105.
  if (rest < 8 && full > 0) {
    --full;
    rest += 100;
  }
  // Each line is a 5-byte name, a space, 92 characters and CR LF, 100 bytes in all. The R line has
  // 4 bytes besides its value, hence rest - 4.
  for (size_t i = 0; i < full; ++i) h.AddTag("G" + std::to_string(1000 + i), std::string(93 - 1, 'g'));
  if (rest > 0) h.AddTag("R", std::string(rest - 4, 'r'));
}

// Saved without a reserve this takes 31 bytes: 13 for "HdSize auto", 12 for "KeyWrd IMG" and 6 for
// "DATA", line ends included.
CSAFFile Image() {
  CSAFFile h;
  h.New(false);
  h.SetTagValue("KeyWrd", "IMG");
  return h;
}

TEST(SAFPadBlock, SizesAndTexts) {
  struct Case {
    uint32_t size;
    size_t lines;
    const char* last;
  };
  // Pad lines are 40 bytes, and the last one takes up the difference. 100 gives 40 + 40 + 20; 2048
  // gives 51 lines, the last stretched to 48 because the 8 bytes left over cannot hold a line with
  // the tag name.
  const Case cases[] = {
      {0, 0, ""},
      {16, 1, "saf_padding Th\r\n"},
      {40, 1, "saf_padding The pad tag is used to    \r\n"},
      {100, 3, "saf_padding added \r\n"},
      {2048, 51, "saf_padding The pad tag is used to            \r\n"},
  };
  for (const Case& c : cases) {
    const std::string block = CSAFFile::PadBlock(c.size);
    EXPECT_EQ(block.size(), c.size) << c.size;
    size_t lines = 0;
    for (char ch : block) lines += ch == '\n';
    EXPECT_EQ(lines, c.lines) << c.size;
    // The search starts before the final line feed, so it finds the end of the line before the
    // last. An empty block is kept out because size() - 2 would wrap around.
    const size_t lastStart = block.empty() ? 0 : block.rfind('\n', block.size() - 2) + 1;
    EXPECT_EQ(block.substr(block.empty() ? 0 : (lines == 1 ? 0 : lastStart)), c.last) << c.size;
  }
  // Every full line is 40 bytes and the texts take turns.
  const std::string block = CSAFFile::PadBlock(2048);
  EXPECT_EQ(block.substr(40 * 5, 40), block.substr(0, 40));
  EXPECT_EQ(block.substr(40, 40), "saf_padding reserve space for newly   \r\n");
}

TEST_F(SAFFile, NewHeaderSavedWithAndWithoutReserve) {
  for (const auto& [reserve, position] : {std::pair{true, 2079u}, std::pair{false, 31u}}) {
    CSAFFile h = Image();
    const std::string path = Path(reserve ? "r.saf" : "n.saf");
    ASSERT_TRUE(h.Save(path, reserve));
    EXPECT_EQ(h.GetDataPosition(), position);
    EXPECT_EQ(h.GetFilename(), path);
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), position);
    EXPECT_EQ(bytes.substr(0, 25), "HdSize auto\r\nKeyWrd IMG\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "DATA\r\n");

    CSAFFile again;
    ASSERT_TRUE(again.Load(path));
    // Three tags in both runs: the pad lines of the reserved header are not loaded as tags, and
    // DATA counts as one.
    ASSERT_EQ(again.nTags(), 3u);
    EXPECT_EQ(again[0u].name, "HdSize");
    EXPECT_EQ(again[1u].value, "IMG");
    EXPECT_EQ(again[2u].name, "DATA");
    EXPECT_EQ(again.GetDataPosition(), position);
  }
}

// A file of header plus data; the data is returned for comparing after a save.
std::string MakeFile(const std::string& path, bool reserve, size_t dataBytes) {
  CSAFFile h = Image();
  EXPECT_TRUE(h.Save(path, reserve));
  std::string data(dataBytes, '\0');
  // The step of 7 gives 256 different bytes before the pattern repeats, so data moved by a wrong,
  // small offset does not compare equal.
  for (size_t i = 0; i < dataBytes; ++i) data[i] = static_cast<char>(i * 7 + 3);
  WriteAll(path, ReadAll(path) + data);
  return data;
}

TEST_F(SAFFile, InPlaceRulesKeepSpareBytesBetween16And4096) {
  struct Case {
    const char* what;
    int growBy;                // bytes added to the header (negative: removed)
    uint32_t expectPosition;   // data position after the in-place save
  };
  // The header is 31 bytes with 2048 spare: 2032 more keep 16 spare, 2033 leave 15.
  const Case cases[] = {
      {"20 bytes longer value stays", 20, 2079},
      {"exactly 16 spare bytes stay", 2032, 2079},
      {"15 spare bytes move the data", 2033, 31 + 2033 + 2048},
  };
  for (const Case& c : cases) {
    const std::string path = Path("grow.saf");
    // With 5000 bytes of data and a move of 2033 the old and new ranges overlap, so a move that
    // overwrites bytes it has not yet read shows up in the comparison.
    const std::string data = MakeFile(path, true, 5000);
    CSAFFile h;
    ASSERT_TRUE(h.Load(path));
    Grow(h, static_cast<size_t>(c.growBy));
    ASSERT_TRUE(h.Save()) << c.what;
    EXPECT_EQ(h.GetDataPosition(), c.expectPosition) << c.what;
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.substr(h.GetDataPosition()), data) << c.what;
    CSAFFile again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.GetDataPosition(), c.expectPosition) << c.what;
    EXPECT_EQ(again.HeaderSize(), h.HeaderSize()) << c.what;
  }
}

TEST_F(SAFFile, ExactlySixteenSpareBytesMakeOneShortPadLine) {
  const std::string path = Path("sixteen.saf");
  MakeFile(path, true, 10);
  CSAFFile h;
  ASSERT_TRUE(h.Load(path));
  Grow(h, 2032);
  ASSERT_TRUE(h.Save());
  const std::string bytes = ReadAll(path);
  // The last 22 bytes before the data are the 16 spare bytes as one pad line and the 6 bytes of
  // the DATA line.
  EXPECT_EQ(bytes.substr(2079 - 22, 22), "saf_padding Th\r\nDATA\r\n");
}

TEST_F(SAFFile, ShrinkingPastTheLimitTrimsTo2048Spare) {
  const std::string path = Path("shrink.saf");
  CSAFFile h = Image();
  // The data starts at 31 + 3570 + 2048 = 5649. With the added tags gone 5618 bytes would be
  // spare, more than 4096, so the save pulls the data forward to 2079.
  Grow(h, 3570);
  ASSERT_TRUE(h.Save(path, true));
  const std::string data = "payload bytes";
  WriteAll(path, ReadAll(path) + data);
  ASSERT_TRUE(h.Load(path));
  while (h.nTags() > 3) ASSERT_TRUE(h.RemoveTag(2u));
  ASSERT_TRUE(h.Save());
  EXPECT_EQ(h.GetDataPosition(), 31u + 2048u);
  EXPECT_EQ(ReadAll(path).substr(h.GetDataPosition()), data);
  // A smaller shrink that leaves at most 4096 spare bytes does not move the data.
  CSAFFile k = Image();
  // Here the data starts at 31 + 1020 + 2048 = 3099, and removing the tags leaves 3068 spare
  // bytes, which is within the limit.
  Grow(k, 1020);
  ASSERT_TRUE(k.Save(path, true));
  WriteAll(path, ReadAll(path) + data);
  ASSERT_TRUE(k.Load(path));
  const uint32_t before = k.GetDataPosition();
  while (k.nTags() > 3) k.RemoveTag(2u);
  ASSERT_TRUE(k.Save());
  EXPECT_EQ(k.GetDataPosition(), before);
}

TEST_F(SAFFile, NothingBehindTheHeaderIsTruncatedToIt) {
  const std::string path = Path("empty.saf");
  CSAFFile h = Image();
  ASSERT_TRUE(h.Save(path, true));
  ASSERT_TRUE(h.Load(path));
  // The file holds 2079 bytes and no data, so there is nothing to keep in place and the save drops
  // the whole reserve.
  ASSERT_TRUE(h.Save());
  EXPECT_EQ(h.GetDataPosition(), 31u);
  EXPECT_EQ(ReadAll(path).size(), 31u);
}

TEST_F(SAFFile, SavingUnderANewNameCarriesTheData) {
  const std::string path = Path("src.saf");
  const std::string data = MakeFile(path, false, 3000);
  CSAFFile h;
  ASSERT_TRUE(h.Load(path));
  h.SetTagValue("Extra", "1");
  const std::string copy = Path("copy.saf");
  ASSERT_TRUE(h.Save(fileSystem(), copy, false));
  EXPECT_EQ(h.GetFilename(), copy);
  // The "Extra 1" line adds 9 bytes. The 2048 spare bytes are expected although the last argument
  // of Save is false.
  EXPECT_EQ(h.GetDataPosition(), 31u + 9u + 2048u);
  EXPECT_EQ(ReadAll(copy).substr(h.GetDataPosition()), data);
  EXPECT_EQ(ReadAll(path).size(), 31u + 3000u) << "the source is left alone";

  // The same path in other letter case is the same file: saved in place.
  CSAFFile same;
  ASSERT_TRUE(same.Load(copy));
  same.SetTagValue("Extra", "2");
  std::string upper = copy;
  // The path ends in the 8 characters "copy.saf", so this changes just the letter case of the base
  // name.
  upper.replace(upper.size() - 8, 4, "COPY");
  ASSERT_TRUE(same.Save(fileSystem(), upper, true));
  EXPECT_FALSE(fileSystem()->FileExists(upper));
  EXPECT_EQ(same.GetDataPosition(), h.GetDataPosition());
}

TEST_F(SAFFile, FailedSavesLeaveBindingAndFile) {
  const std::string path = Path("kept.saf");
  MakeFile(path, true, 100);
  CSAFFile h;
  ASSERT_TRUE(h.Load(path));
  const std::string before = ReadAll(path);
  h.SetTagValue("New", "1");
  // The folder does not exist, so the target cannot be created. The object must still point at its
  // old file, with the old position, although its tags have already changed.
  EXPECT_FALSE(h.Save(fileSystem(), Path("missing/dir/x.saf"), true));
  EXPECT_EQ(h.GetFilename(), path);
  EXPECT_EQ(h.GetDataPosition(), 2079u);
  EXPECT_EQ(ReadAll(path), before);
  // An in-place save of a file that went away fails and keeps the binding.
  fileSystem()->RemoveFile(path);
  EXPECT_FALSE(h.Save());
  EXPECT_EQ(h.GetFilename(), path);
  CSAFFile unbound = Image();
  // Without a file system the save fails, and a header that had no file name must not pick one up
  // from the attempt.
  EXPECT_FALSE(unbound.Save(nullptr, Path("y.saf"), true));
  EXPECT_TRUE(unbound.GetFilename().empty());
}

// Loading from bytes.
struct LoadCase {
  const char* what;
  std::string bytes;
  bool ok;
  std::vector<std::pair<std::string, std::string>> tags;
  uint32_t position;
};

TEST(SAFFileLoad, Table) {
  const std::string over(511, 'x');
  // The position is where the header ends in the input. For "HdSize 31" the lines of 11, 12 and 8
  // bytes fill the stated size, so "After 2" belongs to the data, and a DATA tag is added in
  // memory. The longest readable line is 512 bytes with its CR LF; one byte more ends the header
  // at 13.
  const LoadCase cases[] = {
      {"mixed case signature", "hDsIzE auto\r\nA 1\r\nDATA\r\nzz", true,
       {{"hDsIzE", "auto"}, {"A", "1"}, {"DATA", ""}}, 24},
      {"leading space", " HdSize auto\r\nDATA\r\n", false, {}, 0},
      {"too short", "HdSi", false, {}, 0},
      {"numeric size 31 without DATA", "HdSize 31\r\nKeyWrd IMG\r\nNext 1\r\nAfter 2\r\n", true,
       {{"HdSize", "Auto"}, {"KeyWrd", "IMG"}, {"Next", "1"}, {"DATA", ""}}, 31},
      {"spaces around the value", "HdSize auto\r\nKeyWrd   IMG  \r\nDATA\r\n", true,
       {{"HdSize", "auto"}, {"KeyWrd", "IMG"}, {"DATA", ""}}, 35},
      {"one word and a tab", "HdSize auto\nWord\nA\tB 1\nDATA\n", true,
       {{"HdSize", "auto"}, {"Word", ""}, {"A\tB", "1"}, {"DATA", ""}}, 28},
      {"pad lines are dropped", "HdSize auto\r\nsaf_padding xx\r\nSAF_PADDING\r\nDATA\r\n", true,
       {{"HdSize", "auto"}, {"DATA", ""}}, 48},
      {"auto header reaching the end keeps its last tag", "HdSize auto\r\nLast 5", true,
       {{"HdSize", "auto"}, {"Last", "5"}, {"DATA", ""}}, 19},
      {"a 512-byte line is read", "HdSize auto\r\nL" + over.substr(0, 509) + "\r\nDATA\r\n", true,
       {{"HdSize", "auto"}, {"L" + over.substr(0, 509), ""}, {"DATA", ""}}, 13 + 512 + 6},
      {"a 513-byte line ends the header", "HdSize auto\r\nL" + over.substr(0, 510) + "\r\nDATA\r\n", true,
       {{"HdSize", "auto"}, {"DATA", ""}}, 13},
      {"first tag not HdSize", "HDSizeX auto\r\nDATA\r\n", false, {{"HDSizeX", "auto"}, {"DATA", ""}}, 20},
      {"size that is no number", "HdSize many\r\nDATA\r\n", false, {}, 13},
      {"size beyond 32 bits", "HdSize 99999999999\r\nDATA\r\n", false, {}, 20},
      {"CR ends the text of a line", "HdSize auto\r\nA 1\rjunk\r\nDATA\r\n", true,
       {{"HdSize", "auto"}, {"A", "1"}, {"DATA", ""}}, 29},
  };
  for (const LoadCase& c : cases) {
    CMemFile file;
    file.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    file.SeekToBegin();
    CSAFFile h;
    EXPECT_EQ(h.Load(&file), c.ok) << c.what;
    EXPECT_EQ(h.GetDataPosition(), c.position) << c.what;
    // A failed load that lists tags is still compared: with "HDSizeX" the signature fits and the
    // lines are read, but the first tag name is wrong.
    if (!c.ok && c.tags.empty()) continue;
    ASSERT_EQ(h.nTags(), c.tags.size()) << c.what;
    for (unsigned i = 0; i < h.nTags(); ++i) {
      EXPECT_EQ(h[i].name, c.tags[i].first) << c.what;
      EXPECT_EQ(h[i].value, c.tags[i].second) << c.what;
    }
  }
}

TEST_F(SAFFile, LoadedOlderHeaderSavesWithAllItsTags) {
  const std::string path = Path("old.saf");
  // This header is 22 bytes long and has no DATA line, so the saved one needs 6 more bytes and
  // must not lose the last tag to make room.
  WriteAll(path, "HdSize auto\r\nKeep me\r\n");
  CSAFFile h;
  ASSERT_TRUE(h.Load(path));
  ASSERT_TRUE(h.Save());
  CSAFFile again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_EQ(again.GetTagValue("Keep").value_or(""), "me");
}

TEST_F(SAFFile, IsSAFFileLooksAtTheSignature) {
  WriteAll(Path("a"), "HDSIZE x");
  // The signature is six characters in any letter case, so five are too few.
  WriteAll(Path("b"), "HDSiz");
  EXPECT_TRUE(CSAFFile::IsSAFFile(fileSystem(), Path("a")));
  EXPECT_FALSE(CSAFFile::IsSAFFile(fileSystem(), Path("b")));
  EXPECT_FALSE(CSAFFile::IsSAFFile(fileSystem(), Path("none")));
}

TEST(SAFFileTags, EditsAndTypedView) {
  CSAFFile h;
  EXPECT_FALSE(h.SetTagValue("A", "1")) << "no tags at all";
  EXPECT_FALSE(h.AddTag("A", "1"));
  h.New(false);
  EXPECT_TRUE(h.SetTagValue("A", "1"));
  // AddTag does not replace a tag whose name differs only in case; both stay, in order, ahead of
  // DATA.
  EXPECT_TRUE(h.AddTag("a", "2"));
  ASSERT_EQ(h.nTags(), 4u);
  EXPECT_EQ(h[1u].value, "1");
  EXPECT_EQ(h[2u].value, "2");
  EXPECT_EQ(h[3u].name, "DATA");
  EXPECT_EQ(h["missing"].ToLong(7), 7);
  // Leading blanks are skipped and reading stops at the first character that is no digit. Text
  // without a number, or with one too large, gives the caller's default, as a missing tag does.
  h["n"] = " 42abc";
  EXPECT_EQ(h["N"].ToLong(7), 42);
  h["n"] = "abc";
  EXPECT_EQ(h["n"].ToLong(7), 7);
  h["n"] = "99999999999";
  EXPECT_EQ(h["n"].ToLong(7), 7);
  h["d"] = 0.1;
  EXPECT_EQ(h["d"].ToString(), "0.1");
  EXPECT_DOUBLE_EQ(h["d"].ToDouble(5), 0.1);
  h["i"] = -3;
  EXPECT_EQ(h["i"].ToString(), "-3");
  EXPECT_TRUE(h["i"].Exists());
  EXPECT_FALSE(h["j"].Exists());
  EXPECT_EQ(h[h.nTags() - 1].name, "DATA");

  CSAFFile copy;
  h.MakeDuplicate(copy);
  EXPECT_EQ(copy.nTags(), h.nTags());
  EXPECT_EQ(copy[0u].value, "auto");
}

std::vector<std::string> Names(const CSAFFile& h) {
  std::vector<std::string> names;
  for (unsigned i = 0; i < h.nTags(); ++i) names.push_back(h[i].name);
  return names;
}

TEST(SAFFileTags, GroupSort) {
  // The start order is HdSize, B, group, A, DATA, so the group line has one tag on each side.
  auto make = [] {
    CSAFFile h;
    h.New(false);
    h.AddTag("B", "");
    h.AddTag("group", "Data Tags");
    h.AddTag("A", "");
    return h;
  };
  using V = std::vector<std::string>;
  CSAFFile bubbled = make();
  bubbled.BubbleGroups();
  EXPECT_EQ(Names(bubbled), (V{"HdSize", "group", "B", "A", "DATA"}));
  CSAFFile plain = make();
  plain.SortByGroups(false);
  EXPECT_EQ(Names(plain), (V{"HdSize", "group", "B", "A", "DATA"}));
  CSAFFile regrouped = make();
  regrouped.SortByGroups(true);
  // Regrouping adds a "Group" tag of its own with the value "Misc Tags" and puts A and B below it
  // in name order, while the existing group stays in front without tags.
  EXPECT_EQ(Names(regrouped), (V{"HdSize", "group", "Group", "A", "B", "DATA"}));
  EXPECT_EQ(regrouped[2u].value, "Misc Tags");
}

TEST(SAFFileUpdate, WritesIntoAnOpenFileAndGrowsInPlace) {
  CMemFile file;
  CSAFFile h = Image();
  unsigned position = 0;
  ASSERT_TRUE(h.SaveTo(&file, position, true));
  EXPECT_EQ(position, 2079u);
  const std::string frames = "0123456789";
  file.SeekToEnd();
  file.Write(frames.data(), 10);
  // The new line takes 7 + 3000 + 2 = 3009 bytes, more than the 2048 in reserve, so Update has to
  // move the frames.
  h.SetTagValue("Frames", std::string(3000, '1'));
  // position goes in as the present start of the data, 2079, and comes back as the new one, 5088.
  // The check seeks there directly; a reload would stop at the Frames line, which is over 512
  // bytes.
  ASSERT_TRUE(h.Update(&file, position, true));
  EXPECT_EQ(position, 31u + 3009u + 2048u);
  std::string tail(10, '\0');
  file.Seek(position, 1);
  file.Read(tail.data(), 10);
  EXPECT_EQ(tail, frames);
}

}  // namespace
}  // namespace zvk
