// The tag dictionary: the empty process-wide instance, both file forms and their version
// rules, pattern lookups, placeholder values and tag order; and the tag list.

#include "zvk/reduce/TagFile.h"

#include <gtest/gtest.h>

#include "zvk/MemFile.h"
#include "zvk/reduce/TagArray.h"

namespace zvk {
namespace {

// The size is taken from the stream and the position rewound before reading, because a save leaves
// the position behind the last byte. The string is built by length, so zero bytes in the binary
// form survive.
std::string Bytes(CMemFile& file) {
  std::string s(static_cast<size_t>(file.GetSize()), '\0');
  file.SeekToBegin();
  file.Read(s.data(), static_cast<uint32_t>(s.size()));
  return s;
}

// Rewinds after writing so that a loader starts at the first byte. The length comes from the
// string, so embedded zeros are passed on.
CMemFile FromBytes(const std::string& bytes) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.SeekToBegin();
  return file;
}

// Sets the name and type alone; tests change further fields on the returned entry before adding
// it.
CTagEntry Entry(const std::string& name, CTagEntry::DATA_TYPE type) {
  CTagEntry e;
  e.SetName(name);
  e.SetDataType(type);
  return e;
}

// Through one form and back.
CTagFile RoundTrip(CTagFile& dict, bool xml) {
  // The same Load call reads both forms, so this also checks that it tells them apart by content.
  // The rewind is needed because saving leaves the stream at its end. Expectations here don't stop
  // the test, so callers check the entry count themselves.
  CMemFile file;
  EXPECT_TRUE(xml ? dict.SaveXML(&file) : dict.Save(&file));
  file.SeekToBegin();
  CTagFile back;
  EXPECT_TRUE(back.Load(&file));
  return back;
}

TEST(TagFile, EmptyDictionary) {
  // This instance is shared by the whole process, so a test that added entries to it would break
  // the zero count expected below.
  CTagFile& global = *GetTagFile();
  EXPECT_EQ(GetTagFile(), &global);
  // The 5 is a marker: a failed lookup must leave the caller's index as it was.
  unsigned index = 5;
  EXPECT_FALSE(global.FindTag("KeyWrd", index));
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(global.nTagEntries(), 0u);
  // Index 0 is already past the end here, and a default entry is expected in place of an error.
  const CTagEntry& d = global.GetTagEntry(0);
  EXPECT_TRUE(d.GetName().empty());
  EXPECT_EQ(d.GetDataType(), CTagEntry::Text);
  EXPECT_EQ(d.GetLocation(), CTagEntry::Header);
  // In ASCII order "a" (97) comes after "B" (66), so -1 shows that case is ignored even with no
  // entries to match.
  EXPECT_EQ(global.CompareTags("a", "B"), -1);

  CTagFile empty;
  CMemFile binary;
  ASSERT_TRUE(empty.Save(&binary));
  // Nine bytes: the magic, version 3 and a four-byte count of zero. The explicit length is needed
  // because the literal would otherwise end at its first zero.
  EXPECT_EQ(Bytes(binary), std::string("TAGF\x03\0\0\0\0", 9));
  CMemFile xml;
  ASSERT_TRUE(empty.SaveXML(&xml));
  const std::string text = Bytes(xml);
  EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\""), std::string::npos) << text;
  EXPECT_NE(text.find("TagFile"), std::string::npos) << text;
}

