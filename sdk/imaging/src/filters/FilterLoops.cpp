// The baseline build of the filter loops, and the choice between it and the AVX2 build.

#include "filters/FilterLoops.h"

#include "filters/FilterLoops_impl.h"
#include "zvk/CpuFeatures.h"

namespace zvk::ir::filters {
namespace {

CAvx2Switch g_avx2;

}  // namespace

const SFilterLoops kBaselineFilterLoops = MakeFilterLoops();

const SFilterLoops& FilterLoops() {
  return kAvx2FilterLoops != nullptr && g_avx2.enabled() ? *kAvx2FilterLoops : kBaselineFilterLoops;
}

void EnableAvx2FilterLoops(bool enable) { g_avx2.enable(enable); }

}  // namespace zvk::ir::filters
