// SFMOV opening, merged keys, calibration keys, renaming and closing, records and the
// movie-wide POD columns, on movies written here as header text and raw bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SFMOVTestSupport.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {
namespace {

using namespace zvk::reduce;

// Every required "bwfc" key but the temperature maximum and the count limits, at `value`.
Keys BrackwellKeys(const std::string& value) {
  // The keys carry no preset suffix, so the values serve every preset that has no suffixed key of
  // its own. Callers append `bwfcMaxTemp`, `bwfcMinCounts` and `bwfcMaxCounts` themselves, since
  // those are the values their tests vary.
  Keys keys;
  for (const char* k : {"bwfcR", "bwfcB", "bwfcF", "bwfcPolyOrder", "bwfcC0", "bwfcC1", "bwfcC2", "bwfcC3", "bwfcC4",
                        "bwfcC5", "bwfcC6", "bwfcBGValue", "bwfcBandpassLow", "bwfcBandpassHigh", "bwfcTempPolyOrder",
                        "bwfcTempC0", "bwfcTempC1", "bwfcTempC2", "bwfcTempC3", "bwfcTempC4", "bwfcTempC5",
                        "bwfcTempC6", "bwfcMinTemp", "bwfcMinRad", "bwfcMaxRad"})
    keys.push_back({k, value});
  return keys;
}

// Each row opens one file of the same folder and checks three things together: the preset it
// starts on, whether the movie counts as a set, and which of the eight presets were loaded. The
// second row opens `run-PS2.sfmov` without the flag, and it becomes preset 0 of a lone movie in
// spite of its name.
TEST(SFMOVOpen, FileSetSearchFindsPresetsAndTheInitialOne) {
  CScratchDir dir;
  // Presets 0, 1 and 2 get 1, 2 and 3 frames, so the total of 6 checked at the end shows that the
  // frames of all three were counted.
  for (int p : {0, 1, 2}) WriteUInt16Movie(dir / ("run-PS" + std::to_string(p) + ".sfmov"), 2, 2, p + 1);
  WriteUInt16Movie(dir / "run-PS9.sfmov", 2, 2, 1, {{"SUBFRAME", "5"}});
  const struct {
    const char* name;
    unsigned flags;
    int initial;
    bool set;
    std::vector<bool> loaded;
  } cases[] = {
      {"run-PS2.sfmov", kOpenPresetSet, 2, true, {true, true, true, false, false, false, false, false}},
      {"run-PS2.sfmov", 0, 0, false, {true, false, false, false, false, false, false, false}},
      // Matches the pattern, but no generated name equals it: opened as its "SUBFRAME"
      // preset, with the generated files that exist loaded as well.
      {"run-PS9.sfmov", kOpenPresetSet, 5, false, {true, true, true, false, false, true, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
    CMovieProbe movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / c.name, c.flags));
    EXPECT_EQ(movie.GetInitialPreset(), c.initial);
    EXPECT_EQ(movie.IsPresetSequencing(), c.set);
    // `std::vector<bool>` has no `bool*` to hand out, so the plain array receives the flags and is
    // copied over for a comparison that prints the whole row when it fails.
    std::vector<bool> available(8);
    bool flags[8] = {};
    ASSERT_TRUE(movie.GetAvailablePresets(flags));
    for (int p = 0; p < 8; ++p) available[p] = flags[p];
    EXPECT_EQ(available, c.loaded);
  }
  CMovieProbe movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "run-PS2.sfmov", kOpenPresetSet));
  // A name is generated for a preset even when its file does not exist, as for 7 here. Preset -1
  // asks for the name of the whole set, with `X` in the place of the digit.
  EXPECT_EQ(movie.GetFilename(7), dir / "run-PS7.sfmov");
  EXPECT_EQ(movie.GetFilename(-1), dir / "run-PSX.sfmov");
  EXPECT_EQ(movie.numFrames(), 6u);
}

