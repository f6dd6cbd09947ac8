// Fuzz target of the VQF reader: an image that opens must give its frame and records.
// The reader opens paths only, so the input goes through a scratch file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzReplayMain.h"
#include "zvk/File.h"
#include "zvk/files/VQFImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = zvk::fileSystem()->CreateTempDirectory();
  const std::string path = dir + "/input.vqf";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  {
    zvk::file::CVQFImagerFile file;
    if (file.Open(zvk::fileSystem(), path, 0)) {
      zvk::TypedImage image;
      zvk::file::CReduceObjectArray records;
      file.GetReduceObjects(records);
      uint8_t preset = 0;
      if (image.Allocate(file.dataType(), file.width(), file.height()))
        if (!file.GetFrame(image.view(), 0, preset, records)) std::abort();
    }
  }
  std::remove(path.c_str());
  rmdir(dir.c_str());
  return 0;
}