TEST(TagFile, FormsKeepWhatEachCarries) {
  struct Case {
    const char* what;
    CTagEntry::DATA_TYPE type;
    CTagEntry::TEXT_VALUES_MODE mode;
    double low;
    double high;
    // low, high and text-value count after the binary form; the XML form keeps all.
    double binLow;
    double binHigh;
    unsigned binValues;
  };
  // The binary form cuts Int16 bounds towards zero, so -1.9 and 1.9 return as -1 and 1, and it
  // carries the text values only when their mode is not Disabled. Two values are added in each
  // case, so binValues is 0 or 2 by mode alone.
  const Case cases[] = {
      {"Flt32 loses its bounds", CTagEntry::Flt32, CTagEntry::Disabled, 1.5, 2.5, 0, 0, 0},
      {"Flt64 keeps its bounds", CTagEntry::Flt64, CTagEntry::Disabled, 1.5, 2.5, 1.5, 2.5, 0},
      {"Int16 bounds are whole", CTagEntry::Int16, CTagEntry::Disabled, -1.9, 1.9, -1, 1, 0},
      {"Int32 with suggestions", CTagEntry::Int32, CTagEntry::UseAsSuggestions, 0, 10, 0, 10, 2},
      {"Text with values disabled", CTagEntry::Text, CTagEntry::Disabled, 0, 0, 0, 0, 0},
      {"Text used as bounds", CTagEntry::Text, CTagEntry::UseAsBounds, 0, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    CTagEntry e = Entry("Tag", c.type);
    e.SetTextValuesMode(c.mode);
    e.SetNumericBounds(true, c.low, c.high);
    e.AddTextValue("one");
    e.AddTextValue("two");
    // The nonzero codes make a field that is dropped and read back as zero show up.
    e.SetCategory(static_cast<CTagEntry::CATEGORY>(6));
    e.SetUnits(static_cast<CTagEntry::UNITS>(15));
    e.SetWriteMode(CTagEntry::ReadOnly);
    e.SetLocation(CTagEntry::Include);
    CTagFile dict;
    ASSERT_TRUE(dict.AddTagEntry(e));
    // Both passes save the same dictionary, so the binary save must leave it unchanged for the XML
    // save that follows.
    for (bool xml : {false, true}) {
      CTagFile back = RoundTrip(dict, xml);
      ASSERT_EQ(back.nTagEntries(), 1u) << c.what;
      const CTagEntry& r = back[0];
      bool use = false;
      // No case uses -7 as a bound, so a getter that left its outputs untouched would be caught.
      // The use flag must survive even where the Flt32 bounds themselves are lost.
      double low = -7;
      double high = -7;
      r.GetNumericBounds(use, low, high);
      EXPECT_TRUE(use) << c.what;
      EXPECT_EQ(r.GetDataType(), c.type) << c.what;
      EXPECT_EQ(r.GetTextValuesMode(), c.mode) << c.what;
      EXPECT_EQ(low, xml ? c.low : c.binLow) << c.what << xml;
      EXPECT_EQ(high, xml ? c.high : c.binHigh) << c.what << xml;
      EXPECT_EQ(r.nTextValues(), xml ? 2u : c.binValues) << c.what << xml;
      EXPECT_EQ(r.GetCategory(), 6) << c.what;
      EXPECT_EQ(r.GetUnits(), 15) << c.what;
      EXPECT_EQ(r.GetWriteMode(), CTagEntry::ReadOnly) << c.what;
      EXPECT_EQ(r.GetLocation(), CTagEntry::Include) << c.what;
    }
  }
  CTagEntry e = Entry("S", CTagEntry::Int32);
  e.SetTextValuesMode(CTagEntry::UseAsSuggestions);
  // Type and text-value mode share one number: 5 for Int32 plus 0x4000 for suggestions. The
  // damaged-file test below sets the same high bit to announce a list of values.
  EXPECT_EQ(e.Flags(), 0x4005);
}

TEST(TagFile, BinaryVersionsAndDamage) {
  // One entry "Ab", flags Text, description "d", then the version's single bytes.
  auto file = [](char version, const std::string& fields) {
    // Numbers are little-endian, and explicit lengths keep their zero bytes. Offsets: magic 0,
    // version 4, entry count 5, name length 9, name 13, flags 15, description length 17,
    // description 21, version fields 22. The "huge value count" case relies on these when it
    // replaces two bytes at 15.
    return std::string("TAGF") + version + std::string("\x01\0\0\0", 4) + std::string("\x02\0\0\0Ab", 6) +
           std::string("\x01\0", 2) + std::string("\x01\0\0\0d", 5) + fields;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    int category, units, writeMode, location;
  };
  // Version 1 stores category and write mode, version 2 puts units between them, and version 3
  // appends the location. Version 0 stores none of these, yet its location reads as 1, not 0. The
  // huge counts and lengths have no data behind them and must end in a refusal.
  const Case cases[] = {
      {"version 0", file(0, ""), true, 0, 0, 0, 1},
      {"version 1", file(1, "\x05\x02"), true, 5, 0, 2, 0},
      {"version 2", file(2, "\x05\x07\x02"), true, 5, 7, 2, 0},
      {"version 3", file(3, "\x05\x07\x02\x02"), true, 5, 7, 2, 2},
      {"version 4", file(4, "\x05\x07\x02\x02"), false, 0, 0, 0, 0},
      {"wrong magic", "TAGX" + file(3, "\x05\x07\x02\x02").substr(4), false, 0, 0, 0, 0},
      {"short magic", "TAG", false, 0, 0, 0, 0},
      {"truncated entry", file(3, "\x05\x07"), false, 0, 0, 0, 0},
      {"huge count", std::string("TAGF\x03\xff\xff\xff\xff", 9), false, 0, 0, 0, 0},
      {"huge name length", std::string("TAGF\x03\x01\0\0\0\xff\xff\xff\x7f", 13), false, 0, 0, 0, 0},
      {"huge value count", file(3, std::string("\x05\x07\x02\x02", 4)).replace(15, 2, std::string("\x01\x40", 2)) +
                               std::string("\xff\xff\xff\xff", 4),
       false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CMemFile in = FromBytes(c.bytes);
    CTagFile dict;
    // Calls the binary reader directly, so a wrong magic is judged by it and not by the choice of
    // form in Load.
    EXPECT_EQ(dict.LoadBinary(&in), c.ok) << c.what;
    if (!c.ok) {
      // A refusal must leave no half-read entry behind, even when the data ends inside the entry
      // as in "truncated entry".
      EXPECT_EQ(dict.nTagEntries(), 0u) << c.what;
      continue;
    }
    ASSERT_EQ(dict.nTagEntries(), 1u) << c.what;
    EXPECT_EQ(dict[0].GetName(), "Ab");
    EXPECT_EQ(dict[0].GetDescription(), "d");
    EXPECT_EQ(dict[0].GetCategory(), c.category) << c.what;
    EXPECT_EQ(dict[0].GetUnits(), c.units) << c.what;
    EXPECT_EQ(dict[0].GetWriteMode(), c.writeMode) << c.what;
    EXPECT_EQ(dict[0].GetLocation(), c.location) << c.what;
  }
}

TEST(TagFile, XmlVocabularyAndDamage) {
  CTagEntry e = Entry("L", CTagEntry::Text);
  // Codes 9 and 40 have no name of their own; saving must write the fallback names checked below,
  // not fail or write numbers.
  e.SetLocation(static_cast<CTagEntry::LOCATION>(9));
  e.SetCategory(static_cast<CTagEntry::CATEGORY>(40));
  CTagFile dict;
  dict.AddTagEntry(e);
  CMemFile xml;
  ASSERT_TRUE(dict.SaveXML(&xml));
  const std::string text = Bytes(xml);
  EXPECT_NE(text.find("Location=\"Include\""), std::string::npos) << text;
  EXPECT_NE(text.find("Category=\"Misc Tags\""), std::string::npos) << text;

  struct Case {
    const char* what;
    const char* text;
    bool ok;
    unsigned entries;
  };
  // Well-formed XML is not enough: the root must be TagFile. Inside it, unknown elements and
  // unknown attribute words are tolerated.
  const Case cases[] = {
      {"unknown location reads as Header", "<TagFile><TagEntry Name=\"A\" Location=\"Nowhere\"/></TagFile>", true, 1},
      {"other children are skipped", "<TagFile><Other/><TagEntry Name=\"A\"/></TagFile>", true, 1},
      {"no TagFile root", "<Tags><TagEntry Name=\"A\"/></Tags>", false, 0},
      {"not XML", "<TagFile><TagEntry", false, 0},
  };
  for (const Case& c : cases) {
    CMemFile in = FromBytes(c.text);
    CTagFile d;
    EXPECT_EQ(d.Load(&in), c.ok) << c.what;
    EXPECT_EQ(d.nTagEntries(), c.entries) << c.what;
    if (c.entries > 0) {
      // The second case has no Location attribute at all, so an absent one also reads as Header.
      EXPECT_EQ(d[0].GetLocation(), CTagEntry::Header) << c.what;
    }
  }
}

TEST(TagFile, PatternsLookupsAndOrder) {
  CTagFile dict;
  for (const char* name : {"Coeff%d%_%d%", "Pos%3%", "Zero%0%", "Plain"}) dict.AddTagEntry(Entry(name, CTagEntry::Flt64));
  // Names are unique without regard to case, so the entry is refused although its type differs
  // from that of "Plain".
  EXPECT_FALSE(dict.AddTagEntry(Entry("PLAIN", CTagEntry::Text)));
  // Sorting can move entries, so the lookups below compare the name found at the returned index,
  // never a fixed position.
  dict.Sort();
  struct Case {
    const char* name;
    bool found;
    const char* entry;
  };
  // %d% takes one or more digits, so "Coeff_1" fails for want of a first number. %3% takes exactly
  // three: "Pos012" matches, "Pos12" and "Pos0123" do not. %0% does not match "Zero0", and a plain
  // name must match in full.
  const Case cases[] = {
      {"coeff3_12", true, "Coeff%d%_%d%"}, {"Coeff_1", false, ""}, {"Pos012", true, "Pos%3%"},
      {"Pos0123", false, ""},              {"Pos12", false, ""},   {"Zero0", false, ""},
      {"plain", true, "Plain"},            {"Plainer", false, ""},
  };
  for (const Case& c : cases) {
    unsigned index = 0;
    EXPECT_EQ(dict.FindTag(c.name, index), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(dict[index].GetName(), c.entry) << c.name;
    }
  }
  unsigned index = 0;
  ASSERT_TRUE(dict.FindTag("Pos010", index));
  std::vector<int> values;
  EXPECT_TRUE(dict.GetVars("Pos010", index, values));
  EXPECT_EQ(values, std::vector<int>{8}) << "zero-padded captures read octal";
  // Emptied so that the 8 from the previous capture cannot mix with the next result.
  values.clear();
  // The leading zero selects octal, and 8 is no octal digit, so reading "008" stops after the
  // zeros and gives 0.
  ASSERT_TRUE(dict.FindTag("Pos008", index));
  dict.GetVars("Pos008", index, values);
  EXPECT_EQ(values, std::vector<int>{0});
  // The last placeholder counts most.
  EXPECT_LT(dict.CompareTags("Coeff9_1", "Coeff1_2"), 0);
  // The last numbers are equal here, so the first ones decide: 2 is greater than 1. In the
  // comparison above, 1 against 2 at the end outweighs 9 against 1 at the front.
  EXPECT_GT(dict.CompareTags("Coeff2_2", "Coeff1_2"), 0);
  EXPECT_EQ(dict.CompareTags("COEFF1_2", "coeff1_2"), 0);

  CTagFile unclosed;
  // The placeholder lacks its closing percent sign, so no value can be captured. Index 0 is passed
  // directly, without a lookup, as this is the only entry.
  unclosed.AddTagEntry(Entry("Bad%d", CTagEntry::Text));
  values.clear();
  EXPECT_FALSE(unclosed.GetVars("Bad1", 0, values));

  CTagEntry comment = Entry("Note%d%", CTagEntry::Text);
  // IsComment goes by the category of the entry that the name matches, so "Note4" must first be
  // resolved through the pattern.
  comment.SetCategory(CTagEntry::CommentTags);
  dict.AddTagEntry(comment);
  dict.Sort();
  EXPECT_TRUE(dict.IsComment("Note4"));
  EXPECT_FALSE(dict.IsComment("Plain"));
}

TEST(TagFile, StringConverters) {
  EXPECT_EQ(CTagEntry::UnitsToStr(static_cast<CTagEntry::UNITS>(19)), "Kilometers");
  // Code 19 still has a name; 20 falls back to "None".
  EXPECT_EQ(CTagEntry::UnitsToStr(static_cast<CTagEntry::UNITS>(20)), "None");
  EXPECT_EQ(CTagEntry::LocationToStr(static_cast<CTagEntry::LOCATION>(3)), "Include");
  CTagEntry::CATEGORY c{};
  EXPECT_TRUE(CTagEntry::StrToCategory("kfx tags", c));
  EXPECT_EQ(c, 16);
  // A part of a name is refused. The variable still holds 16 from the call before, so the 0
  // expected next shows that a failure resets the output.
  EXPECT_FALSE(CTagEntry::StrToCategory("kfx", c));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(CTagEntry::StrToWriteMode("READ ONLY"), CTagEntry::ReadOnly);
}

TEST(TagArray, ListBehaviour) {
  CTagArray tags;
  EXPECT_EQ(tags.FindTag("a"), CTagArray::npos);
  EXPECT_FALSE(tags.Exists("a"));
  EXPECT_EQ(tags.GetTagValue("a"), "");
  tags.Set("One", "1");
  tags.Set("Two", "2");
  tags.Set("Three", "3");
  // Index 3 is one past the last tag and -1 is before the first; both must give an empty tag.
  EXPECT_TRUE(tags[3].name.empty());
  EXPECT_TRUE(tags[-1].name.empty());
  EXPECT_EQ(tags[2].name, "Three");
  // The name is matched without regard to case and the value replaced in place: the count stays at
  // 3 and the first spelling, "One", is kept.
  tags.SetTagValue("ONE", "x");
  EXPECT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags[0].name, "One");
  EXPECT_EQ(tags[0].value, "x");
  // Indexing by an absent name adds that tag, even when nothing is assigned to it.
  tags["Four"];
  EXPECT_EQ(tags.size(), 4u);
  tags["i"] = -7;
  EXPECT_EQ(tags.Get("i"), "-7");
  tags["d"] = 0.5;
  EXPECT_EQ(tags.Get("d"), "0.5");
  // Assigning again replaces the text, and a whole double is written without a decimal point.
  tags["d"] = 100.0;
  EXPECT_EQ(tags.Get("d"), "100");
  // Removal ignores case and closes the gap, so "Three" moves from position 2 to 1. Removing an
  // absent name changes nothing.
  tags.Remove("two");
  tags.Remove("absent");
  EXPECT_EQ(tags[1].name, "Three");
}

}  // namespace
}  // namespace zvk
