// Fuzz target of the SEQ-AIDI reader: a recording that opens gives its records and frames.

#include <cstdio>

#include "FuzzReplayMain.h"
#include "../../fuzz/SEQFuzzInput.h"
#include "zvk/files/SEQAIDIImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = zvk::test::ScratchFile(data, size, "input.seq");
  {
    zvk::file::CSEQAIDIImagerFile file;
    if (file.Open(zvk::fileSystem(), path, 0)) zvk::test::ReadSome(file, 4);
  }
  std::remove(path.c_str());
  return 0;
}
