// Reading SEQ-VFF files that python wrote: pixels in every form and both byte orders, the
// records of the basic data, marks, visual image, field of view, measurement objects as
// ROIs, the workspace built or stored, and the corrupt-input table.

#include "zvk/files/SEQVFFImagerFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SEQVFFTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

using namespace reduce;

// The python-written files must have this size. Tests compare it with the width and height the
// reader reports and use kW as the row stride when indexing pixels, 64 * 48 = 3072 values to a
// frame.
constexpr uint32_t kW = 64, kH = 48;

// The tests share one scratch directory that python fills once, before the first of them runs.
// They read its files by name through Path, so a test that overwrote an input would change what
// later tests see. Corrupt variants are therefore built in memory instead.
class SEQVFFFiles : public ::testing::Test {
 protected:
  // RunPython reports through status, and the text it returns becomes the failure message. The
  // directory object has to exist first, because its path is part of the command.
  static void SetUpTestSuite() {
    s_dir = new CSeqScratch;
    int status = 0;
    const std::string out = RunPython("write " + s_dir->path(), status);
    ASSERT_EQ(status, 0) << out;
  }
  static void TearDownTestSuite() { delete s_dir; }
  static std::string Path(const std::string& name) { return *s_dir / name; }

  // Wraps ReadFrame, whose empty result means that the frame could not be read. ok is overwritten
  // on every call, so callers preset it to the opposite of what they expect. The caller's records
  // array is passed on and can be examined afterwards.
  static std::vector<uint16_t> Frame(CSEQVFFImagerFile& seq, unsigned frame, CReduceObjectArray& records,
                                     bool& ok) {
    std::vector<uint16_t> px = ReadFrame(seq, frame, records);
    ok = !px.empty();
    return px;
  }

  // Runs one query through the shell and returns its output without trailing newlines. expr sits
  // between single quotes, so it must not contain one itself; the queries below quote attribute
  // values with double quotes for that reason. Error output is merged in, so a failed query shows
  // its message in the mismatch.
  static std::string Xpath(const std::string& xmlPath, const std::string& expr) {
    const std::string command = "xmllint --xpath '" + expr + "' " + xmlPath + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[1024];
    size_t n = 0;
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe != nullptr) pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Static because gtest makes a new fixture object for each test, while the files have to outlive
  // them all.
  static CSeqScratch* s_dir;
};
CSeqScratch* SEQVFFFiles::s_dir = nullptr;

TEST_F(SEQVFFFiles, TheRegistryOpensSequencesAndImages) {
  for (const char* name : {"raw_le.img", "seq3.seq", "png.img"}) {
    SCOPED_TRACE(name);
    auto opened = imagerFileFactory()->OpenImagerFile(fileSystem(), Path(name), 0);
    ASSERT_TRUE(opened);
    EXPECT_STREQ(opened->GetName(), "SEQ-VFF");
  }
  // The format probe is asked in two ways, by path and on a file that is already open.
  EXPECT_TRUE(CSEQVFFImagerFile::CanOpen(fileSystem(), Path("raw_be.img"), 0));
  CFile file;
  ASSERT_TRUE(file.Open(Path("raw_le.img"), 0x10));
  EXPECT_TRUE(CSEQVFFImagerFile::CanOpenFile(&file, 0));
}

TEST_F(SEQVFFFiles, EveryPixelFormAndByteOrderGivesTheFormula) {
  struct SCase {
    const char* name;
    bool half;
  };
  // Only the first element names SCase. The loop deduces its element type from that one, and the
  // bare brace lists then convert to it.
  for (const SCase c : {SCase{"raw_le.img", false}, {"raw_be.img", false}, {"png.img", false},
                        {"jls.img", false}, {"half.img", true}}) {
    SCOPED_TRACE(c.name);
    CSEQVFFImagerFile seq;
    ASSERT_TRUE(seq.Open(fileSystem(), Path(c.name), 0));
    // The dimensions are settled before the pixel loop, which relies on them for its index.
    // half.img must report the full 64 x 48 as well.
    ASSERT_EQ(seq.numFrames(), 1u);
    ASSERT_EQ(seq.width(), kW);
    ASSERT_EQ(seq.height(), kH);
    CReduceObjectArray records;
    bool ok = false;
    const std::vector<uint16_t> px = Frame(seq, 0, records, ok);
    ASSERT_TRUE(ok);
    // In the half case each stored pixel covers a 2 x 2 block: x = 5, y = 3 must equal Formula(2,
    // 1, 0), the same value as at x = 4, y = 2. The other forms must match pixel for pixel.
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x)
        ASSERT_EQ(px[size_t{y} * kW + x], c.half ? Formula(x / 2, y / 2, 0) : Formula(x, y, 0)) << x << "," << y;
  }
}

