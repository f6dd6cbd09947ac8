// Fuzz target of the "CUSTOMSCALE" reader: whatever loads is saved and loaded again, and
// a refused input must leave the table exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/imaging/CustomRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  zvk::CMemFile file;
  file.Attach(bytes.data(), bytes.size(), false);
  zvk::ir::CCustomRenderer renderer;
  double before[257];
  std::memcpy(before, renderer.table(), sizeof(before));
  if (renderer.Load(&file)) {
    zvk::CMemFile saved;
    if (!renderer.Save(&saved)) std::abort();
    saved.SeekToBegin();
    zvk::ir::CCustomRenderer again;
    if (!again.Load(&saved)) std::abort();
  } else if (std::memcmp(before, renderer.table(), sizeof(before)) != 0) {
    std::abort();
  }
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