TEST(SFMOVOpen, HeaderValuesDecideTypeOrderPresetAndUnits) {
  CScratchDir dir;
  // For a row that must not open, only `opens` is compared. The loop moves on before it reads the
  // remaining fields, so their values in those rows carry no meaning.
  const struct {
    Keys keys;
    bool opens;
    EDataType type;
    int preset;
    bool bigEndian;
    EUnit unit;
    ETempType scale;
  } cases[] = {
      {MovieKeys(2, 2, "int16"), true, Int16, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt64"), false, InvalidDataType, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "Bogus"), false, InvalidDataType, 0, false, COUNTS, Celsius},
      {MovieKeys(0, 2, "UInt16"), false, InvalidDataType, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt16", {{"SUBFRAME", "3"}}), true, UInt16, 3, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt16", {{"SUBFRAME", "8"}}), false, UInt16, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt16", {{"SUBFRAME", "-1"}}), false, UInt16, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt16", {{"BytOrd", "HL"}}), true, UInt16, 0, true, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt16", {{"BytOrd", "hl"}}), true, UInt16, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt16", {{"EuRaw", "eu"}, {"StdUnt", "8"}}), true, UInt16, 0, false,
       static_cast<EUnit>(2), Kelvin},
      {MovieKeys(2, 2, "UInt16", {{"EuRaw", "EU"}, {"StdUnt", "5"}}), true, UInt16, 0, false,
       static_cast<EUnit>(2), Fahrenheit},
      {MovieKeys(2, 2, "UInt16", {{"EuRaw", "EU"}, {"StdUnt", "17"}}), true, UInt16, 0, false,
       static_cast<EUnit>(1), Celsius},
      {MovieKeys(2, 2, "UInt16", {{"EuRaw", "EUx"}, {"StdUnt", "8"}}), true, UInt16, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "UInt16", {{"EuRaw", "EU"}, {"StdUnt", "abc"}}), true, UInt16, 0, false, COUNTS, Celsius},
      {MovieKeys(2, 2, "RGB24", {{"EuRaw", "EU"}, {"StdUnt", "8"}}), true, RGB24, 0, false,
       static_cast<EUnit>(6), Celsius},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i);
    const std::string path = dir / ("m" + std::to_string(i++) + ".sfmov");
    // The 48 data bytes make whole 2 x 2 frames for the types that open: six frames at 16 bits,
    // four at RGB24.
    WriteFile(path, SafHeader(c.keys) + std::string(48, '\x01'));
    CMovieProbe movie;
    ASSERT_EQ(movie.Open(fileSystem(), path, 0), c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(movie.dataType(), c.type);
    EXPECT_EQ(movie.GetInitialPreset(), c.preset);
    // The byte order is kept per preset, so it is looked up at the preset the row expects. It is
    // matched with case: `HL` means big endian, while `hl` leaves the movie little endian.
    EXPECT_EQ(movie.m_bigEndian[c.preset], c.bigEndian);
    // Both keys must hold for the unit to leave COUNTS: `EuRaw` has to be `EU` as a whole, in
    // either case, and `StdUnt` has to be a number. `EUx` and `abc` therefore change nothing, and
    // an RGB24 movie gets its own unit even with `EU` and 8 given.
    EXPECT_EQ(movie.baseUnit(), c.unit);
    EXPECT_EQ(movie.baseTempType(), c.scale);
  }
}

TEST(SFMOVOpen, DaTypeNamesMatchWholeAndIgnoringCase) {
  // `Int8` names the unsigned type and `SInt8` the signed one, unlike the wider names, where a
  // leading `U` marks the unsigned type. A trailing space or an empty name matches nothing, and
  // `UInt64` has no type here.
  const std::pair<const char*, EDataType> cases[] = {
      {"Int8", UInt8},   {"SInt8", Int8},     {"Int16", Int16},  {"uint16", UInt16},          {"INT32", Int32},
      {"UInt32", UInt32}, {"Int64", Int64},   {"Flt32", Flt32},  {"flt64", Flt64},           {"RGB24", RGB24},
      {"RGB48", RGB48},  {"UInt64", InvalidDataType}, {"Int16 ", InvalidDataType}, {"", InvalidDataType},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(SAFGetDaType(name), type) << name;
}

TEST(SFMOVOpen, HeaderOnlyFileIsNotRecognisedButOpensEmpty) {
  CScratchDir dir;
  WriteFile(dir / "empty.sfmov", SafHeader(MovieKeys(4, 4, "UInt16")));
  // The two calls differ on purpose: recognition refuses a header with no frame behind it, while
  // an explicit open accepts the same file as a movie of zero frames.
  EXPECT_FALSE(CSFMOVImagerFile::CanOpen(fileSystem(), dir / "empty.sfmov", 0));
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "empty.sfmov", 0));
  EXPECT_EQ(movie.numFrames(), 0u);
}

