#pragma once
/// \file
/// Scale modes and level-and-span modes of the display scaler, with their names in text
/// and stored settings.

#include <cstdint>
#include <string_view>

namespace zvk::reduce {

/// How the display scaler maps a frame: four tone-mapping modes, five colour modes.
enum ScaleMode : int32_t {
  ScaleModeLinear = 0,
  ScaleModePE = 1,
  ScaleModeLDX = 2,
  ScaleModeAPE = 3,
  ScaleModeRed = 4,
  ScaleModeGreen = 5,
  ScaleModeBlue = 6,
  ScaleModeRGB = 7,
  ScaleModeNone = 8,
};

/// Where the displayed level and span come from. Other values act as FromImage.
enum LevelAndSpanMode : int32_t {
  LevelAndSpanFromImage = 0,
  LevelAndSpanFromActiveROI = 1,
  LevelAndSpanManual = 2,
};

/// Exact, case-sensitive name match; any other text (the empty text too) gives PE.
ScaleMode ParseScaleMode(std::string_view text);
/// The mode's name; "Error" for a value outside 0..8.
std::string_view ScaleModeToString(ScaleMode mode);
/// Exactly "FromActiveROI" or "Manual"; anything else gives FromImage.
LevelAndSpanMode ParseLevelAndSpanMode(std::string_view text);
/// The mode's name; "Error" for a value outside 0..2.
std::string_view LevelAndSpanModeToString(LevelAndSpanMode mode);

}  // namespace zvk::reduce

/// True for the colour modes Red, Green, Blue, RGB and None (4 to 8).
bool IsColorScaleMode(zvk::reduce::ScaleMode mode);
