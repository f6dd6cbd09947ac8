// The AVX2 build of the bilateral band loops: this unit alone is compiled with -mavx2, and
// its table is used only once the processor was found to have AVX2.

#include "tonemap/TwoStepBilateralLoops.h"

#if defined(__AVX2__)

#include "tonemap/TwoStepBilateral_impl.h"

namespace zvk::ir::bilateral {
namespace {
const SBilateralLoops kAvx2Loops = MakeBilateralLoops();
}  // namespace
const SBilateralLoops* const kAvx2BilateralLoops = &kAvx2Loops;
}  // namespace zvk::ir::bilateral

#else

namespace zvk::ir::bilateral {
const SBilateralLoops* const kAvx2BilateralLoops = nullptr;
}  // namespace zvk::ir::bilateral

#endif
