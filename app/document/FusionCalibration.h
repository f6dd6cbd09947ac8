#pragma once
/// \file
/// The fusion calibration a recording carries for the renderer.

#include <optional>

#include "zvk/imaging/FusionRenderer.h"
#include "zvk/reduce/ReduceObject.h"

/// The first fusion-calibration record's seven values and the distance of the first
/// camera-information record (its basic data's float at byte 1116), each of any preset;
/// none unless the recording has both.
std::optional<zvk::ir::SFusionCalibration> FusionCalibrationOf(const zvk::reduce::CReduceObjectArray& records);
