// Fuzz target of the Brackwell factory-calibration record's Load, in both stored forms.
// What loads must save as a block and tables that load again to the same bytes. Under
// libFuzzer (ZVK_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput; otherwise the shared
// replay main feeds it the seed files.

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using zvk::CMemFile;
using zvk::reduce::CBrackwellFactoryCalReduceObject;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<uint8_t> Saved(CBrackwellFactoryCalReduceObject& record) {
  CMemFile file;
  Check(record.Save(&file, 0));
  const uint64_t size = static_cast<uint64_t>(file.GetSize());
  Check(size == 512u + 16u * static_cast<uint64_t>(record.LutCount));
  std::vector<uint8_t> bytes(size);
  file.SeekToBegin();
  Check(file.Read(bytes.data(), static_cast<uint32_t>(size)) == size);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint32_t version : {0x10001u, 0x10000u}) {
    CMemFile file;
    if (size > 0) file.Write(data, static_cast<uint32_t>(size));
    file.SeekToBegin();
    CBrackwellFactoryCalReduceObject record;
    if (!record.Load(&file, version, 0)) continue;
    // A loaded length never exceeds what the input could hold.
    Check(static_cast<uint64_t>(record.LutCount) * 16u <= size);
    const std::vector<uint8_t> bytes = Saved(record);
    CMemFile again;
    again.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    again.SeekToBegin();
    CBrackwellFactoryCalReduceObject reloaded;
    Check(reloaded.Load(&again, 0x10001, 0));
    Check(Saved(reloaded) == bytes);
    Check(record.Duplicate() != nullptr);
  }
  return 0;
}
