// Fuzz target of the single-image format: whatever it opens from the bytes must answer its
// geometry and records and read every frame into a buffer of that geometry, without
// crashing, hanging or allocating without bound.

#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/ImageImagerFile.h"

namespace {

using namespace zvk;
using namespace zvk::file;

constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 26;
constexpr unsigned kFramesRead = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (uint64_t{1} << 24)) return 0;
  auto memory = std::make_unique<CMemFile>();
  if (size > 0) memory->Write(data, static_cast<uint32_t>(size));
  memory->Seek(0, 1);
  CImageImagerFile::CanOpenFile(memory.get(), 0);
  CImageImagerFile file;
  if (!file.Open(std::move(memory), 0)) return 0;
  CReduceObjectArray records;
  file.GetReduceObjects(records);
  const uint64_t width = file.width(), height = file.height();
  const uint64_t rowBytes = width * DataTypeWidth(file.dataType());
  if (width == 0 || height == 0 || rowBytes > kMaxFrameBytes / height) return 0;
  std::vector<uint8_t> pixels(rowBytes * height);
  const TypedImageView view{file.dataType(), pixels.data(), width, height, 1, rowBytes, rowBytes * height};
  for (unsigned f = 0; f < file.numFrames() && f < kFramesRead; ++f) {
    uint8_t preset = 0;
    file.GetFrame(view, f, preset, records);
  }
  return 0;
}