TEST(SFMOVOpen, LaterPresetOfAnotherSizeFailsTheWholeOpen) {
  CScratchDir dir;
  WriteUInt16Movie(dir / "a-PS0.sfmov", 2, 2, 1);
  // Preset 1 is 3 pixels wide where preset 0 is 2, and presets of one movie must share their size.
  WriteUInt16Movie(dir / "a-PS1.sfmov", 3, 2, 1);
  CSFMOVImagerFile movie;
  EXPECT_FALSE(movie.Open(fileSystem(), dir / "a-PS0.sfmov", kOpenPresetSet));
  // A failed open leaves nothing of preset 0 behind, although that file was fine by itself: the
  // set has no name and no preset is marked available.
  EXPECT_EQ(movie.GetFilename(-1), "");
  bool flags[8] = {};
  movie.GetAvailablePresets(flags);
  for (bool f : flags) EXPECT_FALSE(f);
}

// A lookup tries the name with the preset's suffix first and then the plain name. The headers of
// all files are merged in preset order, so the plain `ITime` of 50 from preset 0 stays and the 75
// from preset 1 is dropped.
TEST(SFMOVKeys, PresetSuffixWinsOverThePlainKeyAndFirstPlainValueStays) {
  CScratchDir dir;
  WriteUInt16Movie(dir / "k-PS0.sfmov", 2, 2, 1, {{"ITime_0", "100"}, {"ITime", "50"}, {"PolyOrder", "0"}});
  WriteUInt16Movie(dir / "k-PS1.sfmov", 2, 2, 1, {{"ITime_1", "200"}, {"ITime", "75"}, {"PolyOrder_1", "4"}});
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "k-PS0.sfmov", kOpenPresetSet));
  EXPECT_EQ(movie.GetTagValue("ITime", 0), "100");
  EXPECT_EQ(movie.GetTagValue("itime", 1), "200");
  // No `ITime_2` exists, so the plain value answers. Preset -1 below asks for the plain key
  // directly and so does not see the 100 of `ITime_0`.
  EXPECT_EQ(movie.GetTagValue("ITime", 2), "50");
  EXPECT_EQ(movie.GetTagValue("ITime", -1), "50");
  EXPECT_EQ(movie.GetTagValue("PolyOrder", 1), "4");
  EXPECT_EQ(movie.GetTagValue("PolyOrder", 2), "0");
  // An unknown key and an index just past the last tag both give an empty string, so a caller
  // cannot tell a missing key from an empty one by this result.
  EXPECT_EQ(movie.GetTagValue("Missing", 0), "");
  EXPECT_EQ(movie.GetTagName(movie.nTags()), "");
}

