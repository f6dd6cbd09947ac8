#pragma once
/// \file
/// The plot records live with the plot engine, below the document; the document's headers
/// name them through this one.

#include "plots/engine/PlotData.h"
