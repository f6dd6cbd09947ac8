#pragma once
// Records the largest single request made of the global operator new, so that tests can
// show that hostile sizes from data are refused before anything is allocated for them.

#include <cstddef>

namespace zvk::test {

/// Forgets the requests seen so far.
void ResetLargestAllocation();
/// The largest request since the last reset, in bytes.
size_t LargestAllocation();

}  // namespace zvk::test