TEST_F(SEQVFFFiles, BothByteOrdersGiveTheSameRecords) {
  // Both sets of records are kept to the end, since the last check compares one file's bytes with
  // the other's.
  CReduceObjectArray records[2];
  const char* names[] = {"raw_le.img", "raw_be.img"};
  for (int i = 0; i < 2; ++i) {
    CSEQVFFImagerFile seq;
    ASSERT_TRUE(seq.Open(fileSystem(), Path(names[i]), 0));
    ASSERT_TRUE(seq.GetReduceObjects(records[i]));
    uint8_t preset = 0;
    // Goes into the same array as the file's own records, so the lookups below need not know which
    // of the two calls supplied a record.
    ASSERT_TRUE(seq.GetReduceObjectsForFrame(0, preset, records[i]));
  }
  for (CReduceObjectArray& r : records) {
    auto source = r.GetSourceInfo(false);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->camera, "K415sc");
    EXPECT_EQ(source->cameraModel, "K415sc camera");
    EXPECT_EQ(source->cameraSerial, "S456");
    EXPECT_EQ(source->lens, "L25m");
    EXPECT_EQ(source->imageWidth, kW);
    EXPECT_FLOAT_EQ(source->presets[0].frameRate, 30.0f);
    EXPECT_DOUBLE_EQ(source->presets[0].maxTemp, 423.0);
    EXPECT_DOUBLE_EQ(source->presets[0].minTemp, 253.0);
    EXPECT_EQ(source->time.year(), 2026);
    EXPECT_EQ(source->time.millisecond(), 250);
    // Comparing with a filled optional makes a missing time zone fail as well as a wrong one.
    EXPECT_EQ(source->time.timeZoneBias(), std::optional<int>(60));
    auto cal = r.GetObjectByType<CNorrvikFactoryCalReduceObject>(0, false);
    ASSERT_TRUE(cal && cal->valid);
    EXPECT_FLOAT_EQ(cal->nonLinCoeff, 0.001f);
    EXPECT_FLOAT_EQ(cal->gain, 1.25f);
    EXPECT_EQ(cal->nonLinear, 1);
    EXPECT_EQ(cal->minCounts, 100);
    EXPECT_EQ(cal->maxCounts, 60000);
    EXPECT_FLOAT_EQ(cal->R, 15000.0f);
    EXPECT_FLOAT_EQ(cal->atmX, 1.9f);
    EXPECT_FLOAT_EQ(cal->hardUpperLimit, 433.0f);
    EXPECT_FLOAT_EQ(cal->hardLowerLimit, 243.0f);
    EXPECT_FLOAT_EQ(cal->softUpperLimit, 413.0f);
    EXPECT_FLOAT_EQ(cal->extraValue1, 423.0f);
    auto params = r.GetObjectParameters(false);
    ASSERT_TRUE(params);
    EXPECT_FLOAT_EQ(params->emissivity, 0.95f);
    EXPECT_FLOAT_EQ(params->relativeHumidity, 0.4f);
    EXPECT_TRUE(params->source);
    auto camera = r.GetObjectByType<CNorrvikCameraInfoReduceObject>(-1, false);
    ASSERT_TRUE(camera);
    // On a little-endian machine a multi-byte 2 begins with the byte 2, in big-endian order with
    // 0. The big-endian file passes only if its basic data was swapped.
    EXPECT_EQ(camera->basicData.bytes[0], 2);  // native order
  }
  // Neither pointer is tested here, because the loop above has already asserted this record for
  // both files.
  auto le = records[0].GetObjectByType<CNorrvikCameraInfoReduceObject>(-1, false);
  auto be = records[1].GetObjectByType<CNorrvikCameraInfoReduceObject>(-1, false);
  // Covers the whole block, so a field that was left unswapped shows up even if no expectation
  // above names it.
  EXPECT_EQ(std::memcmp(le->basicData.bytes, be->basicData.bytes, sizeof le->basicData.bytes), 0);
}

