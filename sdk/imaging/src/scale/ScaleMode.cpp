/*
 * Converts the scale and level-and-span modes to and from their text names; parsing falls back to
 * a default, while formatting an out-of-range mode gives "Error".
 */
#include "zvk/imaging/ScaleMode.h"

#include <array>

namespace zvk::reduce {

namespace {
// A name's position is its enumerator's value, so reordering changes what text parses to.
constexpr std::array<std::string_view, 9> kScaleModeNames = {"Linear", "PE",    "LDX", "APE", "Red",
                                                             "Green",  "Blue", "RGB", "None"};
constexpr std::array<std::string_view, 3> kLevelAndSpanNames = {"FromImage", "FromActiveROI", "Manual"};
}  // namespace

ScaleMode ParseScaleMode(std::string_view text) {
  for (size_t i = 0; i < kScaleModeNames.size(); ++i)
    if (text == kScaleModeNames[i]) return static_cast<ScaleMode>(i);
  // Matching is exact, so "linear" or "Error" also ends up as PE.
  return ScaleModePE;
}

std::string_view ScaleModeToString(ScaleMode mode) {
  const auto i = static_cast<uint32_t>(mode);
  return i < kScaleModeNames.size() ? kScaleModeNames[i] : "Error";
}

LevelAndSpanMode ParseLevelAndSpanMode(std::string_view text) {
  if (text == "FromActiveROI") return LevelAndSpanFromActiveROI;
  if (text == "Manual") return LevelAndSpanManual;
  return LevelAndSpanFromImage;
}

std::string_view LevelAndSpanModeToString(LevelAndSpanMode mode) {
  const auto i = static_cast<uint32_t>(mode);
  return i < kLevelAndSpanNames.size() ? kLevelAndSpanNames[i] : "Error";
}

}  // namespace zvk::reduce

// Covers Red to None by position in the name table.
bool IsColorScaleMode(zvk::reduce::ScaleMode mode) { return mode >= 4 && mode <= 8; }
