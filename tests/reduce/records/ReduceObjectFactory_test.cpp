// The record registry and the type registration: the registration table, first use from
// any accessor and from racing threads, creation and destruction through the entries.

#include "zvk/reduce/ReduceObjectFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../../core/FsTestSupport.h"
#include "TestRecordKinds.h"
#include "zvk/reduce/ConverterFactory.h"

namespace zvk::reduce {
namespace {

// The members are plain pointers, so a row can be compared by text only against a std::string, as
// the order test does; comparing the members of two rows with each other would compare addresses.
struct SRow {
  const char* registry;
  const char* name;
  const char* guid;
};

// The complete registration order of record kinds and converters with their GUIDs. Kinds
// that are not built yet are absent from the registries; those present must appear in
// this order with these GUIDs.
constexpr std::array<SRow, 29> kRegistrationTable = {{
    {"record", "AbateCfg", "{12C99632-E051-4922-B9A3-A7259271C94D}"},
    {"record", "CorrectionCfg", "{191F2684-72A2-407C-8DEC-39DD57B9ABE0}"},
    {"record", "Correction", "{4AD3EFCE-D157-4203-BFC2-3979EE047FE4}"},
    {"record", "MurrelFrameInfo", "{CEE1192C-7D8C-4633-A143-F304E294AA57}"},
    {"record", "FOV", "{42FD8DA7-B376-45C2-8255-B9267E512077}"},
    {"record", "FrameHeader", "{ABB88590-614E-41F8-9CE0-6ACA00BBA514}"},
    {"record", "FrameInfo", "{881933BF-2488-4D97-A1FE-8D98DA688A3A}"},
    {"record", "LorvaneCameraInfo", "{B5C2E5E6-34B3-4171-9039-2270CEFEDB14}"},
    {"converter", "LorvaneConverter", "{621CF47D-1EAE-4D68-A3E5-379F1AD76F62}"},
    {"record", "LorvaneFactoryCal", "{82ECA642-C98D-4083-8965-E92E386BA005}"},
    {"record", "LorvaneFrameInfo", "{03873FE5-59D8-4BFC-A759-85BBB1B78A48}"},
    {"converter", "CyanelConverter", "{1DB97A6E-888B-45D3-B28D-9C29582E75E2}"},
    {"record", "CyanelFactoryCal", "{A2E5AE0D-AB11-489B-96C6-2B1C1A62F451}"},
    {"converter", "BrackwellConverter", "{3805B300-1834-4F64-BC35-1F7ED090AF1F}"},
    {"record", "BrackwellFactoryCal", "{7ED232C7-2ECF-4552-BB67-D406D5E87E61}"},
    {"record", "ObjectParameters", "{616033EC-ED49-485A-B1FE-4F563DC20F52}"},
    {"record", "Kelo", "{E5D7371A-BD64-448F-8240-6FDFA6FC0110}"},
    {"converter", "RGBConverter", "{40AB4741-C1C8-4EC4-BC94-CA3131E3DCF6}"},
    {"record", "SourceInfo", "{344ED254-76DC-4B4C-B47B-3548A6837C26}"},
    {"record", "NorrvikCameraInfo", "{6471D16E-323A-4B50-92F9-5A76FAAA64FC}"},
    {"converter", "NorrvikConverter", "{E81693AB-B4B6-4EC4-85C0-E89D1C35061E}"},
    {"record", "NorrvikFactoryCal", "{245A5CD5-2F58-4D08-90AC-FB6E78C7EC41}"},
    {"converter", "TemperatureConverter", "{DC1FAB38-0521-4ABB-8EA1-7ED6B6B83592}"},
    {"converter", "UserConverter", "{10A4C062-25D2-4EEF-A11C-BA8F7CA00B35}"},
    {"record", "Workspace", "{E48740C1-D51E-4531-88A6-030ED91ECEAE}"},
    {"record", "QuarnelCameraInfo", "{84E9B7D2-502D-4473-17AF-E82144312F01}"},
    {"record", "Fusion", "{4731768C-73A3-4948-A921-5EF39FD1ABD8}"},
    {"record", "VisualPixelData", "{AD995914-47A1-4DCD-829C-CB1AAFC595DA}"},
    {"record", "ColorPal", "{1D63A136-450C-466B-BC14-7492DBD6C7B4}"},
}};

// The kinds built so far, which must be registered.
constexpr const char* kBuiltKinds[] = {"FrameInfo",         "ObjectParameters", "SourceInfo",
                                       "RGBConverter",      "NorrvikCameraInfo", "NorrvikConverter", "MurrelFrameInfo",
                                       "NorrvikFactoryCal"};

// The status starts at -1, so a probe that could not be started fails the callers' check for 0
// instead of passing as a run with no output.
struct SProbeResult {
  int status = -1;
  std::string output;
};

// Runs the probe program in a fresh process, so that its registries see their first use.
SProbeResult RunProbe(const char* mode) {
  SProbeResult result;
  // The quotes keep a program path with spaces in one piece, because popen hands the line to a
  // shell. The mode goes in unquoted and must therefore be a single plain word such as "race".
  const std::string command = std::string("\"") + ZVK_REGISTRY_PROBE + "\" " + mode;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  // fread adds no terminator, so each block is appended with its byte count. The loop ends when
  // fread returns 0, at the end of the output or on a read error.
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.output.append(buffer, n);
  // pclose waits for the probe to exit and returns its wait status, which is 0 only for a normal
  // exit with code 0. It comes after the read loop, since closing the pipe early could break a
  // probe that is still writing.
  result.status = pclose(pipe);
  return result;
}

struct SEntryLine {
  std::string registry, name, guid;
};

// Splits the probe's output into triples at any whitespace, so a registry, name or GUID containing
// a space would shift all the columns after it. An incomplete triple at the end is dropped, and
// empty text gives no rows.
std::vector<SEntryLine> ParseRows(const std::string& text) {
  std::istringstream in(text);
  std::vector<SEntryLine> rows;
  SEntryLine row;
  while (in >> row.registry >> row.name >> row.guid) rows.push_back(row);
  return rows;
}

// Keeps one table cursor for records and one for converters, because the table interleaves the two
// registries while the order is checked within each. A cursor only moves forward, so a row that
// comes too late finds no match and runs off the table.
TEST(TypeRegistrationTest, RegistriesFollowTheTableInOrderWithItsGUIDs) {
  const SProbeResult probe = RunProbe("record");
  ASSERT_EQ(probe.status, 0);
  const std::vector<SEntryLine> rows = ParseRows(probe.output);

  // Each registry's entries must be a subsequence of the table's rows of that registry.
  size_t next[2] = {0, 0};
  for (const SEntryLine& row : rows) {
    ASSERT_TRUE(row.registry == "record" || row.registry == "converter") << row.registry;
    // The reference makes the steps below advance the stored cursor. For example, the record
    // FrameInfo matches at index 6 and leaves its cursor at 7; ObjectParameters then skips to
    // index 15 and leaves it at 16, while the converter cursor stays where it was.
    size_t& i = next[row.registry == "record" ? 0 : 1];
    while (i < kRegistrationTable.size() &&
           (kRegistrationTable[i].registry != row.registry || kRegistrationTable[i].name != row.name))
      ++i;
    // This must be an ASSERT: on a miss the cursor equals the table size, and the next line would
    // read past the end.
    ASSERT_LT(i, kRegistrationTable.size()) << row.name << " is out of order or not in the table";
    EXPECT_EQ(row.guid, kRegistrationTable[i].guid) << row.name;
    // Stepping past the match makes a second row with the same name fail as well, since its only
    // table row now lies behind the cursor.
    ++i;
  }
  // The walk above accepts gaps, and even an empty output would pass it, so the kinds that must
  // exist are looked up here by name.
  for (const char* built : kBuiltKinds) {
    bool found = false;
    for (const SEntryLine& row : rows) found = found || row.name == built;
    EXPECT_TRUE(found) << built << " is not registered";
  }
}

// Compares the whole text printed by two fresh processes that differ only in the mode given to the
// probe, so order, names and GUIDs must all agree.
TEST(TypeRegistrationTest, FirstUseThroughTheConverterRegistryFillsTheRecordRegistry) {
  const SProbeResult viaRecords = RunProbe("record");
  const SProbeResult viaConverters = RunProbe("converter");
  ASSERT_EQ(viaConverters.status, 0);
  EXPECT_EQ(viaConverters.output, viaRecords.output);
  // Guards against two equal but empty outputs. The trailing space ends the name column, so a
  // longer name that merely starts with SourceInfo would not count.
  EXPECT_NE(viaConverters.output.find("record SourceInfo "), std::string::npos);
}

// Eight threads make their first call at once, half through each accessor: nobody may see
// a registry before the registration has finished.
TEST(TypeRegistrationTest, ConcurrentFirstUseSeesCompleteIdenticalRegistries) {
  const SProbeResult reference = RunProbe("record");
  ASSERT_EQ(reference.status, 0);
  // A process has only one first use, so each round needs a new probe. Repeating it gives an
  // unlucky thread interleaving more chances to show, and the ASSERTs stop at the first bad round.
  for (int round = 0; round < 20; ++round) {
    const SProbeResult race = RunProbe("race");
    ASSERT_EQ(race.status, 0) << "threads saw different registries in round " << round;
    ASSERT_EQ(race.output, reference.output) << "round " << round;
  }
}

TEST(ReduceObjectFactoryTest, ProcessRegistryLookups) {
  CReduceObjectFactory* factory = reduceObjectFactory();
  const SGuid objectParameters = CGUID::Parse("{616033EC-ED49-485A-B1FE-4F563DC20F52}");
  EXPECT_EQ(factory->GetTypeIDFromName("ObjectParameters"), objectParameters);
  EXPECT_EQ(factory->GetNameFromTypeID(objectParameters), "ObjectParameters");
  // Names are matched with their case. A failed lookup reports itself through its result, a
  // default SGuid, an empty name or a null record, so callers have to test what they get back.
  EXPECT_EQ(factory->GetTypeIDFromName("objectparameters"), SGuid{});
  EXPECT_EQ(factory->GetNameFromTypeID(SGuid{}), "");
  EXPECT_FALSE(factory->CreateByName("sourceinfo"));
  EXPECT_FALSE(factory->CreateByName(""));
  EXPECT_FALSE(factory->CreateByTypeID(SGuid{}));
  // Differs from AbateCfg's GUID in the last digit only (E instead of D), so a near match must not
  // create anything.
  EXPECT_FALSE(factory->CreateByTypeID(CGUID::Parse("{12C99632-E051-4922-B9A3-A7259271C94E}")));

  // Every registered kind creates a record that names itself as registered.
  std::vector<std::string> names;
  factory->GetNames(names);
  for (const std::string& name : names) {
    // Goes from name to GUID to record and back to the name. Two names sharing one GUID would fail
    // here, because creation by GUID could not yield a record matching both.
    auto record = factory->CreateByTypeID(factory->GetTypeIDFromName(name));
    ASSERT_TRUE(record) << name;
    EXPECT_EQ(std::string(record->GetName()), name);
    EXPECT_EQ(record->GetTypeID(), factory->GetTypeIDFromName(name));
    EXPECT_EQ(factory->CreateByName(name)->GetTypeID(), record->GetTypeID());
  }
}

TEST(ReduceObjectFactoryTest, ASecondRegistrationOfANameIsRefusedAndLogged) {
  CReduceObjectFactory* factory = reduceObjectFactory();
  std::vector<std::string> before;
  factory->GetNames(before);
  // The GUID is a new one, so the name is the only thing that collides with the existing entry.
  const SGuid other = CGUID::Parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  // Starts as true so that the later check for false proves that the call inside the lambda ran
  // and refused.
  bool registered = true;
  const std::string log = zvk::test::LogDuring([&] {
    registered = CReduceObjectFactory::Register<test::CBodilessTestRecord>("SourceInfo", other);
  });
  EXPECT_FALSE(registered);
  EXPECT_NE(log.find("CReduceObjectFactory::Register: Failed to register SourceInfo as id "
                     "{01234567-89AB-CDEF-0123-456789ABCDEF}\r\n"),
            std::string::npos)
      << log;
  // The first and last occurrence coincide only if the text appears once; the check before this
  // one has already ruled out that it is absent.
  EXPECT_EQ(log.find("CReduceObjectFactory"), log.rfind("CReduceObjectFactory"));  // one line
  std::vector<std::string> after;
  factory->GetNames(after);
  EXPECT_EQ(after, before);
  // The refused call must not have replaced the GUID of the entry that was there first.
  EXPECT_EQ(factory->GetTypeIDFromName("SourceInfo"), CGUID::Parse("{344ED254-76DC-4B4C-B47B-3548A6837C26}"));
}

IReduceObject* CreateCounted() { return new test::CCountedTestRecord(); }
// The cast yields null for a null pointer or a record of another class, and then nothing is
// deleted.
void DestroyCounted(IReduceObject* object) {
  if (auto* typed = dynamic_cast<test::CCountedTestRecord*>(object)) delete typed;
}
IReduceObject* CreateBodiless() { return new test::CBodilessTestRecord(); }
// Deletes through the interface without checking the class, which requires IReduceObject to have a
// virtual destructor.
void DestroyBodiless(IReduceObject* object) { delete object; }

// Works on a local factory, so its made-up names never reach the process registry that the other
// tests read.
TEST(ReduceObjectFactoryTest, OwnRegistryOrderNamesAndCreation) {
  CReduceObjectFactory factory;
  // The stale entry shows that GetNames replaces the vector's contents instead of appending to
  // them, even when the registry is empty.
  std::vector<std::string> names{"stale"};
  factory.GetNames(names);
  EXPECT_TRUE(names.empty());

  const SGuid shared = test::CCountedTestRecord::typeID;
  EXPECT_TRUE(factory.Register("B", shared, &CreateCounted, &DestroyCounted));
  EXPECT_TRUE(factory.Register("A", test::CBodilessTestRecord::typeID, &CreateBodiless, &DestroyBodiless));
  EXPECT_TRUE(factory.Register("C", shared, &CreateBodiless, &DestroyBodiless));  // same GUID, new name
  // Only the name decides: "A" is refused although the GUID and both functions differ from its
  // first registration, whereas "C" was accepted with a GUID already in use.
  EXPECT_FALSE(factory.Register("A", shared, &CreateCounted, &DestroyCounted));
  factory.GetNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_TRUE(factory.IsRegistered("C"));
  EXPECT_FALSE(factory.IsRegistered("c"));
  EXPECT_EQ(factory.GetNameFromTypeID(shared), "B");  // the first entry with the GUID

  // The record dies through its entry's destroy function with its last pointer.
  const int alive = test::CCountedTestRecord::alive;
  {
    // Two entries carry this GUID, and the first one, "B", supplies the functions, so a counted
    // record is created. The enclosing block ends its life before the count is read again.
    auto record = factory.CreateByTypeID(shared);
    ASSERT_TRUE(std::dynamic_pointer_cast<test::CCountedTestRecord>(record));
    EXPECT_EQ(test::CCountedTestRecord::alive, alive + 1);
  }
  EXPECT_EQ(test::CCountedTestRecord::alive, alive);
  // Creation by name uses the entry's own functions, so "C" gives a bodiless record although its
  // GUID leads to "B".
  EXPECT_TRUE(std::dynamic_pointer_cast<test::CBodilessTestRecord>(factory.CreateByName("C")));
}

TEST(ReduceObjectFactoryTest, TheTemplatesDestroyLeavesObjectsOfOtherClassesAlone) {
  test::CCountedTestRecord::EnsureRegistered();
  CReduceObjectFactory* factory = reduceObjectFactory();
  auto record = factory->CreateByName("TestCounted");
  ASSERT_TRUE(record);
  // std::get_deleter returns null unless the type matches the stored deleter exactly, so this also
  // requires the factory to hand its records a plain function pointer; a lambda or std::function
  // there would fail the next check.
  auto* destroy = std::get_deleter<void (*)(IReduceObject*)>(record);
  ASSERT_NE(destroy, nullptr);
  test::CBodilessTestRecord stranger;
  (*destroy)(&stranger);  // not a TestCounted: left alone (a delete here would crash)
  (*destroy)(nullptr);
  // Uses the record once more after both calls, to show that it is still intact.
  EXPECT_EQ(stranger.GetTypeID(), test::CBodilessTestRecord::typeID);
}

}  // namespace
}  // namespace zvk::reduce
