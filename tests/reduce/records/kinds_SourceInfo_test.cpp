/*
 * Checks how a source-info record is written to and read from its stored forms, patched in place
 * as raw bytes, reset and duplicated. Fill gives a record recognisable values, SaveBody turns it
 * into bytes, and LoadBody reads bytes back under a version passed apart from the one inside the
 * body. Between those steps the tests edit the bytes to get short, refused or patched bodies,
 * while TypedBody writes the oldest form value by value. One saved body also goes through a Python
 * decoder, because a mistake made alike in Save and Load would cancel out in a round trip.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

using Bytes = std::vector<uint8_t>;

// A record with a distinct value in every stored field, texts of several lengths
// included, so that a misplaced field shows up in the decode.
void Fill(CSourceInfoReduceObject& si) {
  si.adBits = 14;
  si.camera = "Imager X-7";
  si.presetSequencing = true;
  si.superframing = false;
  si.abated = true;
  // Six differs from the four presets of the short and typed forms, so a load that sets the count
  // to 4 is visible.
  si.numPresets = 6;
  si.dataType = Flt32;
  si.imageWidth = 640;
  si.imageHeight = 512;
  // In the order left, top, right, bottom. Four different numbers show a swapped pair, and the
  // negative left shows a lost sign.
  si.offset = SRect(-3, 5, 700, 900);
  si.interlaced = true;
  si.pixelType = pixelRGB24;
  si.adBitShift = -2;
  si.baseUnit = TEMPERATURE_FACTORY;
  si.baseTempType = Kelvin;
  si.frameWidth = 644;
  si.frameHeight = 515;
  si.packetWidth = 1288;
  si.packetHeight = 2;
  si.numFramesPerPacket = 3;
  si.time = CDateTime::FromTimestampFiletime(133500000001234560, CDateTime::Utc, std::nullopt);
  si.timeValid = true;
  si.cameraModel = "Model 9";
  si.cameraPartNumber = "PN-0001";
  si.cameraSerial = "SN123456789012345";  // 17 characters: cut to 16
  si.lens = "25 mm";
  si.lensPartNumber = "L-PN";
  si.lensSerial = "L-SN";
  si.filter = "MWIR";
  si.filterPartNumber = "F-PN";
  si.filterSerial = "F-SN";
  si.lensFilter = "ND2";
  si.lensFilterPartNumber = "LF-PN";
  si.lensFilterSerial = "LF-SN";
  si.classification = "UNCLASSIFIED";
  si.bandpassStart = 3.0;
  si.bandpassEnd = 5.25;
  si.bandpassValid = true;
  si.iHFov = 0.000125;
  si.iVFov = 0.000250;
  si.fovValid = true;
  // The flags follow different patterns over the slots, so one read from a neighbour's place is
  // wrong in some slot. Slot 3, for example, is unavailable, has a valid integration time of 3.5,
  // a valid frame rate of 120, 4000 frames and is calibrated.
  for (int i = 0; i < 8; ++i) {
    auto& p = si.presets[i];
    p.available = i % 2 == 0;
    p.intTime = 0.5 + i;
    p.intTimeValid = i % 3 == 0;
    p.frameRate = 30.0f * static_cast<float>(i + 1);
    p.frameRateValid = i % 2 == 1;
    p.numFrames = 1000u * static_cast<uint32_t>(i + 1);
    p.calibrated = i < 4;
    p.minTemp = 250.0 + i;
    p.maxTemp = 400.5 + i;
  }
}

// A failed save is reported but the bytes written so far are still returned, because the ASSERT
// macros can't be used in a function that returns a value. Callers that depend on the length check
// it themselves.
Bytes SaveBody(CSourceInfoReduceObject& si) {
  CMemFile file;
  EXPECT_TRUE(si.Save(&file, 0));
  return Bytes(file.data(), file.data() + file.size());
}

// The version argument selects how the body is read. The current and short forms also hold a
// version field at offset 4, and tests make the two disagree on purpose. The file keeps its
// default byte order, so big-endian bodies need a file set up by the caller.
bool LoadBody(CSourceInfoReduceObject& si, const Bytes& body, uint32_t version) {
  CMemFile file;
  file.Write(body.data(), static_cast<uint32_t>(body.size()));
  file.SeekToBegin();
  return si.Load(&file, version, 0);
}

// The type of the value decides how many bytes are overwritten, which is why callers spell out
// uint32_t for the size and version fields. The bytes go in host order, and offset + sizeof(T)
// must lie within the body.
template <class T>
void PutAt(Bytes& body, size_t offset, T value) {
  std::memcpy(body.data() + offset, &value, sizeof(T));
}

// Passes the body to the script through a temporary file and collects the key=value lines that it
// prints. The process id in the file name keeps test processes running side by side apart. An
// empty map means that nothing could be read, which the caller has to check.
std::map<std::string, std::string> DecodeWithPython(const Bytes& body) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("zvk_sourceinfo_" + std::to_string(::getpid()) + ".bin");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the script opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(body.data()),
                                              static_cast<std::streamsize>(body.size()));
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR +
                              "/tests/reduce/records/kinds_sourceinfo_decode.py '" + path.string() + "'";
  std::map<std::string, std::string> fields;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe) != nullptr) {
      std::string text(line);
      // fgets keeps the line end, which would otherwise become part of the value and spoil the
      // text comparisons.
      if (!text.empty() && text.back() == '\n') text.pop_back();
      // Only the first equals sign separates, so a value may contain more of them.
      const size_t eq = text.find('=');
      if (eq != std::string::npos) fields[text.substr(0, eq)] = text.substr(eq + 1);
    }
    // A script that prints some fields and then stops with an error is reported here, even if the
    // printed fields are right.
    EXPECT_EQ(::pclose(pipe), 0);
  }
  std::filesystem::remove(path);
  return fields;
}

TEST(SourceInfoBody, SavedBodyDecodesFieldByFieldWithAnIndependentDecoder) {
  CSourceInfoReduceObject si;
  Fill(si);
  const Bytes body = SaveBody(si);
  ASSERT_EQ(body.size(), 2048u);
  auto f = DecodeWithPython(body);
  ASSERT_FALSE(f.empty()) << "python decoder did not run";
  // The presence check has to come before the lookup: f[key] inserts an empty text for a missing
  // key, strtod makes 0 of it, and a field expected to be 0, such as superframing, would then pass
  // unseen.
  auto num = [&](const std::string& key) {
    EXPECT_TRUE(f.count(key)) << key;
    return std::strtod(f[key].c_str(), nullptr);
  };
  EXPECT_EQ(f["length"], "2048");
  EXPECT_EQ(num("size"), 2048);
  EXPECT_EQ(num("version"), 0x20000);
  EXPECT_EQ(num("strayBytes"), 0) << "bytes outside the listed fields must be zero";
  const std::map<std::string, double> scalars = {
      {"adBits", 14}, {"presetSequencing", 1}, {"superframing", 0}, {"abated", 1}, {"dataType", 8},
      {"imageWidth", 640}, {"imageHeight", 512}, {"offset.left", -3}, {"offset.top", 5},
      {"offset.right", 700}, {"offset.bottom", 900}, {"interlaced", 1}, {"adBitShift", -2}, {"baseUnit", 5},
      {"baseTempType", 2}, {"frameWidth", 644}, {"frameHeight", 515}, {"packetWidth", 1288},
      {"packetHeight", 2}, {"numFramesPerPacket", 3}, {"timeValid", 1}, {"bandpassStart", 3.0},
      {"bandpassEnd", 5.25}, {"bandpassValid", 1}, {"iHFov", 0.000125}, {"iVFov", 0.000250}, {"fovValid", 1},
      {"numPresets", 6},
  };
  // Exact comparison of doubles, so the script must print enough digits for strtod to return the
  // same value, for example for 0.000125.
  for (const auto& [key, value] : scalars) EXPECT_EQ(num(key), value) << key;
  // Compared as text because the tick count, about 1.3e17, is above 2^53 and a double could not
  // hold each such integer exactly.
  EXPECT_EQ(f["time"], std::to_string(si.time.asTimestampFiletime()));
  EXPECT_EQ(f["pixelType"], CGUID::ToString(pixelRGB24));
  // The 17-character camera serial is expected without its last digit; the other texts fit their
  // fields and come back whole.
  const std::map<std::string, std::string> texts = {
      {"camera", "Imager X-7"}, {"cameraModel", "Model 9"}, {"cameraPartNumber", "PN-0001"},
      {"cameraSerial", "SN12345678901234"}, {"lens", "25 mm"}, {"lensPartNumber", "L-PN"},
      {"lensSerial", "L-SN"}, {"filter", "MWIR"}, {"filterPartNumber", "F-PN"}, {"filterSerial", "F-SN"},
      {"lensFilter", "ND2"}, {"lensFilterPartNumber", "LF-PN"}, {"lensFilterSerial", "LF-SN"},
      {"classification", "UNCLASSIFIED"},
  };
  for (const auto& [key, value] : texts) EXPECT_EQ(f[key], value) << key;
  for (int i = 0; i < 8; ++i) {
    const auto& p = si.presets[i];
    const std::string s = "preset" + std::to_string(i) + ".";
    EXPECT_EQ(num(s + "available"), p.available ? 1 : 0) << s;
    EXPECT_EQ(num(s + "intTime"), p.intTime) << s;
    EXPECT_EQ(num(s + "intTimeValid"), p.intTimeValid ? 1 : 0) << s;
    // The stored value is a float. Widening it to double changes nothing, so it can be compared
    // with the parsed number exactly.
    EXPECT_EQ(num(s + "frameRate"), static_cast<double>(p.frameRate)) << s;
    EXPECT_EQ(num(s + "frameRateValid"), p.frameRateValid ? 1 : 0) << s;
    EXPECT_EQ(num(s + "numFrames"), p.numFrames) << s;
    EXPECT_EQ(num(s + "calibrated"), p.calibrated ? 1 : 0) << s;
    EXPECT_EQ(num(s + "minTemp"), p.minTemp) << s;
    EXPECT_EQ(num(s + "maxTemp"), p.maxTemp) << s;
  }
}

// Uses EXPECT throughout so that one run names each differing field. It takes a sample of the
// texts and of the preset fields; the decoder test is the one that looks at all of them. Values
// outside the stored body, such as GPS, stream and the fusion flag, are left to the callers.
void ExpectSameStoredFields(const CSourceInfoReduceObject& a, const CSourceInfoReduceObject& b) {
  EXPECT_EQ(a.adBits, b.adBits);
  EXPECT_EQ(a.camera, b.camera);
  EXPECT_EQ(a.presetSequencing, b.presetSequencing);
  EXPECT_EQ(a.superframing, b.superframing);
  EXPECT_EQ(a.abated, b.abated);
  EXPECT_EQ(a.numPresets, b.numPresets);
  EXPECT_EQ(a.dataType, b.dataType);
  EXPECT_EQ(a.imageWidth, b.imageWidth);
  EXPECT_EQ(a.imageHeight, b.imageHeight);
  EXPECT_EQ(a.offset, b.offset);
  EXPECT_EQ(a.interlaced, b.interlaced);
  EXPECT_EQ(a.pixelType, b.pixelType);
  EXPECT_EQ(a.adBitShift, b.adBitShift);
  EXPECT_EQ(a.baseUnit, b.baseUnit);
  EXPECT_EQ(a.baseTempType, b.baseTempType);
  EXPECT_EQ(a.frameWidth, b.frameWidth);
  EXPECT_EQ(a.frameHeight, b.frameHeight);
  EXPECT_EQ(a.packetWidth, b.packetWidth);
  EXPECT_EQ(a.packetHeight, b.packetHeight);
  EXPECT_EQ(a.numFramesPerPacket, b.numFramesPerPacket);
  EXPECT_EQ(a.time.asTimestampFiletime(), b.time.asTimestampFiletime());
  EXPECT_EQ(a.timeValid, b.timeValid);
  EXPECT_EQ(a.cameraModel, b.cameraModel);
  EXPECT_EQ(a.lensFilterSerial, b.lensFilterSerial);
  EXPECT_EQ(a.classification, b.classification);
  EXPECT_EQ(a.bandpassStart, b.bandpassStart);
  EXPECT_EQ(a.bandpassEnd, b.bandpassEnd);
  EXPECT_EQ(a.bandpassValid, b.bandpassValid);
  EXPECT_EQ(a.iHFov, b.iHFov);
  EXPECT_EQ(a.iVFov, b.iVFov);
  EXPECT_EQ(a.fovValid, b.fovValid);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(a.presets[i].available, b.presets[i].available) << i;
    EXPECT_EQ(a.presets[i].intTime, b.presets[i].intTime) << i;
    EXPECT_EQ(a.presets[i].frameRate, b.presets[i].frameRate) << i;
    EXPECT_EQ(a.presets[i].numFrames, b.presets[i].numFrames) << i;
    EXPECT_EQ(a.presets[i].maxTemp, b.presets[i].maxTemp) << i;
  }
}

// The target record gets its GPS, fusion flag and stream before the load, with values that the
// saved record does not have. A load that reset or overwrote them would therefore show.
TEST(SourceInfoBody, RoundTripKeepsStoredFieldsAndLeavesGpsAndFusionFlagAlone) {
  CSourceInfoReduceObject saved;
  Fill(saved);
  // Exactly as long as the stored field, the edge case where no terminating zero fits.
  saved.camera = std::string(64, 'C');
  CSourceInfoReduceObject loaded;
  loaded.gps.setValidity(7);
  loaded.gps.setLatitude(12.5);
  loaded.kfxFusionSupported = true;
  loaded.stream = 3;
  const SGPSData gpsBefore = loaded.gps;
  ASSERT_TRUE(LoadBody(loaded, SaveBody(saved), 0x20000));
  saved.cameraSerial.resize(16);  // the stored field is 16 bytes wide
  ExpectSameStoredFields(saved, loaded);
  EXPECT_EQ(loaded.camera.size(), 64u) << "a text filling its field has no terminator and loads whole";
  EXPECT_TRUE(loaded.gps == gpsBefore);
  EXPECT_TRUE(loaded.kfxFusionSupported);
  EXPECT_EQ(loaded.stream, 3);

  // 70 characters, of which the first 64 are stored. The load goes into the record already used
  // above, so the new text must also replace the 64 letters C.
  saved.camera = std::string(64, 'A') + "BCDEFG";
  ASSERT_TRUE(LoadBody(loaded, SaveBody(saved), 0x20000));
  EXPECT_EQ(loaded.camera, std::string(64, 'A'));
}

// The size field must be exactly 2048, while the version field may differ from the version passed
// to Load: with 0x20000 passed, 0x10000 and 0x2FFFF load and 0x30000 does not.
TEST(SourceInfoBody, CurrentFormChecksItsSizeAndVersionFields) {
  CSourceInfoReduceObject si;
  Fill(si);
  const Bytes good = SaveBody(si);
  struct SCase {
    const char* what;
    uint32_t size;
    uint32_t version;
    bool loads;
  } cases[] = {
      {"size 2047", 2047, 0x20000, false}, {"size 2049", 2049, 0x20000, false},
      {"version 0x30000", 2048, 0x30000, false}, {"version 0x2FFFF", 2048, 0x2FFFF, true},
      {"version 0x10000", 2048, 0x10000, true},
  };
  for (const SCase& c : cases) {
    Bytes body = good;
    // The body starts with its size at offset 0, followed by its version at offset 4, both 32 bits
    // wide.
    PutAt(body, 0, c.size);
    PutAt(body, 4, c.version);
    // A new record for each case has 16 in adBits while the body holds 14, so a field stored
    // before the refusal would be noticed.
    CSourceInfoReduceObject loaded;
    EXPECT_EQ(LoadBody(loaded, body, 0x20000), c.loads) << c.what;
    if (!c.loads) {
      EXPECT_EQ(loaded.adBits, 16) << c.what << ": nothing may change";
    }
  }
}

TEST(SourceInfoBody, ShortFormHasFourSlotsAndFourPresets) {
  CSourceInfoReduceObject si;
  Fill(si);
  Bytes body = SaveBody(si);
  // Cutting a current body gives the short form, as the presets come last: 1024 bytes before them
  // plus four slots of 128 make 1536. The size and version fields must then be changed to match.
  body.resize(1536);
  PutAt(body, 0, uint32_t{1536});
  PutAt(body, 4, uint32_t{0x10001});
  body[464] = 7;
  CSourceInfoReduceObject loaded;
  ASSERT_TRUE(LoadBody(loaded, body, 0x10001));
  EXPECT_EQ(loaded.numPresets, 4);
  EXPECT_EQ(loaded.camera, "Imager X-7");
  EXPECT_EQ(loaded.presets[3].numFrames, 4000u);
  // The slots that the short form lacks are cleared, not left at their defaults: a default slot
  // has a frame rate of 1, and here 0 is expected. The typed form treats them differently and
  // leaves them alone.
  for (int i = 4; i < 8; ++i) {
    EXPECT_FALSE(loaded.presets[i].available) << i;
    EXPECT_EQ(loaded.presets[i].frameRate, 0.0f) << i;
    EXPECT_EQ(loaded.presets[i].numFrames, 0u) << i;
  }
  EXPECT_EQ(loaded.version, 0x20000u) << "an older body is written back in the current form";

  PutAt(body, 4, uint32_t{0x20000});
  EXPECT_FALSE(LoadBody(loaded, body, 0x10001)) << "version field above the short form's range";
  // The version is put back before the size is changed, so that each refusal has a single cause.
  PutAt(body, 4, uint32_t{0x10001});
  PutAt(body, 0, uint32_t{2048});
  EXPECT_FALSE(LoadBody(loaded, body, 0x10001)) << "size field of the other form";
}

// The oldest form: typed values in the stream's byte order.
Bytes TypedBody(uint32_t version, bool bigEndian, size_t presetsWritten = 4) {
  // This form has no size field, and the order of the calls is its layout: moving or adding one
  // shifts each value after it. The byte order must be set before the first value is put.
  CMemFile f;
  f.swapBytes = bigEndian;
  f.PutInt32(12);
  f.PutString("Old Cam");
  f.PutBool(true);
  f.PutBool(true);
  f.PutUInt8(2);  // int16
  f.PutUInt16(320);
  f.PutUInt16(240);
  for (int v : {10, 20, 30, 40}) f.PutInt32(v);  // top, left, bottom, right
  f.PutBool(true);
  // The one place where the version changes the layout: version 0 holds a 4-byte code, the others
  // a 16-byte GUID, so reading the wrong one would misplace the rest of the body.
  if (version == 0) {
    f.PutUInt32(0x36314955);  // "UI16" read as a little-endian uint32
  } else {
    f.PutGUID(pixelRGB24);
  }
  f.PutInt32(1);
  f.PutUInt8(4);  // radiance (factory)
  f.PutUInt8(1);  // Fahrenheit
  // The last of the five, 2, is the number of frames per packet that the typed test expects.
  for (uint16_t v : {330, 250, 660, 1, 2}) f.PutUInt16(v);
  f.PutInt64(133500000000000000);
  f.PutBool(true);
  // Twelve texts run from the camera model, text0, to the lens filter serial, text11. The
  // classification is not among them.
  for (int i = 0; i < 12; ++i) f.PutString("text" + std::to_string(i));
  // Fewer than four slots give a body that ends at a slot boundary, which the failure test uses.
  for (size_t i = 0; i < presetsWritten; ++i) {
    f.PutBool(true);
    f.PutDouble(1.5 * static_cast<double>(i));
    f.PutBool(true);
    f.PutFloat(25.0f);
    f.PutBool(true);
    f.PutUInt32(static_cast<uint32_t>(100 + i));
    f.PutBool(false);
    f.PutDouble(273.0);
    f.PutDouble(373.0);
  }
  return Bytes(f.data(), f.data() + f.size());
}

TEST(SourceInfoBody, TypedFormReadsInStreamOrder) {
  for (bool bigEndian : {false, true}) {
    for (uint32_t version : {0u, 1u, 0x10000u}) {
      SCOPED_TRACE("version " + std::to_string(version) + (bigEndian ? " big-endian" : " little-endian"));
      CSourceInfoReduceObject si;
      Fill(si);  // slots 4-7, abated, bandpass and FOV must survive the load
      // The classification is missing from this form too, but unlike the fields named above it is
      // emptied by the load. Starting from a non-empty text makes that visible.
      si.classification = "kept?";
      CMemFile file;
      const Bytes body = TypedBody(version, bigEndian);
      file.Write(body.data(), static_cast<uint32_t>(body.size()));
      file.SeekToBegin();
      // The byte order belongs to the file object and is not recorded in the body, so the reader
      // must be told what TypedBody wrote with. LoadBody does not do this, hence the file set up
      // by hand.
      file.swapBytes = bigEndian;
      ASSERT_TRUE(si.Load(&file, version, 0));
      EXPECT_EQ(si.adBits, 12);
      EXPECT_EQ(si.camera, "Old Cam");
      EXPECT_EQ(si.dataType, Int16);
      EXPECT_EQ(si.offset, SRect(20, 10, 40, 30)) << "stored top, left, bottom, right";
      EXPECT_EQ(si.pixelType, version == 0 ? pixelUInt16 : pixelRGB24);
      EXPECT_EQ(si.baseUnit, RADIANCE_FACTORY);
      EXPECT_EQ(si.baseTempType, Fahrenheit);
      EXPECT_EQ(si.numFramesPerPacket, 2);
      EXPECT_EQ(si.time.asTimestampFiletime(), 133500000000000000);
      EXPECT_EQ(si.cameraModel, "text0");
      EXPECT_EQ(si.lensFilterSerial, "text11");
      EXPECT_EQ(si.classification, "");
      EXPECT_EQ(si.numPresets, 4);
      EXPECT_EQ(si.presets[3].numFrames, 103u);
      // TypedBody writes 1.5 times the slot number, so slot 3 holds 4.5.
      EXPECT_EQ(si.presets[3].intTime, 4.5);
      // 6000 is what Fill gave slot 5, 1000 * (5 + 1).
      EXPECT_EQ(si.presets[5].numFrames, 6000u) << "slots 4-7 are not in this form";
      EXPECT_TRUE(si.abated);
      EXPECT_EQ(si.bandpassEnd, 5.25);
    }
  }
}

// Values of the typed form go into the record as they are read, so a truncated body leaves it
// partly changed. The current form differs: there a refused size or version changes nothing.
TEST(SourceInfoBody, TypedFormKeepsWhatWasReadBeforeAFailure) {
  CSourceInfoReduceObject si;
  const Bytes body = TypedBody(1, false, 2);  // cut after preset slot 1
  CMemFile file;
  file.Write(body.data(), static_cast<uint32_t>(body.size()));
  file.SeekToBegin();
  EXPECT_FALSE(si.Load(&file, 1, 0));
  EXPECT_EQ(si.camera, "Old Cam");
  EXPECT_EQ(si.presets[1].numFrames, 101u);
  // A new record has UInt16 and the body says int16, so the old value proves that the type was not
  // stored yet.
  EXPECT_EQ(si.dataType, UInt16) << "the element type is stored only after the last value";
  EXPECT_EQ(si.numPresets, 4);
}

// Positions of the bytes in which two buffers differ.
std::vector<size_t> Diff(const Bytes& a, const Bytes& b) {
  // Runs over the length of the first buffer, so the second must be at least as long. The callers
  // pass a body and its patched copy, which are equal in size.
  std::vector<size_t> at;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) at.push_back(i);
  }
  return at;
}

TEST(SourceInfoPatching, UpdateNumFramesChangesOnlyTheCountsAndAvailability) {
  CSourceInfoReduceObject si;
  Fill(si);
  // Fill sets abated, and that would keep the availability bytes from changing in the first half
  // of this test.
  si.abated = false;
  const Bytes original = SaveBody(si);
  // preset slot i's available byte lies at 1024 + 128 i, its count at 1024 + 128 i + 15
  const uint32_t counts[4] = {0, 5, 0x01020304, 9};

  // Nine counts for eight slots, a wrong size and a null buffer are refused, while zero counts
  // succeed with nothing to do. One comparison after the calls shows that none of them touched the
  // body.
  Bytes body = original;
  EXPECT_FALSE(CSourceInfoReduceObject::UpdateNumFrames(body.data(), 2048, counts, 9));
  EXPECT_FALSE(CSourceInfoReduceObject::UpdateNumFrames(body.data(), 2047, counts, 4));
  EXPECT_FALSE(CSourceInfoReduceObject::UpdateNumFrames(nullptr, 2048, counts, 4));
  EXPECT_TRUE(CSourceInfoReduceObject::UpdateNumFrames(body.data(), 2048, counts, 0));
  EXPECT_EQ(body, original);

  // Count 0 must clear slot 0, which Fill made available, and counts 5 and 9 must set slots 1 and
  // 3, which it did not. The four different bytes of 0x01020304 in slot 2 show a wrong byte order.
  ASSERT_TRUE(CSourceInfoReduceObject::UpdateNumFrames(body.data(), 2048, counts, 4));
  CSourceInfoReduceObject patched;
  ASSERT_TRUE(LoadBody(patched, body, 0x20000));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(patched.presets[i].numFrames, counts[i]) << i;
    EXPECT_EQ(patched.presets[i].available, counts[i] != 0) << i;
  }
  // Takes each changed byte back to its place within a slot. The count of slot 2, for example,
  // starts at 1024 + 256 + 15 = 1295, and (1295 - 1024) % 128 is 15. Places 15 to 18 are the
  // count, place 0 is the availability.
  for (size_t at : Diff(original, body)) {
    const size_t inSlot = (at - 1024) % 128;
    EXPECT_TRUE(at >= 1024 && at < 1024 + 4 * 128 && (inSlot == 0 || (inSlot >= 15 && inSlot < 19))) << at;
  }

  // An abated body keeps its availability.
  si.abated = true;
  const Bytes abated = SaveBody(si);
  body = abated;
  ASSERT_TRUE(CSourceInfoReduceObject::UpdateNumFrames(body.data(), 2048, counts, 4));
  // Place 0 is no longer accepted: slot 0 stays available despite its count of 0, and slot 1 stays
  // unavailable despite its count of 5.
  for (size_t at : Diff(abated, body)) {
    const size_t inSlot = (at - 1024) % 128;
    EXPECT_TRUE(inSlot >= 15 && inSlot < 19) << at;
  }
}

TEST(SourceInfoPatching, UpdatePacketingChangesOnlyThePacketFields) {
  CSourceInfoReduceObject si;
  Fill(si);
  const Bytes original = SaveBody(si);
  Bytes body = original;
  // 1536 is the size of the short form, which this call does not patch.
  EXPECT_FALSE(CSourceInfoReduceObject::UpdatePacketing(body.data(), 1536, 1, 2, 3));
  EXPECT_FALSE(CSourceInfoReduceObject::UpdatePacketing(nullptr, 2048, 1, 2, 3));
  EXPECT_EQ(body, original);
  // Each value has two different bytes and its top bit set, so swapped bytes or a signed reading
  // would show after the load.
  ASSERT_TRUE(CSourceInfoReduceObject::UpdatePacketing(body.data(), 2048, 0xA1B2, 0xC3D4, 0xE5F6));
  // Bytes 127 to 132 hold the three 16-bit values back to back, starting at an odd offset.
  for (size_t at : Diff(original, body)) EXPECT_TRUE(at >= 127 && at < 133) << at;
  CSourceInfoReduceObject patched;
  ASSERT_TRUE(LoadBody(patched, body, 0x20000));
  EXPECT_EQ(patched.packetWidth, 0xA1B2);
  EXPECT_EQ(patched.packetHeight, 0xC3D4);
  EXPECT_EQ(patched.numFramesPerPacket, 0xE5F6);
  EXPECT_EQ(patched.frameHeight, si.frameHeight);
}

TEST(SourceInfoRecord, ConstructorAndDefault) {
  CSourceInfoReduceObject si;
  EXPECT_EQ(si.version, 0x20000u);
  EXPECT_TRUE(si.valid);
  EXPECT_TRUE(si.persist);
  EXPECT_EQ(si.preset, 0xFF);
  EXPECT_EQ(si.frame, -1);
  EXPECT_FALSE(si.time.ok()) << "constructed with the empty time";
  EXPECT_TRUE(si.presets[0].available);
  EXPECT_FALSE(si.presets[1].available);
  EXPECT_EQ(si.presets[1].frameRate, 1.0f);
  EXPECT_FALSE(si.gps.isValid());

  // Moves the record away from its defaults first, so that each check after Default tells a reset
  // field from one that was kept.
  Fill(si);
  si.kfxFusionSupported = true;
  si.gps.setValidity(1);
  si.valid = false;
  si.Default();
  EXPECT_TRUE(si.valid);
  EXPECT_TRUE(si.time.ok()) << "Default stamps the current time";
  EXPECT_EQ(si.camera, "Unknown Camera");
  EXPECT_EQ(si.numPresets, 4);
  EXPECT_TRUE(si.presets[0].available);
  // Fill made each even slot available, so slots 2, 4 and 6 have to be switched off here.
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(si.presets[i].available) << i;
  EXPECT_EQ(si.presets[4].frameRate, 1.0f);
  EXPECT_EQ(si.cameraSerial, "");
  EXPECT_FALSE(si.gps.isValid());
  // Default keeps these four.
  EXPECT_EQ(si.offset, SRect(-3, 5, 700, 900));
  EXPECT_TRUE(si.interlaced);
  EXPECT_EQ(si.pixelType, pixelRGB24);
  EXPECT_TRUE(si.kfxFusionSupported);
}

// The settings differ from those of a new record, so a member that Duplicate left out would show
// its default. Two are meant to do so: the fusion flag is false in the copy, and the version is
// 0x20000 in place of 0x20005.
TEST(SourceInfoRecord, DuplicateCopiesAllButTheFusionFlagAndVersion) {
  CSourceInfoReduceObject si;
  Fill(si);
  si.gps.setValidity(3);
  si.gps.setLongitude(8.25);
  si.kfxFusionSupported = true;
  si.stream = 4;
  si.frame = 17;
  si.preset = 2;
  si.persist = false;
  si.valid = false;
  si.version = 0x20005;
  auto copy = std::dynamic_pointer_cast<CSourceInfoReduceObject>(si.Duplicate());
  ASSERT_TRUE(copy);
  ExpectSameStoredFields(si, *copy);
  EXPECT_TRUE(copy->gps == si.gps);
  EXPECT_FALSE(copy->kfxFusionSupported);
  EXPECT_EQ(copy->version, 0x20000u);
  EXPECT_EQ(copy->stream, 4);
  EXPECT_EQ(copy->frame, 17);
  EXPECT_EQ(copy->preset, 2);
  EXPECT_FALSE(copy->persist);
  EXPECT_FALSE(copy->valid);
}

TEST(SourceInfoRecord, RegisteredUnderItsNameAndGuid) {
  // Stored records are matched to their kind by this GUID, so it is spelled out here: a changed
  // one would leave existing data without a kind.
  EXPECT_EQ(CGUID::ToString(CSourceInfoReduceObject::typeID), "{344ED254-76DC-4B4C-B47B-3548A6837C26}");
  CSourceInfoReduceObject si;
  EXPECT_STREQ(si.GetName(), "SourceInfo");
  EXPECT_EQ(si.GetTypeID(), CSourceInfoReduceObject::classTypeID());
  uint32_t crc = 0;
  uint64_t size = 0;
  // The size reported with the checksum is that of the whole current body. The checksum itself is
  // not compared.
  EXPECT_TRUE(si.CalcCRC(crc, size, 0));
  EXPECT_EQ(size, 2048u);
}

TEST(GPSData, SwapIsItsOwnInverseAndShowsInTheMarker) {
  SGPSData gps;
  EXPECT_FALSE(gps.isValid());
  EXPECT_FALSE(gps.isSwapped());
  EXPECT_EQ(gps.byteOrderMarker(), 53);
  EXPECT_EQ(gps.mapDatum(), "WGS84");
  EXPECT_EQ(gps.latitude(), -1.0);
  gps.setValidity(1);
  gps.setLatitude(47.25);
  const SGPSData original = gps;
  // One swap turns validity 1 into 0x01000000, and the second must restore each byte, as the
  // comparison with the saved copy shows.
  gps.swap();
  EXPECT_TRUE(gps.isSwapped());
  EXPECT_EQ(gps.validity(), 0x01000000u);
  EXPECT_EQ(gps.mapDatum(), "WGS84") << "text is not swapped";
  gps.swap();
  EXPECT_TRUE(gps == original);
  // Invalidating does more than clear the validity: the latitude of 47.25 must return to its
  // default as well.
  gps.invalidate();
  EXPECT_TRUE(gps == SGPSData());
}

}  // namespace
}  // namespace zvk::reduce