TEST_F(SEQVFFFiles, ASequenceCountsItsFramesAndSkipsAnotherSize) {
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), Path("seq3.seq"), 0));
  ASSERT_EQ(seq.numFrames(), 3u);
  for (unsigned f = 0; f < 3; ++f) {
    CReduceObjectArray records;
    bool ok = false;
    const std::vector<uint16_t> px = Frame(seq, f, records, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(px, FormulaFrame(kW, kH, f));
    auto info = records.GetFrameInfo(0, false);
    EXPECT_EQ(info->frame, f);
    EXPECT_EQ(info->time.second(), f);
    // Time differs from frame to frame: frame 2 is at second 2 and 252 ms. Information taken from
    // a neighbouring frame would fail here even if the pixels were right.
    EXPECT_EQ(info->time.millisecond(), 250 + f);
    EXPECT_EQ(info->extra.nValues(), 0);
  }
  // ok starts as true, so the test passes only if Frame clears it. Index 3 is one past the last of
  // three frames.
  CReduceObjectArray records;
  bool ok = true;
  Frame(seq, 3, records, ok);
  EXPECT_FALSE(ok);
}

TEST_F(SEQVFFFiles, MarksBecomeFrameInformation) {
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), Path("marks.seq"), 0));
  // Indexed by frame, then by mark in the order of names below: frame 0 has Mark and MarkStart
  // set, frame 1 only MarkStop.
  const char* expected[2][3] = {{"T", "T", "F"}, {"F", "F", "T"}};
  for (unsigned f = 0; f < 2; ++f) {
    CReduceObjectArray records;
    uint8_t preset = 0;
    ASSERT_TRUE(seq.GetReduceObjectsForFrame(f, preset, records));
    auto info = records.GetFrameInfo(0, false);
    // Must stop the test on a mismatch, as the loop indexes three values. They are found by
    // position; names merely labels a failure.
    ASSERT_EQ(info->extra.nValues(), 3);
    const char* names[] = {"Mark", "MarkStart", "MarkStop"};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(info->extra[i].getValue(), expected[f][i]) << f << names[i];
      EXPECT_EQ(info->extra[i].getType(), "bool");
    }
  }
}

TEST_F(SEQVFFFiles, TheVisualImageFieldOfViewAndVersion101Read) {
  CSEQVFFImagerFile visual;
  ASSERT_TRUE(visual.Open(fileSystem(), Path("visual.img"), 0));
  CReduceObjectArray records;
  ASSERT_TRUE(visual.GetReduceObjects(records));
  EXPECT_TRUE(records.GetSourceInfo(false)->kfxFusionSupported);
  bool ok = false;
  // Reads into the array that already holds the file's records; the visual image is looked up
  // after this call.
  Frame(visual, 0, records, ok);
  ASSERT_TRUE(ok);
  auto v = records.GetObjectByType<CVisualPixelDataReduceObject>(0, false);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->image.width, 16u);
  EXPECT_EQ(v->image.height, 12u);
  EXPECT_EQ(v->header[31], 31);

  CSEQVFFImagerFile fov;
  ASSERT_TRUE(fov.Open(fileSystem(), Path("fov.img"), 0));
  CReduceObjectArray fovRecords;
  ASSERT_TRUE(fov.GetReduceObjects(fovRecords));
  auto r = fovRecords.GetFOV(false);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->valid);
  // The four angles all differ, so swapping horizontal with vertical, or the automatic pair with
  // the other, cannot pass.
  EXPECT_DOUBLE_EQ(r->ihFov, 0.001);
  EXPECT_DOUBLE_EQ(r->ivFov, 0.002);
  EXPECT_TRUE(r->autoFovValid);
  EXPECT_DOUBLE_EQ(r->autoIhFov, 0.003);
  EXPECT_DOUBLE_EQ(r->autoIvFov, 0.004);  // the second double of the pair, at 44

  CSEQVFFImagerFile v101;
  ASSERT_TRUE(v101.Open(fileSystem(), Path("v101.img"), 0));
  EXPECT_EQ(v101.numFrames(), 1u);
  ASSERT_EQ(v101.images().size(), 1u);
  // The single record has to span the whole file, from first byte to last.
  EXPECT_EQ(v101.images()[0].size, static_cast<int64_t>(ReadBytes(Path("v101.img")).size()));
}

