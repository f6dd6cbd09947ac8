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
/// Returns once the task scheduler runs a worker thread on every processor the program may
/// use (or after two seconds). The scheduler starts its workers lazily and each allocates
/// as it starts, so a test that counts allocations around parallel code calls this first.
void StartTaskSchedulerThreads();

}  // namespace zvk::test
