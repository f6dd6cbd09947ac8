/*
 * Exports rasterised ROIs into a temporary directory as mask images and SVG drawings, then reads
 * the files back. The fixture creates the directory before a test and deletes it with its contents
 * afterwards. Masks are decoded by ImageMagick and compared pixel by pixel, while SVG files go
 * through xmllint and are then searched for exact pieces of text. The tests therefore need
 * identify and convert in /usr/bin and xmllint on the search path, and a change in number
 * formatting or attribute order of the SVG breaks them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RoiTestSupport.h"
#include "zvk/reduce/Roi.h"

namespace zvk::reduce {
namespace {

class RoiExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown deletes as a whole.
    dir_ = std::filesystem::temp_directory_path() / ("zvk_roi_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// Collects the command's standard output by length, not as a C string, so zero bytes survive; the
// raw grey pixels read below contain them. The result is empty when the command cannot be started.
std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ImageMagick reads the exported mask back with the same pixels (its own decoders).
TEST_F(RoiExport, BitmaskImagesReadBackWithTheirPixels) {
  // A width of 13 brings out mistakes in row padding: BMP rows are padded to multiples of four
  // bytes, and the mask in memory has its own stride.
  const TRoiPtr roi = test::Rasterised(ERoiType::Ellipse, {{1, 1}, {11, 1}, {11, 6}, {1, 6}}, 13, 7);
  for (const char* name : {"mask.png", "mask.bmp", "mask.tif"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(roi->ExportBitmask(Path(name)));
    EXPECT_EQ(Capture("/usr/bin/identify -format '%w %h' " + Path(name)), "13 7");
    // One grey byte per pixel, row by row.
    const std::string grey = Capture("/usr/bin/convert " + Path(name) + " -depth 8 gray:-");
    // Must stop the test on a mismatch, because the loop below indexes grey up to 13 * 7 - 1 = 90.
    ASSERT_EQ(grey.size(), 13u * 7u);
    // The decoded image is packed at 13 bytes a row while the mask steps by bitmaskStride. A
    // nonzero mask byte has to appear as 255, whatever its value.
    for (uint32_t y = 0; y < 7; ++y)
      for (uint32_t x = 0; x < 13; ++x)
        EXPECT_EQ(uint8_t(grey[y * 13 + x]), roi->bitmask[y * roi->bitmaskStride + x] ? 255 : 0) << x << "," << y;
  }
  // A ROI that was never rasterised is refused before a file is created.
  SRoi none;
  EXPECT_FALSE(none.ExportBitmask(Path("none.png")));
  EXPECT_FALSE(std::filesystem::exists(Path("none.png")));
  EXPECT_FALSE(roi->ExportBitmask(Path("missing/dir/mask.png")));
}

TEST_F(RoiExport, SvgOfARectShowsItsPixelsAndOutline) {
  const TRoiPtr roi = test::Rasterised(ERoiType::Rect, {{2, 3}, {5, 3}, {5, 7}, {2, 7}});
  ASSERT_TRUE(roi->ExportSvg(Path("rect.svg")));
  EXPECT_EQ(std::system(("xmllint --noout " + Path("rect.svg")).c_str()), 0);
  const std::string svg = ReadAll(Path("rect.svg"));
  // One pixel is drawn as 10 units, with the origin at the corner of the mask's bounds. Columns 2
  // to 4 and rows 3 to 6 give 3 x 4 pixels, hence 30 x 40, and one gray bar of 30 x 10 for each of
  // the four rows.
  EXPECT_NE(svg.find("viewBox=\"0 0 30 40\""), std::string::npos);
  for (int y : {0, 10, 20, 30})
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"" + std::to_string(y) + "\" width=\"30\" height=\"10\" fill=\"lightgray\""),
              std::string::npos);
  EXPECT_NE(svg.find("points=\"0,0 30,0 30,40 0,40 \"/>"), std::string::npos);
  // The third corner (5, 7) relative to the origin (2, 3) is (3, 4), drawn at 30, 40.
  EXPECT_NE(svg.find("<ellipse cx=\"30.0\" cy=\"40.0\""), std::string::npos);
  // The closing tag with its line break is 7 characters long, so this also proves that nothing
  // follows it.
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST_F(RoiExport, SvgOfEveryDrawnShapeIsWellFormed) {
  // Line points are drawn at pixel centres: with the origin at (1, 1), the end (4, 2) becomes 3 *
  // 10 + 5 = 35 and 1 * 10 + 5 = 15. Cursors are drawn as a square inset by 2.5 units: one pixel
  // leaves 10 - 5 = 5, the three pixels of a measurement cursor leave 30 - 5 = 25.
  struct {
    ERoiType type;
    std::vector<SPointF> points;
    const char* expect;
  } cases[] = {
      {ERoiType::Line, {{1, 1}, {4, 2}}, "points=\"5,5 35,15 \"/>"},
      {ERoiType::Cursor, {{3.5, 2.5}}, "<rect x=\"2.5\" y=\"2.5\" width=\"5\""},
      {ERoiType::MeasurementCursor, {{10.6, 10.5}}, "<rect x=\"2.5\" y=\"2.5\" width=\"25\""},
      {ERoiType::MeasurementCursor, {{10, 10}}, "<rect x=\"2.5\" y=\"2.5\" width=\"25\""},
      {ERoiType::Ellipse, {{2, 2}, {20, 2}, {20, 12}, {2, 12}}, "<polygon"},
      {ERoiType::Polygon, {{0, 0}, {6, 0}, {0, 6}}, "<polygon"},
  };
  for (const auto& c : cases) {
    const TRoiPtr roi = test::Rasterised(c.type, c.points, 30, 20);
    // The same file name is used for each case, so an export has to replace the earlier file
    // completely.
    ASSERT_TRUE(roi->ExportSvg(Path("shape.svg")));
    EXPECT_EQ(std::system(("xmllint --noout " + Path("shape.svg")).c_str()), 0);
    EXPECT_NE(ReadAll(Path("shape.svg")).find(c.expect), std::string::npos) << RoiTypeToString(uint32_t(c.type));
  }
  // The ellipse outline runs round once: it ends where it began.
  const TRoiPtr ellipse = test::Rasterised(ERoiType::Ellipse, {{2, 2}, {20, 2}, {20, 12}, {2, 12}}, 30, 20);
  ASSERT_TRUE(ellipse->ExportSvg(Path("e.svg")));
  const std::string svg = ReadAll(Path("e.svg"));
  // Skips the 8 characters of the attribute name, equals sign and opening quote.
  const size_t at = svg.find("points=\"") + 8;
  const std::string pts = svg.substr(at, svg.find('"', at) - at);
  // The list has a space after its last point too. The backward search starts before that space,
  // at size - 2, and so finds the start of the last point, which is then compared over the length
  // of the first.
  EXPECT_EQ(pts.substr(0, pts.find(' ')), pts.substr(pts.rfind(' ', pts.size() - 2) + 1, pts.find(' ') ));
  // Coinciding first corners draw the mask but no outline.
  const TRoiPtr flat = test::Rasterised(ERoiType::Ellipse, {{2, 2}, {2, 2}, {20, 12}, {2, 12}}, 30, 20);
  ASSERT_TRUE(flat->ExportSvg(Path("f.svg")));
  EXPECT_EQ(ReadAll(Path("f.svg")).find("<polygon"), std::string::npos);
}

TEST_F(RoiExport, SvgRefusalsAndWriteFailures) {
  SRoi none;
  EXPECT_FALSE(none.ExportSvg(Path("none.svg")));
  // An isotherm has a mask but no outline that could be drawn, so the export refuses it and leaves
  // no file.
  const TRoiPtr iso = test::Rasterised(ERoiType::Isotherm, {}, 4, 4);
  EXPECT_FALSE(iso->ExportSvg(Path("iso.svg")));
  const TRoiPtr rect = test::Rasterised(ERoiType::Rect, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 4, 4);
  EXPECT_FALSE(rect->ExportSvg(Path("no/such/dir/r.svg")));
  EXPECT_FALSE(std::filesystem::exists(Path("none.svg")));
  EXPECT_FALSE(std::filesystem::exists(Path("iso.svg")));
}

}  // namespace
}  // namespace zvk::reduce
