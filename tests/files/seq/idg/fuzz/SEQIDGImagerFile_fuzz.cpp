// Fuzz target of the SEQ-IDG reader: a recording that opens, alone or as the first member
// of a set, gives its records, merge order and frames.

#include <cstdio>

#include "FuzzReplayMain.h"
#include "../../fuzz/SEQFuzzInput.h"
#include "zvk/files/SEQImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = zvk::test::ScratchFile(data, size, "input-PS0.seq");
  for (unsigned flags : {0u, 2u}) {
    zvk::file::CSEQImagerFile file;
    if (!file.Open(zvk::fileSystem(), path, flags)) continue;
    zvk::test::ReadSome(file, 4);
    if (file.numFrames() > 0 && file.GetPreset(file.numFrames()) != -1) std::abort();
  }
  std::remove(path.c_str());
  return 0;
}
