// The AVX2 build of the filter loops: this unit alone is compiled with -mavx2, and its
// table is used only after FilterLoops() has checked the processor.

#include "filters/FilterLoops.h"

#if defined(__AVX2__)

#include "filters/FilterLoops_impl.h"

namespace zvk::ir::filters {
namespace {
const SFilterLoops kAvx2Loops = MakeFilterLoops();
}  // namespace
const SFilterLoops* const kAvx2FilterLoops = &kAvx2Loops;
}  // namespace zvk::ir::filters

#else

namespace zvk::ir::filters {
const SFilterLoops* const kAvx2FilterLoops = nullptr;
}  // namespace zvk::ir::filters

#endif
