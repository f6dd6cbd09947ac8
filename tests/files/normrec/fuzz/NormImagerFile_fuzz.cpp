// Fuzz target of the norm-table format: the bytes are stored as a gain, offset and
// bad-pixel table in turn (the format opens by path only), opened, described and read
// without crashing or allocating without bound.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/File.h"
#include "zvk/files/NormImagerFile.h"

namespace {

// One scratch folder per run, removed at exit.
struct SScratch {
  std::string dir = zvk::fileSystem()->CreateTempDirectory();
  ~SScratch() { zvk::fileSystem()->RemoveDir(dir, true); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zvk;
  using namespace zvk::file;
  static const SScratch scratch;
  const std::string& dir = scratch.dir;
  for (const char* extension : {".scg", ".sco", ".sbp"}) {
    const std::string path = dir + "/input" + extension;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CNormImagerFile::CanOpen(fileSystem(), path, 0);
    CNormImagerFile file;
    if (!file.Open(fileSystem(), path, 0)) continue;
    CReduceObjectArray records;
    file.GetReduceObjects(records);
    const uint64_t rowBytes = uint64_t{file.width()} * DataTypeWidth(file.dataType());
    std::vector<uint8_t> pixels(rowBytes * file.height());
    TypedImageView view{file.dataType(), pixels.data(), file.width(), file.height(), 1, rowBytes, 0};
    uint8_t preset = 0;
    file.GetFrame(view, 0, preset, records);
    file.GetFrame(pixels.data(), 0);
    fileSystem()->RemoveFile(path);
  }
  return 0;
}
