/*
 * Checks a renderer that colours values from a table of 257 boundaries: colour k covers values
 * above table[k] up to and including table[k + 1], and values beyond the table take colour 0 or
 * 255. Single lookups go through ColourOf and whole frames through BuildPaletteIndexes, and the
 * two must agree. The later tests move the table through XML, where 256 INDEX entries carry the
 * 257 boundaries, and check that a failed Load leaves the table as it was.
 */
#include "zvk/imaging/CustomRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/XMLFile.h"

namespace zvk::ir {
namespace {

std::vector<double> Steps(double step) {
  std::vector<double> t(257);
  for (int k = 0; k <= 256; ++k) t[k] = step * k;
  return t;
}

// Attach is given writable bytes, so the text is copied first. The log is cleared because many
// callers load bad input on purpose, and those messages should not stay behind for later tests.
bool LoadText(CCustomRenderer& r, const std::string& text) {
  CMemFile file;
  std::string copy = text;
  file.Attach(reinterpret_cast<unsigned char*>(copy.data()), copy.size(), false);
  const bool ok = r.Load(&file);
  logger().Clear();
  return ok;
}

TEST(CustomRenderer, ColoursByBisectionOverTheBoundaries) {
  CCustomRenderer r;
  const auto t = Steps(10);
  r.setScale(t.data());
  struct Case {
    double value;
    int colour;
  };
  // Upper boundaries are inclusive: with steps of 10, the value 10 has colour 0 and 20 still has
  // colour 1, while 2555 lies above 2550 and gets 255.
  for (const Case c : {Case{15, 1}, Case{10, 0}, Case{10.5, 1}, Case{20, 1}, Case{-5, 0}, Case{2560, 255},
                       Case{2561, 255}, Case{NAN, 0}, Case{0, 0}, Case{2555, 255}, Case{2550, 254}})
    EXPECT_EQ(r.ColourOf(c.value), c.colour) << c.value;
  std::vector<float> px = {15, 10, NAN, 3000};
  std::vector<uint8_t> out(4);
  std::vector<float> bins = {15, 2561, 0};
  std::vector<uint8_t> binColours;
  double scale[257];
  // The colours come from the table although the range flag is false and both limits are 0, and
  // scale receives an exact copy of the table.
  r.BuildPaletteIndexes(out.data(), {px.data(), Flt32}, 2, 2, bins, binColours, false, 0, 0, scale);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 0, 0, 255}));
  EXPECT_EQ(binColours, (std::vector<uint8_t>{1, 255, 0}));
  EXPECT_EQ(std::memcmp(scale, t.data(), sizeof(scale)), 0);

  // With all boundaries equal, no colour between 0 and 255 can be reached; the boundary value
  // itself still takes 0.
  const auto flat = std::vector<double>(257, 5.0);
  r.setScale(flat.data());
  for (double v : {-100.0, 0.0, 5.0}) EXPECT_EQ(r.ColourOf(v), 0) << v;
  for (double v : {5.0001, 9.0, 1e9}) EXPECT_EQ(r.ColourOf(v), 255) << v;
  std::vector<int64_t> wide = {5, 6};
  std::vector<uint64_t> unsupported = {5, 6};
  out.assign(2, 77);
  r.BuildPaletteIndexes(out.data(), {wide.data(), Int64}, 2, 1, bins, binColours, false, 0, 0, nullptr);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 255}));
  out.assign(2, 77);
  binColours = {9};
  r.BuildPaletteIndexes(out.data(), {unsupported.data(), UInt64}, 2, 1, bins, binColours, false, 0, 0, scale);
  EXPECT_EQ(out, (std::vector<uint8_t>{77, 77}));
  EXPECT_EQ(binColours, (std::vector<uint8_t>{9}));
}

TEST(CustomRenderer, FrameColoursAgreeWithTheBisectionForAnyTable) {
  // Tables with repeated boundaries, and one that decreases, over values on and between
  // the boundaries: the frame pass gives what the per-value bisection gives.
  std::vector<double> sorted(257), unsorted(257);
  // sorted repeats even numbers in runs of three, up to 170; unsorted first falls at k = 3, from
  // 74 to 10.
  for (int k = 0; k <= 256; ++k) {
    sorted[k] = std::floor(k / 3.0) * 2.0;
    unsorted[k] = (k * 37) % 101;
  }
  std::vector<double> px;
  for (int i = -20; i < 400; ++i) px.push_back(i * 0.5);
  px.push_back(NAN);
  for (const auto& t : {sorted, unsorted}) {
    CCustomRenderer r;
    r.setScale(t.data());
    std::vector<uint8_t> out(px.size());
    std::vector<float> bins;
    std::vector<uint8_t> binColours;
    r.BuildPaletteIndexes(out.data(), {px.data(), Flt64}, uint32_t(px.size()), 1, bins, binColours, false, 0, 0,
                          nullptr);
    for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(out[i], r.ColourOf(px[i])) << px[i];
  }
}

TEST(CustomRenderer, StartsFromALinearRamp) {
  CCustomRenderer r;
  for (int k = 0; k <= 256; ++k) EXPECT_EQ(r.table()[k], 256.0 * k);
  // 1000 lies between boundaries 768 and 1024, which are 3 * 256 and 4 * 256.
  EXPECT_EQ(r.ColourOf(1000), 3);
}

