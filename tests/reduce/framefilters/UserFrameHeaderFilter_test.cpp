// The fixed (User) and variable (VarUser) user-defined frame headers: layouts derived from
// frame information, their configurations, the header writers and the decoders.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/MemFile.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/UserFrameHeaderFilter.h"
#include "zvk/reduce/VariableUserFrameHeaderFilter.h"

namespace zvk::reduce {
namespace {

using Bytes = std::vector<uint8_t>;

// Checks two filters that pack frame information entries into binary headers and unpack them
// again. Both follow one path: CreateConfig derives a field layout from the entries and serializes
// it, WriteFrameHeader encodes the values by that layout, and a second filter given the
// configuration through SetConfig decodes the header in ParseReduceObjects. A filter therefore
// needs a layout, from CreateConfig or SetConfig, before it can write or read fields. The helpers
// build configurations byte by byte, so malformed and older ones can be tested without the
// writers.
Bytes Content(CMemFile& file) { return Bytes(file.data(), file.data() + file.size()); }

// Little-endian configuration pieces.
void U32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// A text is stored as its 32-bit byte count followed by the bytes, with no terminator; an empty
// text is thus four zero bytes.
void Str(Bytes& b, const std::string& s) {
  U32(b, uint32_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// The shared record sits at stream 0 under preset 2. CreateConfig finds it by stream alone, while
// a decoding test has to set preset to 2 for the values to reach this same record.
struct SUserFixture : ::testing::Test {
  CReduceObjectArray records;
  std::shared_ptr<CFrameInfoReduceObject> info = records.GetFrameInfoForStream(0, 2, true);
  uint8_t preset = 0;
};

// The type text decides first, without regard to case, and "Counter" then widens an integer from 4
// to 8 bytes. "ascii" gives way to a unit such as IRIG or flag, and an empty type leaves the
// choice to the unit. Plain texts get 32 bytes up to the 16 characters tried here, and 64 bytes at
// 17 and 20.
TEST_F(SUserFixture, LayoutsDeriveFromTheEntriesTypeAndUnitTexts) {
  struct SCase {
    const char* type;
    const char* unit;
    const char* value;
    uint32_t code, size, varCode;
  } cases[] = {
      {"int", "Counter", "7", 1, 8, 4},  {"Integer", "", "7", 1, 4, 3},      {"FLOAT", "K", "1.5", 3, 4, 9},
      {"bool", "", "T", 0, 1, 0},        {"ascii", "IRIG", "", 5, 8, 12},    {"ascii", "flag", "", 0, 1, 0},
      {"", "IRIG", "", 5, 8, 12},        {"", "Flag", "", 0, 1, 0},          {"", "counter", "", 2, 8, 8},
      {"", "int", "", 1, 4, 3},          {"", "seconds", "", 3, 4, 9},       {"ascii", "", "", 4, 32, 11},
      {"ascii", "", "0123456789abcdefghij", 4, 64, 11},                      {"", "", "0123456789abcdef", 4, 32, 11},
      {"", "", "0123456789abcdef0", 4, 64, 11},
  };
  // Joining type, unit and value gives each case a name of its own, so field i of the layouts
  // belongs to case i.
  for (const SCase& c : cases) info->extra.Add(std::string("E") + c.type + c.unit + c.value, c.value, c.unit, c.type);
  CUserFrameHeaderFilter user;
  CMemFile config;
  uint32_t headerSize = 0, configSize = 0;
  ASSERT_TRUE(user.CreateConfig(0, records, &config, headerSize, configSize));
  CVariableUserFrameHeaderFilter varUser;
  CMemFile varConfig;
  uint32_t varSize = 0;
  ASSERT_TRUE(varUser.CreateConfig(0, records, &varConfig, varSize));
  ASSERT_EQ(user.fields().size(), std::size(cases));
  uint32_t sum = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(user.fields()[i].typeCode, cases[i].code) << i;
    EXPECT_EQ(user.fields()[i].size, cases[i].size) << i;
    EXPECT_EQ(varUser.fields()[i].typeCode, cases[i].varCode) << i;
    sum += cases[i].size;
  }
  // Fields are packed without padding, so the header is the plain sum of their sizes: 243 bytes
  // for these 15 cases.
  EXPECT_EQ(headerSize, sum);
  EXPECT_EQ(configSize, config.size());
  EXPECT_EQ(Content(config)[0], 0x01);  // version 0x10001
  EXPECT_EQ(Content(config)[2], 0x01);
  EXPECT_EQ(varSize, varConfig.size());
  // Another call appends its fields after the first ones.
  CMemFile again;
  ASSERT_TRUE(user.CreateConfig(0, records, &again, headerSize, configSize));
  EXPECT_EQ(user.fields().size(), 2 * std::size(cases));
  // The reported size covers the fields of both calls, 486 bytes, so a filter object that is used
  // for a second configuration does not start afresh.
  EXPECT_EQ(headerSize, 2 * sum);
}

TEST_F(SUserFixture, FixedConfigurationsLoadAndAreRefused) {
  CUserFrameHeaderFilter user;
  // Version 0x10000 stores three texts per field and no type text. The loader derives that text
  // from code and size: code 2 with 2 bytes becomes "UInt16", while code 4 gets an empty one.
  Bytes old;
  U32(old, 0x10000);
  U32(old, 2);
  for (uint32_t code : {2u, 4u}) {
    U32(old, code);
    U32(old, 2);
    Str(old, "N" + std::to_string(code));
    Str(old, "u");
    Str(old, "c");
  }
  ASSERT_TRUE(user.SetConfig(CUserFrameHeaderFilter::headerType, old));
  ASSERT_EQ(user.fields().size(), 2u);
  EXPECT_EQ(user.fields()[0].typeText, "UInt16");
  EXPECT_EQ(user.fields()[1].typeText, "");

  // The stage at which loading fails decides what is left. A bad version, a field count of 4097 or
  // a cut count is found before the old layout is dropped, so both fields stay. Once the fields
  // are being read the old layout is gone, and those read completely remain: none if the first has
  // a bad text count, one if the second is cut.
  struct SCase {
    const char* what;
    Bytes bytes;
    bool ok;
    size_t fieldsAfter;
  } cases[] = {
      {"4097 fields", [] { Bytes b; U32(b, 0x10001); U32(b, 4097); return b; }(), false, 2},
      {"unknown version", [] { Bytes b; U32(b, 0x10002); U32(b, 0); return b; }(), false, 2},
      {"count cut", Bytes{1, 0, 1, 0, 5}, false, 2},
      {"no fields", [] { Bytes b; U32(b, 0x10001); U32(b, 0); return b; }(), true, 0},
      {"huge string count", [] { Bytes b; U32(b, 0x10001); U32(b, 1); U32(b, 1); U32(b, 4); U32(b, 0xFFFFFFF0); return b; }(), false, 0},
      {"second field cut", Bytes(old.begin(), old.end() - 3), false, 1},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(user.SetConfig(CUserFrameHeaderFilter::headerType, c.bytes), c.ok) << c.what;
    EXPECT_EQ(user.fields().size(), c.fieldsAfter) << c.what;
    // Loading the two-field layout again gives the next case the same start, without which
    // fieldsAfter would depend on the order of the cases.
    ASSERT_TRUE(user.SetConfig(CUserFrameHeaderFilter::headerType, old));
  }
}

// Builds the version 0x10001 form: code, size, then name, unit, class and type as texts. The
// prefixes differ, so a decoder that swapped two of the texts would be noticed.
Bytes FixedConfig(std::initializer_list<std::tuple<uint32_t, uint32_t, const char*>> fields) {
  Bytes b;
  U32(b, 0x10001);
  U32(b, uint32_t(fields.size()));
  for (const auto& [code, size, name] : fields) {
    U32(b, code);
    U32(b, size);
    Str(b, name);
    Str(b, std::string("unit-") + name);
    Str(b, std::string("class-") + name);
    Str(b, std::string("type-") + name);
  }
  return b;
}

TEST_F(SUserFixture, FixedHeadersDecodeIntoTheEntries) {
  CUserFrameHeaderFilter user;
  ASSERT_TRUE(user.SetConfig({}, FixedConfig({{1, 4, "Gain"}, {5, 8, "Stamp"}, {0, 1, "Flag"}, {4, 8, "Text"},
                                              {1, 3, "Odd"}, {1, 2, "Time"}, {2, 2, "After"}})));
  info->extra.Add("Kept", "old", "", "ascii");
  // The layout below has a field called "Time", so the record's time is kept to show that decoding
  // an integer of that name leaves it unchanged.
  info->time = CDateTime::Now();
  const CDateTime time = info->time;
  preset = 2;
  const Bytes header = {0xfb, 0xff, 0xff, 0xff, 0xc8, 0x7c, 0x55, 0x10, 0x0b, 0x55, 0xda, 0x01, 2,
                        0x41, 0x42, 0,    0,    0,    0,    0,    0,    0x22, 0x11, 0x34, 0x12};
  ASSERT_TRUE(user.ParseReduceObjects(header, CUserFrameHeaderFilter::headerType, 0, 0, 0, records, preset));
  // The first four bytes, low byte first, are 0xFFFFFFFB, which is -5 as a signed 32-bit integer.
  EXPECT_EQ(info->extra.GetValue("Gain"), "-5");
  EXPECT_EQ(info->extra.GetValue("Stamp"), "032:12:34:56.789012");
  EXPECT_EQ(info->extra.GetUnit("Stamp"), "unit-Stamp");
  EXPECT_EQ(info->extra.GetClass("Stamp"), "class-Stamp");
  EXPECT_EQ(info->extra.GetType("Stamp"), "type-Stamp");
  EXPECT_EQ(info->extra.GetValue("Flag"), "false");  // only the byte 1 is true
  // A text keeps the full width of its field, zero bytes included, so the expected string needs
  // its explicit length of 8.
  EXPECT_EQ(info->extra.GetValue("Text"), std::string("AB\0\0\0\0\0\0", 8));
  EXPECT_EQ(info->extra.GetValue("Odd"), "");     // an integer of 3 bytes reads nothing ...
  EXPECT_EQ(info->extra.GetValue("After"), "4660");  // ... so "Time" reads 0x1122 and After 0x1234
  // "Time" uses up its two bytes but makes no entry, unlike the other fields.
  EXPECT_EQ(info->extra.FindValue("Time"), -1);
  EXPECT_EQ(info->time.Format("%j:%(irig)"), time.Format("%j:%(irig)"));
  EXPECT_EQ(info->extra.GetValue("Kept"), "old");

  // A header cut inside a field: that field and the later ones are empty.
  ASSERT_TRUE(user.ParseReduceObjects(Bytes(header.begin(), header.begin() + 6), {}, 0, 0, 0, records, preset));
  // Six bytes hold Gain's four and two of Stamp's eight. The call still succeeds, and it
  // overwrites the values of the previous parse with empty texts, so stale ones cannot remain.
  EXPECT_EQ(info->extra.GetValue("Gain"), "-5");
  EXPECT_EQ(info->extra.GetValue("Stamp"), "");
  EXPECT_EQ(info->extra.GetValue("After"), "");
  // An empty layout still makes the record.
  CUserFrameHeaderFilter empty;
  ASSERT_TRUE(empty.ParseReduceObjects({}, {}, 0, 0, 5, records, preset));
  EXPECT_TRUE(records.GetFrameInfoForStream(5, 2, false));
}

TEST_F(SUserFixture, WritersEncodeAndRoundTripAndFailAtTheFirstShortWrite) {
  // The value needs more than 32 bits, so it survives only because the unit "Counter" gives the
  // field 8 bytes.
  info->extra.Add("Count", "123456789012", "Counter", "int");
  info->extra.Add("Gain", "-5", "", "int");
  info->extra.Add("Temp", "31.25", "K", "float");
  info->extra.Add("On", "T", "", "bool");
  info->extra.Add("Stamp", "032:12:34:56.789012", "IRIG", "");
  info->extra.Add("Note", "12", "", "ascii");
  // The first pass runs the fixed header and the second the variable one, with the same entries
  // and the same checks.
  for (int variable = 0; variable < 2; ++variable) {
    CMemFile config, header;
    uint32_t headerSize = 0, configSize = 0;
    std::shared_ptr<IFilter> reader;
    if (variable) {
      CVariableUserFrameHeaderFilter writer;
      ASSERT_TRUE(writer.CreateConfig(0, records, &config, configSize));
      ASSERT_TRUE(writer.WriteFrameHeader(info, &header));
      reader = filterFactory()->CreateForPixelType(CVariableUserFrameHeaderFilter::headerType);
      EXPECT_FALSE(writer.WriteFrameHeader(nullptr, &header));
    } else {
      CUserFrameHeaderFilter writer;
      ASSERT_TRUE(writer.CreateConfig(0, records, &config, headerSize, configSize));
      ASSERT_TRUE(writer.WriteFrameHeader(info, &header));
      EXPECT_EQ(header.size(), headerSize);
      // Note was added last, so it fills the last 32 bytes of the fixed header: two characters and
      // 30 zeros.
      const Bytes note(header.data() + header.size() - 32, header.data() + header.size());
      Bytes expected(32, 0);
      expected[0] = '1';
      expected[1] = '2';
      EXPECT_EQ(note, expected);
      reader = filterFactory()->CreateForPixelType(CUserFrameHeaderFilter::headerType);
    }
    ASSERT_TRUE(reader);
    // The reader gets its layout from the serialized bytes alone and shares nothing with the
    // writer, so both halves of the format are exercised.
    ASSERT_TRUE(reader->SetConfig({}, Content(config)));
    CReduceObjectArray read;
    uint8_t p = 0;
    ASSERT_TRUE(reader->ParseReduceObjects(Content(header), {}, 0, 0, 0, read, p));
    const auto back = read.GetFrameInfoForStream(0, 0, false);
    ASSERT_TRUE(back);
    for (const char* name : {"Count", "Gain", "Temp", "Stamp"})
      EXPECT_EQ(back->extra.GetValue(name), info->extra.GetValue(name)) << name << " " << variable;
    // The text of a flag is not preserved: "T" is stored as a byte and comes back as "true".
    EXPECT_EQ(back->extra.GetValue("On"), "true");
    // The fixed form returns the padding zeros with the text, so just the two written characters
    // are compared.
    EXPECT_EQ(back->extra.GetValue("Note").substr(0, 2), "12");

    // Every cut of the configuration and of the header fails at once.
    for (size_t room = 0; room < config.size(); room += 7) {
      CMemFile small;
      ASSERT_TRUE(small.SetSize(int64_t(room)));
      // A file that may not grow makes the write crossing its end fall short, and the writer has
      // to report that instead of going on.
      small.SetGrow(false);
      uint32_t a = 0, b = 0;
      const bool ok = variable ? CVariableUserFrameHeaderFilter().CreateConfig(0, records, &small, a)
                               : CUserFrameHeaderFilter().CreateConfig(0, records, &small, a, b);
      EXPECT_FALSE(ok) << room;
    }
    for (size_t room = 0; room < header.size(); ++room) {
      CMemFile small;
      ASSERT_TRUE(small.SetSize(int64_t(room)));
      small.SetGrow(false);
      bool ok = true;
      if (variable) {
        CVariableUserFrameHeaderFilter w;
        // The layout is loaded rather than created here, so the header write is the one step that
        // can run out of room.
        ASSERT_TRUE(w.SetConfig({}, Content(config)));
        ok = w.WriteFrameHeader(info, &small);
      } else {
        CUserFrameHeaderFilter w;
        ASSERT_TRUE(w.SetConfig({}, Content(config)));
        ok = w.WriteFrameHeader(info, &small);
      }
      EXPECT_FALSE(ok) << room << " " << variable;
    }
  }
}

TEST_F(SUserFixture, VariableLayoutsConfigurationsAndTexts) {
  info->extra.Add("FPA", "300", "K", "float");
  info->extra.Add("Note", "hello", "", "ascii");
  CVariableUserFrameHeaderFilter varUser;
  CMemFile config;
  uint32_t size = 0;
  ASSERT_TRUE(varUser.CreateConfig(0, records, &config, size));
  // The file starts with 12 bytes for total size, version and field count. A field takes 12 bytes
  // of numbers, 16 for its four text counts, and the texts: 28 + 3 + 1 + 0 + 5 = 37 for FPA and 28
  // + 4 + 0 + 0 + 5 = 37 for Note. Together that is 12 + 37 + 37 = 86.
  EXPECT_EQ(size, 86u);
  const Bytes bytes = Content(config);
  ASSERT_EQ(bytes.size(), 86u);
  Bytes start;
  U32(start, 86);
  U32(start, 0x10000);
  U32(start, 2);
  U32(start, 37);
  U32(start, 9);
  U32(start, 0);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), start);
  EXPECT_EQ(varUser.fields()[1].recordLength, 37u);
  EXPECT_EQ(varUser.fields()[1].typeCode, 11u);

