#pragma once
// Watches the global operator new of the test program: the largest single request, so
// that tests can show that hostile sizes from data are refused before anything is
// allocated for them, and the count of calls, so that they can show that a frame step
// allocates nothing once its buffers are sized.

#include <cstddef>

namespace zvk::test {

/// Forgets the requests seen so far.
void ResetLargestAllocation();
/// The largest request since the last reset, in bytes.
size_t LargestAllocation();
/// Calls of any form of the global operator new since the program started.
size_t AllocationCount();

}  // namespace zvk::test
