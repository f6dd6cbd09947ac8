// The SFMOV writer: its score, extension and file names, the keys of a new movie, frames
// and POD rows read back by the reader, abated movies with their mask, the calibration
// keys, and writes that fall short.

#include <gtest/gtest.h>

#include <cmath>

#include "SFMOVWriterSupport.h"
#include "zvk/Path.h"
#include "zvk/PixelType.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

using namespace zvk::reduce;

// The records are empty, so the flags alone decide. Bit 0x08 selects the abated names and bit 0x10
// the image names: 0x18 has both and gives ".abimg", while 0x480 has neither and gives ".sfmov".
TEST(SFMOVWriterNames, DefaultExtensionByFlags) {
  CReduceObjectArray records;
  const std::pair<unsigned, const char*> cases[] = {
      {0, ".sfmov"}, {0x10, ".sfimg"}, {0x08, ".abmov"}, {0x18, ".abimg"}, {0x480, ".sfmov"}};
  for (const auto& [flags, extension] : cases)
    EXPECT_EQ(CSFMOVImagerFile::GetDefaultExtension(records, flags), extension) << flags;
}

// A score of 0 means the records cannot be written, 10 that they can but as a weaker match, 100 a
// full match. Each case fills a fresh list, and the score is asked without a file being created.
TEST(SFMOVWriterNames, CanCreateScores) {
  struct SCase {
    const char* what;
    unsigned flags;
    std::function<void(CReduceObjectArray&)> fill;
    int score;
  };
  const auto plain = [](CReduceObjectArray& r) { AddSourceInfo(r, UInt16, 4, 3); };
  // The second record differs by its stream number. Two streams are accepted when the abated flag
  // is set, and refused without it.
  const auto twoStreams = [](CReduceObjectArray& r) {
    AddSourceInfo(r, UInt16, 4, 3);
    auto second = std::make_shared<CSourceInfoReduceObject>();
    second->stream = 1;
    r.Add(second);
  };
  // The argument serves to name a type: each call makes a new record of that type, marks it valid
  // and adds it beside a plain source description. Nothing is copied from the argument, so runs
  // share no state.
  const auto with = [](auto record) {
    return [record](CReduceObjectArray& r) {
      AddSourceInfo(r, UInt16, 4, 3);
      auto copy = std::make_shared<typename decltype(record)::element_type>();
      copy->valid = true;
      r.Add(copy);
    };
  };
  const SCase cases[] = {
      {"no source info", 0, [](CReduceObjectArray&) {}, 0},
      {"one byte stream", 0x208, plain, 0},
      {"abated, two streams", 0x08, twoStreams, 100},
      {"two streams", 0, twoStreams, 0},
      {"plain", 0, plain, 100},
      {"Cyanel factory calibration", 0, with(std::make_shared<CCyanelFactoryCalReduceObject>()), 10},
      {"Norrvik factory calibration", 0, with(std::make_shared<CNorrvikFactoryCalReduceObject>()), 10},
      {"Lorvane factory calibration", 0, with(std::make_shared<CLorvaneFactoryCalReduceObject>()), 10},
      {"Brackwell factory calibration", 0, with(std::make_shared<CBrackwellFactoryCalReduceObject>()), 100},
      {"Bayer pixels", 0, [](CReduceObjectArray& r) { AddSourceInfo(r, UInt16, 4, 3)->pixelType = guidBayerGRBG; }, 10},
      {"uint64 has no name", 0, [](CReduceObjectArray& r) { AddSourceInfo(r, UInt64, 4, 3); }, 0},
      {"RGBA32 has no name", 0, [](CReduceObjectArray& r) { AddSourceInfo(r, RGBA32, 4, 3); }, 0},
      {"int8 is never written", 0x08, [](CReduceObjectArray& r) { AddSourceInfo(r, Int8, 4, 3); }, 0},
  };
  for (const SCase& c : cases) {
    CReduceObjectArray records;
    c.fill(records);
    EXPECT_EQ(CSFMOVImagerFile::CanCreate(records, c.flags), c.score) << c.what;
  }
  // A correction with the Lorvane camera information outranks the Lorvane calibration.
  CReduceObjectArray records;
  // On its own this combination scores 10, as in the table above. The correction and the camera
  // information are both added before the score is asked again and lift it to 100.
  with(std::make_shared<CLorvaneFactoryCalReduceObject>())(records);
  auto correction = std::make_shared<CCorrectionReduceObject>();
  correction->valid = true;
  records.Add(correction);
  auto camera = std::make_shared<CLorvaneCameraInfoReduceObject>();
  camera->valid = true;
  records.Add(camera);
  EXPECT_EQ(CSFMOVImagerFile::CanCreate(records, 0), 100);
}

// A separator is what calls for quotes: space, colon, comma, semicolon, bar or tab. An empty text
// becomes a bare pair of quotes. Quotes inside the text are no reason by themselves and are not
// escaped, as the last case shows.
TEST(SFMOVWriterNames, QuoteIfNeeded) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "\"\""},         {"deg C", "\"deg C\""}, {"12:30", "\"12:30\""}, {"1,5", "\"1,5\""},
      {"a;b", "\"a;b\""},   {"a|b", "\"a|b\""},     {"a\tb", "\"a\tb\""},   {"Kelvin", "Kelvin"},
      {"say\"x\"", "say\"x\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(QuoteIfNeeded(text), quoted) << text;
}

