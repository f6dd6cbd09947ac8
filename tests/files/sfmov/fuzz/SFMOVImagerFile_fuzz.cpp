// Fuzz target of the SFMOV reader. Input: up to four files separated by `kSeparator` (not a
// single NUL byte: pixels hold zeros, and the movie would end at its first one), the movie
// "c.sfmov", its include "i.inc", a POD table "p.pod" and a mask "m.msk" (the movie's
// header names them or not), written into one scratch folder. The reader opens
// the movie as a set member and alone, hands out its records, reads the first frames,
// abated frames with the mask's bytes, the background and the file set, without crashing
// or allocating without bound.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/File.h"
#include "zvk/files/SFMOVImagerFile.h"

namespace {

constexpr char kSeparator[] = "\n\0--8<-- next file --8<--\0\n";
constexpr size_t kSeparatorSize = sizeof(kSeparator) - 1;

// The scratch folder, removed when the program ends. The local file system is built while
// this object is, so it is destroyed after it.
struct SScratch {
  std::string path = zvk::fileSystem()->CreateTempDirectory();
  ~SScratch() {
    if (!path.empty()) zvk::fileSystem()->RemoveDir(path, true);
  }
};

const std::string& Folder() {
  static const SScratch scratch;
  return scratch.path;
}

void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(Folder() + "/" + name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zvk;
  using namespace zvk::file;
  if (Folder().empty()) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const char* names[] = {"c-PS0.sfmov", "i.inc", "p.pod", "m.msk"};
  size_t start = 0;
  for (const char* name : names) {
    const size_t end = std::min(input.find(std::string_view(kSeparator, kSeparatorSize), start), input.size());
    Write(name, start < input.size() ? input.substr(start, end - start) : std::string());
    start = end + kSeparatorSize;
  }
  for (unsigned flags : {unsigned{kOpenPresetSet}, 0u}) {
    const std::string path = Folder() + "/c-PS0.sfmov";
    CSFMOVImagerFile::CanOpen(fileSystem(), path, flags);
    std::vector<std::string> files;
    CSFMOVImagerFile::GetFileSet(files, fileSystem(), path, flags);
    CSFMOVImagerFile movie;
    if (!movie.Open(fileSystem(), path, flags)) continue;
    CReduceObjectArray records;
    movie.GetReduceObjects(records);
    const uint64_t rowBytes = uint64_t{movie.width()} * DataTypeWidth(movie.dataType());
    const uint64_t pixels = uint64_t{movie.width()} * movie.height();
    if (rowBytes * movie.height() > (uint64_t{1} << 22)) continue;
    std::vector<uint8_t> frame(rowBytes * movie.height());
    std::vector<uint8_t> map(pixels);
    std::vector<double> background(pixels);
    const TypedImageView view{movie.dataType(), frame.data(), movie.width(), movie.height(), 1, rowBytes, 0};
    const TypedImageView mapView{UInt8, map.data(), movie.width(), movie.height(), 1, movie.width(), 0};
    for (unsigned f = 0; f < 4; ++f) {
      uint8_t preset = 0;
      movie.GetPreset(f);
      movie.GetFrame(view, f, preset, records);
      movie.GetAbatedFrame(view, f, mapView, records);
      movie.GetReduceObjectsForFrame(f, preset, records);
      movie.GetPODValue(0, f, -1);
    }
    for (int p = 0; p < 8; ++p) movie.intGetBackground(background.data(), p);
  }
  return 0;
}