TEST(SFMOVKeys, FactoryFamiliesFillTheirRecordsOrMarkThemIncomplete) {
  const char* omc[] = {"omcTypeID", "omcA", "omcB", "omcC", "omcD", "omcE", "omcF", "omcUnderflow",
                       "omcOverflow", "omcTMin", "omcTMax", "omcCameraTemp", "omcIntTime", "omcStreamP2"};
  // The short list lacks only `omcIntTime`, which shows that a single missing key is enough to
  // make a record incomplete.
  Keys lorvane, lorvaneShort;
  for (const char* k : omc) {
    lorvane.push_back({k, "3"});
    if (std::string(k) != "omcIntTime") lorvaneShort.push_back({k, "3"});
  }
  Keys brackwell = BrackwellKeys("2");
  // The maximum of 70000 lies above what a 16-bit count can hold and must come back as 65535.
  brackwell.insert(brackwell.end(), {{"bwfcMaxTemp", "2"}, {"bwfcMinCounts", "2"}, {"bwfcMaxCounts", "70000"}});
  Keys cyanel;
  for (const char* k : {"AtmA1", "AtmA2", "AtmB1", "AtmB2", "AtmX", "TCPModel", "TCPGain", "TCPR", "TCPB", "TCPF",
                        "TCP0", "TCP1", "TCP2", "TCP3", "TCP4", "TCP5", "TCP6", "TypeOfLCorr", "RBFGain", "RBFOffset",
                        "R", "B", "F", "GLens", "GeThick", "GeAbs", "GeK", "TMaxClip", "TMaxWarn", "TMax", "TMin",
                        "TSTemp0", "TSTemp1", "TSTemp2", "TSTemp3", "TSTemp4", "TSTemp5", "TSTemp6"})
    cyanel.push_back({std::string("cyfc") + k, "1"});
  // These two values differ from each other and from the 1 given to the other keys, so a mix-up of
  // the clip and warn fields would show.
  cyanel.push_back({"cyfcTMinClip", "11"});
  cyanel.push_back({"cyfcTMinWarn", "22"});
  CScratchDir dir;
  // Every block writes the same file anew and opens it with its own probe, which is gone before
  // the next block overwrites the file.
  const auto open = [&](const Keys& keys, CMovieProbe& movie) {
    WriteUInt16Movie(dir / "f.sfmov", 2, 2, 1, keys);
    return movie.Open(fileSystem(), dir / "f.sfmov", 0);
  };
  {
    CMovieProbe movie;
    ASSERT_TRUE(open(lorvane, movie));
    // The keys have no suffix, so one file fills the records of all eight presets, including the
    // seven that have no file.
    for (int p = 0; p < 8; ++p) EXPECT_TRUE(movie.m_lorvaneCal[p].valid) << p;
    EXPECT_EQ(movie.m_lorvaneCal[4].TypeID, 3u);
    // The families are judged separately: complete keys of one do not make the record of another
    // valid.
    EXPECT_FALSE(movie.m_brackwellCal[0].valid);
  }
  {
    CMovieProbe movie;
    ASSERT_TRUE(open(lorvaneShort, movie));
    EXPECT_FALSE(movie.m_lorvaneCal[0].valid);
    // The values that were present are still stored in an incomplete record, so `valid` has to be
    // checked before any field is used.
    EXPECT_FLOAT_EQ(movie.m_lorvaneCal[0].TMax, 3.0f);
  }
  {
    CMovieProbe movie;
    ASSERT_TRUE(open(brackwell, movie));
    EXPECT_TRUE(movie.m_brackwellCal[0].valid);
    // `AtmA1` was not in the header. It stays 0 and the record is still valid, so this key is
    // optional for this family, while the `cyfc` list above does supply one.
    EXPECT_EQ(movie.m_brackwellCal[0].AtmA1, 0.0);
    EXPECT_EQ(movie.m_brackwellCal[0].MaxCounts, 65535);
    EXPECT_EQ(movie.m_brackwellCal[0].PolyOrder, 2);
  }
  {
    CMovieProbe movie;
    ASSERT_TRUE(open(cyanel, movie));
    EXPECT_TRUE(movie.m_cyanelCal[0].valid);
    EXPECT_FLOAT_EQ(movie.m_cyanelCal[0].TMinClip, 11.0f);
    EXPECT_FLOAT_EQ(movie.m_cyanelCal[0].TMinWarn, 22.0f);
  }
}

TEST(SFMOVKeys, UserPolynomialsAndBackgroundsGoIntoTheCalibration) {
  CScratchDir dir;
  // `order` is the polynomial order after loading, `pages` is 8 or 0 as the calibration is either
  // filled for every preset or left empty, and `backgroundType` is the number of the enumerator. A
  // polynomial whose coefficients are not all there is switched off with order 0, as in the rows
  // with orders 3 and 31.
  const struct {
    Keys keys;
    int order;
    size_t pages;
    int backgroundType;
  } cases[] = {
      {{{"PolyOrder", "2"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"Coeff2", "3"}}, 2, 8, 0},
      {{{"PolyOrder", "0"}}, 0, 0, 0},
      {{{"PolyOrder", "-1"}, {"Coeff0", "1"}, {"Coeff1", "2"}}, -1, 8, 0},
      {{{"PolyOrder", "3"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"Coeff3", "4"}}, 0, 0, 0},
      // 33 coefficients would not fit the 32 kept per preset: the polynomial is off.
      {{{"PolyOrder", "40"}, {"Coeff0", "1"}}, 0, 0, 0},
      {{{"PolyOrder", "31"}, {"Coeff0", "1"}}, 0, 0, 0},
      {{{"PolyOrder", "1"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"BGType", "fix"}, {"BGValu", "12.5"}}, 1, 8, 2},
      {{{"PolyOrder", "1"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"BGType", "fixed"}, {"BGValu", "12.5"}}, 1, 8, 0},
      {{{"PolyOrder", "1"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"BGType", "Fix"}}, 1, 8, 0},
      {{{"PolyOrder", "1"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"BGType", "None"}}, 1, 8, 1},
      {{{"PolyOrder", "1"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"BGType", "file"}, {"BGFile", "bg.sfimg"}}, 1, 8, 3},
      {{{"PolyOrder", "1"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"BGType", "File"}, {"BGFile", "../bg.sfimg"}}, 1, 8, 0},
  };
  ASSERT_TRUE(fileSystem()->MakeDir(dir / "d", false));
  WriteUInt16Movie(dir / "d/bg.sfimg", 2, 2, 1);
  // This file lies beside the movie, where the row naming plain `bg.sfimg` finds it and gets type
  // 3. The row naming `../bg.sfimg` ends with type 0.
  WriteUInt16Movie(dir / "bg.sfimg", 2, 2, 1);
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i++);
    WriteUInt16Movie(dir / "c.sfmov", 2, 2, 1, c.keys);
    CMovieProbe movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "c.sfmov", 0));
    // Preset 5 has no file of its own. It is read here to show that the plain keys reach every
    // preset.
    EXPECT_EQ(movie.m_polyOrder[5], c.order);
    EXPECT_EQ(movie.m_calFile.pageCount(), c.pages);
    // An empty calibration has no page to ask for a background.
    if (c.pages == 0) continue;
    CKeloFile::EBackgroundType type = CKeloFile::BackgroundNotSet;
    ASSERT_TRUE(movie.m_calFile.GetBackgroundType(3, type));
    // The type word must match as a whole, in either case, and its companion key must be present.
    // `fix` with `BGValu` gives 2, while `fixed`, or `Fix` without a value, gives 0 and leaves the
    // polynomial in use.
    EXPECT_EQ(static_cast<int>(type), c.backgroundType);
  }
  WriteUInt16Movie(dir / "c.sfmov", 2, 2, 1, {{"PolyOrder", "3"}, {"Coeff0", "1"}, {"Coeff1", "2"}, {"Coeff3", "4"}});
  CMovieProbe movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "c.sfmov", 0));
  // A gap does not stop the reading: `Coeff2` is missing, which turns the polynomial off, yet
  // `Coeff3` is still stored at its own index.
  EXPECT_EQ(movie.m_coeff[0][3], 4.0);
}

