// Fuzz target of the binary "SROI" reader, built and replayed as the XML reader's target.

#include <cstddef>
#include <cstdint>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/RoiList.h"

// Loads the input into a list with a small image, writes what loaded and reads it back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = zvk::CMemFile::Create();
  file->WriteBytes(data, static_cast<uint32_t>(size));
  file->SeekToBegin();
  zvk::reduce::CRoiList list;
  list.SetImageSize(24, 16);
  if (!list.LoadBinary(file.get())) return 0;
  auto saved = zvk::CMemFile::Create();
  if (list.SaveBinary(saved.get())) {
    saved->SeekToBegin();
    zvk::reduce::CRoiList again;
    again.SetImageSize(24, 16);
    again.LoadBinary(saved.get());
  }
  return 0;
}
