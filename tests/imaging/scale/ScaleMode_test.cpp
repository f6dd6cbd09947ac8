/*
 * Checks the text and number forms of the scale modes and the level-and-span modes. Parsing is
 * exact in case and blanks; unknown text falls back to PE or FromImage, and printing a number
 * outside the enum gives "Error".
 */
#include "zvk/imaging/ScaleMode.h"

#include <gtest/gtest.h>

namespace zvk::reduce {
namespace {

TEST(ScaleMode, NamesParseExactlyAndPrintBack) {
  struct Case {
    const char* text;
    ScaleMode mode;
  } cases[] = {{"Linear", ScaleModeLinear}, {"PE", ScaleModePE}, {"LDX", ScaleModeLDX},
               {"APE", ScaleModeAPE},       {"Red", ScaleModeRed}, {"Green", ScaleModeGreen},
               {"Blue", ScaleModeBlue},     {"RGB", ScaleModeRGB}, {"None", ScaleModeNone},
               {"pe", ScaleModePE},         {"linear", ScaleModePE}, {"", ScaleModePE},
               {"LDX ", ScaleModePE}};
  // The last four rows have no exact match, so even "linear" and "LDX " with its trailing blank
  // read as PE.
  for (const Case& c : cases) EXPECT_EQ(ParseScaleMode(c.text), c.mode) << '"' << c.text << '"';
  // Modes 0 to 8 must survive printing and parsing.
  for (int m = 0; m <= 8; ++m) EXPECT_EQ(ParseScaleMode(ScaleModeToString(static_cast<ScaleMode>(m))), m);
  EXPECT_EQ(ScaleModeToString(static_cast<ScaleMode>(9)), "Error");
  EXPECT_EQ(ScaleModeToString(static_cast<ScaleMode>(-1)), "Error");
}

TEST(ScaleMode, ColourModesAreFourToEight) {
  // The loop goes one step past both ends of the enum, to -1 and 9, which must not count as colour
  // modes.
  for (int m = -1; m <= 9; ++m) EXPECT_EQ(IsColorScaleMode(static_cast<ScaleMode>(m)), m >= 4 && m <= 8) << m;
}

TEST(LevelAndSpanMode, NamesParseExactly) {
  EXPECT_EQ(ParseLevelAndSpanMode("FromActiveROI"), LevelAndSpanFromActiveROI);
  EXPECT_EQ(ParseLevelAndSpanMode("Manual"), LevelAndSpanManual);
  EXPECT_EQ(ParseLevelAndSpanMode("manual"), LevelAndSpanFromImage);
  EXPECT_EQ(ParseLevelAndSpanMode("FromImage"), LevelAndSpanFromImage);
  EXPECT_EQ(ParseLevelAndSpanMode(""), LevelAndSpanFromImage);
  EXPECT_EQ(LevelAndSpanModeToString(LevelAndSpanManual), "Manual");
  EXPECT_EQ(LevelAndSpanModeToString(static_cast<LevelAndSpanMode>(3)), "Error");
}

}  // namespace
}  // namespace zvk::reduce