TEST(SFMOVFiles, FirstCalibrationThatLoadsStaysTheMovies) {
  CScratchDir dir;
  // The calibration file named here does not exist. The movie must open all the same, with an
  // empty calibration.
  WriteUInt16Movie(dir / "c-PS0.sfmov", 2, 1, 1, {{"CAFile", "missing.cal"}});
  WriteUInt16Movie(dir / "c-PS1.sfmov", 2, 1, 1);
  CMovieProbe movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "c-PS0.sfmov", kOpenPresetSet));
  EXPECT_EQ(movie.m_calFile.pageCount(), 0u);
}

TEST(SFMOVFiles, ChangeNameMovesTheSetAndItsTablesAtClose) {
  CScratchDir dir;
  fileSystem()->MakeDir(dir / "d", false);
  // The set has a gap at preset 1, so the renaming has to go by the presets that are loaded and
  // not by a run of numbers.
  for (int p : {0, 2}) {
    const std::string stem = dir / ("d/run-PS" + std::to_string(p));
    // The gain table lies beside the movie and belongs to it. The other table is reached through
    // `../`, outside the movie's folder, and must not be moved.
    WriteUInt16Movie(stem + ".sfmov", 2, 1, 1, {{"CGFile", "run-PS" + std::to_string(p) + ".scg"}, {"BPFile", "../x.sbp"}});
    WriteFile(stem + ".scg", "gain");
  }
  WriteFile(dir / "x.sbp", "outside");
  // The target of preset 2 exists already: that preset keeps its names.
  WriteFile(dir / "d/new-PS2.sfmov", "taken");
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "d/run-PS0.sfmov", kOpenPresetSet));
  EXPECT_EQ(movie.GetFilename(-1), dir / "d/run-PSX.sfmov");
  ASSERT_TRUE(movie.ChangeName(dir / "d/new", false));
  // The new name is reported at once, without a preset part, but the files themselves move only
  // when the movie is closed.
  EXPECT_EQ(movie.GetFilename(-1), dir / "d/new.sfmov");
  movie.Close();
  // The second close must do nothing. The first one has already moved the files, and a repeated
  // rename would look for names that are gone.
  movie.Close();
  EXPECT_TRUE(fileSystem()->IsFile(dir / "d/new-PS0.sfmov"));
  EXPECT_TRUE(fileSystem()->IsFile(dir / "d/new-PS0.scg"));
  EXPECT_FALSE(fileSystem()->FileExists(dir / "d/run-PS0.sfmov"));
  // Preset 2 stays behind as a unit: since its movie cannot take the new name, its gain table
  // keeps the old one too, and the file already there is not overwritten. Preset 0 has moved
  // regardless, so a rename can succeed for part of a set.
  EXPECT_TRUE(fileSystem()->IsFile(dir / "d/run-PS2.sfmov"));
  EXPECT_TRUE(fileSystem()->IsFile(dir / "d/run-PS2.scg"));
  EXPECT_EQ(ReadFile(dir / "d/new-PS2.sfmov"), "taken");
  EXPECT_EQ(ReadFile(dir / "x.sbp"), "outside");
  // The outside table was neither moved nor copied under the new name.
  EXPECT_FALSE(fileSystem()->FileExists(dir / "d/new-PS0.sbp"));

  WriteUInt16Movie(dir / "single.sfmov", 2, 1, 1);
  CSFMOVImagerFile single;
  ASSERT_TRUE(single.Open(fileSystem(), dir / "single.sfmov", kOpenPresetSet));
  // The name has no preset part, so the flag finds no set: the movie's own name answers for -1,
  // and a preset without a file gives the text `No File`, not an empty string.
  EXPECT_EQ(single.GetFilename(-1), dir / "single.sfmov");
  EXPECT_EQ(single.GetFilename(5), "No File");
  // With `true` the closed file gets the extension `.sfimg`, where the `false` above gave
  // `.sfmov`.
  single.ChangeName(dir / "image", true);
  single.Close();
  EXPECT_TRUE(fileSystem()->IsFile(dir / "image.sfimg"));
}