TEST(SFMOVWriterNames, FileNamesOfMoviesAndSets) {
  struct SCase {
    std::string path;
    bool sequencing;
    unsigned flags;
    std::string preset0, preset7;
  };
  const SCase cases[] = {
      {"/data/run.sfmov", true, 0, "/data/run-PS0.sfmov", "/data/run-PS7.sfmov"},
      {"/data/run", true, 0, "/data/run-PS0.sfmov", "/data/run-PS7.sfmov"},
      {"/data/run.sfmov", false, 0, "/data/run.sfmov", "/data/run.sfmov"},
      {"/data/run.abmov", true, 0x08, "/data/run.abmov", "/data/run.abmov"},
  };
  CScratchDir dir;
  for (const SCase& c : cases) {
    // Drops the five characters of "/data", so "/data/run.sfmov" becomes "/run.sfmov" below the
    // scratch folder. The expected names are moved in the same way.
    const std::string path = dir.path() + c.path.substr(5);
    CReduceObjectArray records;
    // Two presets are available while the count says 5. The two numbers differ so that the
    // SubframeCount check shows which of them is written.
    AddSourceInfo(records, UInt16, 4, 3, 2, c.sequencing)->numPresets = 5;
    CWriterProbe movie;
    ASSERT_TRUE(movie.Create(fileSystem(), path, records, c.flags)) << c.path;
    EXPECT_EQ(movie.m_presetPath[0], dir.path() + c.preset0.substr(5)) << c.path;
    // The path of preset 7 is filled in although just presets 0 and 1 are available. In a single
    // or abated movie all presets share one path.
    EXPECT_EQ(movie.m_presetPath[7], dir.path() + c.preset7.substr(5)) << c.path;
    // The include file and the mask belong to the movie as a whole, so their names carry no preset
    // number, even in a set.
    EXPECT_EQ(movie.m_incFilePath, dir / "run.inc");
    EXPECT_EQ(movie.m_maskPath, dir / "run.msk");
    // The count is written for abated movies. For the other cases the empty string stands for a
    // missing key.
    EXPECT_EQ(movie.m_tags.GetTagValue("SubframeCount"), c.flags == 0x08 ? "5" : "") << c.path;
    movie.Close();
  }
}

TEST(SFMOVWriterKeys, HeaderKeysFromTheSourceInfo) {
  CScratchDir dir;
  struct SCase {
    const char* what;
    std::function<void(CSourceInfoReduceObject&)> change;
    std::vector<std::pair<std::string, std::string>> present;
    std::vector<std::string> absent;
  };
  const SCase cases[] = {
      {"frame rate without integration time",
       [](CSourceInfoReduceObject& s) {
         // A value and its flag go together: the rate is written because frameRateValid is set,
         // and ITime_0 stays out because nothing marks the integration time as valid.
         s.presets[0].frameRate = 30.0f;
         s.presets[0].frameRateValid = true;
       },
       {{"FRate_0", "30"}, {"DaType", "UInt16"}, {"xPixls", "4"}, {"yPixls", "3"}, {"ADBits", "16"}},
       {"ITime_0", "zqxSubframe"}},
      {"unavailable preset",
       [](CSourceInfoReduceObject& s) {
         // AddSourceInfo makes preset 0 alone available here, so preset 3 gets no keys, although
         // both its values are marked valid.
         s.presets[3].frameRate = 60.0f;
         s.presets[3].frameRateValid = true;
         s.presets[3].intTime = 1.5;
         s.presets[3].intTimeValid = true;
       },
       {},
       {"FRate_3", "ITime_3"}},
      {"integration time and superframing",
       [](CSourceInfoReduceObject& s) {
         s.presets[0].intTime = 0.25;
         s.presets[0].intTimeValid = true;
         s.superframing = true;
       },
       {{"ITime_0", "0.25"}, {"zqxSubframe", "true"}, {"zqxCameraName", "Velmora test camera"}},
       {"FRate_0"}},
  };
  for (const SCase& c : cases) {
    CReduceObjectArray records;
    // The record is already in the list and is changed in place through the returned pointer. This
    // has to happen before Create, which builds the keys from it.
    c.change(*AddSourceInfo(records, UInt16, 4, 3));
    CWriterProbe movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "keys.sfmov", records, 0)) << c.what;
    for (const auto& [name, value] : c.present) EXPECT_EQ(movie.m_tags.GetTagValue(name), value) << c.what << name;
    // Asks for existence, because GetTagValue gives an empty string for a missing key and could
    // not tell it from an empty value.
    for (const auto& name : c.absent) EXPECT_FALSE(movie.m_tags.Exists(name)) << c.what << name;
    movie.Close();
  }
}

TEST(SFMOVWriterKeys, TypesWithoutANameAreRefusedAndAnOpenMovieStays) {
  CScratchDir dir;
  CReduceObjectArray records;
  AddSourceInfo(records, UInt16, 4, 3);
  CWriterProbe movie;
  // This movie stays open through the whole test. Each refused Create must find its reason before
  // it gives up the movie at hand, so the path has to stay that of kept.sfmov.
  ASSERT_TRUE(movie.Create(fileSystem(), dir / "kept.sfmov", records, 0));
  for (EDataType type : {Int8, UInt64, RGBA32, InvalidDataType}) {
    CReduceObjectArray other;
    AddSourceInfo(other, type, 4, 3);
    EXPECT_FALSE(movie.Create(fileSystem(), dir / "other.sfmov", other, 0)) << type;
    EXPECT_EQ(movie.m_path, dir / "kept.sfmov") << type;
  }
  CReduceObjectArray empty;
  // A list without source information gives neither size nor type, and is refused like the types
  // without a name.
  EXPECT_FALSE(movie.Create(fileSystem(), dir / "other.sfmov", empty, 0));
  // The refusals come before the side files are written, so no include file is left under the
  // other name.
  EXPECT_FALSE(fileSystem()->FileExists(dir / "other.inc"));
}

// ---- round trips ----------------------------------------------------------------------

struct SWritten {
  // Both lists are in the order of writing, and entry i of each describes the same frame.
  std::vector<std::vector<uint8_t>> frames;
  std::vector<int> presets;
};

// Writes `presets.size()` frames, frame i to presets[i], 1.5 s apart.
SWritten WriteMovie(CSFMOVImagerFile& movie, CReduceObjectArray& records, EDataType type, unsigned w, unsigned h,
                    const std::vector<int>& presets) {
  SWritten written;
  for (size_t i = 0; i < presets.size(); ++i) {
    // Steps of 1,500,000 microseconds put frame 3 at 4.5 s, the time the single movie test expects
    // back from the POD table.
    SetFrameTime(records, static_cast<int64_t>(i) * 1500000);
    auto bytes = FrameBytes(type, w, h, static_cast<unsigned>(i));
    // EXPECT and not ASSERT, because GoogleTest's fatal checks work in functions returning void
    // and this one returns what it wrote.
    EXPECT_TRUE(movie.PutFrame(View(type, w, h, bytes), static_cast<uint8_t>(presets[i]), records)) << i;
    written.frames.push_back(bytes);
    written.presets.push_back(presets[i]);
  }
  return written;
}

// Puts the frames back to back without gaps, the same layout ReadAllFrames returns, so that the
// two strings can be compared directly.
std::string Joined(const SWritten& written) {
  std::string all;
  for (const auto& f : written.frames) all.append(f.begin(), f.end());
  return all;
}

