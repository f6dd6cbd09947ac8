// Fuzz target of the Lorvane records' Load: the camera information in both versions and
// the factory calibration in both byte orders. What loads must save and load again to the
// same bytes. Under libFuzzer (ZVK_LIBFUZZER) the engine calls LLVMFuzzerTestOneInput;
// otherwise the shared replay main feeds it the seed files.

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/LorvaneReduceObjects.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using zvk::CMemFile;
using zvk::reduce::CLorvaneCameraInfoReduceObject;
using zvk::reduce::CLorvaneFactoryCalReduceObject;
using zvk::reduce::CLorvaneFrameInfoReduceObject;
using zvk::reduce::IReduceObject;

void Check(bool condition) {
  if (!condition) std::abort();
}

CMemFile Stream(const uint8_t* data, size_t size, bool swap) {
  CMemFile file;
  if (size > 0) file.Write(data, static_cast<uint32_t>(size));
  file.SeekToBegin();
  file.swapBytes = swap;
  return file;
}

std::vector<uint8_t> Saved(IReduceObject& record, bool swap) {
  CMemFile file;
  file.swapBytes = swap;
  Check(record.Save(&file, 0));
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  file.SeekToBegin();
  Check(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size());
  return bytes;
}

template <class TRecord>
void RoundTrip(const uint8_t* data, size_t size, uint32_t version, bool swap, size_t savedSize) {
  CMemFile file = Stream(data, size, swap);
  TRecord record;
  if (!record.Load(&file, version, 0)) return;
  const std::vector<uint8_t> bytes = Saved(record, swap);
  Check(bytes.size() == savedSize);
  CMemFile again = Stream(bytes.data(), bytes.size(), swap);
  TRecord reloaded;
  Check(reloaded.Load(&again, 0x10001, 0));
  Check(Saved(reloaded, swap) == bytes);
  Check(record.Duplicate() != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const bool swap : {false, true}) {
    RoundTrip<CLorvaneCameraInfoReduceObject>(data, size, 0x10001, swap, 117);
    RoundTrip<CLorvaneCameraInfoReduceObject>(data, size, 0x10000, swap, 117);
    RoundTrip<CLorvaneFactoryCalReduceObject>(data, size, 0x10000, swap, 56);
  }
  CMemFile file = Stream(data, size, false);
  CLorvaneFrameInfoReduceObject frame;
  Check(!frame.Load(&file, 0x10000, 0));
  return 0;
}
