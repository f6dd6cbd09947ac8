#pragma once
/// \file
/// Umbrella header of the imaging library: includes every public header of zvk::imaging.

#include "zvk/imaging/APERenderer.h"
#include "zvk/imaging/ASRenderer.h"
#include "zvk/imaging/CustomRenderer.h"
#include "zvk/imaging/DataRange.h"
#include "zvk/imaging/DisplaySubScalers.h"
#include "zvk/imaging/FileSubtractionFilter.h"
#include "zvk/imaging/FilterKernels.h"
#include "zvk/imaging/HistoryFilters.h"
#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/ImagerFileC.h"
#include "zvk/imaging/LDXRenderer.h"
#include "zvk/imaging/PERenderer.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/ScaleMode.h"
#include "zvk/imaging/Scaler.h"
#include "zvk/imaging/SpatialFilters.h"
#include "zvk/imaging/SubtractionFilters.h"
#include "zvk/imaging/TwoStepBilateral.h"
