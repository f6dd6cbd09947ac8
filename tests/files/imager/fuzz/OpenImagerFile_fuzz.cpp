// Fuzz target of recognition and reading through the format registry: whatever format opens
// the bytes as a stream must answer its geometry, read its first frames into a buffer of
// that geometry and extract a few frames into a memory stream without crashing, hanging or
// allocating without bound. It covers every format the registry holds, so each format's
// seeds can be replayed here too. Under libFuzzer (ZVK_LIBFUZZER) the engine calls
// LLVMFuzzerTestOneInput; otherwise the shared replay main feeds it the seed files.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/ImagerFileFactory.h"

namespace {

using namespace zvk;
using namespace zvk::file;

constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 26;
constexpr unsigned kFramesRead = 4;

void ReadFrames(IImagerFile& recording) {
  IImagerFileStream* stream = recording.stream(0);
  if (stream == nullptr) return;
  const uint64_t width = stream->width();
  const uint64_t height = stream->height();
  const uint64_t rowBytes = width * DataTypeWidth(stream->dataType());
  if (width == 0 || height == 0 || rowBytes > kMaxFrameBytes / height) return;
  std::vector<uint8_t> pixels(rowBytes * height);
  const TypedImageView view{stream->dataType(), pixels.data(), width, height, 1, rowBytes, rowBytes * height};
  CReduceObjectArray records;
  recording.GetReduceObjects(records);
  const unsigned frames = stream->numFrames();
  for (unsigned f = 0; f < frames && f < kFramesRead; ++f) {
    uint8_t preset = 0;
    stream->GetFrame(view, f, preset, records);
    std::array<unsigned, 8> numbers{};
    uint8_t count = 0;
    stream->GetSubframeNumbers(f, numbers, count, false);
    if (count > 8) std::abort();
  }
  IImagerFile::SExtractOptions options;
  options.endFrame = frames > 0 ? std::min(frames, kFramesRead) - 1 : 0;
  auto target = CMemFile::Create();
  IImagerFile::Extract(&recording, target.get(), options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = CMemFile::Create();
  file->Write(data, static_cast<uint32_t>(size));
  file->SeekToBegin();
  std::unique_ptr<IFile> stream = std::move(file);
  std::shared_ptr<IImagerFile> recording = imagerFileFactory()->OpenImagerFile(std::move(stream), 0);
  if (!recording) {
    // A stream nobody opens is still the caller's.
    if (!stream) std::abort();
    return 0;
  }
  ReadFrames(*recording);
  recording->Close();
  return 0;
}
