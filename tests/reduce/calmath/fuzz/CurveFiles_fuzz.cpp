// Fuzz target of the three text curve readers. Under libFuzzer (clang with
// -fsanitize=fuzzer and ZVK_LIBFUZZER defined) the engine calls LLVMFuzzerTestOneInput;
// otherwise the shared replay main feeds it the files named on the command line, as ctest
// does with the seeds.

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/CalibrationMath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Every reader keeps its output vectors in step, whatever it stopped on.
void Check(bool same) {
  if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<double> a, b, c;
  zvk::CMemFile xy, xyy, modtran;
  for (zvk::CMemFile* file : {&xy, &xyy, &modtran}) {
    file->Write(data, static_cast<uint32_t>(size));
    file->SeekToBegin();
  }
  zvk::ReadXYFile(a, b, &xy);
  Check(a.size() == b.size());
  zvk::ReadXYYFile(a, b, c, &xyy);
  Check(a.size() == b.size() && b.size() == c.size());
  zvk::ReadModtranFile(a, b, c, &modtran);
  Check(a.size() == b.size() && b.size() == c.size());
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
