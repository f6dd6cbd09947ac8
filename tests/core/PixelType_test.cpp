/*
 * Exercises a registry that maps a pixel type GUID to a name, a byte width, a data type and a base
 * type, along with fixed tables that translate older type codes. The tests share this registry
 * within a process, and what one registers is never removed. Each test that needs made-up GUIDs
 * therefore takes them from group numbers of its own, and checks on the built-in entries must hold
 * whatever was added before. Lookups are tested in both directions, from GUID to properties and
 * from name back to GUID, and finally from several threads at once.
 */
#include "zvk/PixelType.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "zvk/Ascii.h"
#include "zvk/Guid.h"

namespace {

using zvk::CGUID;
using zvk::EDataType;
using zvk::SGuid;

// The GUID is kept as text and parsed in the test, so a wrong pixel constant cannot also falsify
// the expected identity.
struct SBuiltIn {
  const char* name;
  const char* guid;
  int width;
  EDataType dataType;
  SGuid base;
  bool basic;
};

// The order is part of the expectation: entry i must appear at the same place in the list of
// names. Width cannot be derived from the data type, since both packed YUV entries take 2 bytes
// but map to RGB24, whose own entry takes 3. "UInt16 PS" is the one entry whose base is not the
// root.
const SBuiltIn kBuiltIns[] = {
    {"Grayscale (UInt16)", "{6D4A7D67-C5FB-4DE1-9904-E56F067AB126}", 2, zvk::UInt16, pixelRoot, true},
    {"YUV (YUY2)", "{30983C2C-6406-41A5-83DE-C5607B7A23A5}", 2, zvk::RGB24, pixelRoot, false},
    {"YUV (UYVY)", "{CCE3A62A-6630-4A42-8BBB-E9B0EF443FA6}", 2, zvk::RGB24, pixelRoot, false},
    {"RGB (24-Bit)", "{A62531FA-1FB9-4384-A0B5-E88FE59BB9B3}", 3, zvk::RGB24, pixelRoot, true},
    {"RGB (48-Bit)", "{23673107-061A-48C7-B247-BC03BD60938A}", 6, zvk::RGB48, pixelRoot, true},
    {"Int8", "{054C873B-4F19-4C9D-BC75-36C28226729E}", 1, zvk::Int8, pixelRoot, true},
    {"UInt8", "{8A638E14-0F4F-45D1-B9DC-C94E7D14F881}", 1, zvk::UInt8, pixelRoot, true},
    {"Int16", "{39825E27-FB46-483F-9F79-92C39DB61564}", 2, zvk::Int16, pixelRoot, true},
    {"Int32", "{E697781A-9F10-402F-9A4A-C9A0F0120375}", 4, zvk::Int32, pixelRoot, true},
    {"UInt32", "{1784542F-CF01-4AFA-B01C-21EA17D35975}", 4, zvk::UInt32, pixelRoot, true},
    {"Int64", "{2D60A55D-F831-4FD6-B4C9-FE94355C3CBC}", 8, zvk::Int64, pixelRoot, true},
    {"UInt64", "{D1B6BAE7-6ED6-4EB7-8FD1-ADE2716C18C1}", 8, zvk::UInt64, pixelRoot, true},
    {"Flt32", "{2BB06B21-466F-4162-A5D7-9F78ECADCCD3}", 4, zvk::Flt32, pixelRoot, true},
    {"Flt64", "{99877130-0D2A-4A2A-A581-D9C2B430DD2A}", 8, zvk::Flt64, pixelRoot, true},
    {"UInt16 PS", "{C9A533F8-E252-454C-A6D1-6E3E18287EEC}", 2, zvk::UInt16, pixelGrayscale, false},
    {"YCbCr8", "{204944C6-B32B-4C90-87C2-8A5CA63F56AB}", 3, zvk::RGB24, pixelRoot, false},
};

// Changes only letter case, to show that name lookup ignores it.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(zvk::ascii_tolower(c));
  return s;
}

