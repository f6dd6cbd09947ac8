#pragma once
/// \file
/// Umbrella header of the core runtime: includes every public header of zvk::core.

#include "zvk/Guid.h"
#include "zvk/TypedData.h"
