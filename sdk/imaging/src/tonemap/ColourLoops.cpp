// The baseline build of the colour loops, and the choice between it and the AVX2 one.

#include "tonemap/ColourLoops_impl.h"
#include "zvk/CpuFeatures.h"

namespace zvk::ir::colourloops {
namespace {
CAvx2Switch g_avx2;
}  // namespace

const SColourLoops kBaselineColourLoops = kLoops;

const SColourLoops& ColourLoops() {
  return kAvx2ColourLoops != nullptr && g_avx2.enabled() ? *kAvx2ColourLoops : kBaselineColourLoops;
}

void EnableAvx2ColourLoops(bool enable) { g_avx2.enable(enable); }

}  // namespace zvk::ir::colourloops
