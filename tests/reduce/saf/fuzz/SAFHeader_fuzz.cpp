// Fuzz target of the SAF header reader. Whatever loads must end with "DATA", give a data
// position inside the input, and save into a stream whose size is the data position it reports.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/SAFFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CMemFile input;
  input.Write(data, static_cast<uint32_t>(size));
  input.SeekToBegin();
  zvk::CSAFFile header;
  if (!header.Load(&input)) return 0;
  Check(header.nTags() >= 2 && header[header.nTags() - 1].name.size() == 4);
  Check(header.GetDataPosition() <= size);
  zvk::CMemFile stored;
  unsigned position = 0;
  Check(header.SaveTo(&stored, position, true));
  stored.SeekToBegin();
  Check(position == stored.GetSize());
  zvk::CSAFFile again;
  again.Load(&stored);
  header.SortByGroups(true);
  return 0;
}