TEST(SFMOVRecords, MergeConfigurationFollowsTheDecidingCalibration) {
  CScratchDir dir;
  const Keys common = BrackwellKeys("1");
  Keys p0 = common, p1 = common;
  p0.insert(p0.end(), {{"bwfcMaxTemp", "150"}, {"bwfcMinCounts", "100"}, {"bwfcMaxCounts", "9000"}, {"ITime", "5"}});
  // Preset 1 needs the `_1` suffix for its own values, because the plain keys of preset 0 are
  // merged first and stay. Both maxima are 150, so the integration times 9 and 5 decide the order.
  p1.insert(p1.end(), {{"bwfcMaxTemp_1", "150"}, {"bwfcMinCounts_1", "200"}, {"bwfcMaxCounts_1", "8000"}, {"ITime_1", "9"}});
  WriteUInt16Movie(dir / "b-PS0.sfmov", 2, 1, 1, p0);
  WriteUInt16Movie(dir / "b-PS1.sfmov", 2, 1, 1, p1);
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "b-PS0.sfmov", kOpenPresetSet));
  CReduceObjectArray records;
  ASSERT_TRUE(movie.GetReduceObjects(records));
  auto config = records.GetAbateCfg(false);
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->valid);
  // Equal maxima: the longer integration time first; each threshold from its own preset.
  EXPECT_EQ(config->presetOrder[0], 1);
  // The thresholds are indexed by preset, not by place in `presetOrder`: preset 0 is second in the
  // order, yet its 100 is at index 0.
  EXPECT_EQ(config->lowThresholds[0], 100);
  EXPECT_EQ(config->highThresholds[1], 8000);
  auto info = records.GetSourceInfo(false);
  ASSERT_TRUE(info);
  // The header gives 150 in Celsius and the record holds Kelvin: 150 + 273.15 = 423.15.
  EXPECT_NEAR(info->presets[0].maxTemp, 423.15, 1e-4);
  EXPECT_EQ(info->camera, "Unknown Camera");
  EXPECT_EQ(info->adBits, 16);
  // With a factory calibration all eight flag bits are set. The plain movie below has none, and
  // its flags are 0.
  EXPECT_EQ(records.GetObjectParameters(false)->editableFlags, 0xFFu);

  WriteUInt16Movie(dir / "plain.sfmov", 2, 1, 1);
  CSFMOVImagerFile plain;
  ASSERT_TRUE(plain.Open(fileSystem(), dir / "plain.sfmov", 0));
  CReduceObjectArray plainRecords;
  ASSERT_TRUE(plain.GetReduceObjects(plainRecords));
  // A movie without calibration still gets the configuration record, only not enabled, so readers
  // have to look at `enabled` and not at the presence of the record.
  EXPECT_FALSE(plainRecords.GetAbateCfg(false)->enabled);
  EXPECT_EQ(plainRecords.GetObjectParameters(false)->editableFlags, 0u);
}