TEST(SFMOVWriterRoundTrip, SingleMoviesOfEveryKind) {
  CScratchDir dir;
  for (EDataType type : {Int16, UInt16, Flt32, RGB24, UInt8, Flt64}) {
    const std::string path = dir / ("single" + std::to_string(type) + ".sfmov");
    SWritten written;
    {
      CReduceObjectArray records;
      // The odd width gives rows of 5 bytes for UInt8 and 15 for RGB24, so padding added to rows
      // on either side would show up in the comparison.
      AddSourceInfo(records, type, 5, 3);
      CSFMOVImagerFile movie;
      ASSERT_TRUE(movie.Create(fileSystem(), path, records, 0)) << type;
      written = WriteMovie(movie, records, type, 5, 3, {0, 0, 0, 0});
      // Closed before the reader opens the same path, so that the header, the frames and the POD
      // table are complete on disk.
      movie.Close();
    }
    CSFMOVImagerFile reader;
    ASSERT_TRUE(reader.Open(fileSystem(), path, 0)) << type;
    EXPECT_EQ(reader.dataType(), type);
    EXPECT_EQ(reader.width(), 5u);
    CReduceObjectArray read;
    ASSERT_TRUE(reader.GetReduceObjects(read));
    const auto source = read.GetSourceInfo(false);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->dataType, type);
    EXPECT_EQ(source->imageHeight, 3u);
    EXPECT_EQ(source->camera, "Velmora test camera");
    EXPECT_EQ(reader.numFrames(), 4u);
    std::vector<int> presets;
    // The comparison covers the order as well as the contents, since the bytes of each frame are
    // derived from its number.
    EXPECT_EQ(ReadAllFrames(reader, &presets), Joined(written)) << type;
    EXPECT_EQ(presets, written.presets);
    // Frame times come back from the POD table.
    CReduceObjectArray records;
    uint8_t preset = 0;
    ASSERT_TRUE(reader.GetReduceObjectsForFrame(3, preset, records));
    const auto info = records.GetObjectByType<CFrameInfoReduceObject>(0, false);
    ASSERT_TRUE(info);
    // Frame 3 was written at 3 * 1.5 s = 4.5 s after the starting time.
    EXPECT_EQ(info->time - CDateTime::ParseIrig("100:10:00:00.000000"), std::chrono::microseconds(4500000));
  }
}

TEST(SFMOVWriterRoundTrip, ThreePresetSetInWrittenOrder) {
  CScratchDir dir;
  SWritten written;
  {
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, 4, 2, 3, true);
    auto settings = std::make_shared<CWorkspaceReduceObject>();
    settings->xml = "<workspace/>";
    records.Add(settings);
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "set.sfmov", records, 0));
    // The settings file is there as soon as Create returns, before any frame is written.
    EXPECT_TRUE(fileSystem()->IsFile(dir / "set-PSX.qzrset"));
    written = WriteMovie(movie, records, UInt16, 4, 2, {0, 1, 2, 0, 1, 2, 0, 1, 2});
    movie.Close();
  }
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(fileSystem()->IsFile(dir / ("set-PS" + std::to_string(p) + ".sfmov")));
  // A name is prepared for each of the eight presets, but the file of a preset without frames is
  // not created.
  EXPECT_FALSE(fileSystem()->FileExists(dir / "set-PS3.sfmov"));
  CSFMOVImagerFile reader;
  ASSERT_TRUE(reader.Open(fileSystem(), dir / "set-PS0.sfmov", kOpenPresetSet));
  ASSERT_EQ(reader.numFrames(), 9u);
  CReduceObjectArray read;
  ASSERT_TRUE(reader.GetReduceObjects(read));
  const auto workspace = read.GetObjectByType<CWorkspaceReduceObject>(-1, false);
  ASSERT_TRUE(workspace) << "the settings file is named as the set's members look for it";
  EXPECT_EQ(workspace->xml, "<workspace/>");
  std::vector<int> presets;
  // The three files hold frames 0, 3, 6, then 1, 4, 7, then 2, 5, 8. The reader has to weave them
  // together again to give the order of writing.
  EXPECT_EQ(ReadAllFrames(reader, &presets), Joined(written));
  EXPECT_EQ(presets, written.presets);
}

TEST(SFMOVWriterRoundTrip, AbatedMovieWithItsMask) {
  CScratchDir dir;
  const unsigned w = 4, h = 2;
  std::vector<std::vector<uint8_t>> maps;
  SWritten written;
  {
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, w, h, 2, true)->numPresets = 2;
    CWriterProbe movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "merged.abmov", records, 0x08));
    // Two bytes an element, where a map takes one. The frame passed with it is correct, so the map
    // alone must cause the refusal.
    std::vector<uint8_t> wide(w * h * 2);
    auto frame0 = FrameBytes(UInt16, w, h, 0);
    SetFrameTime(records, 0);
    EXPECT_FALSE(movie.PutFrame(View(UInt16, w, h, frame0), View(UInt16, w, h, wide), records))
        << "a map of two-byte elements";
    // The map has to be checked before anything is created; otherwise a refused first frame would
    // leave an empty mask or movie behind.
    EXPECT_FALSE(fileSystem()->FileExists(dir / "merged.msk"));
    EXPECT_FALSE(fileSystem()->FileExists(dir / "merged.abmov"));
    for (unsigned i = 0; i < 3; ++i) {
      SetFrameTime(records, i * 1000000);
      auto bytes = FrameBytes(UInt16, w, h, i);
      std::vector<uint8_t> map(w * h);
      // The pattern moves by one pixel with each frame: 0, 1, 0, 1 in frame 0 and 1, 0, 1, 0 in
      // frame 1. A map read one frame off therefore does not match.
      for (unsigned k = 0; k < map.size(); ++k) map[k] = static_cast<uint8_t>((k + i) % 2);
      ASSERT_TRUE(movie.PutFrame(View(UInt16, w, h, bytes), View(UInt8, w, h, map), records));
      written.frames.push_back(bytes);
      maps.push_back(map);
    }
    EXPECT_TRUE(movie.IsAbated());
    // One file carries the pixels of all presets, so all entries are marked and not just those of
    // the available presets.
    for (bool abated : movie.m_abatedPreset) EXPECT_TRUE(abated);
    EXPECT_EQ(movie.m_tags.GetTagValue("MSKFile"), "merged.msk");
    // The mask is loaded after this point, when its header has to count the three maps that were
    // added.
    movie.Close();
  }
  CSAFFile mask;
  ASSERT_TRUE(mask.Load(fileSystem(), dir / "merged.msk"));
  EXPECT_EQ(mask.GetTagValue("MSKFileVersion").value_or(""), "1");
  // One map takes 4 * 2 = 8 bytes, one for each pixel.
  EXPECT_EQ(mask.GetTagValue("imSize").value_or(""), "8");
  EXPECT_EQ(mask.GetTagValue("NumDPs").value_or(""), "3");

  CSFMOVImagerFile reader;
  ASSERT_TRUE(reader.Open(fileSystem(), dir / "merged.abmov", 0));
  EXPECT_TRUE(reader.IsAbated());
  ASSERT_EQ(reader.numFrames(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    std::vector<uint8_t> frame(w * h * 2), map(w * h);
    CReduceObjectArray records;
    ASSERT_TRUE(reader.GetAbatedFrame(View(UInt16, w, h, frame), i, View(UInt8, w, h, map), records)) << i;
    // Pixels and map are compared separately, as they come from two files that have to stay in
    // step by frame number.
    EXPECT_EQ(frame, written.frames[i]) << i;
    EXPECT_EQ(map, maps[i]) << i;
  }
}

