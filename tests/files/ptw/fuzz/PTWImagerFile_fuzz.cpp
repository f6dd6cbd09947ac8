// Fuzz target of the PTW reader: a file that opens must give its records, presets and
// frames without reading outside what it holds.

#include <cstdint>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/PTWImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = zvk::CMemFile::Create();
  if (size > 0 && file->Write(data, static_cast<uint32_t>(size)) != size) return 0;
  file->SeekToBegin();
  zvk::file::CPTWImagerFile ptw;
  if (!ptw.Open(std::move(file), 0)) return 0;
  zvk::file::CReduceObjectArray records;
  ptw.GetReduceObjects(records);
  const uint64_t pixels = uint64_t{ptw.width()} * ptw.height();
  if (pixels > (1u << 22)) return 0;
  std::vector<uint16_t> buffer(pixels + 1);
  const zvk::TypedImageView view{zvk::UInt16, buffer.data(), ptw.width(), ptw.height(), 1, uint64_t{ptw.width()} * 2,
                                 pixels * 2};
  for (uint32_t f = 0; f < ptw.numFrames() && f < 16; ++f) {
    uint8_t preset = 0;
    ptw.GetReduceObjectsForFrame(f, preset, records);
    ptw.GetFrame(view, f, preset, records);
  }
  return 0;
}
