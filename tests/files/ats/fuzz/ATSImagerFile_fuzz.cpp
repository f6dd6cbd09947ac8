// Fuzz target of the ATS reader: a file that opens must give its records, frames, presets,
// times and nearest frames without reading outside what it holds.

#include <cstdint>
#include <vector>

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/files/ATSImagerFile.h"

// Loads the input into a memory file, opens it as a recording and calls the readers on each
// stream. Return values of these calls go unchecked, because damaged input may be refused; only a
// crash or a sanitizer report counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = zvk::CMemFile::Create();
  if (size > 0 && file->Write(data, static_cast<uint32_t>(size)) != size) return 0;
  file->SeekToBegin();
  zvk::file::CATSImagerFile ats;
  if (!ats.Open(std::move(file), 0)) return 0;
  zvk::file::CReduceObjectArray records;
  ats.GetReduceObjects(records);
  for (uint16_t s = 0; s < ats.numStreams(); ++s) {
    zvk::file::IImagerFileStream* stream = ats.stream(s);
    const uint64_t pixels = uint64_t{stream->width()} * stream->height();
    // Bounds the buffer below to about 32 MiB, since the dimensions come from the input.
    if (pixels > (1u << 22)) continue;
    // The extra element gives a stream of zero pixels a real address too.
    std::vector<uint64_t> buffer(pixels + 1);
    const zvk::EDataType type = stream->dataType();
    const uint64_t row = uint64_t{stream->width()} * zvk::DataTypeWidth(type);
    const zvk::TypedImageView view{type, buffer.data(), stream->width(), stream->height(), 1, row, row * stream->height()};
    for (uint32_t f = 0; f < stream->numFrames() && f < 16; ++f) {
      uint8_t preset = 0;
      stream->GetFrame(view, f, preset, records);
      stream->GetReduceObjectsForFrame(f, preset, records);
      stream->GetPreset(f);
      stream->GetTime(f);
    }
    ats.atsStream(s)->GetNearestFrameToTime(zvk::CDateTime::Now());
  }
  return 0;
}
