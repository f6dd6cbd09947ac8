#pragma once
/// \file
/// Umbrella header of the reduce library: includes every public header of zvk::reduce.

#include "zvk/reduce/ApplyLUT.h"
#include "zvk/reduce/ApplyNUC.h"
#include "zvk/reduce/ElementTypes.h"
