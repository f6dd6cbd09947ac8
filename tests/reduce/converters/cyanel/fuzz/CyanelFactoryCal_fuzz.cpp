// Fuzz target of the Cyanel factory-calibration record's Load, in both stored forms. What
// loads must save as one 512-byte block that loads again to the same block. Under
// libFuzzer (ZVK_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput; otherwise the shared
// replay main feeds it the seed files.

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using zvk::CMemFile;
using zvk::reduce::CCyanelFactoryCalReduceObject;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> Saved(CCyanelFactoryCalReduceObject& record) {
  CMemFile file;
  Check(record.Save(&file, 0));
  Check(file.GetSize() == 512);
  std::vector<uint8_t> bytes(512);
  file.SeekToBegin();
  Check(file.Read(bytes.data(), 512) == 512);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint32_t version : {0x10001u, 0x10000u}) {
    CMemFile file;
    if (size > 0) file.Write(data, static_cast<uint32_t>(size));
    file.SeekToBegin();
    CCyanelFactoryCalReduceObject record;
    if (!record.Load(&file, version, 0)) continue;
    const std::vector<uint8_t> block = Saved(record);
    CMemFile again;
    again.Write(block.data(), 512);
    again.SeekToBegin();
    CCyanelFactoryCalReduceObject reloaded;
    Check(reloaded.Load(&again, 0x10001, 0));
    Check(Saved(reloaded) == block);
    Check(record.Duplicate() != nullptr);
  }
  return 0;
}