TEST(SFMOVRecords, CyanelThresholdsOutsideTheWordAreClampedAndNaNGivesTheDefaults) {
  // `R`, `RBFGain`, `TMin` and `TMax` are left out of this list because they are added afterwards
  // with the values that matter for each preset.
  Keys keys;
  for (const char* k : {"AtmA1", "AtmA2", "AtmB1", "AtmB2", "AtmX", "TCPModel", "TCPGain", "TCPR", "TCPB", "TCPF",
                        "TCP0", "TCP1", "TCP2", "TCP3", "TCP4", "TCP5", "TCP6", "TypeOfLCorr", "RBFOffset", "B", "F",
                        "GLens", "GeThick", "GeAbs", "GeK", "TMaxClip", "TMaxWarn", "TMinClip", "TMinWarn", "TSTemp0",
                        "TSTemp1", "TSTemp2", "TSTemp3", "TSTemp4", "TSTemp5", "TSTemp6"})
    keys.push_back({std::string("cyfc") + k, "0"});
  // Preset 0: gain 0 sends both counts to infinity; preset 1: R 0 and gain 0 give NaN;
  // preset 2: a temperature of 0 gives R / (e^inf - F), 0 counts.
  keys.insert(keys.end(), {{"cyfcR", "1000"},   {"cyfcRBFGain", "0"},   {"cyfcTMin", "200"}, {"cyfcTMax", "300"},
                           {"cyfcR_1", "0"},    {"cyfcTMax_1", "301"},  {"cyfcR_2", "1000"}, {"cyfcRBFGain_2", "1"},
                           {"cyfcTMin_2", "0"}, {"cyfcTMax_2", "302"}, {"cyfcB_2", "1"}});
  CScratchDir dir;
  // One file is enough for three presets, since the suffixed keys give presets 1 and 2 their own
  // calibration values.
  WriteUInt16Movie(dir / "y.sfmov", 2, 1, 1, keys);
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "y.sfmov", 0));
  CReduceObjectArray records;
  ASSERT_TRUE(movie.GetReduceObjects(records));
  auto config = records.GetAbateCfg(false);
  ASSERT_TRUE(config);
  // With B, F and the offset at 0 the radiance is 1000 / (e^0 - 0) = 1000, and dividing it by gain
  // 0 gives infinity, which is clamped to the largest 16-bit count.
  EXPECT_EQ(config->lowThresholds[0], 65535);
  EXPECT_EQ(config->highThresholds[0], 65535);
  // Clamping cannot repair 0 / 0, as NaN compares false with every limit, so both thresholds fall
  // back to the defaults 1000 and 15000.
  EXPECT_EQ(config->lowThresholds[1], 1000);
  EXPECT_EQ(config->highThresholds[1], 15000);
  // `cyfcB_2` has to be nonzero for this case: 1 / 0 is infinite and drives the result to 0, while
  // 0 / 0 would be NaN and end in the default.
  EXPECT_EQ(config->lowThresholds[2], 0);
}

TEST(SFMOVPod, MovieWideColumnsAndCells) {
  CScratchDir dir;
  for (int p = 0; p < 2; ++p) {
    const std::string stem = "q-PS" + std::to_string(p);
    WriteUInt16Movie(dir / (stem + ".sfmov"), 2, 1, 11, {{"REFile", stem + ".pod"}});
    std::vector<std::vector<std::string>> rows;
    // Each value tells its origin: preset 1, row 3 holds 103, so a cell read from the wrong table
    // or row is noticed.
    for (int r = 0; r < 11; ++r) rows.push_back({std::to_string(p * 100 + r)});
    WriteFile(dir / (stem + ".pod"), PodTable({"Value"}, rows));
  }
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "q-PS0.sfmov", kOpenPresetSet));
  EXPECT_EQ(movie.nPODCols(0), 1u);
  // No frame column: the frames alternate, so global frame 10 is row 5 of preset 0.
  EXPECT_EQ(movie.GetPODColumn("value", 0), 0u);
  // The largest unsigned value stands for a column that was not found. The overload taking a
  // number returns it unchanged, even 5 in a table of one column.
  EXPECT_EQ(movie.GetPODColumn("absent", 0), 0xFFFFFFFFu);
  EXPECT_EQ(movie.GetPODColumn(5u, 3), 5u);
  ASSERT_NE(movie.GetPODValue(0, 10, -1), nullptr);
  EXPECT_STREQ(movie.GetPODValue(0, 10, -1), "5");
  // A given preset makes the frame a row of that preset's own table, so 10 is row 10 here, whereas
  // -1 above took it as a frame of the whole movie.
  EXPECT_STREQ(movie.GetPODValue(0, 10, 0), "10");
  EXPECT_EQ(movie.GetPODValue(0, 10, 8), nullptr);
  EXPECT_EQ(movie.GetPODValue(0, 10, -2), nullptr);
  EXPECT_EQ(movie.GetPODValue(1, 0, 0), nullptr);
  // Writing needs a real preset from 0 to 7. Unlike reading, it does not accept -1 for the whole
  // movie.
  EXPECT_FALSE(movie.WritePODLine(8, "x"));
  EXPECT_FALSE(movie.WritePODLine(-1, "x"));
  const std::string longName(300, 'n');
  const unsigned added = movie.AddPODColumn(longName.c_str(), "u", "c", "t", 0);
  EXPECT_EQ(added, 1u);
  // The column was added at index 1, but a search with the full 300-character name does not find
  // it, so for such long names only the returned index is usable.
  EXPECT_EQ(movie.GetPODColumn(longName.c_str(), 0), 0xFFFFFFFFu);
}

