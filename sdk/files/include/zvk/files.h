#pragma once
/// \file
/// Umbrella header of the files library: includes every public header of zvk::files.

#include "zvk/files/CalibrationMath.h"