// ---- refusals ----------------------------------------------------------------------------

TEST(SFMOVWriterFrames, RefusedFramesWriteNothing) {
  CScratchDir dir;
  CReduceObjectArray records;
  AddSourceInfo(records, UInt16, 4, 3);
  CWriterProbe movie;
  ASSERT_TRUE(movie.Create(fileSystem(), dir / "refuse.sfmov", records, 0));
  auto bytes = FrameBytes(UInt16, 4, 3, 0);
  // Three rows of 10 bytes, 8 of pixels and 2 of padding. The buffer is large enough for its
  // stride, so the stride itself is what gets refused.
  std::vector<uint8_t> padded(5 * 2 * 3);
  struct SCase {
    const char* what;
    TypedImageView view;
    uint8_t preset;
    bool withInfo;
  };
  const SCase cases[] = {
      {"row stride wider than the row", {UInt16, padded.data(), 4, 3, 1, 10, 0}, 0, true},
      {"other element type", {Int16, bytes.data(), 4, 3, 1, 8, 0}, 0, true},
      {"other size", {UInt16, bytes.data(), 3, 4, 1, 6, 0}, 0, true},
      {"no data", {UInt16, nullptr, 4, 3, 1, 8, 0}, 0, true},
      {"preset 8", View(UInt16, 4, 3, bytes), 8, true},
      {"preset 255", View(UInt16, 4, 3, bytes), 255, true},
      {"no frame information", View(UInt16, 4, 3, bytes), 0, false},
  };
  for (const SCase& c : cases) {
    CReduceObjectArray frameRecords;
    // The information is left out in one case, because a frame without a time cannot be given its
    // row in the POD table.
    if (c.withInfo) SetFrameTime(frameRecords, 0);
    EXPECT_FALSE(movie.PutFrame(c.view, c.preset, frameRecords)) << c.what;
    // The movie file comes into being with the first accepted frame, so after each refusal it must
    // still be absent.
    EXPECT_FALSE(fileSystem()->FileExists(dir / "refuse.sfmov")) << c.what;
  }
  // A movie that is no file set holds one preset: a second one would truncate the first.
  SetFrameTime(records, 0);
  // The first accepted frame settles the preset of a single movie, here 1. All presets share one
  // path, so from now on frames and rows for any other preset have to be refused.
  ASSERT_TRUE(movie.PutFrame(View(UInt16, 4, 3, bytes), 1, records));
  const std::string before = ReadFile(dir / "refuse.sfmov");
  EXPECT_FALSE(movie.PutFrame(View(UInt16, 4, 3, bytes), 0, records));
  EXPECT_FALSE(movie.WritePODLine(2, "x\r\n"));
  EXPECT_EQ(ReadFile(dir / "refuse.sfmov"), before);
  // The accepted frame is counted under its own preset, and the refused one has raised no count.
  EXPECT_EQ(movie.m_frameCount[1], 1u);
  EXPECT_EQ(movie.m_frameCount[0], 0u);
  EXPECT_FALSE(movie.WritePODLine(8, "x"));
  EXPECT_FALSE(movie.WritePODLine(-1, "x"));
}

// A POD row may arrive before any frame of its preset. It then has to bring the preset's movie
// file into being as well as the table.
TEST(SFMOVWriterFrames, WritePODLineCreatesThePresetFile) {
  CScratchDir dir;
  CReduceObjectArray records;
  AddSourceInfo(records, UInt16, 4, 3, 3, true);
  CWriterProbe movie;
  ASSERT_TRUE(movie.Create(fileSystem(), dir / "lines.sfmov", records, 0));
  // With -1 the file of preset 0 is the one created.
  EXPECT_TRUE(movie.CreatePreset(-1));
  EXPECT_TRUE(fileSystem()->IsFile(dir / "lines-PS0.sfmov"));
  // Set before the first row, because the text is put at the head of a POD file when that file is
  // begun.
  movie.SetPODHeader("HdSize auto\r\nDATA\r\nA\r\nu\r\nc\r\n");
  EXPECT_TRUE(movie.WritePODLine(2, "1\r\n"));
  EXPECT_TRUE(fileSystem()->IsFile(dir / "lines-PS2.sfmov"));
  movie.Close();
  // The heading appears once, followed directly by the row as it was passed in. No line end is
  // added, so the caller supplies it.
  EXPECT_EQ(ReadFile(dir / "lines-PS2.pod"), "HdSize auto\r\nDATA\r\nA\r\nu\r\nc\r\n1\r\n");
}

// ---- POD rows ---------------------------------------------------------------------------