TEST_F(SEQVFFFiles, MeasurementObjectsOfBothOrdersBecomeTheSameRois) {
  std::string texts[2];
  const char* names[] = {"measure_le.img", "measure_be.img"};
  for (int i = 0; i < 2; ++i) {
    CSEQVFFImagerFile seq;
    ASSERT_TRUE(seq.Open(fileSystem(), Path(names[i]), 0));
    CReduceObjectArray records;
    ASSERT_TRUE(seq.GetReduceObjects(records));
    auto workspace = records.GetObjectByType<CWorkspaceReduceObject>(-1, false);
    ASSERT_TRUE(workspace && workspace->valid);
    texts[i] = workspace->xml;
  }
  // Once the two texts are equal, querying the first one covers both byte orders.
  EXPECT_EQ(texts[0], texts[1]);
  const std::string xml = *s_dir / "workspace.xml";
  WriteBytes(xml, texts[0]);
  const std::string roi = "/workspaceFileSettings/roiList/rois/roi";
  struct SCheck {
    std::string expr;
    std::string value;
  };
  // Values are compared as text, so number formatting counts: 0.5 must not come out as 0.50. The
  // eight ROIs are Sp1, Bx2, El3, Li4, Is6, Is10, Pl7 and Pg8, while Is5 must be absent. Points 1
  // and 3 of a box are opposite corners: Bx2 runs from 10,20 to 40,60.
  const SCheck checks[] = {
      {"count(" + roi + ")", "8"},
      {"string(" + roi + "[1]/@name)", "Sp1"},
      {"string(" + roi + "[@name=\"Sp1\"]/@type)", "Cursor"},
      {"string(" + roi + "[@name=\"Bx2\"]/points/point[1]/@x)", "10"},
      {"string(" + roi + "[@name=\"Bx2\"]/points/point[1]/@y)", "20"},
      {"string(" + roi + "[@name=\"Bx2\"]/points/point[3]/@x)", "40"},
      {"string(" + roi + "[@name=\"Bx2\"]/points/point[3]/@y)", "60"},
      {"string(" + roi + "[@name=\"Bx2\"]/@paletteIndex)", "1"},
      {"string(" + roi + "[@name=\"Bx2\"]/objectParameters/@emissivity)", "0.5"},
      {"string(" + roi + "[@name=\"Bx2\"]/objectParameters/@useEmissivity)", "true"},
      {"string(" + roi + "[@name=\"El3\"]/points/point[1]/@x)", "14"},
      {"string(" + roi + "[@name=\"El3\"]/points/point[3]/@y)", "19"},
      {"string(" + roi + "[@name=\"Li4\"]/points/point[2]/@x)", "7"},
      {"count(" + roi + "[@name=\"Is5\"])", "0"},
      {"string(" + roi + "[@name=\"Is6\"]/isothermSettings/isothermValues/isothermValue[@unit=\"TemperatureK\"]/@max)", "310"},
      {"string(" + roi + "[@name=\"Is10\"]/isothermSettings/@useMax)", "false"},
      {"string(" + roi + "[@name=\"Is10\"]/isothermSettings/isothermValues/isothermValue[@unit=\"Counts\"]/@min)", "8000"},
      {"count(" + roi + "[@name=\"Pl7\"]/points/point)", "3"},
      {"string(" + roi + "[@name=\"Pg8\"]/points/point[3]/@y)", "9"},
      {"string(" + roi + "[@name=\"Pg8\"]/@type)", "Polygon"},
      {"string(/workspaceFileSettings/kfxFusionOptions/@mode)", "Fusion"},
      {"string(/workspaceFileSettings/kfxFusionOptions/@blend)", "0.75"},
      {"string(/workspaceFileSettings/kfxFusionOptions/pip/@right)", "61"},
      {"string(/workspaceFileSettings/kfxFusionOptions/pip/@bottom)", "41"},
      {"string(//levelAndSpanValue/@min)", "7500"},
      {"string(//levelAndSpanValue/@max)", "10500"},
  };
  // Starts one xmllint process per check. EXPECT keeps going, so one run lists every mismatch.
  for (const SCheck& c : checks) EXPECT_EQ(Xpath(xml, c.expr), c.value) << c.expr;
}

