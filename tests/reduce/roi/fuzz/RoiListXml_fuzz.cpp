// Fuzz target of the "roiList" XML reader. Under libFuzzer (clang with -fsanitize=fuzzer
// and ZVK_LIBFUZZER defined) the engine calls LLVMFuzzerTestOneInput; otherwise the shared
// replay main feeds it the files named on the command line, as ctest does with the seeds.

#include <cstddef>
#include <cstdint>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/RoiList.h"

// Loads the input into a list with a small image, so every loaded ROI is rasterised, then
// saves what loaded and loads that again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = zvk::CMemFile::Create();
  file->WriteBytes(data, static_cast<uint32_t>(size));
  file->SeekToBegin();
  zvk::reduce::CRoiList list;
  list.SetImageSize(24, 16);
  if (!list.LoadXml(file.get())) return 0;
  std::vector<uint32_t> indices;
  for (const auto& roi : list) roi->GetIndicies(24, 16, indices);
  auto saved = zvk::CMemFile::Create();
  if (list.SaveXml(saved.get(), zvk::reduce::CRoiList::kAllRois)) {
    saved->SeekToBegin();
    zvk::reduce::CRoiList again;
    again.SetImageSize(24, 16);
    again.LoadXml(saved.get());
  }
  return 0;
}
