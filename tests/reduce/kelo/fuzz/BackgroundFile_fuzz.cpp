// Fuzz target of the background image reader: the input is a ".bgimg" file beside the
// correction tables and include file its header may name. Whatever loads must hold
// width x height elements and write back.

#include <cstdlib>

#include "FuzzReplayMain.h"
#include "LegacyFiles.h"
#include "zvk/File.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/BackgroundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (zvk::fuzz::LegacyFolder().empty()) return 0;
  const std::string path = zvk::fuzz::WriteInput("input.bgimg", data, size);
  unsigned short width = 0;
  unsigned short height = 0;
  std::shared_ptr<zvk::ITypedBuffer> image;
  if (zvk::ImportBGFile(zvk::fileSystem(), path, width, height, image)) {
    if (!image || image->size() != uint32_t{width} * height) std::abort();
    if (!zvk::ExportBGFile(zvk::fileSystem(), zvk::fuzz::LegacyFolder() + "/back.bgimg", width, height, image))
      std::abort();
  }
  return 0;
}