std::vector<std::vector<std::string>> PodLines(const std::string& path) {
  // Splits the part of a POD file after "DATA" into lines and tab-separated cells. Quotes are kept
  // as written. A file that is missing or has no "DATA" line gives an empty result.
  std::vector<std::vector<std::string>> lines;
  const std::string text = ReadFile(path);
  const size_t data = text.find("DATA\r\n");
  // The 6 is the length of "DATA" with CR LF, so reading starts at the line of column names.
  // Without the marker it starts at the end and the loop is skipped.
  size_t at = data == std::string::npos ? text.size() : data + 6;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    // When the last line has no line end the length comes out far too large, and substr cuts it to
    // what is left of the text.
    const std::string line = text.substr(at, end - at);
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    // The text after the last tab is a cell too, even if empty, so a line has one cell more than
    // it has tabs.
    cells.push_back(line.substr(start));
    lines.push_back(cells);
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

TEST(SFMOVWriterPod, ColumnsRowsAndTimes) {
  CScratchDir dir;
  CReduceObjectArray records;
  AddSourceInfo(records, UInt16, 2, 2, 2, true);
  auto info = FrameInfo(records);
  info->extra.Add("Sensor", "21,5", "deg C", "float");
  // Matches the built-in column DeltaT but for case, so it must not add a second one. The table
  // ends up with eight columns: seven built in and Sensor.
  info->extra.Add("deltat", "7", "s", "float");
  CWriterProbe movie;
  ASSERT_TRUE(movie.Create(fileSystem(), dir / "pod.sfmov", records, 0));
  // The second step is a full minute, from 1.5 s to 61.5 s, and the others are 1.5 s. This shows
  // how spans of 60 s and more are written.
  const int64_t times[] = {0, 1500000, 61500000, 63000000, 64500000, 66000000};
  for (int i = 0; i < 6; ++i) {
    SetFrameTime(records, times[i]);
    auto bytes = FrameBytes(UInt16, 2, 2, static_cast<unsigned>(i));
    ASSERT_TRUE(movie.PutFrame(View(UInt16, 2, 2, bytes), static_cast<uint8_t>(i % 2), records));
  }
  movie.Close();
  CSAFFile header;
  ASSERT_TRUE(header.Load(fileSystem(), dir / "pod-PS0.pod"));
  EXPECT_EQ(header.GetTagValue("NParam").value_or(""), "8");
  const auto p0 = PodLines(dir / "pod-PS0.pod");
  const auto p1 = PodLines(dir / "pod-PS1.pod");
  // Four heading lines and three rows, as six frames are shared by two presets.
  ASSERT_EQ(p0.size(), 7u);
  ASSERT_EQ(p1.size(), 7u);
  EXPECT_EQ(p0[0], (std::vector<std::string>{"DptNum", "Time", "Talo", "DeltaT", "FrameNumber", "Preset",
                                             "TimeSource", "Sensor"}));
  // The unit contains a space and is therefore quoted, like the value with a comma further down.
  EXPECT_EQ(p0[1][7], "\"deg C\"");
  EXPECT_EQ(p0[2], std::vector<std::string>(8, "Unclassified"));
  const auto column = [](const std::vector<std::vector<std::string>>& lines, size_t c) {
    std::vector<std::string> values;
    // Starts at index 4 to skip the heading lines, so index 0 of the result is the first frame of
    // that preset.
    for (size_t i = 4; i < lines.size(); ++i) values.push_back(lines[i][c]);
    return values;
  };
  // The numbers run through the whole set and not through each file, so preset 0 has 0, 2, 4 and
  // preset 1 has 1, 3, 5.
  EXPECT_EQ(column(p0, 0), (std::vector<std::string>{"0", "2", "4"}));
  EXPECT_EQ(column(p1, 0), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_EQ(column(p0, 1)[0], "100:10:00:00.000000");
  // Time since the first frame in plain seconds: 61.5 s stays "61.500000" and is not split into
  // minutes.
  EXPECT_EQ(column(p0, 2), (std::vector<std::string>{"00.000000", "61.500000", "64.500000"}));
  // The difference is taken to the frame before it in the set, which lies in the other preset's
  // file: 63.0 - 61.5, for example, is 1.5 s.
  EXPECT_EQ(column(p1, 3), (std::vector<std::string>{"01.500000", "01.500000", "01.500000"}));
  EXPECT_EQ(column(p0, 3)[1], "60.000000") << "61.5 s after the first, 60 s after the frame before";
  EXPECT_EQ(column(p0, 7), (std::vector<std::string>(3, "\"21,5\"")));

  // The reader takes the quoted cells back whole.
  CSFMOVImagerFile reader;
  ASSERT_TRUE(reader.Open(fileSystem(), dir / "pod-PS0.sfmov", kOpenPresetSet));
  // The column is found although its name was written with a capital. The value 0xFFFFFFFF stands
  // for a column that does not exist.
  const unsigned sensor = reader.GetPODColumn("sensor", -1);
  ASSERT_NE(sensor, 0xFFFFFFFFu);
  ASSERT_NE(reader.GetPODValue(sensor, 3, -1), nullptr);
  // Frame 3 of the set lies in the file of preset 1, and the quotes that protected the comma are
  // gone again.
  EXPECT_STREQ(reader.GetPODValue(sensor, 3, -1), "21,5");
}

// ---- calibration keys -------------------------------------------------------------------

TEST(SFMOVWriterCalibration, KeloPagesBackgroundsAndFactoryKeysReadBack) {
  CScratchDir dir;
  CReduceObjectArray records;
  // Seven presets for six calibration pages: preset 6 is left for the Lorvane record, so its keys
  // can be told from those of the pages.
  auto source = AddSourceInfo(records, UInt16, 4, 2, 7, true);
  source->baseUnit = RADIANCE_USER;
  auto kelo = std::make_shared<CKeloReduceObject>();
  kelo->valid = true;
  CKeloFile& cal = kelo->cal;
  cal.Destroy();
  const int orders[] = {-2, -1, 0, 1, 2, 3};
  for (int p = 0; p < 6; ++p) {
    auto page = cal.AddPage();
    page->AddPoint(20.0 + p, 1.0, 1000.0 + p * 10, true);
    page->AddPoint(40.0 + p, 1.0, 2000.0 + p * 10, true);
    std::vector<double> coeffs = {0.5 + p, 0.25, 0.125, 0.0625};
    cal.SetOverrideCoefficients(p, orders[p], coeffs.data(), true);
    // The temperature fits take the orders backwards. Page 0 has order -2 for one fit and 3 for
    // the other, so mixing up the two sets of keys would be noticed.
    cal.SetOverrideTempCoefficients(p, orders[5 - p], coeffs.data(), true);
  }
  cal.SetBackgroundType(0, CKeloFile::BackgroundValue);
  cal.SetBackgroundValue(0, 12.5);
  cal.SetTag(1, "Lens", "25mm");
  // Page 5's background is an image of the movie's size.
  auto image = AllocTypedBuffer(UInt16, 4 * 2);
  // Pixels 100 to 107 all differ, so the first and last value read back show both the position and
  // the order.
  for (unsigned i = 0; i < 8; ++i) image->uint16()[i] = static_cast<uint16_t>(100 + i);
  cal.SetBackgroundType(5, CKeloFile::BackgroundFile);
  cal.AddBackgroundFile(5, 4, 2, image);
  records.Add(kelo);
  auto lorvane = std::make_shared<CLorvaneFactoryCalReduceObject>();
  lorvane->valid = true;
  lorvane->preset = 6;
  // The same number goes into both fields, but the expected texts differ: A is written with the
  // digits of a double, "0.10000000149011612", and CameraTemp as "0.1". Both have to read back as
  // the same float.
  lorvane->A = 0.1f;
  lorvane->CameraTemp = 0.1f;
  records.Add(lorvane);

  CWriterProbe movie;
  ASSERT_TRUE(movie.Create(fileSystem(), dir / "cal.sfmov", records, 0));
  const std::pair<const char*, const char*> keys[] = {
      {"PolyOrder_4", "2"}, {"Coeff0_4", "4.5"}, {"Coeff2_4", "0.125"},  {"TempPolyOrder_3", "0"},
      {"BgType_0", "fix"},  {"BgValu_0", "12.5"}, {"BgType_1", "none"},  {"Lens_1", "25mm"},
      {"EuRaw", "EU"},      {"StdUnt_2", "17"},   {"CAFile", "cal.cal"}, {"omcA_6", "0.10000000149011612"},
      {"omcCameraTemp_6", "0.1"},   {"BgType_5", "file"}, {"BgFile_5", "cal-PS5.bgimg"},
  };
  // Page 4 shows the pattern: its order is orders[4] = 2 and its first coefficient 0.5 + 4 = 4.5.
  for (const auto& [name, value] : keys) EXPECT_EQ(movie.m_tags.GetTagValue(name), value) << name;
  // Order 2 has coefficients 0 to 2, so the fourth number that was passed in must not be written.
  EXPECT_FALSE(movie.m_tags.Exists("Coeff3_4"));
  EXPECT_FALSE(movie.m_tags.Exists("Coeff0_2")) << "order 0 has no coefficient";
  EXPECT_FALSE(movie.m_tags.Exists("TempCoeff0_3"));
  EXPECT_TRUE(movie.m_tags.Exists("TempCoeff1_0")) << "order 3";
  EXPECT_TRUE(movie.m_tags.Exists("TempCoeff1_5")) << "order -2 has two";
  EXPECT_FALSE(movie.m_tags.Exists("TempCoeff2_5"));
  EXPECT_TRUE(fileSystem()->IsFile(dir / "cal.cal"));
  // Both side files are written by Create, before the first frame.
  EXPECT_TRUE(fileSystem()->IsFile(dir / "cal-PS5.bgimg"));
  for (int p = 0; p < 7; ++p) {
    SetFrameTime(records, p * 1000);
    auto bytes = FrameBytes(UInt16, 4, 2, static_cast<unsigned>(p));
    // One frame for each preset creates all seven files of the set. It also keeps the side files,
    // which Close removes when a movie has no frames.
    ASSERT_TRUE(movie.PutFrame(View(UInt16, 4, 2, bytes), static_cast<uint8_t>(p), records));
  }
  movie.Close();

  CWriterProbe reader;
  ASSERT_TRUE(reader.Open(fileSystem(), dir / "cal-PS0.sfmov", kOpenPresetSet));
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(reader.m_polyOrder[p], orders[p]) << p;
    EXPECT_EQ(reader.m_tempPolyOrder[p], orders[5 - p]) << p;
    // The count is asked first, because order 0 has no coefficients and its entry holds nothing to
    // compare. The temperature check reads index 1 and so needs at least two.
    const int count = CKeloFile::GetNumCoeffsForOrder(orders[p]);
    if (count > 0) EXPECT_EQ(reader.m_coeff[p][0], 0.5 + p) << p;
    const int tempCount = CKeloFile::GetNumCoeffsForOrder(orders[5 - p]);
    if (tempCount > 1) EXPECT_EQ(reader.m_tempCoeff[p][1], 0.25) << p;
  }
  EXPECT_TRUE(reader.m_lorvaneCal[6].valid);
  EXPECT_EQ(reader.m_lorvaneCal[6].A, 0.1f);
  EXPECT_EQ(reader.m_lorvaneCal[6].CameraTemp, 0.1f);
  // The record named preset 6, so its neighbour must not pick up the calibration.
  EXPECT_FALSE(reader.m_lorvaneCal[5].valid);
  EXPECT_EQ(reader.GetTagValue("Lens", 1), "25mm");
  CKeloFile::EBackgroundType type = CKeloFile::BackgroundNotSet;
  ASSERT_TRUE(reader.m_calFile.GetBackgroundType(0, type));
  EXPECT_EQ(type, CKeloFile::BackgroundValue);
  std::vector<double> background(8, 0.0);
  // The image comes back converted to double, one value for each of the 4 * 2 pixels, so the
  // buffer needs room for eight.
  ASSERT_TRUE(reader.intGetBackground(background.data(), 5));
  EXPECT_EQ(background[0], 100.0);
  EXPECT_EQ(background[7], 107.0);
}

TEST(SFMOVWriterCalibration, TablesUnitKeysAndUnavailablePresets) {
  CScratchDir dir;
  // Correction tables of preset 0 in a single movie and in a set.
  for (bool sequencing : {false, true}) {
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, 4, 2, 2, sequencing);
    auto correction = std::make_shared<CCorrectionReduceObject>();
    // Two kinds of tables are selected. The bad pixel name must therefore stay empty further down,
    // while gains and offsets get files.
    correction->Create(4, 2, -1, CCorrectionReduceObject::TABLE_GAINS | CCorrectionReduceObject::TABLE_OFFSETS);
    correction->valid = true;
    records.Add(correction);
    CWriterProbe movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "run.sfmov", records, 0));
    // A set names its tables after the member they belong to, a single movie after itself.
    const std::string stem = sequencing ? "run-PS0" : "run";
    EXPECT_EQ(movie.m_gainFile[0], dir / (stem + ".scg"));
    EXPECT_EQ(movie.m_offsetFile[0], dir / (stem + ".sco"));
    EXPECT_TRUE(movie.m_badPixelFile[0].empty());
    EXPECT_TRUE(fileSystem()->IsFile(dir / (stem + ".scg")));
    EXPECT_EQ(fileSystem()->IsFile(dir / "run-PS1.scg"), sequencing) << "the all-presets record serves both";
    // No frame was written, so closing takes the side files away again. The second pass uses the
    // same names and relies on starting with an empty folder.
    movie.Close();
    EXPECT_FALSE(fileSystem()->FileExists(dir / (stem + ".scg"))) << "no frame: tables and include go";
    EXPECT_FALSE(fileSystem()->FileExists(dir / "run.inc"));
  }
  // Abated movies write no tables.
  {
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, 4, 2);
    auto correction = std::make_shared<CCorrectionReduceObject>();
    correction->Create(4, 2, 0, CCorrectionReduceObject::TABLE_GAINS);
    records.Add(correction);
    CWriterProbe movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "ab.abmov", records, 0x08));
    // The pixels of an abated movie come from several presets, and the table of one preset gets
    // neither a name nor a file.
    EXPECT_TRUE(movie.m_gainFile[0].empty());
    EXPECT_FALSE(fileSystem()->FileExists(dir / "ab.scg"));
  }
  // Flag 0x20: unit keys only.
  struct SUnit {
    EUnit unit;
    ETempType scale;
    const char *euRaw, *stdUnt, *daUnit;
  };
  const SUnit units[] = {
      {COUNTS, Celsius, "Raw", "1", "Counts"},        {RADIANCE_FACTORY, Celsius, "EU", "17", "W/(sr-cm^2)"},
      {OBJECT_SIGNAL, Celsius, "EU", "100", "objsig"}, {TEMPERATURE_USER, Kelvin, "EU", "8", "K"},
      {TEMPERATURE_FACTORY, Rankine, "EU", "7", "deg R"}, {TEMPERATURE_USER, Fahrenheit, "EU", "5", "deg F"},
      {TEMPERATURE_USER, TempTypeNone, "EU", "6", "deg C"}, {RGB_24_BIT, Celsius, "", "", ""},
  };
  for (const SUnit& u : units) {
    CReduceObjectArray records;
    auto source = AddSourceInfo(records, UInt16, 4, 2);
    source->baseUnit = u.unit;
    // The scale matters for the temperature units: the user temperature gives "8" with Kelvin and
    // "5" with Fahrenheit. With no scale set it falls back to degrees Celsius, "6".
    source->baseTempType = u.scale;
    auto kelo = std::make_shared<CKeloReduceObject>();
    // A calibration is supplied on purpose, so that the missing PolyOrder_0 and CAFile keys below
    // are the work of the flag and not of an empty list.
    kelo->cal.AddPage()->AddPoint(20.0, 1.0, 1000.0, true);
    records.Add(kelo);
    auto fov = records.GetFOV(true);
    fov->valid = true;
    fov->ihFov = 0.5;
    fov->ivFov = 0.25;
    CWriterProbe movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "units.sfmov", records, 0x20));
    EXPECT_EQ(movie.m_tags.GetTagValue("EuRaw"), u.euRaw) << u.unit;
    EXPECT_EQ(movie.m_tags.GetTagValue("StdUnt"), u.stdUnt) << u.unit;
    EXPECT_EQ(movie.m_tags.GetTagValue("DaUnit"), u.daUnit) << u.unit;
    // The field of view is still written under this flag. A new movie has it as "0.5", whereas an
    // update of an existing one writes four decimals.
    EXPECT_EQ(movie.m_tags.GetTagValue("IHFOV"), "0.5");
    EXPECT_FALSE(movie.m_tags.Exists("PolyOrder_0"));
    EXPECT_FALSE(movie.m_tags.Exists("CAFile"));
    EXPECT_TRUE(movie.m_calFilePath.empty());
  }
  // A page of an unavailable preset writes its keys but no calibration file.
  {
    CReduceObjectArray records;
    // Takes back the one preset that AddSourceInfo made available, so no preset is left that would
    // need the calibration file.
    AddSourceInfo(records, UInt16, 4, 2)->presets[0].available = false;
    auto kelo = std::make_shared<CKeloReduceObject>();
    kelo->cal.Destroy();
    kelo->cal.AddPage()->AddPoint(20.0, 1.0, 1000.0, true);
    records.Add(kelo);
    CWriterProbe movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "nocal.sfmov", records, 0));
    EXPECT_TRUE(movie.m_tags.Exists("PolyOrder_0"));
    EXPECT_FALSE(movie.m_tags.Exists("CAFile"));
    EXPECT_TRUE(movie.m_calFilePath.empty());
    EXPECT_FALSE(fileSystem()->FileExists(dir / "nocal.cal"));
  }
}