// A GUID no built-in entry has, distinct per (group, index).
SGuid TestGuid(uint16_t group, uint32_t index) {
  // The index is added to the first field and the group fills the second, so TestGuid(3, 1) passes
  // 0x7E570001 and 3. Two tests with different groups cannot collide, whatever indexes they use.
  return CGUID::Create(0x7E570000u + index, group, 0xBEEF, 1, 2, 3, 4, 5, 6, 7, 8);
}

TEST(PixelType, BuiltInTableInRegistrationOrder) {
  // The list starts with an entry to show that GetPixelTypeNames appends and does not clear what
  // the caller already has.
  std::vector<std::string> names{"already there"};
  zvk::GetPixelTypeNames(names);
  // One seeded name plus 16 built-ins gives 17. More are allowed because other tests may have
  // registered types earlier, while fewer would make the indexing in the loop run past the end.
  ASSERT_GE(names.size(), 17u);
  EXPECT_EQ("already there", names[0]);
  for (size_t i = 0; i < std::size(kBuiltIns); ++i) {
    const SBuiltIn& b = kBuiltIns[i];
    SCOPED_TRACE(b.name);
    const SGuid id = CGUID::Parse(b.guid);
    // The seeded name shifts the built-ins by one, so kBuiltIns[0] is compared with names[1].
    EXPECT_EQ(b.name, names[i + 1]);
    EXPECT_EQ(b.name, zvk::PixelTypeToString(id));
    EXPECT_EQ(b.width, zvk::PixelWidth(id));
    // The zvk-prefixed functions take the GUID by pointer and must agree with the namespace
    // versions.
    EXPECT_EQ(b.width, zvkGetPixelWidth(&id));
    EXPECT_EQ(b.dataType, zvk::PixelTypeToDataType(id));
    EXPECT_EQ(b.dataType, zvkPixelTypeToDataType(&id));
    EXPECT_EQ(b.base, zvk::GetPixelBaseType(id));
    EXPECT_EQ(b.basic, zvk::IsBasicPixelType(id));
    EXPECT_EQ(id, zvk::ParsePixelType(b.name));
    EXPECT_EQ(id, zvk::ParsePixelType(Lower(b.name)));
    EXPECT_TRUE(zvk::IsPixelBaseType(id, pixelRoot));
  }
}

TEST(PixelType, ConstantsNameTheirEntries) {
  // Some constants are aliases: pixelGrayscale and pixelUInt16 name one entry, as do pixelRGB and
  // pixelRGB24. pixelYUV stands for the YUY2 entry, not for UYVY.
  const std::pair<SGuid, const char*> constants[] = {
      {pixelGrayscale, "Grayscale (UInt16)"}, {pixelUInt16, "Grayscale (UInt16)"},
      {pixelYUV, "YUV (YUY2)"},               {pixelRGB, "RGB (24-Bit)"},
      {pixelRGB24, "RGB (24-Bit)"},           {pixelRGB48, "RGB (48-Bit)"},
      {pixelInt8, "Int8"},                    {pixelUInt8, "UInt8"},
      {pixelInt16, "Int16"},                  {pixelInt32, "Int32"},
      {pixelUInt32, "UInt32"},                {pixelInt64, "Int64"},
      {pixelUInt64, "UInt64"},                {pixelFlt32, "Flt32"},
      {pixelFlt64, "Flt64"},                  {pixelUInt16PS, "UInt16 PS"},
      {pixelYCbCr8, "YCbCr8"},
  };
  for (const auto& [id, name] : constants) EXPECT_EQ(name, zvk::PixelTypeToString(id)) << name;
  EXPECT_EQ("{1B6BF263-9221-4B15-B247-D66E664A6170}", CGUID::ToString(pixelRoot));
  EXPECT_EQ(SGuid{}, pixelError);
}