  CReduceObjectArray other;
  other.GetFrameInfoForStream(0, 0, true)->extra.Add("Stamp", "", "IRIG", "");
  CVariableUserFrameHeaderFilter stamp;
  CMemFile stampConfig;
  ASSERT_TRUE(stamp.CreateConfig(0, other, &stampConfig, size));
  EXPECT_EQ(stamp.fields()[0].typeCode, 12u);
  // The third number of a field record holds these flags. They are set for the time field, whereas
  // the float field above stores 0.
  EXPECT_EQ(stamp.fields()[0].timeFlags, 0x01200000u);

  // Two code-11 fields holding "ok" and the empty text, and a code-4 field left empty.
  Bytes texts;
  U32(texts, 0);  // the total size is taken as it is
  U32(texts, 0x10000);
  U32(texts, 3);
  for (auto [code, name] : {std::pair{11u, "A"}, {11u, "B"}, {4u, "C"}}) {
    // The record length may be 0 too: the fields are read one after another by their text counts,
    // not by jumping ahead by this length.
    U32(texts, 0);
    U32(texts, code);
    U32(texts, 0);
    Str(texts, name);
    Str(texts, "");
    Str(texts, "");
    Str(texts, "");
  }
  CVariableUserFrameHeaderFilter writer;
  ASSERT_TRUE(writer.SetConfig({}, texts));
  CReduceObjectArray values;
  const auto v = values.GetFrameInfoForStream(0, 0, true);
  v->extra.Add("A", "ok", "", "");
  CMemFile header;
  ASSERT_TRUE(writer.WriteFrameHeader(v, &header));
  // A is a count of 2 and its characters, B is a count of 0, and C, which has no entry, still
  // takes its 8 bytes as zeros: 6 + 4 + 8 = 18 bytes.
  EXPECT_EQ(Content(header), (Bytes{2, 0, 0, 0, 'o', 'k', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // A count that runs past the header's end reads as the empty text.
  uint8_t p = 0;
  // The count is 0xFFFFFFF0 with one byte left. The parse succeeds, and the "ok" that A held
  // before is replaced.
  ASSERT_TRUE(writer.ParseReduceObjects(Bytes{0xF0, 0xFF, 0xFF, 0xFF, 'x'}, {}, 0, 0, 0, values, p));
  EXPECT_EQ(v->extra.GetValue("A"), "");

  Bytes v1 = texts;
  // Byte 4 is the low byte of the version, which follows the total size. The refusal comes before
  // the loaded layout is touched, so its three fields stay.
  v1[4] = 1;  // version 0x10001 is not this layout's
  EXPECT_FALSE(writer.SetConfig({}, v1));
  EXPECT_EQ(writer.fields().size(), 3u);
}

}  // namespace
}  // namespace zvk::reduce