// ---- writes that fall short -------------------------------------------------------------

TEST(SFMOVWriterFailures, ShortWritesFailAndCountNothing) {
  CScratchDir dir;
  const unsigned w = 8, h = 4;
  // A frame is 8 * 4 * 2 = 64 bytes, so the budgets are 10, 63, 69 and 104. The first two end
  // inside the pixels, and the others leave 5 and 40 bytes for what follows them.
  const int64_t frameBytes = w * h * 2;
  // Budgets that end in the pixels, in the POD row and in the map of the second frame.
  const int64_t cuts[] = {10, frameBytes - 1, frameBytes + 5, frameBytes + 40};
  for (bool abated : {false, true}) {
    for (int64_t cut : cuts) {
      // A new file system for each cut starts without a limit, so Create and the first frame go
      // through.
      CBudgetFileSystem fs;
      CReduceObjectArray records;
      AddSourceInfo(records, UInt16, w, h);
      CWriterProbe movie;
      const std::string path = dir / (abated ? "short.abmov" : "short.sfmov");
      ASSERT_TRUE(movie.Create(&fs, path, records, abated ? 0x08 : 0));
      std::vector<uint8_t> map(w * h, 0);
      // The seed sets both the time and the bytes, so the frame written after the failure cannot
      // be mistaken for the failed one.
      auto put = [&](unsigned seed) {
        SetFrameTime(records, seed * 1000);
        auto bytes = FrameBytes(UInt16, w, h, seed);
        return abated ? movie.PutFrame(View(UInt16, w, h, bytes), View(UInt8, w, h, map), records)
                      : movie.PutFrame(View(UInt16, w, h, bytes), 0, records);
      };
      ASSERT_TRUE(put(0));
      // Set after the first frame, when the files and their headings exist, so the budget is spent
      // on the second frame alone.
      fs.budget = cut;
      EXPECT_FALSE(put(1)) << cut;
      // The count must go up last, after all parts of a frame are written, or it would include a
      // frame that is not complete.
      EXPECT_EQ(movie.m_frameCount[0], 1u) << cut;
      fs.budget = -1;
      ASSERT_TRUE(put(2)) << "the next frame takes the place of the failed one";
      movie.Close();
      CSFMOVImagerFile reader;
      ASSERT_TRUE(reader.Open(fileSystem(), path, 0));
      // Two and not three: the frames with seeds 0 and 2 remain, and nothing of seed 1 is left
      // between them.
      EXPECT_EQ(reader.numFrames(), 2u);
      auto expected = FrameBytes(UInt16, w, h, 0);
      auto second = FrameBytes(UInt16, w, h, 2);
      expected.insert(expected.end(), second.begin(), second.end());
      EXPECT_EQ(ReadAllFrames(reader), std::string(expected.begin(), expected.end())) << cut;
      const auto rows = PodLines(zvk::path::ChangeExtension(path, ".pod"));
      // Four heading lines and a row for each of the two frames.
      ASSERT_EQ(rows.size(), 6u) << cut;
      EXPECT_EQ(rows[5][0], "1") << "the failed frame left no row";
      if (abated) {
        CSAFFile mask;
        ASSERT_TRUE(mask.Load(fileSystem(), dir / "short.msk"));
        // The mask ends exactly after two maps of 32 bytes, so the part of a map written before
        // the failure has been overwritten or cut off.
        EXPECT_EQ(fileSystem()->GetInfo(dir / "short.msk").size, int64_t{mask.GetDataPosition()} + 2 * w * h) << cut;
      }
    }
  }
}

