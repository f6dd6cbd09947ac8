// Fuzz target of the Kelo calibration's XML form. Under libFuzzer (clang with
// -fsanitize=fuzzer and ZVK_LIBFUZZER defined) the engine calls LLVMFuzzerTestOneInput;
// otherwise the shared replay main feeds it the files named on the command line, as ctest
// does with the seeds.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/KeloFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs in the binary form belong to the other target.
  if (size >= 8 && std::memcmp(data + 4, "KELO", 4) == 0) return 0;
  zvk::CMemFile input;
  input.Write(data, static_cast<uint32_t>(size));
  input.SeekToBegin();
  zvk::CKeloFile file;
  if (file.Load(&input, 0)) {
    // Whatever loads is written in both forms and read again.
    for (unsigned flags : {zvk::CKeloFile::FlagXml, 0u}) {
      zvk::CMemFile stored;
      file.Save(&stored, flags);
      stored.SeekToBegin();
      zvk::CKeloFile again;
      again.Load(&stored, 0);
    }
  }
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
