// Fuzz target of the FITS reader: whatever opens from a byte stream must read each of its
// frames (or fail cleanly) without touching memory outside the view.

#include <cstdint>
#include <memory>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/FITSImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x4000000) return 0;
  std::unique_ptr<zvk::IFile> stream = std::make_unique<zvk::CMemFile>();
  stream->Write(data, static_cast<uint32_t>(size));
  stream->SeekToBegin();
  zvk::file::CFITSImagerFile file;
  if (!file.Open(std::move(stream), 0)) return 0;
  zvk::TypedImage image;
  if (!image.Allocate(file.dataType(), file.width(), file.height())) return 0;
  zvk::file::CReduceObjectArray records;
  file.GetReduceObjects(records);
  // Frames are bounded by the bytes present, so this loop is too.
  for (unsigned f = 0; f < file.numFrames() && f < 64; ++f) {
    uint8_t preset = 0;
    file.GetFrame(image.view(), f, preset, records);
  }
  return 0;
}