TEST_F(SEQVFFFiles, AStoredWorkspaceWins) {
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), Path("stored.img"), 0));
  CReduceObjectArray records;
  ASSERT_TRUE(seq.GetReduceObjects(records));
  auto workspace = records.GetObjectByType<CWorkspaceReduceObject>(-1, false);
  ASSERT_TRUE(workspace);
  // The stored text must come back unchanged, with nothing built from measurement objects in its
  // place.
  EXPECT_EQ(workspace->xml, "<stored kind=\"3846\"/>");
}

// Opening succeeds and the refusal comes when the frame is read, so a successful Open does not
// promise readable pixels.
TEST_F(SEQVFFFiles, AJpegLsStreamOfAnotherSizeIsRefused) {
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), Path("jls_wrong_size.img"), 0));
  CReduceObjectArray records;
  bool ok = true;
  Frame(seq, 0, records, ok);
  EXPECT_FALSE(ok);
}

// Bytes of a file with one field changed: `at` within the file, little-endian `width` bytes.
std::string Patched(std::string bytes, size_t at, uint64_t value, int width) {
  // Writes the low byte first: 101 in four bytes at 28 becomes 65 00 00 00 in hex. Bytes past the
  // end are dropped, so the string never grows. It works on its own copy, and nested calls can
  // change several fields.
  for (int i = 0; i < width && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST_F(SEQVFFFiles, CorruptFilesFailCleanly) {
  const std::string good = ReadBytes(Path("raw_le.img"));
  const std::string seq = ReadBytes(Path("seq3.seq"));
  // raw_le.img: slots at 64 (basic data) and 96 (pixels); basic data at 128.
  struct SCase {
    const char* name;
    std::string bytes;
    // Expected result of Open. When it is false, the frame value is not looked at.
    bool opens;
    // Whether frame 0 gives pixels once the file is open.
    bool frame;
  };
  // The slots are 32 bytes apart, with the subtype at 2 and the size at 16 within a slot. Zero
  // width comes from 5 at 10 and 4 at 12 in the basic data: 4 - 5 + 1 = 0. Oversized size fields
  // still give the frame. The second record of seq3.seq starts at 8732, and damage from there on
  // must leave frame 0 readable.
  const SCase cases[] = {
      {"empty", "", false, false},
      {"magic only", "VFF", false, false},
      {"wrong magic", Patched(good, 0, 'A', 1), false, false},
      {"header only", good.substr(0, 64), false, false},
      {"no pixel entry", Patched(good, 96, 7, 2), false, false},
      {"no basic data", Patched(good, 64, 7, 2), false, false},
      {"too wide", Patched(good, 128 + 12, 4000, 2), false, false},
      {"zero width", Patched(Patched(good, 128 + 10, 5, 2), 128 + 12, 4, 2), false, false},
      {"101 slots", Patched(good, 28, 101, 4), false, false},
      {"pixels cut short: no frame is there", good.substr(0, good.size() - 100), false, false},
      {"huge pixel size", Patched(good, 96 + 16, 0xFFFFFF00u, 4), true, true},
      {"huge basic size", Patched(good, 64 + 16, 0xFFFFFFF0u, 4), true, true},
      {"png subtype on raw bytes", Patched(good, 96 + 2, 3, 2), true, false},
      {"jpeg-ls subtype on raw bytes", Patched(good, 96 + 2, 4, 2), true, false},
      {"second record damaged", Patched(seq, 8732, 'X', 1), true, true},
      {"sequence cut in the middle", seq.substr(0, 8732 + 4000), true, true},
      // Padded with the pixels it names, which a file cut short would lack: it opens, and its
      // records are read past the empty point list.
      {"a point list of no points",
       ReadBytes(ZVK_TESTDATA_DIR "/files/seq/pointlist_null_memset.img") + std::string(1 << 24, '\0'), true, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto memory = CMemFile::Create();
    memory->WriteBytes(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    CSEQVFFImagerFile file;
    // A mismatch ends the whole test, and the trace above tells which case it was. The file takes
    // ownership of the memory here, so memory must not be used afterwards.
    ASSERT_EQ(file.Open(std::move(memory), 0), c.opens);
    if (!c.opens) continue;
    CReduceObjectArray records;
    // The result is ignored on purpose: the table makes no claim about it, but the records of
    // damaged files still get parsed.
    file.GetReduceObjects(records);
    bool ok = false;
    Frame(file, 0, records, ok);
    EXPECT_EQ(ok, c.frame);
  }
}

}  // namespace
}  // namespace zvk::file::test