TEST(SFMOVWriterFailures, SideFilesThatCannotBeWrittenFailCreation) {
  CScratchDir dir;
  for (int64_t budget : {0, 100, 3000}) {
    CBudgetFileSystem fs;
    fs.budget = budget;
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, 4, 2);
    auto correction = std::make_shared<CCorrectionReduceObject>();
    // Selects all kinds of tables, so that together with the calibration and the settings Create
    // has several files to write, and the budgets run out at different points. Even 3000 bytes are
    // not enough for all.
    correction->Create(4, 2, 0, CCorrectionReduceObject::TABLE_ALL);
    records.Add(correction);
    auto kelo = std::make_shared<CKeloReduceObject>();
    kelo->cal.AddPage()->AddPoint(20.0, 1.0, 1000.0, true);
    records.Add(kelo);
    auto workspace = std::make_shared<CWorkspaceReduceObject>();
    workspace->xml = std::string(1000, 'w');
    records.Add(workspace);
    CWriterProbe movie;
    EXPECT_FALSE(movie.Create(&fs, dir / "side.sfmov", records, 0)) << budget;
    // The movie object is still alive here, so the files must have been removed by the failed
    // Create itself and not by the destructor.
    const auto listing = fileSystem()->GetDirectoryListing(dir.path(), "*");
    // Each file left over is reported by name together with the budget, which tells how far Create
    // had come.
    for (const auto& entry : listing.entries) ADD_FAILURE() << budget << " left " << entry.name;
  }
  // With room for everything the settings file holds the workspace byte for byte.
  CReduceObjectArray records;
  AddSourceInfo(records, UInt16, 4, 2);
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->xml = std::string(1000, 'w');
  records.Add(workspace);
  CWriterProbe movie;
  ASSERT_TRUE(movie.Create(fileSystem(), dir / "side.sfmov", records, 0));
  // Read while the movie is open and has no frames. A single movie's settings file has the plain
  // stem, without the "-PSX" of a set.
  EXPECT_EQ(ReadFile(dir / "side.qzrset"), std::string(1000, 'w'));
}

