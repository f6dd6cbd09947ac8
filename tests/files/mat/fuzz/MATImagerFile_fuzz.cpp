// Fuzz target of the MATLAB reader: a file that opens must read each of its frames or fail
// cleanly. The reader opens paths only, so the input goes through a scratch file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/File.h"
#include "zvk/files/MATImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = zvk::fileSystem()->CreateTempDirectory();
  const std::string path = dir + "/input.mat";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  {
    zvk::file::CMATImagerFile file;
    if (file.Open(zvk::fileSystem(), path, 0)) {
      std::vector<double> pixels(size_t{file.width()} * file.height());
      zvk::file::CReduceObjectArray records;
      file.GetReduceObjects(records);
      for (unsigned f = 0; f < file.numFrames() && f < 64; ++f) {
        uint8_t preset = 0;
        file.GetFrame({zvk::Flt64, pixels.data(), file.width(), file.height(), 1, file.width() * 8ull, 0}, f, preset,
                      records);
      }
    }
  }
  std::remove(path.c_str());
  rmdir(dir.c_str());
  return 0;
}
