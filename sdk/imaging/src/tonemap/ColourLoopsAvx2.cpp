// The AVX2 build of the colour loops: this unit alone is compiled with -mavx2, and its
// table is used only once the processor was found to have AVX2.

#include "tonemap/ColourLoops.h"

#if defined(__AVX2__)

#include "tonemap/ColourLoops_impl.h"

namespace zvk::ir::colourloops {
namespace {
const SColourLoops kAvx2Loops = kLoops;
}  // namespace
const SColourLoops* const kAvx2ColourLoops = &kAvx2Loops;
}  // namespace zvk::ir::colourloops

#else

namespace zvk::ir::colourloops {
const SColourLoops* const kAvx2ColourLoops = nullptr;
}  // namespace zvk::ir::colourloops

#endif