TEST(CustomRenderer, LoadReadsIndexEntries) {
  CCustomRenderer r;
  const auto before = Steps(1);
  r.setScale(before.data());
  // An entry sets table[value] from min; max is stored only for entry 255, where it fills
  // table[256]. So the max of 1 in entry 3 leaves table[4] at 4. Values 300 and -1 are skipped
  // without failing the load, and a number may have a leading blank and trailing text.
  EXPECT_TRUE(LoadText(r, R"(<CUSTOMSCALE version="1.0"><INDEX value="3" min="7.5" max="1"/>)"
                          R"(<OTHER value="4" min="1" max="1"/><INDEX value="255" min=" 1e3xyz" max="2e3"/>)"
                          R"(<INDEX value="300" min="1" max="1"/><INDEX value="-1" min="1" max="1"/></CUSTOMSCALE>)"));
  std::vector<double> want = before;
  want[3] = 7.5;
  want[255] = 1000;
  want[256] = 2000;
  EXPECT_EQ(std::vector<double>(r.table(), r.table() + 257), want);
  EXPECT_TRUE(LoadText(r, R"(<CUSTOMSCALE version="1.0"/>)"));
  EXPECT_EQ(std::vector<double>(r.table(), r.table() + 257), want);
}

TEST(CustomRenderer, CorruptFilesFailAndLeaveTheTable) {
  // The leading entry is valid, so a loader that wrote entries as it read them would leave
  // table[1] at 9 instead of 2.
  const std::string head = R"(<CUSTOMSCALE version="1.0"><INDEX value="1" min="9" max="9"/>)";
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"truncated document", head.substr(0, 40)},
      {"not xml", "\x89PNG\r\n\x1a\n"},
      {"wrong root", R"(<SCALE version="1.0"><INDEX value="1" min="9" max="9"/></SCALE>)"},
      {"other version", R"(<CUSTOMSCALE version="1.1"><INDEX value="1" min="9" max="9"/></CUSTOMSCALE>)"},
      {"missing version", R"(<CUSTOMSCALE><INDEX value="1" min="9" max="9"/></CUSTOMSCALE>)"},
      {"value not a number", head + R"(<INDEX value="abc" min="1" max="1"/></CUSTOMSCALE>)"},
      {"value beyond int", head + R"(<INDEX value="99999999999" min="1" max="1"/></CUSTOMSCALE>)"},
      {"min missing", head + R"(<INDEX value="2" max="1"/></CUSTOMSCALE>)"},
      {"max not a number", head + R"(<INDEX value="2" min="1" max="x"/></CUSTOMSCALE>)"},
      {"huge min", head + R"(<INDEX value="2" min="1e999" max="1"/></CUSTOMSCALE>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCustomRenderer r;
    const auto before = Steps(2);
    r.setScale(before.data());
    EXPECT_FALSE(LoadText(r, c.text));
    EXPECT_EQ(std::vector<double>(r.table(), r.table() + 257), before);
  }
  CCustomRenderer r;
  EXPECT_FALSE(r.Load(nullptr));
  EXPECT_FALSE(r.Load(std::string("/nonexistent/custom.xml")));
  logger().Clear();
}

TEST(CustomRenderer, SaveWritesEveryBoundaryAndLoadsBack) {
  CCustomRenderer r;
  std::vector<double> t(257);
  // The extra 1e-3 puts the last boundary off the even step, so extending the steps instead of
  // storing that boundary would miss it.
  for (int k = 0; k <= 256; ++k) t[k] = -40.0 + k * 0.123456789 + (k == 256 ? 1e-3 : 0);
  r.setScale(t.data());
  CMemFile file;
  ASSERT_TRUE(r.Save(&file));
  CXMLFile xml;
  file.SeekToBegin();
  ASSERT_TRUE(xml.Load(&file));
  ASSERT_TRUE(xml.FindFirst("CUSTOMSCALE"));
  EXPECT_EQ(xml.GetAttribute("version"), "1.0");
  int count = 0;
  // Entry k stores boundaries k and k + 1, so entry 10 holds -40 + 1.2345679 and -40 + 1.3580247,
  // each rounded to six decimals in scientific form.
  for (auto* n = xml.Curr()->FindChild("INDEX"); n; n = n->FindNext("INDEX"), ++count) {
    if (count != 10) continue;
    EXPECT_EQ(n->GetAttribute("value"), "10");
    EXPECT_EQ(n->GetAttribute("min"), "-3.876543e+01");
    EXPECT_EQ(n->GetAttribute("max"), "-3.864198e+01");
  }
  EXPECT_EQ(count, 256);

  const auto dir = std::filesystem::path(::testing::TempDir()) / "zvk_custom_scale";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "scale.xml").string();
  ASSERT_TRUE(r.Save(path));
  ASSERT_TRUE(r.Save(path));  // replaces the file written before
  CCustomRenderer back;
  ASSERT_TRUE(back.Load(path));
  // That rounding loses at most 5e-7 of the value, which the tolerance of 1e-6 covers.
  for (int k = 0; k <= 256; ++k) EXPECT_NEAR(back.table()[k], t[k], std::fabs(t[k]) * 1e-6) << k;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zvk::ir