// ---- what numpy reads --------------------------------------------------------------------

TEST(SFMOVWriterPython, NumpyReadsWhatIsWritten) {
  CScratchDir dir;
  const unsigned w = 4, h = 3;
  {
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, w, h, 3, true);
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "set.sfmov", records, 0));
    // The movie is destroyed at the end of this block, which completes its files before the script
    // at the end of the test reads them.
    WriteMovie(movie, records, UInt16, w, h, {0, 1, 2, 0, 1, 2, 0, 1, 2});
  }
  {
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, w, h, 2, true);
    // Creates the frame record with its extra column first. SetFrameTime then finds this same
    // record and changes its time, so the column goes into each row.
    FrameInfo(records)->extra.Add("Sensor", "21,5", "deg C", "float");
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "pods.sfmov", records, 0));
    // The step from the second to the third frame is 61.5 s, so the script also meets a span of
    // more than a minute.
    const int64_t times[] = {0, 1500000, 63000000, 64500000, 66000000, 67500000};
    for (unsigned i = 0; i < 6; ++i) {
      SetFrameTime(records, times[i]);
      auto bytes = FrameBytes(UInt16, w, h, i);
      ASSERT_TRUE(movie.PutFrame(View(UInt16, w, h, bytes), static_cast<uint8_t>(i % 2), records));
    }
  }
  {
    CReduceObjectArray records;
    AddSourceInfo(records, UInt16, w, h, 2);
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Create(fileSystem(), dir / "merged.abmov", records, 0x08));
    for (unsigned i = 0; i < 3; ++i) {
      SetFrameTime(records, i * 1000);
      auto bytes = FrameBytes(UInt16, w, h, i);
      std::vector<uint8_t> map(w * h);
      // The same shifting pattern as in the mask test above, so consecutive maps differ in each
      // pixel.
      for (unsigned k = 0; k < map.size(); ++k) map[k] = static_cast<uint8_t>((k + i) % 2);
      ASSERT_TRUE(movie.PutFrame(View(UInt16, w, h, bytes), View(UInt8, w, h, map), records));
    }
  }
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/sfmov/sfmov_written.py " +
                              dir.path();
  // The script gets the folder and finds the three movies in it by name. Exit status 0 is what
  // counts as success.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace zvk::file::test