// Files of the temporary folder this process holds open, outside `scratch`: temporary files
// are unlinked as soon as they are made, so they show only as open descriptors (as
// "/tmp/#123 (deleted)"), not in a listing of the folder.
int OpenTemporaryFiles(const std::string& scratch) {
  const char* tmpdir = std::getenv("TMPDIR");
  // When TMPDIR is unset or is `/tmp` itself, the folder is listed twice. That is harmless,
  // because a descriptor is counted once if either entry matches.
  const std::vector<std::string> folders = {tmpdir && *tmpdir ? std::string(tmpdir) + "/" : "/tmp/", "/tmp/"};
  int n = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error)) {
    // A link that cannot be read gives an empty target, which matches no folder. Its error is kept
    // apart from `error`, so one such descriptor does not end the walk.
    std::error_code ignored;
    const std::string target = std::filesystem::read_symlink(it->path(), ignored).string();
    const bool inTemporary = std::any_of(folders.begin(), folders.end(), [&](const std::string& f) {
      return target.compare(0, f.size(), f) == 0;
    });
    // The slash belongs to the comparison: without it, a neighbouring folder whose name merely
    // begins with the scratch folder's name would be left out of the count.
    if (inTemporary && target.compare(0, scratch.size() + 1, scratch + "/") != 0) ++n;
  }
  // A failed walk gives -1, so it cannot pass for a count of zero; the caller asserts that its
  // first count is not negative.
  return error ? -1 : n;
}

TEST(SFMOVPod, OpeningAndReadingEveryFrameMakesNoTemporaryFile) {
  CScratchDir dir;
  WriteUInt16Movie(dir / "t-PS0.sfmov", 4, 3, 6, {{"REFile", "t-PS0.pod"}});
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < 6; ++r) rows.push_back({std::to_string(r)});
  WriteFile(dir / "t-PS0.pod", PodTable({"Value"}, rows));
  // The later counts are compared with this one and not with zero, since the process may already
  // hold temporary files of its own.
  const int before = OpenTemporaryFiles(dir.path());
  ASSERT_GE(before, 0);
  {
    // Its eight tables made sixteen temporary files at construction here once, and each
    // loaded table one more.
    CSFMOVImagerFile movie;
    EXPECT_EQ(OpenTemporaryFiles(dir.path()), before) << "made by the constructor";
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "t-PS0.sfmov", kOpenPresetSet));
    reduce::CReduceObjectArray records;
    ASSERT_TRUE(movie.GetReduceObjects(records));
    std::vector<uint16_t> pixels(12);
    // The rows are packed: 4 pixels of 2 bytes make a row of 8 bytes, and 4 x 3 pixels fill the 12
    // elements.
    const TypedImageView view{UInt16, pixels.data(), 4, 3, 1, 8, 0};
    for (unsigned f = 0; f < movie.numFrames(); ++f) {
      uint8_t preset = 0;
      ASSERT_TRUE(movie.GetFrame(view, f, preset, records)) << f;
      ASSERT_TRUE(movie.GetReduceObjectsForFrame(f, preset, records)) << f;
      ASSERT_NE(movie.GetPODValue(0, f, -1), nullptr) << f;
    }
    // Guards against an empty movie, for which the loop above would pass without reading anything.
    EXPECT_EQ(movie.numFrames(), 6u);
    EXPECT_EQ(OpenTemporaryFiles(dir.path()), before) << "made by opening and reading";
    // Edits may make them; closing gives them back.
    for (unsigned f = 0; f < movie.numFrames(); ++f) movie.SetPODValue(0, f, "x", 0);
  }
  // The movie went out of scope without a call to `Close`, so its destructor has to release what
  // the edits made.
  EXPECT_EQ(OpenTemporaryFiles(dir.path()), before) << "left behind";
}

}  // namespace
}  // namespace zvk::file::test
