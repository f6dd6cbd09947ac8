// Fuzz target of the AFF container: a file that opens must give every index's data, read
// through its view in pieces, and survive growing and shrinking each small block (the
// memory stream under it accepts the moves).

#include <cstdint>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/AFFFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = zvk::CMemFile::Create();
  if (size > 0) file->Write(data, static_cast<uint32_t>(size));
  file->Seek(0, 1);
  zvk::CAFFFile aff;
  if (!aff.Open(std::move(file))) return 0;
  std::vector<uint8_t> buffer(4096);
  for (const auto& index : aff.indexes()) {
    zvk::CAFFFile::CIndexDataFile* view = index->dataFile();
    view->Seek(0, 1);
    for (int piece = 0; piece < 4; ++piece)
      if (view->Read(buffer.data(), static_cast<uint32_t>(buffer.size())) == 0) break;
    view->Seek(-16, 3);
    view->Read(buffer.data(), 16);
    if (aff.FindIndex(index->type, index->subType, index->version, index->version) == zvk::CAFFFile::kNoIndex)
      std::abort();
    const int64_t old = index->dataSize;
    if (old < (1 << 20) && aff.SetIndexSize(index.get(), old + 16) == old + 16 && aff.SetIndexSize(index.get(), old) != old)
      std::abort();
  }
  return 0;
}