TEST(PixelType, UnregisteredGuidsReadAsErrors) {
  // The root only ends a chain of base types and has no entry of its own, so its properties read
  // as errors, just like those of a GUID nobody registered.
  for (const SGuid& id : {pixelRoot, pixelError, TestGuid(1, 0)}) {
    EXPECT_EQ(-1, zvk::PixelWidth(id));
    EXPECT_EQ(zvk::InvalidDataType, zvk::PixelTypeToDataType(id));
    EXPECT_EQ("I AM ERROR", zvk::PixelTypeToString(id));
    EXPECT_EQ(pixelError, zvk::GetPixelBaseType(id));
  }
  // A null pointer gets the same answers as an unknown GUID.
  EXPECT_EQ(-1, zvkGetPixelWidth(nullptr));
  EXPECT_EQ(zvk::InvalidDataType, zvkPixelTypeToDataType(nullptr));
}

TEST(PixelType, ParsingNames) {
  // The short names "grayscale", "yuv" and "rgb" are accepted besides the full ones. Apart from
  // letter case the match is exact: a trailing space or letter fails, and "UInt16" fails because
  // that entry is called "Grayscale (UInt16)".
  const std::pair<const char*, SGuid> cases[] = {
      {"grayscale", pixelGrayscale}, {"GRAYSCALE", pixelGrayscale},
      {"Grayscale (UInt16)", CGUID::Parse("{6D4A7D67-C5FB-4DE1-9904-E56F067AB126}")},
      {"yuv", pixelYUV},             {"RGB", pixelRGB24},
      {"rgb (24-bit)", pixelRGB24},  {"uint16 ps", pixelUInt16PS},
      {"", pixelError},              {"UInt16", pixelError},
      {"Grayscale ", pixelError},    {"Int8x", pixelError},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(id, zvk::ParsePixelType(name)) << '"' << name << '"';
}

TEST(PixelType, BaseTypeWalk) {
  struct SCase {
    SGuid id, base;
    bool derives;
  };
  // A GUID counts as derived from itself even when it is not registered, but an unregistered one
  // does not reach the root. pixelUInt16PS gets to the root in two steps, through pixelGrayscale.
  // The relation runs one way, so pixelGrayscale does not derive from pixelUInt16PS.
  const SCase cases[] = {
      {pixelUInt16PS, pixelGrayscale, true}, {pixelUInt16PS, pixelRoot, true},
      {pixelError, pixelError, true},        {pixelRoot, pixelRoot, true},
      {TestGuid(2, 0), TestGuid(2, 0), true}, {pixelInt8, pixelGrayscale, false},
      {pixelRoot, pixelGrayscale, false},    {pixelGrayscale, pixelUInt16PS, false},
      {TestGuid(2, 1), pixelRoot, false},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(c.derives, zvk::IsPixelBaseType(c.id, c.base))
        << CGUID::ToString(c.id) << " from " << CGUID::ToString(c.base);
  }
}

TEST(PixelType, RegistrationAddsOnceAndNeverReplaces) {
  const SGuid camera = TestGuid(3, 0);
  // Makes a chain of three links below the root: camera, pixelUInt16PS, pixelGrayscale. The later
  // base checks depend on it, hence the assertion.
  ASSERT_TRUE(zvk::RegisterPixelType(camera, "Camera Raw 14", 2, zvk::UInt16, pixelUInt16PS));
  EXPECT_EQ("Camera Raw 14", zvk::PixelTypeToString(camera));
  EXPECT_EQ(2, zvk::PixelWidth(camera));
  EXPECT_EQ(zvk::UInt16, zvk::PixelTypeToDataType(camera));
  EXPECT_EQ(pixelUInt16PS, zvk::GetPixelBaseType(camera));
  EXPECT_EQ(camera, zvk::ParsePixelType("CAMERA raw 14"));
  EXPECT_TRUE(zvk::IsPixelBaseType(camera, pixelGrayscale));
  EXPECT_TRUE(zvk::IsPixelBaseType(camera, pixelRoot));
  EXPECT_FALSE(zvk::IsBasicPixelType(camera));

  // A GUID that is already present is refused, and the first name and width must survive the
  // attempt.
  EXPECT_FALSE(zvk::RegisterPixelType(camera, "Other", 4, zvk::Int32, pixelRoot));
  EXPECT_EQ("Camera Raw 14", zvk::PixelTypeToString(camera));
  EXPECT_EQ(2, zvk::PixelWidth(camera));

  EXPECT_FALSE(zvk::RegisterPixelType(pixelInt8, "Mine", 2, zvk::UInt16, pixelRoot));
  EXPECT_EQ("Int8", zvk::PixelTypeToString(pixelInt8));

  // Names may repeat; the earlier entry answers, and built-ins come first of all.
  const SGuid twin = TestGuid(3, 1);
  // The name differs from the camera entry only in case, so a lookup matches both and shows which
  // one wins.
  EXPECT_TRUE(zvk::RegisterPixelType(twin, "camera raw 14", 2, zvk::UInt16, pixelRoot));
  EXPECT_EQ(camera, zvk::ParsePixelType("Camera Raw 14"));
  EXPECT_TRUE(zvk::RegisterPixelType(TestGuid(3, 2), "Int8", 1, zvk::Int8, pixelRoot));
  EXPECT_EQ(pixelInt8, zvk::ParsePixelType("Int8"));
}

TEST(PixelType, BaseLinksThatFormALoopEndTheWalk) {
  const SGuid a = TestGuid(4, 0);
  const SGuid b = TestGuid(4, 1);
  const SGuid self = TestGuid(4, 2);
  // At this point b is not registered yet, so registration has to accept a base it does not know.
  // Without that, no loop could be built.
  ASSERT_TRUE(zvk::RegisterPixelType(a, "Loop A", 1, zvk::UInt8, b));
  ASSERT_TRUE(zvk::RegisterPixelType(b, "Loop B", 1, zvk::UInt8, a));
  ASSERT_TRUE(zvk::RegisterPixelType(self, "Loop Self", 1, zvk::UInt8, self));
  EXPECT_TRUE(zvk::IsPixelBaseType(a, b));
  EXPECT_TRUE(zvk::IsPixelBaseType(b, a));
  // From a the links lead to b, back to a and so on without meeting the root. The walk has to
  // notice this and return false instead of running forever.
  EXPECT_FALSE(zvk::IsPixelBaseType(a, pixelRoot));
  EXPECT_FALSE(zvk::IsPixelBaseType(self, pixelGrayscale));
}

TEST(PixelType, FixedMappings) {
  // The position is the numeric value of EDataType, from 0 for Int8 to 11 for RGB48, so the order
  // must follow the enum.
  const SGuid byDataType[] = {pixelInt8,  pixelUInt8,  pixelInt16, pixelGrayscale,
                              pixelInt32, pixelUInt32, pixelInt64, pixelUInt64,
                              pixelFlt32, pixelFlt64,  pixelRGB24, pixelRGB48};
  for (uint32_t code = 0; code < std::size(byDataType); ++code) {
    EXPECT_EQ(byDataType[code], zvk::DataTypeToPixelType(EDataType(code))) << code;
    EXPECT_EQ(EDataType(code), zvk::PixelTypeToDataType(byDataType[code])) << code;
  }
  // 12 is the first value after the table. These codes must give pixelError and not read beyond
  // the known types.
  for (uint32_t code : {12u, 13u, 14u, 200u})
    EXPECT_EQ(pixelError, zvk::DataTypeToPixelType(EDataType(code))) << code;

  EXPECT_EQ(pixelGrayscale, zvk::OldPixelTypeEnumToNewPixelType(0));
  EXPECT_EQ(pixelYUV, zvk::OldPixelTypeEnumToNewPixelType(1));
  EXPECT_EQ(pixelRGB, zvk::OldPixelTypeEnumToNewPixelType(2));
  EXPECT_EQ(pixelError, zvk::OldPixelTypeEnumToNewPixelType(3));
  EXPECT_EQ(pixelError, zvk::OldPixelTypeEnumToNewPixelType(255));

  // Puts the first letter in the lowest byte, so "UI16" becomes 0x36314955. The parameter accepts
  // only literals of four letters plus the terminator, and the casts to uint8_t keep a negative
  // char from spreading its sign bits.
  const auto fourCC = [](const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 | uint32_t(uint8_t(c[2])) << 16 |
           uint32_t(uint8_t(c[3])) << 24;
  };
  EXPECT_EQ(pixelGrayscale, zvk::OldPixelTypeUInt32ToNewPixelType(fourCC("UI16")));
  EXPECT_EQ(pixelYUV, zvk::OldPixelTypeUInt32ToNewPixelType(fourCC("YUY2")));
  EXPECT_EQ(pixelRGB, zvk::OldPixelTypeUInt32ToNewPixelType(fourCC("RGB8")));
  EXPECT_EQ(pixelError, zvk::OldPixelTypeUInt32ToNewPixelType(fourCC("61IU")));  // reversed
  // Unlike names, these codes are case-sensitive.
  EXPECT_EQ(pixelError, zvk::OldPixelTypeUInt32ToNewPixelType(fourCC("ui16")));
  EXPECT_EQ(pixelError, zvk::OldPixelTypeUInt32ToNewPixelType(0));
}

// Threads that use the registry first at the same moment, registering and looking up
// side by side; run under the sanitizers this also shows the locking is sound.
TEST(PixelType, ConcurrentRegistrationAndLookups) {
  constexpr int kThreads = 8;
  constexpr uint32_t kPerThread = 40;
  // Holds the threads back until all have been created, so that their first registry calls
  // overlap.
  std::atomic<bool> go{false};
  std::atomic<int> sharedWins{0};
  std::atomic<int> failures{0};
  const SGuid shared = TestGuid(5, 999);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      // All eight threads offer the same GUID, and exactly one may be told that it added the
      // entry.
      if (zvk::RegisterPixelType(shared, "Shared", 2, zvk::Int16, pixelRoot)) ++sharedWins;
      for (uint32_t i = 0; i < kPerThread; ++i) {
        // Groups 100 to 107 give each thread its own GUIDs, so every one of these registrations
        // must succeed.
        const SGuid id = TestGuid(static_cast<uint16_t>(100 + t), i);
        const std::string name = "Thread " + std::to_string(t) + " type " + std::to_string(i);
        if (!zvk::RegisterPixelType(id, name, 4, zvk::Flt32, pixelFlt32)) ++failures;
        // A thread must see its own entry as soon as registration returns, by GUID and by name.
        if (zvk::PixelTypeToString(id) != name || zvk::ParsePixelType(name) != id) ++failures;
        if (!zvk::IsPixelBaseType(id, pixelRoot) || zvk::PixelWidth(pixelRGB48) != 6) ++failures;
        std::vector<std::string> names;
        zvk::GetPixelTypeNames(names);
        // There is no seeded name here, so index 15 is the last of the 16 built-ins. It must stay
        // there while other threads append.
        if (names.size() < 16 || names[15] != "YCbCr8") ++failures;
      }
    });
  }
  go = true;
  // Joining comes before the counters are read, and also keeps the captured locals alive for as
  // long as a thread uses them.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(1, sharedWins.load());
  // Looks up all 320 entries again from the main thread, to show that none was lost in the
  // concurrent growth.
  for (int t = 0; t < kThreads; ++t) {
    for (uint32_t i = 0; i < kPerThread; ++i)
      EXPECT_EQ(zvk::Flt32, zvk::PixelTypeToDataType(TestGuid(static_cast<uint16_t>(100 + t), i)));
  }
}

}  // namespace
